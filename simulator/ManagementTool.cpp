/*
 * Carries out the plcsim management commands on the state file. runManagement dispatches on the
 * first argument. path and interfaces need no state, demo and reset take the state file's lock and
 * then save or remove it, and show and firmware lock, load the network and unlock before doing
 * their work. Results come back as a ToolOutcome whose text goes to out, or, through failure, to
 * err with exit code 2. The firmware command writes one release per model and family, built from
 * FirmwareFile texts, zip archives and the toolkit's binary images.
 */
#include "ManagementTool.h"

#include "DemoNetwork.h"
#include "FirmwareFiles.h"
#include "Formats.h"
#include "Keys.h"
#include "PcInterfaces.h"
#include "StateFile.h"
#include "ToolkitImages.h"
#include "ZipWriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString toolName = QStringLiteral("plcsim");

const char usage[] = "usage: plcsim COMMAND\n"
                     "  show [--secrets]   the network: interfaces, adapters, networks, faults\n"
                     "  demo [IFACE]       write the demo network, cabled to IFACE (a PC interface address)\n"
                     "  reset              delete the state file; the next run writes the demo network\n"
                     "  path               the state file's path\n"
                     "  interfaces         the PC interfaces with their numbers\n"
                     "  firmware DIR       write newer firmware for every model of the network into DIR\n"
                     "  wire IFACE...      answer the Qualcomm Atheros toolkit's messages on veth pairs\n"
                     "Started as l2command, plcinit, ampinit, plcrate, pcapdevs, mac2pw, hpavkey, modpib,\n"
                     "amprate, amprule or plcrule (with or without .exe) it acts as that tool.\n";

// A successful outcome sets only out; the other fields keep ToolOutcome's defaults.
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
    // Every failure of this tool exits with 2, and its message carries the tool name in front and
    // ends with a newline.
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
    // A network is identified by wiring and key together: the key bytes are appended to the wiring
    // name, so two adapters with the same key on different wirings count as two networks. The list
    // keeps first-seen order, and that order sets the numbering.
    for (const Adapter &adapter : network.adapters) {
        if (!keys.contains(adapter.wiring.toUtf8() + adapter.nmk()))
            keys << adapter.wiring.toUtf8() + adapter.nmk();
    }
    QString out = QStringLiteral("PC interfaces:\n") + interfaceList() + QStringLiteral("Adapters:\n");
    for (const Adapter &adapter : network.adapters) {
        // indexOf is 0-based, so the first network found is shown as network 1.
        const int number = keys.indexOf(adapter.wiring.toUtf8() + adapter.nmk()) + 1;
        out += QStringLiteral("  %1  %2  %3  network %4  %5\n")
                   .arg(adapter.mac, adapter.family.leftJustified(7), adapter.model.leftJustified(9))
                   .arg(number)
                   .arg(adapter.isCabled()
                           ? QStringLiteral("cabled to %1 at %2").arg(adapter.interfaceMac, adapter.port)
                           : QStringLiteral("on the wiring \"%1\"").arg(adapter.wiring));
        out += QStringLiteral("      hfid %1\n      user hfid %2\n").arg(adapter.manufacturerHfid(), adapter.userHfid);
        // Passwords and keys appear only with --secrets; an adapter whose key was set directly has
        // no password and shows (none).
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
    // The groups are a lazy prefix, the last run of digits, and an optional suffix starting with
    // b: for "1.10b05" they are "1.", "10" and "b05".
    static const QRegularExpression version(QStringLiteral("^(.*?)(\\d+)(b.*)?$"));
    const QRegularExpressionMatch match = version.match(firmware);
    // Text that does not end in digits, or in digits followed by a b-suffix, such as "beta", gets
    // ".1" appended.
    if (!match.hasMatch())
        return firmware + QStringLiteral(".1");
    const QString digits = match.captured(2);
    // The number keeps its width with leading zeros, so "09" becomes "10"; when it grows, as "99"
    // to "100", it gets longer. Any old suffix is replaced by b01, so "2.0" becomes "2.1b01".
    return match.captured(1) + QString::number(digits.toInt() + 1).rightJustified(digits.size(), QLatin1Char('0'))
        + QStringLiteral("b01");
}

