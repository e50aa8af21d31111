#pragma once

#include "discovery/Device.h"

#include <QString>

// What the settings dialog and its operations need of a tile, local or remote: the adapter's record,
// the name shown, and showing a changed record.
class DeviceTile
{
public:
    virtual ~DeviceTile() = default;

    virtual Device device() const = 0;
    virtual void setDevice(const Device &device) = 0;
    virtual QString shownName() const = 0;
};
