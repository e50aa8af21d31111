#include "BroadcomTool.h"

#include "FirmwareFiles.h"
#include "Formats.h"
#include "PcInterfaces.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const QString toolName = QStringLiteral("l2command");
const QString connectionDataName = QStringLiteral("connectionmgr_connection_data");

// One call: its interface, command word and the outcome being written.
class L2Call
{
public:
    L2Call(Network &network, const QStringList &arguments)
        : network(network)
        , arguments(arguments)
        , command(arguments.value(1))
    { }

    ToolOutcome run();

private:
    ToolOutcome discoverList();
    ToolOutcome networkStats();
    ToolOutcome setNetworkPassword();
    ToolOutcome authorize();
    ToolOutcome factoryReset();
    ToolOutcome ukeCommand();
    ToolOutcome getParameter();
    ToolOutcome setParameter();
    ToolOutcome getHfid();
    ToolOutcome upgradeImage();
    ToolOutcome setHfid();

    bool expectCount(int count, ToolOutcome *bad) const;
    bool expectWord(int position, const QStringList &words, ToolOutcome *bad) const;
    // "-m DEVADDR" at position; the address, or an empty text with *bad set.
    QString targetAt(int position, ToolOutcome *bad) const;
    // The adapter a command reaches through the interface: over its network or, for commands that
    // authenticate with the device password, anywhere on the wiring. -1 with *refusal set.
    int reach(const QString &mac, bool overWiring, ToolOutcome *refusal) const;
    // Parameter, reset, HFID and firmware commands only exist on Broadcom adapters.
    int reachBroadcom(const QString &mac, ToolOutcome *refusal) const;

    ToolOutcome done(const QString &text) const;
    ToolOutcome error(const QString &text) const;
    QString prefix() const { return command + QStringLiteral("() "); }

    Network &network;
    const QStringList arguments;
    const QString command;
    PcInterface interface;
};

ToolOutcome L2Call::run()
{
    if (arguments.size() < 2)
        return ToolOutcome::badInput(toolName, QStringLiteral("usage: l2command IFACE COMMAND [ARGUMENTS]"));
    interface = interfaceByMac(arguments.at(0));
    if (interface.number == 0)
        return ToolOutcome::badInput(
            toolName, QStringLiteral("no PC interface with the address \"%1\"").arg(arguments.at(0)));
    using Handler = ToolOutcome (L2Call::*)();
    static const QHash<QString, Handler> handlers {
        { QStringLiteral("discover_list"), &L2Call::discoverList },
        { QStringLiteral("apcm_nw_stats"), &L2Call::networkStats },
        { QStringLiteral("set_npw"), &L2Call::setNetworkPassword },
        { QStringLiteral("apcm_authorize"), &L2Call::authorize },
        { QStringLiteral("apfw_factory_reset"), &L2Call::factoryReset },
        { QStringLiteral("apcm_uke_cmd"), &L2Call::ukeCommand },
        { QStringLiteral("apfw_get_param"), &L2Call::getParameter },
        { QStringLiteral("set_param_array"), &L2Call::setParameter },
        { QStringLiteral("get_hfid"), &L2Call::getHfid },
        { QStringLiteral("upgrade_ggl"), &L2Call::upgradeImage },
        { QStringLiteral("set_hfid"), &L2Call::setHfid },
    };
    if (const Handler handler = handlers.value(command))
        return (this->*handler)();
    return ToolOutcome::badInput(toolName, QStringLiteral("unknown command \"%1\"").arg(command));
}

bool L2Call::expectCount(int count, ToolOutcome *bad) const
{
    if (arguments.size() == count)
        return true;
    *bad = ToolOutcome::badInput(toolName,
        QStringLiteral("%1 takes %2 arguments after the interface, not %3")
            .arg(command)
            .arg(count - 2)
            .arg(arguments.size() - 2));
    return false;
}

bool L2Call::expectWord(int position, const QStringList &words, ToolOutcome *bad) const
{
    if (words.contains(arguments.value(position)))
        return true;
    *bad = ToolOutcome::badInput(toolName,
        QStringLiteral("%1 expects %2 where \"%3\" stands")
            .arg(command, words.join(QStringLiteral(" or ")), arguments.value(position)));
    return false;
}

