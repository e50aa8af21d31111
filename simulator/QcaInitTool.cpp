/*
 * Simulates the plcinit and ampinit tools against the simulated network. runQcaInit builds a fresh
 * InitCall, whose run parses the arguments into options, resolves "-i" to a PC interface and hands
 * off to exactly one of dump, reset or flash. Reset and flash find their target through reach,
 * which accepts only adapters reachable from that interface and of the tool's own family. say
 * formats each output line as interface name, address and text. Only reset and flash change
 * adapters, and only they set network.changed so the state is written back.
 */
#include "QcaInitTool.h"

#include "FirmwareFiles.h"
#include "Formats.h"
#include "PcInterfaces.h"

#include <QHash>

namespace {

// The identity block of one adapter; "PIB " opens it and the keyed lines follow.
QString identityBlock(const Adapter &adapter)
{
    const QByteArray nmk = adapter.nmk();
    const QByteArray nid = adapter.networkId();
    QString block;
    // The size in the first line depends on the family alone; the lines after it come from the
    // adapter.
    block += QStringLiteral("PIB 0-0 %1 bytes\n").arg(adapter.family == QLatin1String("qca amp") ? 21384 : 16352);
    block += QStringLiteral("MAC ") + adapter.mac + QLatin1Char('\n');
    block += QStringLiteral("DAK ") + keyText(adapter.dak()) + QLatin1Char('\n');
    block += QStringLiteral("NMK ") + keyText(nmk) + QLatin1Char('\n');
    // The 7-byte identifier prints as upper-case hex pairs joined by colons, 20 characters in all.
    block += QStringLiteral("NID ") + QString::fromLatin1(nid.toHex(':').toUpper()) + QLatin1Char('\n');
    block += QStringLiteral("SECURITY LEVEL 0\n");
    block += QStringLiteral("NET ") + adapter.manufacturerHfid() + QLatin1Char('\n');
    block += QStringLiteral("MFG ") + adapter.vendor + QLatin1Char(' ') + adapter.model
        + QStringLiteral(" HomePlug AV adapter\n");
    block += QStringLiteral("USR ") + adapter.userHfid + QLatin1Char('\n');
    block += QStringLiteral("CCo Auto\n");
    block += QStringLiteral("MDU N/A\n");
    return block;
}

class InitCall
{
public:
    // "ampinit" serves the "qca amp" family; any other tool name serves "qca plc".
    InitCall(Network &network, const QString &tool, const QStringList &arguments)
        : network(network)
        , tool(tool)
        , family(tool == QLatin1String("ampinit") ? QStringLiteral("qca amp") : QStringLiteral("qca plc"))
        , arguments(arguments)
    { }

    ToolOutcome run();

private:
    bool parse(QString *problem);
    ToolOutcome dump();
    ToolOutcome reset();
    ToolOutcome flash();
    int reach(const QString &mac, ToolOutcome *refusal) const;
    ToolOutcome say(const QString &mac, const QString &text, int exitCode = 0) const;

    Network &network;
    const QString tool;
    const QString family;
    const QStringList arguments;
    // Options with a value map to it and flags map to an empty string; a repeated option keeps its
    // last value.
    QHash<QString, QString> options;
    // Holds number 0 until run resolves "-i"; dump, reach and say all depend on it.
    PcInterface interface;
};

bool InitCall::parse(QString *problem)
{
    static const QStringList withValue = { "-i", "-I", "-T", "-D", "-N", "-P", "-R" };
    // These flags are accepted and stored, but nothing in this file reads them.
    static const QStringList flags = { "-e", "-F", "-FF" };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (flags.contains(option)) {
            options.insert(option, QString());
        } else if (withValue.contains(option)) {
            // An option that takes a value fails when it is the last argument; otherwise the next
            // argument is taken whatever it is, so "-i -I" gives -i the value "-I".
            if (i + 1 >= arguments.size()) {
                *problem = QStringLiteral("%1 needs a value").arg(option);
                return false;
            }
            options.insert(option, arguments.at(++i));
        } else {
            *problem = QStringLiteral("unknown option \"%1\"").arg(option);
            return false;
        }
    }
    return true;
}

