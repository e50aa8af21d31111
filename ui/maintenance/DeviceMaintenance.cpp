/*
 * Carries out the reset and the upgrade for the settings dialog on a copy of the adapter's record
 * taken when it was built. A reset runs on its own or at the end of an upgrade, and then it reuses
 * the upgrade's progress panel. An upgrade picks a file, remembers its folder and asks whether to
 * keep the configuration. It then runs the Broadcom or the QCA write, with a FirmwareProgress
 * panel that each step updates, and acts on the parts of afterFirmwareWrite's result in a fixed
 * order: outcome, stored name, restart wait, reset, new record.
 */
#include "ui/maintenance/DeviceMaintenance.h"

#include "base/QuitOnSignal.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "maintenance/AfterFirmwareWrite.h"
#include "maintenance/Confirmations.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/FirmwareUpgrade.h"
#include "tools/ToolRunner.h"
#include "tools/ToolWait.h"
#include "ui/BackendInUse.h"
#include "ui/BusyButton.h"
#include "ui/Prompter.h"
#include "ui/maintenance/FirmwareProgress.h"

#include <QAbstractButton>
#include <QDialog>

DeviceMaintenance::DeviceMaintenance(QDialog *dialog, const Device &device, const HostInterface &linked,
    QAbstractButton *resetButton, RecordChanged changed)
    : m_dialog(dialog)
    , m_device(device)
    , m_linked(linked)
    , m_resetButton(resetButton)
    , m_changed(std::move(changed))
{ }

void DeviceMaintenance::resetToFactoryDefaults()
{
    // A plain reset has no progress panel: only the button shows that it is busy.
    runReset(nullptr);
}

// The button is back before the outcome shows.
void DeviceMaintenance::runReset(FirmwareProgress *progress)
{
    // m_resetButton is a QPointer, so the button may already be gone when this runs.
    BusyButton busy(m_resetButton);
    if (progress)
        progress->setStep(Texts::tr("Resetting to factory defaults…"));
    const Outcome outcome = factoryReset(adapterBackend(), m_device, m_linked);
    busy.restore();
    // The panel goes before the outcome, so the dialog is resized before the outcome shows over
    // it.
    if (progress)
        progress->finish();
    prompter().showOutcome(m_dialog, outcome);
    showBackendNotices(m_dialog);
}

void DeviceMaintenance::upgradeFirmware()
{
    const QString path = prompter().chooseExistingFile(m_dialog, firmwareDirectory());
    // An empty path means the chooser was cancelled, and nothing changes.
    if (path.isEmpty())
        return;
    // Failing to remember the folder is only reported; the upgrade goes on.
    const SettingsWrite remembered = setFirmwareDirectory(path);
    if (!remembered.stored) {
        prompter().inform(m_dialog,
            Texts::tr("The firmware file cannot be remembered for the next upgrade: %1.").arg(remembered.problem));
    }
    FirmwareJob job;
    job.linked = m_linked;
    job.device = m_device;
    job.firmwarePath = path;
    job.archivePassword = archivePassword();
    job.extractor = extractorProgram();
    const Prompter::Answer keep = prompter().askDestructive(m_dialog,
        firmwareWriteQuestion(
            deviceDisplayName(job.device), job.device.address, statedFirmwareVersion(job.device), path));
    // Cancel ends the upgrade before anything is written. A quit closes the open question, which must
    // not count as an answer either.
    if (keep == Prompter::Answer::Cancel || quitRequested())
        return;
    // Yes keeps the configuration; any other answer that is not Cancel leaves keepConfiguration
    // false.
    job.keepConfiguration = keep == Prompter::Answer::Yes;

    // Lives until this method returns; its destructor then closes any windows the user asked to
    // close during the upgrade.
    FirmwareProgress progress(m_dialog);
    const StepNotice step = [&progress](const QString &what) { progress.setStep(what); };
    // The extractor is no adapter tool: it runs through the tool runner, whatever the backend.
    const FirmwareWrite write = isBroadcom(job.device) ? brcmFirmwareUpgrade(adapterBackend(), toolRunner(), job, step)
                                                       : qcaFirmwareUpgrade(adapterBackend(), toolRunner(), job, step);
    const AfterFirmwareWrite after = afterFirmwareWrite(job, write);
    // Only some results carry an outcome; the panel is finished first so it does not stay under
    // the outcome.
    if (after.outcome) {
        progress.finish();
        prompter().showOutcome(m_dialog, *after.outcome);
    }
    if (after.clearStoredName) {
        // Storing an empty name clears the adapter's stored name.
        const SettingsWrite cleared = setDeviceDisplayName(job.device, QString());
        if (!cleared.stored) {
            prompter().inform(
                m_dialog, Texts::tr("The adapter's old name could not be removed: %1.").arg(cleared.problem));
        }
    }
    // A wait of zero or less skips the pause and its step text.
    if (after.restartWaitMs > 0) {
        progress.setStep(Texts::tr("Waiting for the adapter to restart…"));
        pauseFor(after.restartWaitMs);
    }
    // The reset shows its step in the same panel and finishes the panel itself.
    if (after.factoryReset)
        runReset(&progress);
    // Both the title and the listener get the record the write left.
    if (after.newRecord) {
        m_dialog->setWindowTitle(deviceDisplayName(*after.newRecord));
        m_changed(*after.newRecord);
    }
    showBackendNotices(m_dialog);
}
