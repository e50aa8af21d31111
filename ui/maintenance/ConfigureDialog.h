#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include "ui/maintenance/DeviceMaintenance.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class ConfigureDialog;
}

// The settings of one adapter: a column of buttons for the operations on it. Whoever opens it hands in
// the adapter's record and the PC interface it is reached through; each operation reads the record
// when it starts, so that one changed meanwhile (renamed, upgraded) is the one it works on.
class ConfigureDialog : public QDialog
{
    Q_OBJECT

public:
    using RecordSource = std::function<Device()>;

    ConfigureDialog(QWidget *parent, RecordSource record, const HostInterface &linked);
    ~ConfigureDialog() override;

signals:
    // An operation changed the adapter's record or its name: whoever shows it shows it anew.
    void recordChanged(const Device &device);

private slots:
    void on_buttonFactoryReset_clicked();
    void on_buttonFirmwareUpgrade_clicked();
    void on_buttonEditDeviceName_clicked();
    void on_buttonChangeEncryptionKey_clicked();
    void on_buttonSimpleConnect_clicked();
    void on_buttonAdvanceConfig_clicked();

private:
    // The reset and the upgrade of `device`, as it is now.
    DeviceMaintenance maintenance(const Device &device);

    std::unique_ptr<Ui::ConfigureDialog> m_ui;
    RecordSource m_record;
    HostInterface m_linked;
};
