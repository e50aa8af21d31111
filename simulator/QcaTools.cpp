/*
 * Simulates the Qualcomm Atheros toolkit programs other than plcinit and ampinit, each as a
 * function from its argument list to a ToolOutcome. pcapdevs lists the PC interfaces, plcrate
 * reads link rates from the network, mac2pw and hpavkey derive a password or key from their
 * argument, and modpib rewrites a parameter file in place. The remaining tools print only their
 * usage text. None of them changes the network.
 */
#include "QcaTools.h"

#include "FirmwareFiles.h"
#include "Formats.h"
#include "Keys.h"
#include "PcInterfaces.h"

ToolOutcome runPcapDevs(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return ToolOutcome::badInput(QStringLiteral("pcapdevs"), QStringLiteral("takes no arguments"));
    ToolOutcome outcome;
    for (const PcInterface &interface : pcInterfaces())
        outcome.out += QString::number(interface.number).rightJustified(2) + QLatin1Char(' ') + interface.mac
            + QLatin1Char('\n');
    return outcome;
}

ToolOutcome runPlcRate(const Network &network, const QStringList &arguments)
{
    const QString tool = QStringLiteral("plcrate");
    // Only the exact form "-i N" is accepted; any other argument count or first argument is a
    // usage error.
    if (arguments.size() != 2 || arguments.at(0) != QLatin1String("-i"))
        return ToolOutcome::badInput(tool, QStringLiteral("usage: plcrate -i N"));
    const PcInterface interface = interfaceByNumber(arguments.at(1));
    if (interface.number == 0)
        return ToolOutcome::badInput(tool, QStringLiteral("no interface number \"%1\"").arg(arguments.at(1)));
    // Broadcom adapters are skipped and the first other cabled adapter answers alone; when only
    // Broadcom adapters are cabled, the error below is returned.
    for (int local : network.cabledTo(interface.mac)) {
        const Adapter &station = network.adapters.at(local);
        if (station.isBroadcom())
            continue;
        ToolOutcome outcome;
        // The local adapter is left out of its own network; an adapter alone on its network yields
        // empty output with exit code 0.
        for (int peer : network.membersOf(local)) {
            if (peer == local)
                continue;
            const QString mac = network.adapters.at(peer).mac;
            outcome.out
                += QStringLiteral("TX %1 %2 phy %3 Mbps\n").arg(station.mac, mac).arg(network.rate(station.mac, mac));
            outcome.out
                += QStringLiteral("RX %1 %2 phy %3 Mbps\n").arg(station.mac, mac).arg(network.rate(mac, station.mac));
        }
        return outcome;
    }
    ToolOutcome outcome;
    outcome.err = tool + QStringLiteral(": no local device on interface %1\n").arg(interface.number);
    outcome.exitCode = 1;
    return outcome;
}

ToolOutcome runMac2Pw(const QStringList &arguments)
{
    const QString tool = QStringLiteral("mac2pw");
    QStringList rest = arguments;
    // "-q" may appear any number of times and anywhere; exactly one other argument must remain.
    rest.removeAll(QStringLiteral("-q"));
    const QString mac = normalizedMac(rest.value(0));
    if (rest.size() != 1 || mac.isEmpty())
        return ToolOutcome::badInput(tool, QStringLiteral("usage: mac2pw -q DEVHEX (12 hex digits)"));
    ToolOutcome outcome;
    outcome.out = devicePasswordForMac(mac) + QLatin1Char('\n');
    return outcome;
}

ToolOutcome runHpavKey(const QStringList &arguments)
{
    const QString tool = QStringLiteral("hpavkey");
    const QString mode = arguments.value(0);
    // Exactly two arguments: the mode "-D" or "-M" and a non-empty password.
    if (arguments.size() != 2 || (mode != QLatin1String("-D") && mode != QLatin1String("-M"))
        || arguments.at(1).isEmpty())
        return ToolOutcome::badInput(tool, QStringLiteral("usage: hpavkey -D DPW | -M NPW"));
    ToolOutcome outcome;
    const QByteArray key
        = mode == QLatin1String("-D") ? deviceAccessKey(arguments.at(1)) : networkMembershipKey(arguments.at(1));
    outcome.out = keyText(key) + QLatin1Char('\n');
    return outcome;
}

ToolOutcome runModPib(const QStringList &arguments)
{
    const QString tool = QStringLiteral("modpib");
    // The option pairs plus the path give an odd count of at least 3, such as "-M ADDR PATH".
    if (arguments.size() < 3 || arguments.size() % 2 == 0)
        return ToolOutcome::badInput(tool, QStringLiteral("usage: modpib -M DEVADDR | -D DAK | -N NMK ... PIBPATH"));
    const QString path = arguments.last();
    FirmwareFile pib(FirmwareFile::Pib);
    QString problem;
    // The file is read before any option is checked, so a missing or unreadable file is reported
    // first.
    if (!FirmwareFile::read(path, FirmwareFile::Pib, &pib, &problem))
        return ToolOutcome::badInput(tool, problem);
    // The bound keeps every value short of the last argument: with 5 arguments the pairs start at
    // 0 and 2, and index 4 stays the path.
    for (int i = 0; i + 1 < arguments.size() - 1; i += 2) {
        const QString option = arguments.at(i);
        const QString value = arguments.at(i + 1);
        if (option == QLatin1String("-M")) {
            const QString mac = normalizedMac(value);
            if (mac.isEmpty())
                return ToolOutcome::badInput(tool, QStringLiteral("-M takes a MAC address"));
            pib.setValue(QStringLiteral("mac"), mac);
        } else if (option == QLatin1String("-D") || option == QLatin1String("-N")) {
            const QByteArray key = parseKeyText(value);
            if (key.isEmpty())
                return ToolOutcome::badInput(tool, option + QStringLiteral(" takes a key of 16 hex pairs"));
            // The key is stored re-rendered through keyText, so the file holds the same text
            // however the key was typed.
            pib.setValue(option == QLatin1String("-D") ? QStringLiteral("dak") : QStringLiteral("nmk"), keyText(key));
        } else {
            // An error in any pair returns before the write, so the file changes only when every
            // pair is valid.
            return ToolOutcome::badInput(tool, QStringLiteral("unknown option \"%1\"").arg(option));
        }
    }
    if (!pib.write(path, &problem))
        return ToolOutcome::badInput(tool, problem);
    return ToolOutcome();
}

ToolOutcome runUsageOnly(const QString &tool)
{
    // Each row pairs a tool name with its usage text.
    static const char *const texts[][2] = {
        { "amprate",
            "usage: amprate [options] [device] [device] [...]\n"
            "  -i N   host interface number (see pcapdevs)\n"
            "  -n     show negotiated rates\n" },
        { "amprule",
            "usage: amprule [options] rule [rule] [...] [device] [...]\n"
            "  -i N   host interface number (see pcapdevs)\n"
            "  -T     show rules\n" },
        { "plcrule",
            "usage: plcrule [options] rule [rule] [...] [device] [...]\n"
            "  -i N   host interface number (see pcapdevs)\n"
            "  -T     show rules\n" },
    };
    ToolOutcome outcome;
    // A tool not in the table gets empty output; every call exits with code 1.
    for (const auto &text : texts) {
        if (tool == QLatin1String(text[0]))
            outcome.out = QLatin1String(text[1]);
    }
    outcome.exitCode = 1;
    return outcome;
}
