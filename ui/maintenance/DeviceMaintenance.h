#pragma once

#include "discovery/HostInterface.h"

#include <QPointer>

class DeviceTile;
class FirmwareProgress;
class QAbstractButton;
class QDialog;

// The maintenance operations of the settings dialog on its tile's adapter: each asks what it needs,
// runs the chip family's tools through the tool runner and shows the outcome over the dialog.
class DeviceMaintenance
{
public:
    DeviceMaintenance(QDialog *dialog, DeviceTile *tile, QAbstractButton *resetButton);

    // The factory reset of the adapter, after the user confirmed it.
    void resetToFactoryDefaults();
    // A firmware upgrade from a file the user picks, the configuration kept or reset.
    void upgradeFirmware();

private:
    void runReset(FirmwareProgress *progress);

    QDialog *m_dialog;
    DeviceTile *m_tile;
    QPointer<QAbstractButton> m_resetButton;
};
