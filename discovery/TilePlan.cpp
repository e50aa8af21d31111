#include "discovery/TilePlan.h"

#include <algorithm>

namespace {

// The first and last device that counts for the bus get no outer bus line.
template <typename Predicate> void markBusEnds(const DeviceList &devices, TilePlan &plan, Predicate countsForBus)
{
    for (int i = 0; i < devices.size(); ++i) {
        if (!countsForBus(devices.at(i)))
            continue;
        if (plan.first < 0)
            plan.first = i;
        plan.last = i;
    }
}

} // namespace

bool hasBroadcomLocalPort(const DeviceList &devices)
{
    return std::any_of(devices.cbegin(), devices.cend(), isBroadcomLocalPort);
}

TilePlan planTiles(const DeviceList &devices)
{
    TilePlan plan;
    if (devices.isEmpty())
        return plan;
    plan.localLineVisible = devices.size() != 1;

    if (hasBroadcomLocalPort(devices)) {
        // Ports of three characters ("PLC", "SDR") are remote; shorter ones get no tile, and of several
        // local ports the first wins.
        const auto isRemotePort = [](const Device &device) { return device.linkedInterface.size() == 3; };
        markBusEnds(devices, plan, isRemotePort);
        for (int i = 0; i < devices.size(); ++i) {
            if (isRemotePort(devices.at(i)))
                plan.remoteDevices << i;
            else if (plan.localDevice < 0 && isBroadcomLocalPort(devices.at(i)))
                plan.localDevice = i;
        }
        return plan;
    }

    // Qualcomm Atheros: the last "mii" device is the local one and every other device has a tile;
    // only "PLC" devices count for the ends of the bus.
    markBusEnds(devices, plan, [](const Device &device) { return device.linkedInterface == QLatin1String("PLC"); });
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).linkedInterface.startsWith(QLatin1String("mii")))
            plan.localDevice = i;
        else
            plan.remoteDevices << i;
    }
    return plan;
}
