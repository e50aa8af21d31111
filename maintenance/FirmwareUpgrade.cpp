#include "maintenance/FirmwareUpgrade.h"

#include "base/BoundedText.h"
#include "base/Outcome.h"
#include "base/Texts.h"
#include "discovery/Discovery.h"
#include "discovery/IdentityBlocks.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/UnpackFolder.h"
#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolNames.h"
#include "tools/ToolRunner.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace {

const int shortStepMs = 3000;
const int longStepMs = 180000;

// Release archives are unpacked into a folder of their own, removed with everything in it.
std::unique_ptr<UnpackFolder> unpackingFolder()
{
    auto folder = std::make_unique<UnpackFolder>();
    if (!folder->isValid()) {
        qDebug().noquote() << QStringLiteral("Cannot create a folder to unpack firmware into: ")
                + folder->errorString();
        return nullptr;
    }
    return folder;
}

FirmwareWrite stopped(const QString &report)
{
    FirmwareWrite outcome;
    outcome.kind = FirmwareWrite::Stopped;
    outcome.report = report;
    return outcome;
}

// The extractor ran to its end and said it succeeded.
bool extractorSucceeded(const ToolResult &unpacked)
{
    return unpacked.status == ToolStatus::Finished && unpacked.exitCode == 0;
}

// Whether an extractor opened its archive: it succeeded, or at least left an index. One that crashed
// or was stopped at its time-out opened nothing: any file it left may be cut short.
bool archiveOpened(const ToolResult &unpacked, const Nlist &nlist)
{
    return unpacked.status == ToolStatus::Finished && (unpacked.exitCode == 0 || nlist.state == Nlist::Read);
}

QString archiveNotOpenedLine(const ToolCall &call, const ToolResult &unpacked)
{
    return Texts::tr("The firmware archive could not be opened:\n%1").arg(callReport(call, unpacked).trimmed());
}

// Why an unpacked archive offers nothing to write: its index is missing or cannot be read, or it names a
// file that cannot be used (`rejected`); otherwise `unlisted`, what the index of this chip family lacks.
QString noImageReason(const Nlist &nlist, const QString &rejected, const QString &unlisted)
{
    switch (nlist.state) {
    case Nlist::Missing:
        return Texts::tr("The archive has no index (nlist).");
    case Nlist::Unusable:
        return Texts::tr("Its index (nlist) is not a readable regular file of at most 1 MiB inside the archive.");
    case Nlist::Read:
        break;
    }
    if (!rejected.isEmpty())
        return Texts::tr("Its index names \"%1\", which is not a readable regular file inside the archive.")
            .arg(quotedWords(rejected, 1, quotedLineLength));
    return unlisted;
}

// What a Qualcomm Atheros index that was read lacks for this adapter.
QString qcaUnlisted(const QcaReleaseList &list, const QString &deviceKey)
{
    if (list.nvmName.isEmpty())
        return Texts::tr("Its index names no firmware image.");
    if (deviceKey.isEmpty())
        return Texts::tr("The adapter's user identification names no parameter key, so no parameter file "
                         "(PIB) can be chosen for it.");
    return Texts::tr("Its index lists no parameter file (PIB) for this adapter's key \"%1\".")
        .arg(quotedWords(deviceKey, 1, quotedLineLength));
}

// What a modpib step writes into the parameters, in a few words.
QString pibStepName(const ToolCall &call)
{
    const QString option = call.arguments.value(0);
    if (option == QLatin1String("-M"))
        return Texts::tr("the adapter's address");
    if (option == QLatin1String("-D"))
        return Texts::tr("the adapter's access key");
    return Texts::tr("the network key");
}

// modpib tells by its exit status whether it did its work, and complains in a line of its own when it
// did not: a step that did not end by itself with status 0, or printed a failure line, has not been
// confirmed. Whatever else it prints is only logged. Returns why, naming the step; empty when it was
// confirmed.
QString pibStepFailure(ToolRunner &runner, const ToolCall &call)
{
    const ToolResult result = runner.run(call);
    const auto failing = [&call](const QString &line) { return isToolFailureLine(call.program, line); };
    const QStringList printed = result.output.split(QLatin1Char('\n'));
    const bool complained = std::any_of(printed.cbegin(), printed.cend(), failing);
    QString why = callFaultLine(call, result);
    if (why.isEmpty() && result.exitCode != 0)
        why = exitStatusLine(call, result);
    if (why.isEmpty() && !complained)
        return QString();
    // Its words are quoted from its first complaint on, which a bounded quote would otherwise lose
    // behind what it said before; the log keeps them all.
    QStringList shown = shownOutput(call, result).trimmed().split(QLatin1Char('\n'));
    const auto complaint = std::find_if(shown.begin(), shown.end(), failing);
    if (complaint != shown.end())
        shown.erase(shown.begin(), complaint);
    const QString words = shown.join(QLatin1Char('\n'));
    QStringList lines { Texts::tr("Writing %1 into the parameters (%2 %3) failed.")
                            .arg(pibStepName(call), QFileInfo(call.program).fileName(), call.arguments.value(0)) };
    if (!words.isEmpty())
        lines << quotedWords(words);
    if (!why.isEmpty())
        lines << why;
    return lines.join(QLatin1Char('\n'));
}

