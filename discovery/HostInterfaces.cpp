/*
 * Turns the platform's interface list into host-interface records, then fills in their
 * packet-capture numbers from the capture-device tool's text. Records start unlinked with an empty
 * number. assignPcapIndexes matches them by exact address text, so both sides must write addresses
 * alike.
 */
#include "discovery/HostInterfaces.h"

#include <QDebug>

namespace {

constexpr int macAddressLength = 17; // six two-digit hex groups joined by ":"

} // namespace

HostInterfaceList hostInterfaceRecords(const QList<PlatformInterface> &interfaces)
{
    QStringList listed;
    for (const PlatformInterface &platformInterface : interfaces)
        listed << platformInterface.name + QLatin1Char(' ') + platformInterface.hardwareAddress;
    // Every interface is logged here, before any is filtered out.
    qDebug().noquote() << QStringLiteral("allInterface : ") + listed.join(QStringLiteral(", "));

    HostInterfaceList records;
    for (const PlatformInterface &platformInterface : interfaces) {
        const QString address = platformInterface.hardwareAddress.trimmed();
        // Only the length is checked: "00:B0:52:00:00:01" has 17 characters and is kept, while
        // empty or longer addresses are dropped.
        if (address.size() != macAddressLength)
            continue;
        const QString name = platformInterface.name.trimmed();
        qDebug().noquote() << name;
        qDebug().noquote() << address;
        records << HostInterface(address, name, QString(), false);
    }
    return records;
}

void assignPcapIndexes(HostInterfaceList &interfaces, const QString &pcapDevicesOutput)
{
    const QStringList lines = pcapDevicesOutput.split(QLatin1Char('\n'));
    qDebug() << "procAllStrLineList" << lines;
    for (const QString &rawLine : lines) {
        // The tool right-aligns its number: trimming makes it the first field.
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        // The fields are split on single spaces, so a double space between them gives an empty
        // second field that matches no interface.
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() < 2)
            continue;
        for (HostInterface &hostInterface : interfaces) {
            // There is no break, so every interface with that address takes the number, and a
            // later line for the same address overwrites it.
            if (hostInterface.address == fields.at(1))
                hostInterface.pcapIndex = fields.at(0);
        }
    }
}
