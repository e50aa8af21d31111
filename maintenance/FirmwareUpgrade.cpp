#include "maintenance/FirmwareUpgrade.h"

#include "app/OperationTexts.h"
#include "app/ToolRunner.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareRules.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTemporaryDir>

namespace {

const int shortStepMs = 3000;
const int longStepMs = 180000;

QString stepText(const char *text)
{
    return QCoreApplication::translate("FirmwareUpgrade", text);
}

// Release archives are unpacked into a folder of their own, removed with everything in it.
std::unique_ptr<QTemporaryDir> unpackingFolder()
{
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-firmware-XXXXXX"));
    if (!folder->isValid()) {
        qDebug().noquote() << QStringLiteral("Cannot create a folder to unpack firmware into: ")
                + folder->errorString();
        return nullptr;
    }
    return folder;
}

NameCheck insideOf(const QString &folder)
{
    return [folder](const QString &name) { return staysInside(folder, name); };
}

} // namespace

ToolCall modpibCall(const QString &option, const QString &value, const QString &pibPath)
{
    // The address is not secret; the keys are.
    const QList<int> hidden = option == QLatin1String("-M") ? QList<int>() : QList<int> { 1 };
    return toolCall(QStringLiteral("modpib.exe"), { option, value, pibPath }, shortStepMs, hidden);
}

ToolCall mac2pwCall(const QString &deviceAddress)
{
    return toolCall(
        QStringLiteral("mac2pw.exe"), { QStringLiteral("-q"), QString(deviceAddress).remove(':') }, shortStepMs);
}

ToolCall hpavkeyCall(const QString &devicePassword)
{
    return toolCall(QStringLiteral("hpavkey.exe"), { QStringLiteral("-D"), devicePassword }, shortStepMs, { 1 });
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
    return toolCall(QStringLiteral("l2command.exe"),
        { interfaceAddress, QStringLiteral("get_hfid"), QStringLiteral("manufacturer"), QStringLiteral("avln") },
        longStepMs);
}

ToolCall upgradeImageCall(const QString &interfaceAddress, const QString &imagePath, const QString &deviceAddress)
{
    return toolCall(QStringLiteral("l2command.exe"),
        { interfaceAddress, QStringLiteral("upgrade_ggl"), imagePath, QStringLiteral("-m"), deviceAddress },
        longStepMs);
}

ToolCall deviceHfidCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(QStringLiteral("l2command.exe"),
        { interfaceAddress, QStringLiteral("get_hfid"), QStringLiteral("manufacturer"), QStringLiteral("-m"),
            deviceAddress },
        30000);
}

ToolCall setUserHfidCall(const QString &interfaceAddress, const QString &hfid, const QString &deviceAddress)
{
    return toolCall(QStringLiteral("l2command.exe"),
        { interfaceAddress, QStringLiteral("set_hfid"), QStringLiteral("user"), hfid, QStringLiteral("-m"),
            deviceAddress },
        30000);
}

bool qcaFlashSucceeded(const ToolResult &result)
{
    const QString &output = result.output;
    return output.contains(QLatin1String("Reset Device")) && !output.contains(QLatin1String("Error"))
        && !output.contains(QLatin1String("Device refused request"));
}

bool brcmImageWritten(const ToolResult &result)
{
    return result.output.contains(QLatin1String("upgrade_ggl() Done."));
}

