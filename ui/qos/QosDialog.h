#pragma once

#include "discovery/Device.h"

#include <QDialog>

#include <memory>

class QListWidget;

namespace Ui {
class QosDialog;
}

// The user sorts the adapters of the network into four priority classes by dragging their entries
// between four lists. Low is every adapter in none of the three priority lists; OK rebuilds those
// three lists from what the user arranged, and nothing else changes.
class QosDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QosDialog(QWidget *parent);
    ~QosDialog() override;

    // Shows every device of `devices` in one list and remembers `qosList`, the first of the caller's
    // three priority lists (Medium, High, Highest), for OK. Call it before running the dialog.
    void setDeviceList(const DeviceList &devices, DeviceList *qosList);

private slots:
    void on_buttonCancel_clicked();
    void on_buttonOK_clicked();

private:
    std::unique_ptr<Ui::QosDialog> m_ui;
    DeviceList *m_qosList = nullptr; // the caller's, not owned
};