NameCheck usableIn(const QString &folder)
{
    return [folder](const QString &name) { return isUsableEntry(folder, name); };
}

// The network key the adapter holds now, read the way a scan reads it: the scan's reading may be older
// than a key change since.
DerivedSecret currentNetworkKey(ToolRunner &runner, const Device &device, const QString &pcapIndex)
{
    const QString scope
        = device.linkedInterface == QLatin1String("mii") ? QStringLiteral("local") : QStringLiteral("all");
    const ToolCall call = qcaIdentityCall(qcaInitProgram(device), pcapIndex, scope);
    const ToolResult result = runner.run(call);
    // A dump cut short, at the time-out or at the bound, may end inside the key.
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    const std::optional<IdentityBlock> block = findIdentityBlock(result.output, device.address);
    if (!block || !isNetworkKey(block->nmk))
        return { QString(), Texts::tr("%1 did not list the adapter's network key.").arg(call.program) };
    return { block->nmk, QString() };
}

} // namespace

ToolCall modpibCall(const QString &option, const QString &value, const QString &pibPath)
{
    // The address is not secret; the keys are.
    const QList<int> hidden = option == QLatin1String("-M") ? QList<int>() : QList<int> { 1 };
    return toolCall(Tool::modpib, { option, value, pibPath }, shortStepMs, hidden);
}

ToolCall hpavkeyCall(const QString &devicePassword)
{
    return toolCall(Tool::hpavkey, { QStringLiteral("-D"), devicePassword }, shortStepMs, { 1 });
}

ToolCall qcaFlashCall(
    const Device &device, const QString &pcapIndex, const QString &dak, const QString &nvmPath, const QString &pibPath)
{
    return toolCall(qcaInitProgram(device),
        { QStringLiteral("-e"), QStringLiteral("-i"), pcapIndex, QStringLiteral("-D"), dak, QStringLiteral("-N"),
            nvmPath, QStringLiteral("-P"), pibPath, QStringLiteral("-FF"), QStringLiteral("-R"), device.address },
        longStepMs, { 4 });
}

ToolCall networkHfidCall(const QString &interfaceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("get_hfid"), QStringLiteral("manufacturer"), QStringLiteral("avln") },
        longStepMs);
}

ToolCall upgradeImageCall(const QString &interfaceAddress, const QString &imagePath, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("upgrade_ggl"), imagePath, QStringLiteral("-m"), deviceAddress },
        longStepMs);
}

ToolCall deviceHfidCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("get_hfid"), QStringLiteral("manufacturer"), QStringLiteral("-m"),
            deviceAddress },
        30000);
}

ToolCall setUserHfidCall(const QString &interfaceAddress, const QString &hfid, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("set_hfid"), QStringLiteral("user"), hfid, QStringLiteral("-m"),
            deviceAddress },
        30000);
}

bool qcaFlashSucceeded(const ToolResult &result)
{
    return callSucceeded(result, [](const QString &output) {
        return output.contains(QLatin1String("Reset Device")) && !output.contains(QLatin1String("Error"))
            && !output.contains(QLatin1String("Device refused request"));
    });
}

bool brcmImageWritten(const ToolResult &result)
{
    return callSucceeded(
        result, [](const QString &output) { return output.contains(QLatin1String("upgrade_ggl() Done.")); });
}

