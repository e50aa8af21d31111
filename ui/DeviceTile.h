#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QString>

class QWidget;

// What the settings dialog and its operations need of a tile, local or remote: the adapter's record,
// the name shown, showing a changed record, and the PC interface the adapter is reached through.
class DeviceTile
{
public:
    virtual ~DeviceTile() = default;

    virtual Device device() const = 0;
    virtual void setDevice(const Device &device) = 0;
    virtual QString shownName() const = 0;
    // The linked interface of the main window that holds the tile, as it is now; an empty record
    // outside a main window.
    virtual HostInterface linkedInterface() const = 0;
};

// What the two buttons of either tile open over `tile`: the settings dialog of its adapter, titled with
// the name the tile shows, and the adapter's information box.
void openSettingsDialog(QWidget *tile, const QString &title);
void showDeviceInfo(QWidget *tile, const Device &device);