// Releases come as archives protected with this password, the program's default.
const QByteArray releasePassword = QByteArrayLiteral("k.7qzr2");
// Stamped as the date of every image, NVM and PIB this tool writes.
const QString releaseDate = QStringLiteral("Jan 15 2019");

using ArchiveFiles = QList<QPair<QString, QByteArray>>;

// A release carries a variant for each of these regions, and for the adapter's own.
QStringList releaseRegions(const Adapter &adapter)
{
    // Three fixed regions, plus the adapter's own region when it is not one of them, so a release
    // has three or four variants.
    QStringList regions { QStringLiteral("US"), QStringLiteral("EU"), QStringLiteral("CE") };
    if (!regions.contains(adapter.region))
        regions << adapter.region;
    return regions;
}

QByteArray broadcomImage(const Adapter &adapter, const QString &firmware, const QString &region)
{
    FirmwareFile image(FirmwareFile::Image);
    image.setValue(QStringLiteral("model"), adapter.model);
    image.setValue(QStringLiteral("firmware"), firmware);
    image.setValue(QStringLiteral("date"), releaseDate);
    image.setValue(QStringLiteral("region"), region);
    return image.bytes();
}

// A Broadcom release: the image for the adapter's region as a file, and two archives, one for each
// layout of their index: a count and the image of every region, or a name, a count and one image.
bool writeBroadcomRelease(
    const Adapter &adapter, const QString &firmware, const QDir &dir, QStringList *written, QString *problem)
{
    // Up to the first three digits of the version name the release's files, so "1.11b01" gives
    // "111".
    const QString digits = QString(firmware).remove(QRegularExpression(QStringLiteral("[^0-9]"))).left(3);
    const QString base = adapter.model + QStringLiteral("_FW") + digits;
    // Every image name of the release is derived from base, the region and the same fixed stamp.
    const auto imageName = [&](const QString &region) { return base + region + QStringLiteral("_20190115.ggl"); };

    const QString image = dir.filePath(imageName(adapter.region));
    QSaveFile file(image);
    // The single image for the adapter's own region is written first; a failure here stops before
    // any archive is made.
    if (!file.open(QIODevice::WriteOnly) || file.write(broadcomImage(adapter, firmware, adapter.region)) < 0
        || !file.commit()) {
        *problem = QStringLiteral("cannot write %1").arg(image);
        return false;
    }
    *written << image;

    ArchiveFiles everyRegion;
    QStringList names;
    for (const QString &region : releaseRegions(adapter)) {
        names << imageName(region);
        everyRegion << qMakePair(imageName(region), broadcomImage(adapter, firmware, region));
    }
    // The index goes in front of the images; it holds the count on its first line and then one
    // image name per line.
    everyRegion.prepend(qMakePair(QStringLiteral("nlist"),
        (QString::number(names.size()) + QLatin1Char('\n') + names.join(QLatin1Char('\n')) + QLatin1Char('\n'))
            .toUtf8()));
    const QString countFirst = dir.filePath(base + QStringLiteral("_20190115_count-first.zip"));
    if (!writeZipArchive(countFirst, everyRegion, releasePassword, problem))
        return false;
    *written << countFirst;

    // The second layout: the model name, the count 1 and the one image name, followed by that
    // image.
    const ArchiveFiles oneImage {
        qMakePair(QStringLiteral("nlist"),
            QStringLiteral("%1\n1\n%2\n").arg(adapter.model, imageName(adapter.region)).toUtf8()),
        qMakePair(imageName(adapter.region), broadcomImage(adapter, firmware, adapter.region))
    };
    const QString nameFirst = dir.filePath(base + adapter.region + QStringLiteral("_20190115_name-first.zip"));
    // As with the first archive, a failure leaves the files already written in place and listed in
    // written.
    if (!writeZipArchive(nameFirst, oneImage, releasePassword, problem))
        return false;
    *written << nameFirst;
    return true;
}