FirmwareWrite qcaFirmwareUpgrade(ToolRunner &runner, const FirmwareJob &job, const StepNotice &step)
{
    const QString noImage = Texts::tr("Cannot find proper file image in nlist.");
    const std::unique_ptr<UnpackFolder> folder = unpackingFolder();
    if (!folder)
        return stopped(errorReport(noImage));
    const QString root = folder->path();

    step(Texts::tr("Unpacking the firmware…"));
    // What the extractor says matters only when it opened nothing: what it unpacked is read from the folder.
    const ToolCall unpack = extractorCall(job.extractor, job.archivePassword, job.firmwarePath, root);
    const ToolResult unpacked = runner.run(unpack);
    const Nlist nlist = readNlist(root);
    if (!archiveOpened(unpacked, nlist))
        return stopped(errorReport(noImage + QLatin1Char('\n') + archiveNotOpenedLine(unpack, unpacked)));
    const QString deviceKey = pibKeyOfUserHfid(job.device.userHfid);
    const QcaReleaseList list = readQcaReleaseList(nlist.lines, deviceKey, usableIn(root));
    if (list.nvmName.isEmpty() || list.pibName.isEmpty()) {
        const QString why = noImageReason(nlist, list.rejected, qcaUnlisted(list, deviceKey));
        return stopped(errorReport(noImage + QLatin1Char('\n') + why));
    }
    const QString nvmPath = root + QLatin1Char('/') + list.nvmName;
    const QString pibPath = root + QLatin1Char('/') + list.pibName;

    // The release's PIB is made this adapter's: its address, its access key and, to stay in its
    // network, its network key. A PIB without them would take the adapter out of reach or out of its
    // network, so nothing is flashed when one of them cannot be had.
    step(Texts::tr("Preparing the parameters…"));
    QString networkKey;
    if (job.keepConfiguration) {
        const DerivedSecret key = currentNetworkKey(runner, job.device, job.linked.pcapIndex);
        if (!key.failure.isEmpty())
            return stopped(errorReport(
                Texts::tr("The adapter's current network key could not be read, so nothing was written:\n%1")
                    .arg(key.failure)));
        networkKey = key.value;
    }
    const QString pibFailure
        = Texts::tr("The firmware's parameters could not be prepared, so nothing was written:\n%1");
    if (const QString failure = pibStepFailure(runner, modpibCall(QStringLiteral("-M"), job.device.address, pibPath));
        !failure.isEmpty())
        return stopped(errorReport(pibFailure.arg(failure)));
    const DerivedSecret devicePassword
        = deriveSecret(runner, devicePasswordCall(job.device.address), SecretShape::DevicePassword);
    if (!devicePassword.failure.isEmpty())
        return stopped(errorReport(Texts::tr("The device password could not be derived, so nothing was written:\n%1")
                                       .arg(devicePassword.failure)));
    const DerivedSecret dak = deriveSecret(runner, hpavkeyCall(devicePassword.value), SecretShape::Key);
    if (!dak.failure.isEmpty())
        return stopped(errorReport(
            Texts::tr("The device access key could not be derived, so nothing was written:\n%1").arg(dak.failure)));
    if (const QString failure = pibStepFailure(runner, modpibCall(QStringLiteral("-D"), dak.value, pibPath));
        !failure.isEmpty())
        return stopped(errorReport(pibFailure.arg(failure)));
    if (job.keepConfiguration) {
        if (const QString failure = pibStepFailure(runner, modpibCall(QStringLiteral("-N"), networkKey, pibPath));
            !failure.isEmpty())
            return stopped(errorReport(pibFailure.arg(failure)));
    }

    step(Texts::tr("Writing firmware…"));
    ToolCall flash = qcaFlashCall(job.device, job.linked.pcapIndex, dak.value, nvmPath, pibPath);
    // Whatever it echoes, the report and the log show none of the upgrade's secrets.
    flash.secrets = QStringList { devicePassword.value, networkKey, job.archivePassword };
    const ToolResult result = runner.run(flash);
    FirmwareWrite outcome;
    if (qcaFlashSucceeded(result)) {
        outcome.kind = FirmwareWrite::Written;
    } else {
        outcome.kind = FirmwareWrite::WriteFailed;
        outcome.report = Texts::tr("==== ERROR@@ ====") + QLatin1Char('\n') + callReport(flash, result);
    }
    return outcome;
}

namespace {

// The region of the firmware the network runs, from the first identification it reports; or, when
// none was read, why not.
struct NetworkRegion
{
    QString region;
    QString failure;
};

NetworkRegion readNetworkRegion(ToolRunner &runner, const QString &interfaceAddress)
{
    const ToolCall call = networkHfidCall(interfaceAddress);
    const ToolResult result = runner.run(call);
    // A list cut short, at the time-out or at the bound, may have lost the identification's region.
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    const QString hfid = firstNetworkHfid(result.output);
    if (hfid.isEmpty())
        return {
            QString(),
            Texts::tr("%1 gave no identification:\n%2").arg(call.program, callReport(call, result).trimmed()).trimmed()
        };
    return { firmwareRegion(hfid), QString() };
}

// Reads what the adapter calls itself after the write and, when the configuration is kept, stores it as
// its user HFID. Only a whole, single-line identification from a call that finished is stored.
void restoreIdentification(ToolRunner &runner, const FirmwareJob &job, const StepNotice &step, FirmwareWrite &outcome)
{
    const QString interfaceAddress = job.linked.address;
    const ToolCall read = deviceHfidCall(interfaceAddress, job.device.address);
    const ToolResult identification = runner.run(read);
    if (callFault(identification) == CallFault::None)
        outcome.newHfid = reportedHfid(identification.output);
    if (!job.keepConfiguration)
        return;
    if (!outcome.newHfid) {
        const CallFault fault = callFault(identification);
        const QString why = fault != CallFault::None
            ? callFaultLine(read, identification)
            : Texts::tr("%1 gave no single identification:\n%2")
                  .arg(read.program, callReport(read, identification).trimmed());
        outcome.identificationNotRestored = why;
        return;
    }
    step(Texts::tr("Restoring the identification…"));
    const ToolCall restore = setUserHfidCall(interfaceAddress, *outcome.newHfid, job.device.address);
    const ToolResult restored = runner.run(restore);
    if (!callSucceeded(restored, [](const QString &output) { return !output.contains(QLatin1String("Error")); }))
        outcome.identificationNotRestored = callReport(restore, restored).trimmed();
}

} // namespace

