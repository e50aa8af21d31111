#include "maintenance/FirmwareUpgrade.h"

#include "base/BoundedText.h"
#include "base/Outcome.h"
#include "base/Texts.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/UnpackFolder.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

#include <QDebug>

#include <memory>

namespace {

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

NameCheck usableIn(const QString &folder)
{
    return [folder](const QString &name) { return isUsableEntry(folder, name); };
}

} // namespace

FirmwareWrite qcaFirmwareUpgrade(
    AdapterBackend &backend, ToolRunner &runner, const FirmwareJob &job, const StepNotice &step)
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
        const AdapterValue key = backend.networkKey(job.linked, job.device);
        if (!key.found())
            return stopped(errorReport(
                Texts::tr("The adapter's current network key could not be read, so nothing was written:\n%1")
                    .arg(key.failure)));
        networkKey = key.value;
    }
    const QString pibFailure
        = Texts::tr("The firmware's parameters could not be prepared, so nothing was written:\n%1");
    if (const AdapterReply written = backend.writeParameter(ParameterField::Address, job.device.address, pibPath);
        !written.confirmed())
        return stopped(errorReport(pibFailure.arg(written.report)));
    const AdapterValue devicePassword = backend.devicePassword(job.device);
    if (!devicePassword.found())
        return stopped(errorReport(Texts::tr("The device password could not be derived, so nothing was written:\n%1")
                                       .arg(devicePassword.failure)));
    const AdapterValue dak = backend.accessKey(devicePassword.value);
    if (!dak.found())
        return stopped(errorReport(
            Texts::tr("The device access key could not be derived, so nothing was written:\n%1").arg(dak.failure)));
    if (const AdapterReply written = backend.writeParameter(ParameterField::AccessKey, dak.value, pibPath);
        !written.confirmed())
        return stopped(errorReport(pibFailure.arg(written.report)));
    if (job.keepConfiguration) {
        if (const AdapterReply written = backend.writeParameter(ParameterField::NetworkKey, networkKey, pibPath);
            !written.confirmed())
            return stopped(errorReport(pibFailure.arg(written.report)));
    }

    step(Texts::tr("Writing firmware…"));
    FlashImages images;
    images.nvmPath = nvmPath;
    images.pibPath = pibPath;
    images.accessKey = dak.value;
    // Whatever the tools echo, the report and the log show none of the upgrade's secrets.
    images.secrets = QStringList { devicePassword.value, networkKey, job.archivePassword };
    const AdapterReply flashed = backend.flash(job.linked, job.device, images);
    FirmwareWrite outcome;
    if (flashed.confirmed()) {
        outcome.kind = FirmwareWrite::Written;
    } else {
        outcome.kind = FirmwareWrite::WriteFailed;
        outcome.report = Texts::tr("==== ERROR@@ ====") + QLatin1Char('\n') + flashed.report;
    }
    return outcome;
}

namespace {

// Reads what the adapter calls itself after the write and, when the configuration is kept, stores it as
// its user HFID. Only a whole, single-line identification is stored.
void restoreIdentification(
    AdapterBackend &backend, const FirmwareJob &job, const StepNotice &step, FirmwareWrite &outcome)
{
    const AdapterValue identification = backend.deviceIdentification(job.linked, job.device);
    if (identification.found())
        outcome.newHfid = identification.value;
    if (!job.keepConfiguration)
        return;
    if (!outcome.newHfid) {
        outcome.identificationNotRestored = identification.failure;
        return;
    }
    step(Texts::tr("Restoring the identification…"));
    const AdapterReply restored = backend.setUserIdentification(job.linked, job.device, *outcome.newHfid);
    if (!restored.confirmed())
        outcome.identificationNotRestored = restored.report.trimmed();
}

} // namespace

FirmwareWrite brcmFirmwareUpgrade(
    AdapterBackend &backend, ToolRunner &runner, const FirmwareJob &job, const StepNotice &step)
{
    const std::unique_ptr<UnpackFolder> folder = unpackingFolder();

    step(Texts::tr("Reading the network's firmware…"));
    // Without the network's region, an image for another region could be written unnoticed.
    const AdapterValue networkHfid = backend.networkIdentification(job.linked);
    if (!networkHfid.found())
        return stopped(
            errorReport(Texts::tr("The network's firmware region could not be read, so nothing was written:\n%1")
                            .arg(networkHfid.failure)));
    const QString currentRegion = firmwareRegion(networkHfid.value);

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
    const AdapterReply written = backend.writeImage(job.linked, job.device, imagePath, { job.archivePassword });
    FirmwareWrite outcome;
    if (!written.confirmed()) {
        outcome.report = errorReport(written.report);
        return outcome;
    }
    outcome.kind = FirmwareWrite::Written;
    step(Texts::tr("Reading the new identification…"));
    restoreIdentification(backend, job, step, outcome);
    return outcome;
}
