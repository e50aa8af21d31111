/*
 * Builds the list of the PC's network interfaces from the platform listing and answers lookups
 * against it. Only interfaces whose trimmed hardware address has 17 characters are kept, and each
 * kept one is numbered from 1 in the platform's order. Every lookup rebuilds the list, so numbers
 * follow the current platform order.
 */
#include "PcInterfaces.h"

#include "Formats.h"

#include "discovery/PlatformInterfaces.h"

// The program's own listing: the tools see the PC's interfaces as the program does.
QList<PcInterface> pcInterfaces()
{
    QList<PcInterface> result;
    for (const PlatformInterface &interface : platformInterfaces()) {
        const QString mac = interface.hardwareAddress.trimmed();
        // Skipped interfaces use no number, so numbering has no gaps: if the second of three
        // interfaces is dropped, the third becomes number 2.
        if (mac.size() != 17)
            continue;
        result << PcInterface { result.size() + 1, mac.toUpper(), interface.name.trimmed() };
    }
    return result;
}

PcInterface interfaceByNumber(const QString &number)
{
    bool ok = false;
    const int wanted = number.trimmed().toInt(&ok);
    if (ok) {
        for (const PcInterface &interface : pcInterfaces()) {
            if (interface.number == wanted)
                return interface;
        }
    }
    // A number that is not an integer, or that matches no interface, yields a default interface
    // whose number is 0.
    return PcInterface();
}

PcInterface interfaceByMac(const QString &mac)
{
    const QString wanted = normalizedMac(mac);
    if (!wanted.isEmpty()) {
        for (const PcInterface &interface : pcInterfaces()) {
            if (normalizedMac(interface.mac) == wanted)
                return interface;
        }
    }
    return PcInterface();
}

QString demoInterfaceMac()
{
    const QList<PcInterface> interfaces = pcInterfaces();
    for (const PcInterface &interface : interfaces) {
        if (interface.mac != QLatin1String("00:00:00:00:00:00"))
            return interface.mac;
    }
    // With no interfaces at all this is an empty string.
    return interfaces.isEmpty() ? QString() : interfaces.first().mac;
}
