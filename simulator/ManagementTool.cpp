#include "ManagementTool.h"

#include "DemoNetwork.h"
#include "FirmwareFiles.h"
#include "Formats.h"
#include "Keys.h"
#include "PcInterfaces.h"
#include "StateFile.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QString toolName = QStringLiteral("plcsim");

const char usage[] = "usage: plcsim COMMAND\n"
                     "  show [--secrets]   the network: interfaces, adapters, networks, faults\n"
                     "  demo [IFACE]       write the demo network, cabled to IFACE (a PC interface address)\n"
                     "  reset              delete the state file; the next run writes the demo network\n"
                     "  path               the state file's path\n"
                     "  interfaces         the PC interfaces with their numbers\n"
                     "  firmware DIR       write newer firmware for every model of the network into DIR\n"
                     "Started as l2command, plcinit, ampinit, plcrate, pcapdevs, mac2pw, hpavkey, modpib,\n"
                     "amprate, amprule or plcrule (with or without .exe) it acts as that tool.\n";

ToolOutcome text(const QString &out)
{
    ToolOutcome outcome;
    outcome.out = out;
    return outcome;
}

ToolOutcome failure(const QString &message)
{
    ToolOutcome outcome;
    outcome.err = toolName + QStringLiteral(": ") + message + QLatin1Char('\n');
    outcome.exitCode = 2;
    return outcome;
}

QString interfaceList()
{
    QString out;
    for (const PcInterface &interface : pcInterfaces())
        out += QStringLiteral("  %1 %2  %3\n").arg(interface.number, 2).arg(interface.mac, interface.name);
    return out.isEmpty() ? QStringLiteral("  (none with a hardware address)\n") : out;
}

QString describe(const Network &network, bool secrets)
{
    // Networks numbered in order of their first adapter.
    QList<QByteArray> keys;
    for (const Adapter &adapter : network.adapters) {
        if (!keys.contains(adapter.wiring.toUtf8() + adapter.nmk()))
            keys << adapter.wiring.toUtf8() + adapter.nmk();
    }
    QString out = QStringLiteral("PC interfaces:\n") + interfaceList() + QStringLiteral("Adapters:\n");
    for (const Adapter &adapter : network.adapters) {
        const int number = keys.indexOf(adapter.wiring.toUtf8() + adapter.nmk()) + 1;
        out += QStringLiteral("  %1  %2  %3  network %4  %5\n")
                   .arg(adapter.mac, adapter.family.leftJustified(7), adapter.model.leftJustified(9))
                   .arg(number)
                   .arg(adapter.isCabled()
                           ? QStringLiteral("cabled to %1 at %2").arg(adapter.interfaceMac, adapter.port)
                           : QStringLiteral("on the wiring \"%1\"").arg(adapter.wiring));
        out += QStringLiteral("      hfid %1\n      user hfid %2\n").arg(adapter.manufacturerHfid(), adapter.userHfid);
        if (secrets) {
            out += QStringLiteral("      npw %1  dpw %2\n      nmk %3\n      dak %4\n")
                       .arg(adapter.npw.isEmpty() ? QStringLiteral("(none)") : adapter.npw, adapter.dpw,
                           keyText(adapter.nmk()), keyText(adapter.dak()));
        }
    }
    out += QStringLiteral("Faults: %1\n").arg(network.faults.size());
    return out;
}

// "1.10b05" -> "1.11b01": the next release of a line.
QString nextFirmware(const QString &firmware)
{
    static const QRegularExpression version(QStringLiteral("^(.*?)(\\d+)(b.*)?$"));
    const QRegularExpressionMatch match = version.match(firmware);
    if (!match.hasMatch())
        return firmware + QStringLiteral(".1");
    const QString digits = match.captured(2);
    return match.captured(1) + QString::number(digits.toInt() + 1).rightJustified(digits.size(), QLatin1Char('0'))
        + QStringLiteral("b01");
}

