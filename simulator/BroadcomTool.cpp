/*
 * Simulates the l2command tool against a Network model. runL2Command builds one L2Call per run.
 * run resolves the PC interface from the first argument and dispatches on the command word through
 * a handler table. Each handler either reports on the adapters or changes them; a handler that
 * changes one sets network.changed. Commands addressed to one adapter go through findTarget, which
 * checks count, fixed words, "-m", address, an optional extra check and finally reach, in that
 * order, so the first step that fails decides the answer. done carries plain text; error adds the
 * command prefix and exit code 1; badInput is used for malformed lines.
 */
#include "BroadcomTool.h"

#include "FirmwareFiles.h"
#include "Formats.h"
#include "PcInterfaces.h"

#include <QHash>
#include <QPair>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

// Name passed to every badInput answer.
const QString toolName = QStringLiteral("l2command");
// The only parameter name that apfw_get_param and set_param_array accept.
const QString connectionDataName = QStringLiteral("connectionmgr_connection_data");

// Whom a command addressed to one adapter reaches through the interface.
enum class Reach {
    Network, // the cabled adapters and the members of their networks
    Wiring, // every adapter on their wiring: the command authenticates with the device password
    Broadcom, // as Network, Broadcom adapters only: parameter, reset, HFID and firmware commands
};

// How a command addressed to one adapter is written: the number of its arguments (the interface and
// the command word included), the fixed words at their positions, where the address stands (after
// "-m" unless `flagged` is false) and whom it reaches.
struct AddressedCommand
{
    // Compared with the whole argument list, so the interface and the command word count too.
    int count;
    // Each pair is a position and the words allowed there; any one of the words passes.
    QList<QPair<int, QStringList>> words;
    int addressAt;
    // Shapes written with only count, words and address take this default and reach Broadcom
    // adapters only.
    Reach reach = Reach::Broadcom;
    bool flagged = true;
};

// The adapter an addressed command acts on, or the answer that ends the call before it does anything.
struct Target
{
    // Stays -1 whenever a check refuses the line; answer then holds the refusal.
    int index = -1;
    QString mac;
    ToolOutcome answer;

    bool found() const { return index >= 0; }
};

// Checks of the rest of a command line, between its shape and its adapter: the answer that refuses it.
using ArgumentCheck = std::function<std::optional<ToolOutcome>()>;

// One call: its interface, command word and the outcome being written.
class L2Call
{
public:
    // command is empty when fewer than two arguments were given; run refuses such a call before
    // any handler reads it.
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
    // The command line checked against its shape, then by `check`, then the adapter it names reached.
    Target findTarget(const AddressedCommand &shape, const ArgumentCheck &check = {}) const;
    // The adapter at that address if the command reaches it; -1 with *refusal set.
    int reach(const QString &mac, Reach scope, ToolOutcome *refusal) const;

    ToolOutcome done(const QString &text) const;
    ToolOutcome error(const QString &text) const;
    // The refusal of a network password the adapters do not take.
    std::optional<ToolOutcome> validPassword(const QString &password) const;
    QString prefix() const { return command + QStringLiteral("() "); }

    Network &network;
    const QStringList arguments;
    const QString command;
    // Set by run before dispatch; every handler relies on it naming a known interface.
    PcInterface interface;
};

ToolOutcome L2Call::run()
{
    if (arguments.size() < 2)
        return ToolOutcome::badInput(toolName, QStringLiteral("usage: l2command IFACE COMMAND [ARGUMENTS]"));
    interface = interfaceByMac(arguments.at(0));
    // A number of 0 is taken to mean that interfaceByMac found no interface with that address.
    if (interface.number == 0)
        return ToolOutcome::badInput(
            toolName, QStringLiteral("no PC interface with the address \"%1\"").arg(arguments.at(0)));
    using Handler = ToolOutcome (L2Call::*)();
    // Built once and shared by every call; a lookup needs the exact command word.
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
    // value gives a null member pointer for an unknown word, which falls through to the refusal
    // below.
    if (const Handler handler = handlers.value(command))
        return (this->*handler)();
    return ToolOutcome::badInput(toolName, QStringLiteral("unknown command \"%1\"").arg(command));
}