QString L2Call::targetAt(int position, ToolOutcome *bad) const
{
    if (!expectWord(position, { QStringLiteral("-m") }, bad))
        return QString();
    const QString mac = normalizedMac(arguments.value(position + 1));
    if (mac.isEmpty())
        *bad = ToolOutcome::badInput(
            toolName, QStringLiteral("\"%1\" is not a device address").arg(arguments.value(position + 1)));
    return mac;
}

int L2Call::reach(const QString &mac, bool overWiring, ToolOutcome *refusal) const
{
    const int index = network.indexOfMac(mac);
    const QList<int> reachable = overWiring ? network.wiringReach(interface.mac) : network.networkReach(interface.mac);
    if (index >= 0 && reachable.contains(index))
        return index;
    *refusal = error(QStringLiteral("no response from %1.").arg(mac));
    return -1;
}

int L2Call::reachBroadcom(const QString &mac, ToolOutcome *refusal) const
{
    const int index = reach(mac, false, refusal);
    if (index >= 0 && !network.adapters.at(index).isBroadcom()) {
        *refusal = error(QStringLiteral("%1 does not support this command.").arg(mac));
        return -1;
    }
    return index;
}

ToolOutcome L2Call::done(const QString &text) const
{
    ToolOutcome outcome;
    outcome.out = text;
    return outcome;
}

ToolOutcome L2Call::error(const QString &text) const
{
    ToolOutcome outcome;
    outcome.out = prefix() + QStringLiteral("Error: ") + text + QLatin1Char('\n');
    outcome.exitCode = 1;
    return outcome;
}

ToolOutcome L2Call::discoverList()
{
    bool numeric = arguments.size() == 2;
    if (arguments.size() == 4 && arguments.at(2) == QLatin1String("-t"))
        arguments.at(3).toInt(&numeric);
    if (!numeric)
        return ToolOutcome::badInput(toolName, QStringLiteral("usage: discover_list [-t SECONDS]"));

    QString text = prefix() + QStringLiteral("searching on interface %1\n").arg(interface.number);
    QList<int> listed;
    const auto line = [&](int index, const QString &port) {
        const Adapter &adapter = network.adapters.at(index);
        text += prefix()
            + QStringLiteral("device %1 at %2 interface %3 hfid: %4\n")
                  .arg(adapter.mac, port)
                  .arg(interface.number)
                  .arg(adapter.manufacturerHfid());
        listed << index;
    };
    // Only Broadcom chips answer, and only when one of them bridges the interface to the wiring.
    QList<int> cabled;
    for (int index : network.cabledTo(interface.mac)) {
        if (network.adapters.at(index).isBroadcom())
            cabled << index;
    }
    for (int index : cabled)
        line(index, network.adapters.at(index).port);
    for (int local : cabled) {
        for (int member : network.membersOf(local)) {
            if (!listed.contains(member) && network.adapters.at(member).isBroadcom())
                line(member, QStringLiteral("PLC"));
        }
    }
    text += listed.isEmpty() ? prefix() + QStringLiteral("Nodes not found.\n") : prefix() + QStringLiteral("Done.\n");
    ToolOutcome outcome = done(text);
    outcome.exitCode = listed.isEmpty() ? 1 : 0;
    return outcome;
}

ToolOutcome L2Call::networkStats()
{
    ToolOutcome bad;
    if (!expectCount(2, &bad))
        return bad;
    for (int local : network.cabledTo(interface.mac)) {
        const Adapter &station = network.adapters.at(local);
        if (!station.isBroadcom())
            continue;
        QList<int> peers = network.membersOf(local);
        peers.removeAll(local);
        QString text = prefix() + QStringLiteral("station %1, %2 peers\n").arg(station.mac).arg(peers.size());
        for (int peer : peers) {
            const QString mac = network.adapters.at(peer).mac;
            text += QStringLiteral("Peer Mac: %1\n\tTx phy rate: %2 Mbps\n\tRx phy rate: %3 Mbps\n")
                        .arg(mac)
                        .arg(network.rate(station.mac, mac))
                        .arg(network.rate(mac, station.mac));
        }
        return done(text + prefix() + QStringLiteral("Done.\n"));
    }
    return error(QStringLiteral("no local device on interface %1.").arg(interface.number));
}