FirmwareOutcome qcaFirmwareUpgrade(ToolRunner &runner, const FirmwareJob &job, const StepNotice &step)
{
    FirmwareOutcome outcome;
    outcome.kind = FirmwareOutcome::NoImageInList;
    outcome.report = errorReport(QStringLiteral("Cannot find proper file image in nlist."));
    const std::unique_ptr<QTemporaryDir> folder = unpackingFolder();
    if (!folder)
        return outcome;
    const QString root = folder->path();

    step(stepText("Unpacking the firmware…"));
    // What the extractor says does not matter: what it unpacked is read from the folder.
    runner.run(extractorCall(job.extractor, job.archivePassword, job.firmwarePath, root));
    const QcaReleaseList list
        = readQcaReleaseList(nlistLines(root), pibKeyOfUserHfid(job.device.userHfid), insideOf(root));
    if (list.nvmName.isEmpty() || list.pibName.isEmpty())
        return outcome;
    const QString nvmPath = root + QLatin1Char('/') + list.nvmName;
    const QString pibPath = root + QLatin1Char('/') + list.pibName;

    // The release's PIB is made this adapter's: its address, its access key and, to stay in its
    // network, its network key. These steps are judged by the flash alone.
    step(stepText("Preparing the parameters…"));
    runner.run(modpibCall(QStringLiteral("-M"), job.device.address, pibPath));
    const QString devicePassword = runner.run(mac2pwCall(job.device.address)).output.trimmed();
    const QString dak = runner.run(hpavkeyCall(devicePassword)).output.trimmed();
    runner.run(modpibCall(QStringLiteral("-D"), dak, pibPath));
    if (job.keepConfiguration)
        runner.run(modpibCall(QStringLiteral("-N"), job.device.nmk, pibPath));

    step(stepText("Writing firmware…"));
    const ToolCall flash = qcaFlashCall(job.device, job.linked.pcapIndex, dak, nvmPath, pibPath);
    const ToolResult result = runner.run(flash);
    qDebug().noquote() << result.output;
    if (qcaFlashSucceeded(result)) {
        outcome.kind = FirmwareOutcome::Written;
        outcome.report.clear();
    } else {
        outcome.kind = FirmwareOutcome::WriteFailed;
        outcome.report = QStringLiteral("==== ERROR@@ ====\n") + toolWords(flash, result);
    }
    return outcome;
}

FirmwareOutcome brcmFirmwareUpgrade(ToolRunner &runner, const FirmwareJob &job, const StepNotice &step)
{
    const QString interfaceAddress = job.linked.address;
    const QString deviceAddress = job.device.address;
    const std::unique_ptr<QTemporaryDir> folder = unpackingFolder();

    step(stepText("Reading the network's firmware…"));
    const ToolResult network = runner.run(networkHfidCall(interfaceAddress));
    const QString currentRegion = firmwareRegion(firstNetworkHfid(network.output));

    QString imagePath = job.firmwarePath;
    if (!job.firmwarePath.endsWith(QLatin1String(".ggl")) && folder) {
        step(stepText("Unpacking the firmware…"));
        const QString root = folder->path();
        const ToolResult unpacked
            = runner.run(extractorCall(job.extractor, job.archivePassword, job.firmwarePath, root));
        const QStringList lines = nlistLines(root);
        const bool extracted = unpacked.status == ToolStatus::Finished && unpacked.exitCode == 0;
        if (extracted && !lines.isEmpty())
            qDebug().noquote() << QStringLiteral("Firmware list: ") + lines.first().trimmed();
        const QString name = readBroadcomImageName(lines, currentRegion, extracted, insideOf(root));
        if (!name.isEmpty())
            imagePath = root + QLatin1Char('/') + name;
    }

    const QString imageName = imagePath.mid(imagePath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString newRegion = firmwareRegion(imageName);
    switch (regionVerdict(newRegion, currentRegion)) {
    case RegionVerdict::Refused: {
        FirmwareOutcome refused;
        refused.kind = FirmwareOutcome::WrongRegion;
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

    step(stepText("Writing firmware…"));
    const ToolCall write = upgradeImageCall(interfaceAddress, imagePath, deviceAddress);
    const ToolResult written = runner.run(write);
    qDebug().noquote() << written.output;
    FirmwareOutcome outcome;
    if (!brcmImageWritten(written)) {
        outcome.report = errorReport(toolWords(write, written));
        return outcome;
    }
    outcome.kind = FirmwareOutcome::Written;

    step(stepText("Reading the new identification…"));
    const ToolResult identification = runner.run(deviceHfidCall(interfaceAddress, deviceAddress));
    qDebug().noquote() << identification.output;
    outcome.newHfid = reportedHfid(identification.output);
    if (!outcome.newHfid) {
        // Whatever else it printed is no identification to store in the adapter.
        qDebug().noquote() << QStringLiteral("No identification after the write; the user HFID stays as it was");
    } else if (job.keepConfiguration) {
        step(stepText("Restoring the identification…"));
        qDebug().noquote() << runner.run(setUserHfidCall(interfaceAddress, *outcome.newHfid, deviceAddress)).output;
    }
    return outcome;
}