// A Qualcomm Atheros release: one archive with the firmware (NVM), a PIB for each product variant,
// named so that its key matches the factory user HFID, and the index "nlist". The PIBs' address and
// access key are zeros until modpib fills them in.
bool writeQcaRelease(
    const Adapter &adapter, const QString &firmware, const QDir &dir, QStringList *written, QString *problem)
{
    FirmwareFile nvm(FirmwareFile::Nvm);
    nvm.setValue(QStringLiteral("model"), adapter.model);
    nvm.setValue(QStringLiteral("firmware"), firmware);
    nvm.setValue(QStringLiteral("date"), releaseDate);
    const QString nvmName = adapter.model + QStringLiteral(".nvm");
    // The archive starts with the NVM, the PIBs follow in region order, and the index is put in
    // front afterwards.
    ArchiveFiles files { qMakePair(nvmName, nvm.bytes()) };
    QStringList pibNames;
    for (const QString &region : releaseRegions(adapter)) {
        const QString userHfid = factoryUserHfid(adapter.family, adapter.model, region);
        FirmwareFile pib(FirmwareFile::Pib);
        pib.setValue(QStringLiteral("model"), adapter.model);
        pib.setValue(QStringLiteral("region"), region);
        pib.setValue(QStringLiteral("mac"), QStringLiteral("00:00:00:00:00:00"));
        pib.setValue(QStringLiteral("dak"), keyText(QByteArray(16, '\0')));
        // Every PIB carries the key of the factory network password, while its address and access
        // key stay zero.
        pib.setValue(QStringLiteral("nmk"), keyText(networkMembershipKey(factoryNetworkPassword())));
        pib.setValue(QStringLiteral("userHfid"), userHfid);
        // The PIB file name is the user HFID without its trailing _AV: model X in EU of family qca
        // plc gives X_PIBv01EUP01.pib.
        pibNames << QString(userHfid).remove(QRegularExpression(QStringLiteral("_AV$"))) + QStringLiteral(".pib");
        files << qMakePair(pibNames.last(), pib.bytes());
    }
    // The index lines are the NVM name, the number of PIBs, then each PIB name.
    files.prepend(qMakePair(QStringLiteral("nlist"),
        QStringLiteral("%1\n%2\n%3\n")
            .arg(nvmName)
            .arg(pibNames.size())
            .arg(pibNames.join(QLatin1Char('\n')))
            .toUtf8()));
    const QString digits = QString(firmware).remove(QRegularExpression(QStringLiteral("[^0-9]"))).left(3);
    // base is a full path without an extension, shared by the archive and the two binary images
    // below.
    const QString base = dir.filePath(adapter.model + QStringLiteral("_FW") + digits + QStringLiteral("_20190115"));
    if (!writeZipArchive(base + QStringLiteral(".zip"), files, releasePassword, problem))
        return false;
    *written << base + QStringLiteral(".zip");

    // The same release as the toolkit's binary images, for its own programs against "plcsim wire":
    // the firmware and the PIB of the adapter's region, address and access key zeros.
    ParameterValues pib;
    pib.mac = QStringLiteral("00:00:00:00:00:00");
    pib.dak = QByteArray(16, '\0');
    pib.nmk = networkMembershipKey(factoryNetworkPassword());
    // Built the same way as Adapter::manufacturerHfid, but with the new firmware and the release
    // date.
    pib.net = adapter.vendor + QLatin1Char('_') + adapter.model + QStringLiteral("_FW") + firmware
        + QStringLiteral("_FWDate:") + releaseDate;
    // Only the mfg value is taken from the adapter's own parameter values.
    pib.mfg = ToolkitImages::parameterValues(adapter).mfg;
    pib.userHfid = factoryUserHfid(adapter.family, adapter.model, adapter.region);
    const QList<QPair<QString, QByteArray>> images {
        qMakePair(base + QStringLiteral(".nvm"), ToolkitImages::firmwareImage(nvm, adapter.family)),
        qMakePair(base + QStringLiteral(".pib"), ToolkitImages::parameterImage(pib, adapter.family)),
    };
    // Each image goes through QSaveFile, so a failed write or commit leaves no partly written file
    // under that name.
    for (const auto &image : images) {
        QSaveFile file(image.first);
        if (!file.open(QIODevice::WriteOnly) || file.write(image.second) < 0 || !file.commit()) {
            *problem = QStringLiteral("cannot write %1").arg(image.first);
            return false;
        }
        *written << image.first;
    }
    return true;
}