ToolOutcome InitCall::run()
{
    QString problem;
    if (!parse(&problem))
        return ToolOutcome::badInput(tool, problem);
    if (!options.contains(QStringLiteral("-i")))
        return ToolOutcome::badInput(tool, QStringLiteral("-i names no interface"));
    interface = interfaceByNumber(options.value(QStringLiteral("-i")));
    if (interface.number == 0)
        return ToolOutcome::badInput(
            tool, QStringLiteral("no interface number \"%1\"; pcapdevs lists them").arg(options.value("-i")));
    const bool isDump = options.contains(QStringLiteral("-I"));
    const bool isReset = options.contains(QStringLiteral("-T"));
    const bool isFlash = options.contains(QStringLiteral("-R"));
    // Exactly one mode is allowed: "-I all -T X" and a call naming no mode both get the same usage
    // error.
    if (int(isDump) + int(isReset) + int(isFlash) != 1)
        return ToolOutcome::badInput(tool, QStringLiteral("give one of -I local|all, -T DEVADDR or -R DEVADDR"));
    if (isDump)
        return dump();
    return isReset ? reset() : flash();
}

ToolOutcome InitCall::dump()
{
    const QString scope = options.value(QStringLiteral("-I"));
    if (scope != QLatin1String("local") && scope != QLatin1String("all"))
        return ToolOutcome::badInput(tool, QStringLiteral("-I takes local or all, not \"%1\"").arg(scope));
    // "local" covers only adapters cabled to the interface, while "all" adds the members of their
    // networks; adapters of the other family are in reach but yield no block.
    const QList<int> found
        = scope == QLatin1String("local") ? network.cabledTo(interface.mac) : network.networkReach(interface.mac);
    QStringList blocks;
    for (int index : found) {
        if (network.adapters.at(index).family == family)
            blocks << identityBlock(network.adapters.at(index));
    }
    ToolOutcome outcome;
    // Exit code 1 only when no block was found; the output is then empty.
    if (blocks.isEmpty()) {
        outcome.err
            = tool + QStringLiteral(": no %1 device answered on interface %2\n").arg(family).arg(interface.number);
        outcome.exitCode = 1;
    }
    // Each block ends in a newline, so joining with another newline leaves a blank line between
    // adapters.
    outcome.out = blocks.join(QLatin1Char('\n'));
    return outcome;
}

int InitCall::reach(const QString &mac, ToolOutcome *refusal) const
{
    const int index = network.indexOfMac(mac);
    // An unknown address and one outside the reach of this interface answer alike, as a silent
    // device. The reach includes uncabled members of a cabled adapter's network.
    if (index < 0 || !network.networkReach(interface.mac).contains(index)) {
        *refusal = say(mac, QStringLiteral("Error: no response"), 1);
        return -1;
    }
    if (network.adapters.at(index).family != family) {
        *refusal = say(mac, QStringLiteral("Error: not a %1 device").arg(family), 1);
        return -1;
    }
    return index;
}

ToolOutcome InitCall::say(const QString &mac, const QString &text, int exitCode) const
{
    ToolOutcome outcome;
    outcome.out = interface.name + QLatin1Char(' ') + mac + QLatin1Char(' ') + text + QLatin1Char('\n');
    outcome.exitCode = exitCode;
    return outcome;
}

ToolOutcome InitCall::reset()
{
    const QString mac = normalizedMac(options.value(QStringLiteral("-T")));
    if (mac.isEmpty())
        return ToolOutcome::badInput(tool, QStringLiteral("-T takes a device address"));
    ToolOutcome refusal;
    const int index = reach(mac, &refusal);
    if (index < 0)
        return refusal;
    network.adapters[index].restoreFactorySettings();
    network.changed = true;
    ToolOutcome outcome = say(mac, QStringLiteral("Restore Factory Defaults"));
    outcome.out += say(mac, QStringLiteral("Reset Device")).out;
    return outcome;
}

