#pragma once

#include <QDialog>

#include <memory>

class DeviceTile;

namespace Ui {
class ConfigureDialog;
}

// The settings of one adapter, opened from its tile: a column of buttons for the operations on it.
// The dialog keeps no copy of the adapter: each operation reads the tile's record when it starts.
class ConfigureDialog : public QDialog
{
    Q_OBJECT

public:
    // `tile` is the local or a remote adapter's tile; it owns the dialog.
    explicit ConfigureDialog(DeviceTile *tile);
    ~ConfigureDialog() override;

private slots:
    void on_buttonFactoryReset_clicked();
    void on_buttonFirmwareUpgrade_clicked();
    void on_buttonEditDeviceName_clicked();
    void on_buttonChangeEncryptionKey_clicked();
    void on_buttonSimpleConnect_clicked();
    void on_buttonAdvanceConfig_clicked();

private:
    std::unique_ptr<Ui::ConfigureDialog> m_ui;
    DeviceTile *m_tile; // the parent
};
