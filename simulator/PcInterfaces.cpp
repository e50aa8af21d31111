#include "PcInterfaces.h"

#include "Formats.h"

#ifdef Q_OS_LINUX
#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#else
#include <QNetworkInterface>
#endif

#ifdef Q_OS_LINUX
// The same list as Qt's QNetworkInterface gives (both read the kernel's links in their order), without
// loading Qt Network and its dependencies on every run of every tool.
QList<PcInterface> pcInterfaces()
{
    QList<PcInterface> result;
    ifaddrs *all = nullptr;
    if (::getifaddrs(&all) != 0)
        return result;
    for (const ifaddrs *entry = all; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        const QString mac = QByteArray(reinterpret_cast<const char *>(link->sll_addr), 6).toHex(':').toUpper();
        result << PcInterface { result.size() + 1, mac, QString::fromLocal8Bit(entry->ifa_name) };
    }
    ::freeifaddrs(all);
    return result;
}
#else
QList<PcInterface> pcInterfaces()
{
    QList<PcInterface> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : all) {
        const QString mac = interface.hardwareAddress().trimmed();
        if (mac.size() != 17)
            continue;
        result << PcInterface { result.size() + 1, mac.toUpper(), interface.humanReadableName().trimmed() };
    }
    return result;
}
#endif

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
    return interfaces.isEmpty() ? QString() : interfaces.first().mac;
}
