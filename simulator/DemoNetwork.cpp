/*
 * Builds the fixed demo network. The adapter helper gives each Adapter factory values derived from
 * its address, family, model and region; every adapter is on the wiring "home" with region "EU".
 * demoNetwork appends five adapters in a fixed order. Only the first has an interface address and
 * port, so it alone is cabled. Links join that first adapter with each of the others, one in each
 * direction.
 */
#include "DemoNetwork.h"

#include "Keys.h"
#include "PcInterfaces.h"

namespace {

Adapter adapter(const char *mac, const char *family, const char *model, const char *firmware, const char *date)
{
    Adapter a;
    a.mac = QLatin1String(mac);
    a.family = QLatin1String(family);
    a.wiring = QStringLiteral("home");
    a.vendor = QStringLiteral("Home");
    a.model = QLatin1String(model);
    a.firmware = QLatin1String(firmware);
    a.firmwareDate = QLatin1String(date);
    a.region = QStringLiteral("EU");
    a.factoryUserHfid = factoryUserHfid(a.family, a.model, a.region);
    // A new adapter starts with its user HFID equal to the factory one.
    a.userHfid = a.factoryUserHfid;
    a.npw = factoryNetworkPassword();
    a.dpw = devicePasswordForMac(a.mac);
    a.connectionData = factoryConnectionData();
    return a;
}

} // namespace

Network demoNetwork(const QString &interfaceMac)
{
    Network network;
    Adapter local = adapter("0A:50:4C:00:10:01", "brcm", "PX-B600", "1.10b05", "Mar 01 2017");
    // An empty interfaceMac falls back to demoInterfaceMac().
    local.interfaceMac = interfaceMac.isEmpty() ? demoInterfaceMac() : interfaceMac;
    local.port = QStringLiteral("mii0");
    network.adapters << local;
    network.adapters << adapter("0A:50:4C:00:10:02", "brcm", "PX-W610", "1.20b02", "Jun 14 2017");
    network.adapters << adapter("0A:50:4C:00:20:03", "qca plc", "PX-P500", "1.04b11", "Nov 23 2016");
    network.adapters << adapter("0A:50:4C:00:30:04", "qca amp", "PX-A1200", "2.02b01", "Feb 08 2018");
    Adapter neighbour = adapter("0A:50:4C:00:20:05", "qca plc", "PX-P500", "1.02b07", "Aug 30 2016");
    // Differs from the others only in its network password, so it shares the wiring but not the
    // network.
    neighbour.npw = QStringLiteral("Neighbour-2016");
    network.adapters << neighbour;

    const QString localMac = local.mac;
    const struct
    {
        const char *peer;
        int tx;
        int rx;
    } rates[] = { { "0A:50:4C:00:10:02", 433, 401 }, { "0A:50:4C:00:20:03", 187, 172 },
        { "0A:50:4C:00:30:04", 96, 103 }, { "0A:50:4C:00:20:05", 35, 31 } };
    // Each entry makes two directed links: local to peer with tx, peer to local with rx, e.g. 433
    // and 401 for the first peer. No links are made between the remote adapters.
    for (const auto &rate : rates) {
        network.links << Link { localMac, QLatin1String(rate.peer), rate.tx };
        network.links << Link { QLatin1String(rate.peer), localMac, rate.rx };
    }
    return network;
}
