/*
 * Serves the simulated network on raw Ethernet under Linux. For each named interface it finds the
 * other end of its veth pair through a route netlink request, binds a packet socket for the
 * management EtherType there, and watches it with a Qt socket notifier. Each readable frame is
 * answered by one shared WireResponder against the network loaded from the state file under its
 * lock. The answers go out through the same far end, late ones by timer after unlocking. On other
 * platforms runWire only prints an error and the usage.
 */
#include "WireFace.h"

#include "StateFile.h"
#include "WireResponder.h"

#include <cstdio>

#ifdef Q_OS_LINUX
#include "Formats.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace {

const char usage[] = "usage: plcsim wire IFACE...   (IFACE: one end of a veth pair, the PC's side)\n";

} // namespace

#ifdef Q_OS_LINUX

namespace {

const int managementType = 0x88E1;

// The index of the other end of a veth pair, from the kernel's link table (sysfs may show another
// network namespace); 0 for an interface that is not a veth.
int peerIndex(int index)
{
    // A netlink failure gives 0, which openCable reports as no veth pair.
    const int link = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (link < 0)
        return 0;
    struct
    {
        nlmsghdr header;
        ifinfomsg info;
    } request {};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = index;
    int peer = 0;
    alignas(nlmsghdr) char buffer[16384];
    if (::send(link, &request, sizeof request, 0) == sizeof request) {
        // Only what one recv brings is examined; a reply without IFLA_LINK leaves 0.
        ssize_t size = ::recv(link, buffer, sizeof buffer, 0);
        for (auto *header = reinterpret_cast<nlmsghdr *>(buffer); size > 0 && NLMSG_OK(header, size);
             header = NLMSG_NEXT(header, size)) {
            if (header->nlmsg_type != RTM_NEWLINK)
                continue;
            auto *info = static_cast<ifinfomsg *>(NLMSG_DATA(header));
            int length = static_cast<int>(IFLA_PAYLOAD(header));
            for (auto *attribute = IFLA_RTA(info); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
                if (attribute->rta_type == IFLA_LINK)
                    std::memcpy(&peer, RTA_DATA(attribute), sizeof peer);
            }
        }
    }
    ::close(link);
    // A link that names the interface itself counts as no peer.
    return peer == index ? 0 : peer;
}

QString hardwareAddress(int socket, const QString &interface)
{
    ifreq request {};
    std::strncpy(request.ifr_name, interface.toLocal8Bit().constData(), IFNAMSIZ - 1);
    if (::ioctl(socket, SIOCGIFHWADDR, &request) != 0)
        return QString();
    // The first six bytes of the hardware address, as hex, go through normalizedMac. An ioctl
    // failure gives an empty string, which openCable reports as no such interface.
    return normalizedMac(QString::fromLatin1(QByteArray(request.ifr_hwaddr.sa_data, ETH_ALEN).toHex()));
}

// One served cable: the PC interface and the raw socket at the cable's other end.
struct Cable
{
    QString interface;
    QString interfaceMac;
    QString farEnd;
    // -1 until openCable opens it.
    int socket = -1;
    int farEndIndex = 0;
};

bool openCable(const QString &interface, Cable *cable, QString *error)
{
    cable->interface = interface;
    // Opened first because the hardware-address ioctl needs a socket.
    cable->socket = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(managementType));
    if (cable->socket < 0) {
        *error = QStringLiteral("cannot open a raw socket: %1 (needs root or CAP_NET_RAW)")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int own = static_cast<int>(::if_nametoindex(interface.toLocal8Bit().constData()));
    // An unknown name gives index 0 and skips the ioctl, so it fails like an interface without a
    // hardware address.
    cable->interfaceMac = own > 0 ? hardwareAddress(cable->socket, interface) : QString();
    if (cable->interfaceMac.isEmpty()) {
        *error = QStringLiteral("no interface \"%1\" with a hardware address").arg(interface);
        return false;
    }
    const int peer = peerIndex(own);
    char name[IF_NAMESIZE] = {};
    // A peer in another namespace has an index that does not resolve to a name here.
    if (peer <= 0 || !::if_indextoname(static_cast<unsigned>(peer), name)) {
        *error = QStringLiteral("%1 is not one end of a veth pair in this network namespace").arg(interface);
        return false;
    }
    cable->farEnd = QString::fromLocal8Bit(name);
    cable->farEndIndex = peer;
    sockaddr_ll address {};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(managementType);
    // Bound to the far end, so only management frames seen there arrive.
    address.sll_ifindex = peer;
    if (::bind(cable->socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(cable->farEnd, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void send(const Cable &cable, const QByteArray &frame)
{
    sockaddr_ll address {};
    address.sll_family = AF_PACKET;
    address.sll_ifindex = cable.farEndIndex;
    address.sll_halen = ETH_ALEN;
    std::memcpy(address.sll_addr, frame.constData(), ETH_ALEN);
    ::sendto(cable.socket, frame.constData(), static_cast<size_t>(frame.size()), 0,
        reinterpret_cast<sockaddr *>(&address), sizeof address);
}

// Reads one frame and answers it from the state file, under its lock.
void serve(const Cable &cable, StateFile &state, WireResponder &responder)
{
    char buffer[ETH_FRAME_LEN + 64];
    sockaddr_ll from {};
    socklen_t fromLength = sizeof from;
    // MSG_DONTWAIT keeps a spurious wake-up from blocking the event loop.
    const ssize_t size = ::recvfrom(cable.socket, buffer, sizeof buffer, MSG_DONTWAIT,
        reinterpret_cast<sockaddr *>(&from), &fromLength);
    // A packet socket also sees frames sent out through its interface; without this check the
    // simulator would answer its own answers.
    if (size <= 0 || from.sll_pkttype == PACKET_OUTGOING)
        return;
    QString error;
    Network network;
    QList<WireAnswer> answers;
    if (state.lock(&error) && state.load(&network, &error)) {
        // Sessions and uploads live in the responder, so they span frames even though the network
        // is reloaded for each frame.
        answers = responder.answer(network, cable.interfaceMac, QByteArray(buffer, static_cast<int>(size)));
        if (network.changed && !state.save(network, &error))
            std::fprintf(stderr, "plcsim wire: %s\n", qUtf8Printable(error));
    } else {
        std::fprintf(stderr, "plcsim wire: %s\n", qUtf8Printable(error));
    }
    state.unlock();
    for (const QString &note : responder.takeNotes())
        std::fprintf(stderr, "plcsim wire: %s\n", qUtf8Printable(note));
    // The timer lambda copies the cable and the frame, since it fires after serve has returned.
    for (const WireAnswer &answer : answers) {
        // Late answers wait outside the lock and hold up nobody else.
        if (answer.delayMs > 0)
            QTimer::singleShot(answer.delayMs, [cable, frame = answer.frame] { send(cable, frame); });
        else
            send(cable, answer.frame);
    }
}

} // namespace

int runWire(const QStringList &interfaces)
{
    // Exit code 2 for a bad command line, as for the other tools.
    if (interfaces.isEmpty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Started by a test or a script: it goes when its starter goes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QList<Cable> cables;
    // One interface that cannot be opened stops the whole run with exit code 2 before anything is
    // served.
    for (const QString &interface : interfaces) {
        Cable cable;
        QString error;
        if (!openCable(interface, &cable, &error)) {
            std::fprintf(stderr, "plcsim wire: %s\n", qUtf8Printable(error));
            return 2;
        }
        cables << cable;
    }
    // QCoreApplication keeps references to argc and argv, so they live in this frame, which lasts
    // until exec returns.
    int argc = 1;
    char name[] = "plcsim";
    char *argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    StateFile state(StateFile::defaultPath());
    WireResponder responder;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (const Cable &cable : cables) {
        notifiers.emplace_back(new QSocketNotifier(cable.socket, QSocketNotifier::Read));
        QObject::connect(notifiers.back().get(), &QSocketNotifier::activated,
            [&state, &responder, cable] { serve(cable, state, responder); });
        std::printf("plcsim wire: serving the adapters cabled to %s (%s) at %s\n", qUtf8Printable(cable.interface),
            qUtf8Printable(cable.interfaceMac), qUtf8Printable(cable.farEnd));
    }
    // Flushed so that a starter reading a pipe sees the serving lines while the process waits in
    // exec.
    std::fflush(stdout);
    return application.exec();
}

#else

int runWire(const QStringList &)
{
    std::fputs("plcsim wire: raw Ethernet needs Linux\n", stderr);
    std::fputs(usage, stderr);
    return 2;
}

#endif
