#include "discovery/PlatformInterfaces.h"

#ifdef Q_OS_LINUX
#include <QSet>

#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#else
#include <QNetworkInterface>
#endif

#ifdef Q_OS_LINUX
// The kernel's links in their order, as QNetworkInterface lists them (every byte of the link address in
// upper-case hex joined by ":", the interface's name), without loading Qt Network and the libraries it
// pulls in at every start.
QList<PlatformInterface> platformInterfaces()
{
    QList<PlatformInterface> interfaces;
    ifaddrs *all = nullptr;
    if (::getifaddrs(&all) != 0)
        return interfaces;
    QSet<QString> listed;
    for (const ifaddrs *entry = all; entry; entry = entry->ifa_next) {
        // A link comes once, as its packet address; an entry without any address is a link too.
        if (entry->ifa_addr && entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        // Local 8-bit, not the Latin-1 Qt Network decodes with: the toolkit is given the name back as
        // the bytes the system knows it by, which this way survive the round trip.
        const QString name = QString::fromLocal8Bit(entry->ifa_name);
        if (listed.contains(name))
            continue;
        listed.insert(name);
        QString address;
        if (entry->ifa_addr) {
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            address = QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(link->sll_addr), link->sll_halen).toHex(':').toUpper());
        }
        interfaces << PlatformInterface { address, name };
    }
    ::freeifaddrs(all);
    return interfaces;
}
#else
QList<PlatformInterface> platformInterfaces()
{
    QList<PlatformInterface> interfaces;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces())
        interfaces << PlatformInterface { networkInterface.hardwareAddress(), networkInterface.humanReadableName() };
    return interfaces;
}
#endif
