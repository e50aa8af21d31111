#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QPointer>

#include <functional>

class FirmwareProgress;
class QAbstractButton;
class QDialog;

// The maintenance operations of the settings dialog on its adapter: each asks what it needs, asks the
// adapter backend and shows the outcome over the dialog.
class DeviceMaintenance
{
public:
    using RecordChanged = std::function<void(const Device &device)>;

    // `device` as it is when the operation starts, reached through `linked`; `changed` shows the record
    // an upgrade leaves.
    DeviceMaintenance(QDialog *dialog, const Device &device, const HostInterface &linked, QAbstractButton *resetButton,
        RecordChanged changed);

    // The factory reset of the adapter, after the user confirmed it.
    void resetToFactoryDefaults();
    // A firmware upgrade from a file the user picks, the configuration kept or reset.
    void upgradeFirmware();

private:
    void runReset(FirmwareProgress *progress);

    QDialog *m_dialog;
    Device m_device;
    HostInterface m_linked;
    QPointer<QAbstractButton> m_resetButton;
    RecordChanged m_changed;
};