ToolOutcome InitCall::flash()
{
    // All three of -D, -N and -P are required before the device address is even looked at.
    for (const char *option : { "-D", "-N", "-P" }) {
        if (!options.contains(QLatin1String(option)))
            return ToolOutcome::badInput(tool, QStringLiteral("flashing needs -D DAK, -N NVMPATH and -P PIBPATH"));
    }
    const QString mac = normalizedMac(options.value(QStringLiteral("-R")));
    if (mac.isEmpty())
        return ToolOutcome::badInput(tool, QStringLiteral("-R takes a device address"));
    ToolOutcome refusal;
    const int index = reach(mac, &refusal);
    if (index < 0)
        return refusal;
    Adapter &adapter = network.adapters[index];
    // The adapter checks the key before it accepts anything.
    if (parseKeyText(options.value(QStringLiteral("-D"))) != adapter.dak())
        return say(mac, QStringLiteral("Device refused request"), 1);

    QString problem;
    FirmwareFile nvm(FirmwareFile::Nvm);
    FirmwareFile pib(FirmwareFile::Pib);
    // The PIB file is read only when the firmware file was read; the first failure's problem is
    // reported.
    if (!FirmwareFile::read(options.value(QStringLiteral("-N")), FirmwareFile::Nvm, &nvm, &problem)
        || !FirmwareFile::read(options.value(QStringLiteral("-P")), FirmwareFile::Pib, &pib, &problem))
        return say(mac, QStringLiteral("Error: ") + problem, 1);
    // The firmware file is checked before the PIB, so when both are for another model only the
    // firmware is named.
    for (const FirmwareFile *file : { &nvm, &pib }) {
        if (file->value(QStringLiteral("model")) != adapter.model)
            return say(mac,
                QStringLiteral("Error: %1 is for %2, the device is a %3")
                    .arg(file == &nvm ? QStringLiteral("the firmware") : QStringLiteral("the PIB"),
                        file->value(QStringLiteral("model")), adapter.model),
                1);
    }
    const QString newMac = normalizedMac(pib.value(QStringLiteral("mac")));
    const QByteArray pibDak = parseKeyText(pib.value(QStringLiteral("dak")));
    const QByteArray pibNmk = parseKeyText(pib.value(QStringLiteral("nmk")));
    if (newMac.isEmpty() || pibDak.isEmpty() || pibNmk.isEmpty())
        return say(mac, QStringLiteral("Error: the PIB holds a malformed MAC, DAK or NMK"), 1);
    // Keeping the current address is allowed; a different one must not already belong to any
    // adapter.
    if (newMac != mac && network.indexOfMac(newMac) >= 0)
        return say(mac, QStringLiteral("Error: the PIB's MAC %1 belongs to another device").arg(newMac), 1);
    // A PIB with someone else's access key would lock the adapter away for good.
    if (pibDak != adapter.dak())
        return say(mac, QStringLiteral("Error: the PIB's DAK does not belong to this device"), 1);

    // These two lines are built from the files before the adapter changes, and carry the old
    // address.
    QString text = say(mac, QStringLiteral("Write firmware %1 %2").arg(adapter.model, nvm.value("firmware"))).out;
    text += say(mac, QStringLiteral("Write parameters %1").arg(pib.value(QStringLiteral("userHfid")))).out;
    adapter.firmware = nvm.value(QStringLiteral("firmware"));
    adapter.firmwareDate = nvm.value(QStringLiteral("date"));
    // Any manufacturer HFID override is dropped along with the old firmware.
    adapter.hfidOverride.clear();
    // A PIB without a region leaves the adapter's region as it was.
    if (!pib.value(QStringLiteral("region")).isEmpty())
        adapter.region = pib.value(QStringLiteral("region"));
    adapter.userHfid = pib.value(QStringLiteral("userHfid"));
    // The flashed user HFID also becomes the factory one.
    adapter.factoryUserHfid = adapter.userHfid;
    // The PIB supplies a bare key without a password, hence the setter for keys that came without
    // one.
    adapter.setNetworkMembershipKey(pibNmk);
    // Done after every other change to the adapter; its links follow it to the new address.
    if (newMac != mac)
        network.changeAddress(index, newMac);
    network.changed = true;
    // From here on the lines carry the new address.
    text += say(newMac, QStringLiteral("Start firmware")).out;
    text += say(newMac, QStringLiteral("Reset Device")).out;
    ToolOutcome outcome;
    outcome.out = text;
    return outcome;
}

} // namespace

ToolOutcome runQcaInit(Network &network, const QString &tool, const QStringList &arguments)
{
    // A new InitCall per call, so no options or interface carry over between runs.
    return InitCall(network, tool, arguments).run();
}