bool L2Call::expectCount(int count, ToolOutcome *bad) const
{
    // For example, set_npw expects 7: an "IFACE set_npw PASSWORD simple set_key -m" line has 6 and
    // is refused with "takes 5 arguments after the interface, not 4".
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
    // value returns an empty string past the end, so a missing argument fails here instead of
    // going out of range.
    if (words.contains(arguments.value(position)))
        return true;
    *bad = ToolOutcome::badInput(toolName,
        QStringLiteral("%1 expects %2 where \"%3\" stands")
            .arg(command, words.join(QStringLiteral(" or ")), arguments.value(position)));
    return false;
}

Target L2Call::findTarget(const AddressedCommand &shape, const ArgumentCheck &check) const
{
    Target target;
    // Count first: the later steps and the checks read positions that only a correct count
    // guarantees.
    if (!expectCount(shape.count, &target.answer))
        return target;
    for (const auto &word : shape.words) {
        if (!expectWord(word.first, word.second, &target.answer))
            return target;
    }
    // With flagged shapes the word just before the address must be "-m", e.g. "-m" at 3 when the
    // address is at 4.
    if (shape.flagged && !expectWord(shape.addressAt - 1, { QStringLiteral("-m") }, &target.answer))
        return target;
    // An empty result from normalizedMac is taken as "not an address".
    const QString mac = normalizedMac(arguments.value(shape.addressAt));
    if (mac.isEmpty()) {
        target.answer = ToolOutcome::badInput(
            toolName, QStringLiteral("\"%1\" is not a device address").arg(arguments.value(shape.addressAt)));
        return target;
    }
    // Runs only after the count has passed, so a check may use arguments.at() on positions the
    // shape covers, as authorize does with position 5.
    if (check) {
        if (const std::optional<ToolOutcome> refusal = check()) {
            target.answer = *refusal;
            return target;
        }
    }
    // mac is filled in even when reach refuses, and index is -1 with answer set in that case.
    target.index = reach(mac, shape.reach, &target.answer);
    target.mac = mac;
    return target;
}

