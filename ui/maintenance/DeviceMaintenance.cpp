#include "ui/maintenance/DeviceMaintenance.h"

#include "app/QuitOnSignal.h"
#include "base/OperationTexts.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "discovery/DeviceNaming.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/FirmwareUpgrade.h"
#include "tools/ToolRunner.h"
#include "tools/ToolWait.h"
#include "ui/BusyButton.h"
#include "ui/DeviceTile.h"
#include "ui/Prompter.h"
#include "ui/maintenance/FirmwareProgress.h"

#include <QAbstractButton>
#include <QDialog>

DeviceMaintenance::DeviceMaintenance(QDialog *dialog, DeviceTile *tile, QAbstractButton *resetButton)
    : m_dialog(dialog)
    , m_tile(tile)
    , m_resetButton(resetButton)
{ }

void DeviceMaintenance::resetToFactoryDefaults()
{
    runReset(nullptr);
}

// The button is back before the outcome shows.
void DeviceMaintenance::runReset(FirmwareProgress *progress)
{
    const HostInterface linked = m_tile->linkedInterface();
    const Device device = m_tile->device();
    BusyButton busy(m_resetButton);
    if (progress)
        progress->setStep(Texts::tr("Resetting to factory defaults…"));
    const ResetOutcome outcome = factoryReset(toolRunner(), device, linked);
    busy.restore();
    if (progress)
        progress->finish();
    if (outcome.succeeded)
        prompter().inform(m_dialog, successText());
    else
        prompter().showReport(m_dialog, outcome.report);
}

void DeviceMaintenance::upgradeFirmware()
{
    const QString path = prompter().chooseExistingFile(m_dialog, firmwareDirectory());
    if (path.isEmpty())
        return;
    setFirmwareDirectory(path);
    FirmwareJob job;
    job.linked = m_tile->linkedInterface();
    job.device = m_tile->device();
    job.firmwarePath = path;
    job.archivePassword = archivePassword();
    job.extractor = extractorProgram();
    job.keepConfiguration = prompter().askYesNo(m_dialog, Texts::tr("Keep current configuration?"));
    // A quit closes the open question as if it were a No, which would flash and reset the adapter.
    if (quitRequested())
        return;

    FirmwareProgress progress(m_dialog);
    const StepNotice step = [&progress](const QString &what) { progress.setStep(what); };
    const bool broadcom = isBroadcom(job.device);
    const FirmwareOutcome outcome
        = broadcom ? brcmFirmwareUpgrade(toolRunner(), job, step) : qcaFirmwareUpgrade(toolRunner(), job, step);
    if (outcome.kind != FirmwareOutcome::Written || job.keepConfiguration)
        progress.finish();
    switch (outcome.kind) {
    case FirmwareOutcome::Stopped:
    case FirmwareOutcome::WriteFailed:
        prompter().showReport(m_dialog, outcome.report);
        return;
    case FirmwareOutcome::WrongRegion:
        prompter().inform(m_dialog, Texts::tr("Use the wrong region!"));
        return;
    case FirmwareOutcome::Written:
        break;
    }

    if (job.keepConfiguration) {
        if (outcome.identificationNotRestored.isEmpty())
            prompter().inform(m_dialog, successText());
        else
            prompter().showReport(m_dialog,
                Texts::tr("The firmware was written, but the adapter's identification was not restored:\n%1")
                    .arg(outcome.identificationNotRestored));
    } else {
        if (broadcom) {
            // The name was the old firmware's; the model name of the new one is shown from now on.
            setDeviceDisplayName(job.device, QString());
        } else {
            progress.setStep(Texts::tr("Waiting for the adapter to restart…"));
            pauseFor(restartWaitMs(job.device));
        }
        runReset(&progress);
    }
    if (broadcom) {
        Device updated = job.device;
        if (outcome.newHfid)
            updated.hfid = *outcome.newHfid;
        m_dialog->setWindowTitle(deviceDisplayName(updated));
        m_tile->setDevice(updated);
    }
}