ToolOutcome writeFirmware(const Network &network, const QString &folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return failure(QStringLiteral("cannot create %1").arg(folder));
    const QString date = QStringLiteral("Jan 15 2019");
    QStringList done;
    QString out;
    QString problem;
    for (const Adapter &adapter : network.adapters) {
        if (done.contains(adapter.model + adapter.family))
            continue;
        done << adapter.model + adapter.family;
        const QString firmware = nextFirmware(adapter.firmware);
        if (adapter.isBroadcom()) {
            FirmwareFile image(FirmwareFile::Image);
            image.setValue(QStringLiteral("model"), adapter.model);
            image.setValue(QStringLiteral("firmware"), firmware);
            image.setValue(QStringLiteral("date"), date);
            image.setValue(QStringLiteral("region"), adapter.region);
            const QString name = QStringLiteral("%1_FW%2%3_20190115.ggl")
                                     .arg(adapter.model, QString(firmware).remove(QRegularExpression("[^0-9]")).left(3),
                                         adapter.region);
            if (!image.write(dir.filePath(name), &problem))
                return failure(problem);
            out += dir.filePath(name) + QLatin1Char('\n');
            continue;
        }
        // A release folder: what the archive holds once unpacked.
        QDir release(dir.filePath(adapter.model));
        release.mkpath(QStringLiteral("."));
        FirmwareFile nvm(FirmwareFile::Nvm);
        nvm.setValue(QStringLiteral("model"), adapter.model);
        nvm.setValue(QStringLiteral("firmware"), firmware);
        nvm.setValue(QStringLiteral("date"), date);
        FirmwareFile pib(FirmwareFile::Pib);
        pib.setValue(QStringLiteral("model"), adapter.model);
        pib.setValue(QStringLiteral("region"), adapter.region);
        pib.setValue(QStringLiteral("mac"), QStringLiteral("00:00:00:00:00:00"));
        pib.setValue(QStringLiteral("dak"), keyText(QByteArray(16, '\0')));
        pib.setValue(QStringLiteral("nmk"), keyText(networkMembershipKey(factoryNetworkPassword())));
        pib.setValue(QStringLiteral("userHfid"), adapter.factoryUserHfid);
        const QString nvmName = adapter.model + QStringLiteral(".nvm");
        const QString pibName = QString(adapter.factoryUserHfid).remove(QRegularExpression("_AV$")) + ".pib";
        if (!nvm.write(release.filePath(nvmName), &problem) || !pib.write(release.filePath(pibName), &problem))
            return failure(problem);
        QFile list(release.filePath(QStringLiteral("nlist")));
        if (!list.open(QIODevice::WriteOnly))
            return failure(QStringLiteral("cannot write %1").arg(list.fileName()));
        list.write(QStringLiteral("%1\n1\n%2\n").arg(nvmName, pibName).toUtf8());
        out += release.path() + QLatin1Char('\n');
    }
    return text(out);
}

} // namespace

ToolOutcome runManagement(const QStringList &arguments)
{
    const QString command = arguments.value(0);
    StateFile state(StateFile::defaultPath());
    if (command == QLatin1String("path") && arguments.size() == 1)
        return text(state.path() + QLatin1Char('\n'));
    if (command == QLatin1String("interfaces") && arguments.size() == 1)
        return text(interfaceList());

    QString error;
    Network network;
    if (command == QLatin1String("demo") && arguments.size() <= 2) {
        QString interfaceMac;
        if (arguments.size() == 2) {
            interfaceMac = normalizedMac(arguments.at(1));
            if (interfaceMac.isEmpty())
                return failure(QStringLiteral("\"%1\" is not an interface address").arg(arguments.at(1)));
        }
        if (!state.lock(&error) || !state.save(demoNetwork(interfaceMac), &error))
            return failure(error);
        return text(QStringLiteral("Demo network written to %1\n").arg(state.path()));
    }
    if (command == QLatin1String("reset") && arguments.size() == 1) {
        if (!state.lock(&error) || !state.remove(&error))
            return failure(error);
        return text(QStringLiteral("Removed %1\n").arg(state.path()));
    }
    const bool show = command == QLatin1String("show")
        && (arguments.size() == 1 || (arguments.size() == 2 && arguments.at(1) == QLatin1String("--secrets")));
    const bool firmware = command == QLatin1String("firmware") && arguments.size() == 2;
    if (!show && !firmware)
        return failure(QStringLiteral("unknown command \"%1\"\n").arg(arguments.join(QLatin1Char(' '))) + usage);
    if (!state.lock(&error) || !state.load(&network, &error))
        return failure(error);
    state.unlock();
    if (firmware)
        return writeFirmware(network, arguments.at(1));
    return text(QStringLiteral("State file: %1\n").arg(state.path()) + describe(network, arguments.size() == 2));
}