ToolOutcome L2Call::setNetworkPassword()
{
    ToolOutcome bad;
    if (!expectCount(7, &bad) || !expectWord(3, { QStringLiteral("simple") }, &bad)
        || !expectWord(4, { QStringLiteral("set_key") }, &bad))
        return bad;
    const QString mac = targetAt(5, &bad);
    if (mac.isEmpty())
        return bad;
    const QString password = arguments.at(2);
    if (!isValidNetworkPassword(password))
        return error(QStringLiteral("the network password must have 8 to 64 printable ASCII characters."));
    const int index = reach(mac, false, &bad);
    if (index < 0)
        return bad;
    Adapter &adapter = network.adapters[index];
    adapter.setNetworkPassword(password);
    network.changed = true;
    return done(prefix() + QStringLiteral("NMK: %1\n").arg(keyText(adapter.nmk())) + prefix()
        + QStringLiteral("key set on %1\n").arg(mac) + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::authorize()
{
    ToolOutcome bad;
    if (!expectCount(7, &bad) || !expectWord(2, { QStringLiteral("simple") }, &bad))
        return bad;
    const QString mac = normalizedMac(arguments.at(3));
    if (mac.isEmpty())
        return ToolOutcome::badInput(toolName, QStringLiteral("\"%1\" is not a device address").arg(arguments.at(3)));
    bool numeric = false;
    arguments.at(5).toInt(&numeric);
    if (!numeric)
        return ToolOutcome::badInput(toolName, QStringLiteral("apcm_authorize expects a key level number"));
    const QString password = arguments.at(6);
    if (!isValidNetworkPassword(password))
        return error(QStringLiteral("the network password must have 8 to 64 printable ASCII characters."));
    const int index = reach(mac, true, &bad);
    if (index < 0)
        return bad;
    Adapter &adapter = network.adapters[index];
    if (arguments.at(4) != adapter.dpw)
        return error(QStringLiteral("authorization refused by %1: wrong device password.").arg(mac));
    adapter.setNetworkPassword(password);
    network.changed = true;
    return done(prefix() + QStringLiteral("NMK: %1\n").arg(keyText(adapter.nmk())) + prefix()
        + QStringLiteral("%1 authorized\n").arg(mac) + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::factoryReset()
{
    ToolOutcome bad;
    if (!expectCount(4, &bad))
        return bad;
    const QString mac = targetAt(2, &bad);
    if (mac.isEmpty())
        return bad;
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    network.adapters[index].restoreFactorySettings();
    network.changed = true;
    return done(prefix() + QStringLiteral("%1 restarts with factory settings\n").arg(mac) + prefix()
        + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::ukeCommand()
{
    ToolOutcome bad;
    if (!expectCount(5, &bad) || !expectWord(2, { QStringLiteral("randomize"), QStringLiteral("start") }, &bad))
        return bad;
    const QString mac = targetAt(3, &bad);
    if (mac.isEmpty())
        return bad;
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    if (arguments.at(2) == QLatin1String("randomize")) {
        // A fresh random key: the adapter leaves its network until another one pairs with it.
        QByteArray key(16, '\0');
        for (char &byte : key)
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        Adapter &adapter = network.adapters[index];
        adapter.npw.clear();
        adapter.nmkOverride = key;
        network.changed = true;
    }
    return done(QStringLiteral("[apcm_uke_cmd] %1 on %2\n[apcm_uke_cmd] action SUCCESS.\n").arg(arguments.at(2), mac));
}

ToolOutcome L2Call::getParameter()
{
    ToolOutcome bad;
    if (!expectCount(5, &bad) || !expectWord(2, { connectionDataName }, &bad))
        return bad;
    const QString mac = targetAt(3, &bad);
    if (mac.isEmpty())
        return bad;
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    const QString &data = network.adapters.at(index).connectionData;
    return done(prefix() + QStringLiteral("%1 of %2, %3 bytes\n").arg(connectionDataName, mac).arg(data.size() / 2)
        + QStringLiteral("Values (hex): 0x") + data + QLatin1Char('\n') + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::setParameter()
{
    ToolOutcome bad;
    if (!expectCount(6, &bad) || !expectWord(2, { connectionDataName }, &bad))
        return bad;
    const QString mac = targetAt(4, &bad);
    if (mac.isEmpty())
        return bad;
    QString value = arguments.at(3);
    if (!value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return ToolOutcome::badInput(toolName, QStringLiteral("the value must begin with 0x"));
    value = value.mid(2).toLower();
    static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{2})*$"));
    if (!hex.match(value).hasMatch())
        return ToolOutcome::badInput(toolName, QStringLiteral("the value is not whole bytes in hexadecimal"));
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    Adapter &adapter = network.adapters[index];
    if (value.size() != adapter.connectionData.size()) {
        ToolOutcome refused = error(QStringLiteral("%1 holds %2 bytes, the value has %3.")
                                        .arg(connectionDataName)
                                        .arg(adapter.connectionData.size() / 2)
                                        .arg(value.size() / 2));
        refused.out.replace(prefix(), QStringLiteral("[set_param_array_common] "));
        return refused;
    }
    adapter.connectionData = value;
    network.changed = true;
    return done(QStringLiteral("[set_param_array_common] %1 written to %2\n[set_param_array_common] Done.\n")
                    .arg(connectionDataName, mac));
}

ToolOutcome L2Call::getHfid()
{
    ToolOutcome bad;
    if (!expectWord(2, { QStringLiteral("manufacturer"), QStringLiteral("user") }, &bad))
        return bad;
    const bool manufacturer = arguments.at(2) == QLatin1String("manufacturer");
    const auto hfidOf = [&](int index) {
        const Adapter &adapter = network.adapters.at(index);
        return manufacturer ? adapter.manufacturerHfid() : adapter.userHfid;
    };
    if (arguments.size() == 4 && arguments.at(3) == QLatin1String("avln")) {
        QString text;
        for (int index : network.networkReach(interface.mac)) {
            if (network.adapters.at(index).isBroadcom())
                text += QStringLiteral("hfid: ") + hfidOf(index) + QLatin1Char('\n');
        }
        return text.isEmpty() ? error(QStringLiteral("no device answered.")) : done(text);
    }
    if (!expectCount(5, &bad))
        return bad;
    const QString mac = targetAt(3, &bad);
    if (mac.isEmpty())
        return bad;
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    // Nothing may follow: callers take everything after "hfid: " as the identification text.
    return done(QStringLiteral("hfid: ") + hfidOf(index) + QLatin1Char('\n'));
}

ToolOutcome L2Call::upgradeImage()
{
    ToolOutcome bad;
    if (!expectCount(5, &bad))
        return bad;
    const QString mac = targetAt(3, &bad);
    if (mac.isEmpty())
        return bad;
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    FirmwareFile image(FirmwareFile::Image);
    QString problem;
    if (!FirmwareFile::read(arguments.at(2), FirmwareFile::Image, &image, &problem))
        return error(problem + QLatin1Char('.'));
    Adapter &adapter = network.adapters[index];
    if (image.value(QStringLiteral("model")) != adapter.model)
        return error(QStringLiteral("the image is for %1, the device is a %2.")
                         .arg(image.value(QStringLiteral("model")), adapter.model));
    adapter.firmware = image.value(QStringLiteral("firmware"));
    adapter.firmwareDate = image.value(QStringLiteral("date"));
    if (!image.value(QStringLiteral("region")).isEmpty())
        adapter.region = image.value(QStringLiteral("region"));
    adapter.hfidOverride.clear();
    network.changed = true;
    return done(prefix() + QStringLiteral("writing %1 firmware %2 to %3\n").arg(adapter.model, adapter.firmware, mac)
        + prefix() + QStringLiteral("restarting %1\n").arg(mac) + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::setHfid()
{
    ToolOutcome bad;
    if (!expectCount(6, &bad) || !expectWord(2, { QStringLiteral("user") }, &bad))
        return bad;
    const QString mac = targetAt(4, &bad);
    if (mac.isEmpty())
        return bad;
    const QString hfid = arguments.at(3);
    if (hfid.toUtf8().size() > 64)
        return error(QStringLiteral("an HFID has at most 64 bytes."));
    const int index = reachBroadcom(mac, &bad);
    if (index < 0)
        return bad;
    network.adapters[index].userHfid = hfid;
    network.changed = true;
    return done(prefix() + QStringLiteral("Done.\n"));
}

} // namespace

ToolOutcome runL2Command(Network &network, const QStringList &arguments)
{
    return L2Call(network, arguments).run();
}