FirmwareWrite brcmFirmwareUpgrade(ToolRunner &runner, const FirmwareJob &job, const StepNotice &step)
{
    const QString interfaceAddress = job.linked.address;
    const QString deviceAddress = job.device.address;
    const std::unique_ptr<UnpackFolder> folder = unpackingFolder();

    step(Texts::tr("Reading the network's firmware…"));
    // Without the network's region, an image for another region could be written unnoticed.
    const NetworkRegion network = readNetworkRegion(runner, interfaceAddress);
    if (!network.failure.isEmpty())
        return stopped(
            errorReport(Texts::tr("The network's firmware region could not be read, so nothing was written:\n%1")
                            .arg(network.failure)));
    const QString currentRegion = network.region;

    QString imagePath = job.firmwarePath;
    if (!job.firmwarePath.endsWith(QLatin1String(".ggl"))) {
        if (!folder)
            return stopped(errorReport(Texts::tr("No folder could be made to unpack the firmware into.")));
        step(Texts::tr("Unpacking the firmware…"));
        const QString root = folder->path();
        const ToolCall unpack = extractorCall(job.extractor, job.archivePassword, job.firmwarePath, root);
        const ToolResult unpacked = runner.run(unpack);
        const Nlist nlist = readNlist(root);
        if (!archiveOpened(unpacked, nlist))
            return stopped(errorReport(archiveNotOpenedLine(unpack, unpacked)));
        const bool extracted = extractorSucceeded(unpacked);
        if (extracted && !nlist.lines.isEmpty())
            qDebug().noquote() << QStringLiteral("Firmware list: ") + nlist.lines.first().trimmed();
        const BroadcomImageName image = readBroadcomImageName(nlist.lines, currentRegion, extracted, usableIn(root));
        // An extractor that failed may still have left an index, even a garbled one (a wrong password
        // passes the check of one entry in 256): unless it names an image, the archive did not open.
        if (!extracted && image.name.isEmpty())
            return stopped(errorReport(archiveNotOpenedLine(unpack, unpacked)));
        // The archive itself is never written: it is no image.
        if (image.name.isEmpty()) {
            const QString why = noImageReason(nlist, image.rejected,
                Texts::tr("Its index lists no image for the network's region \"%1\".")
                    .arg(quotedWords(currentRegion, 1, quotedLineLength)));
            return stopped(errorReport(
                Texts::tr("The firmware archive holds no image for this adapter, so nothing was written:\n%1")
                    .arg(why)));
        }
        imagePath = root + QLatin1Char('/') + image.name;
    }

    const QString imageName = imagePath.mid(imagePath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString newRegion = firmwareRegion(imageName);
    switch (regionVerdict(newRegion, currentRegion)) {
    case RegionVerdict::Refused: {
        FirmwareWrite refused;
        refused.kind = FirmwareWrite::WrongRegion;
        return refused;
    }
    case RegionVerdict::CannotJudge:
        qDebug().noquote() << QStringLiteral(
            "Region not checked: \"%1\" of %2 or \"%3\" of the network is no region code")
                                  .arg(newRegion, imageName, currentRegion);
        break;
    case RegionVerdict::Same:
    case RegionVerdict::Accepted:
        break;
    }

    step(Texts::tr("Writing firmware…"));
    ToolCall write = upgradeImageCall(interfaceAddress, imagePath, deviceAddress);
    write.secrets = QStringList { job.archivePassword };
    const ToolResult written = runner.run(write);
    FirmwareWrite outcome;
    if (!brcmImageWritten(written)) {
        outcome.report = errorReport(callReport(write, written));
        return outcome;
    }
    outcome.kind = FirmwareWrite::Written;
    step(Texts::tr("Reading the new identification…"));
    restoreIdentification(runner, job, step, outcome);
    return outcome;
}
