#include "security/AutoLock.h"

#include "app/Settings.h"
#include "app/ToolRunner.h"
#include "security/KeyCalls.h"

#include <QDebug>
#include <QMap>

#include <optional>

namespace {

// The devices not keyed, by their position in the device list.
using Unkeyed = QMap<int, UnkeyedDevice>;

// The key call of one device, or nothing (with the device noted) when its device password could not
// be read because mac2pw did not start.
std::optional<ToolCall> keyCallFor(ToolRunner &runner, const DeviceList &devices, int position,
    const QString &interfaceAddress, const QString &networkPassword, Unkeyed &unkeyed)
{
    const Device &device = devices.at(position);
    if (isBroadcom(device))
        return broadcomKeyCall(interfaceAddress, networkPassword, device.address);
    const ToolCall passwordCall = devicePasswordCall(device.address);
    const ToolResult password = runner.run(passwordCall);
    if (!password.started()) {
        unkeyed.insert(position, UnkeyedDevice { device, notStartedLine(passwordCall) });
        return std::nullopt;
    }
    return authorizeCall(interfaceAddress, device.address, devicePasswordFrom(password.output), networkPassword);
}

// A call that ran, even one that timed out or crashed, may have keyed its device: only one that never
// started certainly did not.
void collect(const DeviceList &devices, int position, const ToolCall &call, const ToolResult &result, Unkeyed &unkeyed)
{
    if (!result.started()) {
        unkeyed.insert(position, UnkeyedDevice { devices.at(position), notStartedLine(call) });
        return;
    }
    qDebug().noquote() << withoutKeyLines(result.output);
}

} // namespace

QList<UnkeyedDevice> lockNetwork(ToolRunner &runner, const DeviceList &devices, const QString &localAddress,
    const QString &interfaceAddress, const QString &networkPassword)
{
    Unkeyed unkeyed;
    // Remote devices first: the local adapter carries the commands to them and must keep the old key
    // until they have the new one.
    QList<int> started;
    QList<ToolCall> calls;
    int local = -1;
    for (int i = 0; i < devices.size(); ++i) {
        const Device &device = devices.at(i);
        // An empty local tile names no local device.
        if (!localAddress.isEmpty() && device.address == localAddress) {
            if (local < 0)
                local = i;
            continue;
        }
        if (const std::optional<ToolCall> call
            = keyCallFor(runner, devices, i, interfaceAddress, networkPassword, unkeyed)) {
            started << i;
            calls << *call;
        }
    }
    if (!calls.isEmpty()) {
        const QList<ToolResult> results = runner.runTogether(calls);
        for (int i = 0; i < results.size(); ++i)
            collect(devices, started.at(i), calls.at(i), results.at(i), unkeyed);
    }

    if (local >= 0) {
        if (const std::optional<ToolCall> call
            = keyCallFor(runner, devices, local, interfaceAddress, networkPassword, unkeyed))
            collect(devices, local, *call, runner.run(*call), unkeyed);
    }
    return unkeyed.values();
}

QString autoLockDoneText(const QList<UnkeyedDevice> &unkeyed)
{
    QString text = QStringLiteral("==== DONE ====");
    for (const UnkeyedDevice &device : unkeyed)
        text += QStringLiteral("\n%1 (%2) was not locked: %3")
                    .arg(deviceDisplayName(device.device), device.device.address, device.reason);
    return text;
}
