/*
 * Implements the settings dialog of one adapter: the constructor shows only the buttons that fit
 * its model, and each click slot reads the current record through m_record, asks the user through
 * the prompter, then either runs the operation itself or hands a reset or upgrade to a
 * DeviceMaintenance built for that record. A rename and an upgrade both report the new record
 * through recordChanged; the upgrade reaches it through the callback that maintenance() passes in.
 * The key change and Simple Connect show the backend's outcome or report first, then its notices,
 * over the dialog.
 */
#include "ui/maintenance/ConfigureDialog.h"

#include "ui_ConfigureDialog.h"

#include "backend/AdapterBackend.h"
#include "base/Settings.h"
#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "maintenance/Confirmations.h"
#include "maintenance/WebPage.h"
#include "security/KeyChange.h"
#include "security/SimpleConnect.h"
#include "ui/BackendInUse.h"
#include "ui/BusyButton.h"
#include "ui/Prompter.h"
#include "ui/UrlOpener.h"
#include "ui/WindowStyle.h"

ConfigureDialog::ConfigureDialog(QWidget *parent, RecordSource record, const HostInterface &linked)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::ConfigureDialog>())
    , m_record(std::move(record))
    , m_linked(linked)
{
    // Comes before setupUi, so the widgets that setupUi creates are made under the sheet.
    styleLikeItsWindow(this);
    m_ui->setupUi(this);
    // Every click on the tile opens a new dialog; a closed one has no further use.
    setAttribute(Qt::WA_DeleteOnClose);

    m_ui->buttonSimpleConnect->hide();
    // A Wi-Fi model is set up on its own web page; the others through the chip makers' tools.
    const bool wifi = isWifiModel(m_record());
    m_ui->buttonFactoryReset->setVisible(!wifi);
    m_ui->buttonChangeEncryptionKey->setVisible(!wifi);
    m_ui->buttonFirmwareUpgrade->setVisible(!wifi);
    m_ui->buttonAdvanceConfig->setVisible(wifi);
    // Runs after the visibility changes, so the dialog fits the buttons that remain.
    adjustSize();
}

ConfigureDialog::~ConfigureDialog() = default;

DeviceMaintenance ConfigureDialog::maintenance(const Device &device)
{
    // Built anew for each operation from the record read at click time. The callback re-emits
    // recordChanged, so a record left by an upgrade reaches whoever listens on this dialog.
    return DeviceMaintenance(this, device, m_linked, m_ui->buttonFactoryReset,
        [this](const Device &changed) { emit recordChanged(changed); });
}

void ConfigureDialog::on_buttonFactoryReset_clicked()
{
    const Device device = m_record();
    // Only a confirmed question resets, and it resets the record read just above, not one read
    // when the dialog opened.
    if (prompter().confirmDestructive(this, factoryResetQuestion(deviceDisplayName(device), device.address)))
        maintenance(device).resetToFactoryDefaults();
}

void ConfigureDialog::on_buttonFirmwareUpgrade_clicked()
{
    // The button stays busy for the whole call, file choice and questions included.
    BusyButton busy(m_ui->buttonFirmwareUpgrade);
    maintenance(m_record()).upgradeFirmware();
}

void ConfigureDialog::on_buttonEditDeviceName_clicked()
{
    const Device device = m_record();
    const QString current = deviceDisplayName(device);
    const std::optional<QString> typed = prompter().askText(this, tr("Input User-defined Device Name:"), current);
    if (!typed)
        return;
    // An empty result ends the edit without a write, as a cancelled prompt does above.
    const std::optional<QString> stored = nameToStore(*typed, current, modelName(device));
    if (!stored)
        return;
    const SettingsWrite write = setDeviceDisplayName(device, *stored);
    if (!write.stored) {
        prompter().inform(this, tr("The name could not be stored: %1.").arg(write.problem));
        return;
    }
    // The title is rebuilt from the record after the write rather than from the typed text.
    setWindowTitle(deviceDisplayName(device));
    emit recordChanged(device);
}

// Without a browser the address is shown instead, in a box it can be copied from.
void ConfigureDialog::on_buttonAdvanceConfig_clicked()
{
    const QUrl url = webPageUrl(m_record().address, webPageHostPrefix());
    if (!openUrl(url))
        prompter().showReport(this, webPageNotOpenedText(url));
}

void ConfigureDialog::on_buttonChangeEncryptionKey_clicked()
{
    const Device device = m_record();
    BusyButton busy(m_ui->buttonChangeEncryptionKey);
    const QString password = prompter().askPassword(this, keyChangePrompt(deviceDisplayName(device), device.address));
    // Covers both a cancelled prompt and an empty entry: no key change is attempted.
    if (password.isEmpty())
        return;
    prompter().showOutcome(this, changeNetworkKey(adapterBackend(), device, m_linked, password));
    // Notices come after the outcome, so the outcome is read first.
    showBackendNotices(this);
}

void ConfigureDialog::on_buttonSimpleConnect_clicked()
{
    if (!prompter().askYesNo(this, tr("Simple Connect helps you add additional devices to your network easily.")))
        return;
    const Device device = m_record();
    BusyButton busy(m_ui->buttonSimpleConnect);
    const QString words = simpleConnect(adapterBackend(), m_linked, device);
    // The button is back before the report shows, as it is in a reset.
    busy.restore();
    prompter().showReport(this, words);
    showBackendNotices(this);
}