int L2Call::reach(const QString &mac, Reach scope, ToolOutcome *refusal) const
{
    const int index = network.indexOfMac(mac);
    // Both Network and Broadcom scopes use networkReach; only Wiring widens to every adapter on
    // the wiring.
    const QList<int> reachable
        = scope == Reach::Wiring ? network.wiringReach(interface.mac) : network.networkReach(interface.mac);
    // An unknown address and an adapter outside the reach give the same "no response" text.
    if (index < 0 || !reachable.contains(index)) {
        *refusal = error(QStringLiteral("no response from %1.").arg(mac));
        return -1;
    }
    // Only the Broadcom scope checks the chip; a Network-scope command acts on an adapter of any
    // family.
    if (scope == Reach::Broadcom && !network.adapters.at(index).isBroadcom()) {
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
    // Gives, e.g., "set_npw() Error: no response from 0A:...\n" with exit code 1.
    outcome.out = prefix() + QStringLiteral("Error: ") + text + QLatin1Char('\n');
    outcome.exitCode = 1;
    return outcome;
}

std::optional<ToolOutcome> L2Call::validPassword(const QString &password) const
{
    if (isValidNetworkPassword(password))
        return std::nullopt;
    return error(QStringLiteral("the network password must have 8 to 64 printable ASCII characters."));
}

ToolOutcome L2Call::discoverList()
{
    // Accepts exactly "IFACE discover_list" or "IFACE discover_list -t N" with N an integer. The
    // seconds value is only validated, never used, and three arguments are always refused.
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
    // Cabled adapters whose chip is not Broadcom are left out, and their network members are not
    // searched either.
    for (int index : network.cabledTo(interface.mac)) {
        if (network.adapters.at(index).isBroadcom())
            cabled << index;
    }
    // Cabled adapters are listed first under their own port, then the members of their networks
    // under "PLC". The listed check keeps any adapter from appearing twice.
    for (int index : cabled)
        line(index, network.adapters.at(index).port);
    for (int local : cabled) {
        for (int member : network.membersOf(local)) {
            if (!listed.contains(member) && network.adapters.at(member).isBroadcom())
                line(member, QStringLiteral("PLC"));
        }
    }
    // Nothing found gives "Nodes not found." with exit code 1, even though the output otherwise
    // looks like a normal run.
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
    // Only the first cabled Broadcom adapter is reported, because the loop returns on it.
    for (int local : network.cabledTo(interface.mac)) {
        const Adapter &station = network.adapters.at(local);
        if (!station.isBroadcom())
            continue;
        QList<int> peers = network.membersOf(local);
        // Drops the station itself, so the peer count covers the other members only.
        peers.removeAll(local);
        QString text = prefix() + QStringLiteral("station %1, %2 peers\n").arg(station.mac).arg(peers.size());
        for (int peer : peers) {
            const QString mac = network.adapters.at(peer).mac;
            // Tx is the rate from the station to the peer, Rx the rate from the peer back, read as
            // two separate directed rates.
            text += QStringLiteral("Peer Mac: %1\n\tTx phy rate: %2 Mbps\n\tRx phy rate: %3 Mbps\n")
                        .arg(mac)
                        .arg(network.rate(station.mac, mac))
                        .arg(network.rate(mac, station.mac));
        }
        return done(text + prefix() + QStringLiteral("Done.\n"));
    }
    // Reached when no cabled adapter is Broadcom, including when none is cabled at all.
    return error(QStringLiteral("no local device on interface %1.").arg(interface.number));
}

ToolOutcome L2Call::setNetworkPassword()
{
    const QString password = arguments.value(2);
    // Line shape "IFACE set_npw PASSWORD simple set_key -m MAC": 7 arguments, the password at 2
    // checked by validPassword, the address at 6. Any family in the interface's network can be
    // reached.
    const Target target = findTarget(
        { 7, { { 3, { QStringLiteral("simple") } }, { 4, { QStringLiteral("set_key") } } }, 6, Reach::Network },
        [&] { return validPassword(password); });
    if (!target.found())
        return target.answer;
    Adapter &adapter = network.adapters[target.index];
    adapter.setNetworkPassword(password);
    network.changed = true;
    // The NMK is read after the new password is set, so it shows the key derived from that
    // password.
    return done(prefix() + QStringLiteral("NMK: %1\n").arg(keyText(adapter.nmk())) + prefix()
        + QStringLiteral("key set on %1\n").arg(target.mac) + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::authorize()
{
    const QString password = arguments.value(6);
    // Line shape "IFACE apcm_authorize simple MAC DPW LEVEL PASSWORD", with no "-m". The level
    // must be an integer but is not used further, and the password is checked before the adapter
    // is looked up.
    const Target target = findTarget(
        { 7, { { 2, { QStringLiteral("simple") } } }, 3, Reach::Wiring, false }, [&]() -> std::optional<ToolOutcome> {
            bool numeric = false;
            arguments.at(5).toInt(&numeric);
            if (!numeric)
                return ToolOutcome::badInput(toolName, QStringLiteral("apcm_authorize expects a key level number"));
            return validPassword(password);
        });
    if (!target.found())
        return target.answer;
    Adapter &adapter = network.adapters[target.index];
    // The device password is compared only once the adapter is reached, so an unreachable adapter
    // answers "no response" whatever password is given.
    if (arguments.at(4) != adapter.dpw)
        return error(QStringLiteral("authorization refused by %1: wrong device password.").arg(target.mac));
    adapter.setNetworkPassword(password);
    network.changed = true;
    return done(prefix() + QStringLiteral("NMK: %1\n").arg(keyText(adapter.nmk())) + prefix()
        + QStringLiteral("%1 authorized\n").arg(target.mac) + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::factoryReset()
{
    // Line shape "IFACE apfw_factory_reset -m MAC": 4 arguments, the address at 3, Broadcom
    // adapters only.
    const Target target = findTarget({ 4, {}, 3 });
    if (!target.found())
        return target.answer;
    network.adapters[target.index].restoreFactorySettings();
    network.changed = true;
    return done(prefix() + QStringLiteral("%1 restarts with factory settings\n").arg(target.mac) + prefix()
        + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::ukeCommand()
{
    // Line shape "IFACE apcm_uke_cmd randomize|start -m MAC"; both words report success.
    const Target target = findTarget({ 5, { { 2, { QStringLiteral("randomize"), QStringLiteral("start") } } }, 4 });
    if (!target.found())
        return target.answer;
    // Only "randomize" changes the adapter; "start" changes nothing here.
    if (arguments.at(2) == QLatin1String("randomize")) {
        // A fresh random key: the adapter leaves its network until another one pairs with it.
        QByteArray key(16, '\0');
        for (char &byte : key)
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        Adapter &adapter = network.adapters[target.index];
        // Clearing npw together with setting the override leaves no password from which the old
        // key could be derived.
        adapter.npw.clear();
        adapter.nmkOverride = key;
        network.changed = true;
    }
    return done(
        QStringLiteral("[apcm_uke_cmd] %1 on %2\n[apcm_uke_cmd] action SUCCESS.\n").arg(arguments.at(2), target.mac));
}

ToolOutcome L2Call::getParameter()
{
    // Line shape "IFACE apfw_get_param connectionmgr_connection_data -m MAC".
    const Target target = findTarget({ 5, { { 2, { connectionDataName } } }, 4 });
    if (!target.found())
        return target.answer;
    const QString &data = network.adapters.at(target.index).connectionData;
    // connectionData holds two hex digits per byte, so a 20-character value is reported as 10
    // bytes.
    return done(prefix()
        + QStringLiteral("%1 of %2, %3 bytes\n").arg(connectionDataName, target.mac).arg(data.size() / 2)
        + QStringLiteral("Values (hex): 0x") + data + QLatin1Char('\n') + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::setParameter()
{
    QString value = arguments.value(3);
    // Line shape "IFACE set_param_array connectionmgr_connection_data 0xVALUE -m MAC". The check
    // also rewrites the captured value, so once findTarget succeeds it holds bare lowercase hex:
    // "0xAB01" becomes "ab01".
    const Target target = findTarget({ 6, { { 2, { connectionDataName } } }, 5 }, [&]() -> std::optional<ToolOutcome> {
        if (!value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            return ToolOutcome::badInput(toolName, QStringLiteral("the value must begin with 0x"));
        value = value.mid(2).toLower();
        // Whole bytes only: "ab0" is refused, and an empty value after "0x" passes.
        static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{2})*$"));
        if (!hex.match(value).hasMatch())
            return ToolOutcome::badInput(toolName, QStringLiteral("the value is not whole bytes in hexadecimal"));
        return std::nullopt;
    });
    if (!target.found())
        return target.answer;
    Adapter &adapter = network.adapters[target.index];
    // The new value must have exactly the stored length in hex digits, so the byte count cannot
    // change.
    if (value.size() != adapter.connectionData.size()) {
        ToolOutcome refused = error(QStringLiteral("%1 holds %2 bytes, the value has %3.")
                                        .arg(connectionDataName)
                                        .arg(adapter.connectionData.size() / 2)
                                        .arg(value.size() / 2));
        // Swaps the "set_param_array() " prefix of error for the tag that the success text also
        // uses.
        refused.out.replace(prefix(), QStringLiteral("[set_param_array_common] "));
        return refused;
    }
    adapter.connectionData = value;
    network.changed = true;
    return done(QStringLiteral("[set_param_array_common] %1 written to %2\n[set_param_array_common] Done.\n")
                    .arg(connectionDataName, target.mac));
}

ToolOutcome L2Call::getHfid()
{
    const QStringList kinds { QStringLiteral("manufacturer"), QStringLiteral("user") };
    ToolOutcome bad;
    // The kind is checked first because the "avln" form has no address for findTarget to check.
    if (!expectWord(2, kinds, &bad))
        return bad;
    const bool manufacturer = arguments.at(2) == QLatin1String("manufacturer");
    const auto hfidOf = [&](int index) {
        const Adapter &adapter = network.adapters.at(index);
        return manufacturer ? adapter.manufacturerHfid() : adapter.userHfid;
    };
    // "IFACE get_hfid KIND avln" lists one "hfid:" line for each Broadcom adapter the interface's
    // network reaches, without addresses.
    if (arguments.size() == 4 && arguments.at(3) == QLatin1String("avln")) {
        QString text;
        for (int index : network.networkReach(interface.mac)) {
            if (network.adapters.at(index).isBroadcom())
                text += QStringLiteral("hfid: ") + hfidOf(index) + QLatin1Char('\n');
        }
        // An empty list is an error with exit code 1.
        return text.isEmpty() ? error(QStringLiteral("no device answered.")) : done(text);
    }
    // Otherwise the line must be "IFACE get_hfid KIND -m MAC".
    const Target target = findTarget({ 5, { { 2, kinds } }, 4 });
    if (!target.found())
        return target.answer;
    // Nothing may follow: callers take everything after "hfid: " as the identification text.
    return done(QStringLiteral("hfid: ") + hfidOf(target.index) + QLatin1Char('\n'));
}

ToolOutcome L2Call::upgradeImage()
{
    const Target target = findTarget({ 5, {}, 4 });
    if (!target.found())
        return target.answer;
    // Line shape "IFACE upgrade_ggl FILE -m MAC"; the file is read only after the adapter is
    // reached, and a read failure reports its problem text.
    FirmwareFile image(FirmwareFile::Image);
    QString problem;
    if (!FirmwareFile::read(arguments.at(2), FirmwareFile::Image, &image, &problem))
        return error(problem + QLatin1Char('.'));
    Adapter &adapter = network.adapters[target.index];
    // An image is taken only for the adapter's exact model; a mismatch leaves the adapter
    // untouched.
    if (image.value(QStringLiteral("model")) != adapter.model)
        return error(QStringLiteral("the image is for %1, the device is a %2.")
                         .arg(image.value(QStringLiteral("model")), adapter.model));
    adapter.firmware = image.value(QStringLiteral("firmware"));
    adapter.firmwareDate = image.value(QStringLiteral("date"));
    // An image without a region keeps the adapter's current one.
    if (!image.value(QStringLiteral("region")).isEmpty())
        adapter.region = image.value(QStringLiteral("region"));
    // After the upgrade the HFID is no longer overridden.
    adapter.hfidOverride.clear();
    network.changed = true;
    return done(prefix()
        + QStringLiteral("writing %1 firmware %2 to %3\n").arg(adapter.model, adapter.firmware, target.mac) + prefix()
        + QStringLiteral("restarting %1\n").arg(target.mac) + prefix() + QStringLiteral("Done.\n"));
}

ToolOutcome L2Call::setHfid()
{
    const QString hfid = arguments.value(3);
    // Line shape "IFACE set_hfid user HFID -m MAC". The 64-byte limit counts UTF-8 bytes, so 40
    // two-byte characters (80 bytes) are refused, and this refusal uses error, with exit code 1,
    // not badInput.
    const Target target
        = findTarget({ 6, { { 2, { QStringLiteral("user") } } }, 5 }, [&]() -> std::optional<ToolOutcome> {
              if (hfid.toUtf8().size() > 64)
                  return error(QStringLiteral("an HFID has at most 64 bytes."));
              return std::nullopt;
          });
    if (!target.found())
        return target.answer;
    network.adapters[target.index].userHfid = hfid;
    network.changed = true;
    return done(prefix() + QStringLiteral("Done.\n"));
}

} // namespace

ToolOutcome runL2Command(Network &network, const QStringList &arguments)
{
    return L2Call(network, arguments).run();
}