ToolOutcome writeFirmware(const Network &network, const QString &folder)
{
    QDir dir(folder);
    // mkpath on "." creates the folder with any missing parents, and it succeeds when the folder
    // already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return failure(QStringLiteral("cannot create %1").arg(folder));
    QStringList done;
    QStringList written;
    QString problem;
    for (const Adapter &adapter : network.adapters) {
        // Model and family are joined into one key: adapters sharing both get one release, and the
        // first of them supplies the firmware the next version is based on.
        if (done.contains(adapter.model + adapter.family))
            continue;
        done << adapter.model + adapter.family;
        const QString firmware = nextFirmware(adapter.firmware);
        const bool ok = adapter.isBroadcom() ? writeBroadcomRelease(adapter, firmware, dir, &written, &problem)
                                             : writeQcaRelease(adapter, firmware, dir, &written, &problem);
        // The first failing release ends the run; files of earlier releases stay on disk, but the
        // list of them is not reported.
        if (!ok)
            return failure(problem);
    }
    // Prints every written path, one per line.
    return text(written.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace

ToolOutcome runManagement(const QStringList &arguments)
{
    const QString command = arguments.value(0);
    // Creating the state file object does not read it; each branch decides whether to lock and
    // load.
    StateFile state(StateFile::defaultPath());
    // These two commands read no state and take no lock.
    if (command == QLatin1String("path") && arguments.size() == 1)
        return text(state.path() + QLatin1Char('\n'));
    if (command == QLatin1String("interfaces") && arguments.size() == 1)
        return text(interfaceList());

    QString error;
    Network network;
    if (command == QLatin1String("demo") && arguments.size() <= 2) {
        QString interfaceMac;
        if (arguments.size() == 2) {
            // The optional argument may be any accepted address form; text that is not an address
            // fails before the lock is taken.
            interfaceMac = normalizedMac(arguments.at(1));
            if (interfaceMac.isEmpty())
                return failure(QStringLiteral("\"%1\" is not an interface address").arg(arguments.at(1)));
        }
        // The lock is taken before saving, and a failure of either step comes back as the error
        // text.
        if (!state.lock(&error) || !state.save(demoNetwork(interfaceMac), &error))
            return failure(error);
        return text(QStringLiteral("Demo network written to %1\n").arg(state.path()));
    }
    if (command == QLatin1String("reset") && arguments.size() == 1) {
        if (!state.lock(&error) || !state.remove(&error))
            return failure(error);
        return text(QStringLiteral("Removed %1\n").arg(state.path()));
    }
    // show takes no argument or exactly --secrets, and firmware takes exactly one folder; anything
    // else, extra arguments included, is reported as unknown together with the usage.
    const bool show = command == QLatin1String("show")
        && (arguments.size() == 1 || (arguments.size() == 2 && arguments.at(1) == QLatin1String("--secrets")));
    const bool firmware = command == QLatin1String("firmware") && arguments.size() == 2;
    if (!show && !firmware)
        return failure(QStringLiteral("unknown command \"%1\"\n").arg(arguments.join(QLatin1Char(' '))) + usage);
    if (!state.lock(&error) || !state.load(&network, &error))
        return failure(error);
    // The lock is released right after loading, so writing firmware or the description runs
    // without holding it.
    state.unlock();
    if (firmware)
        return writeFirmware(network, arguments.at(1));
    // For show, two arguments can only mean --secrets, since the check above allows nothing else.
    return text(QStringLiteral("State file: %1\n").arg(state.path()) + describe(network, arguments.size() == 2));
}
