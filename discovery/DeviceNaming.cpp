/*
 * Resolves the user's name for an adapter, which is stored under its address, and falls back to
 * the shown model name. nameToStore decides what a rename writes.
 */
#include "discovery/DeviceNaming.h"

#include "base/Settings.h"
#include "discovery/Device.h"
#include "discovery/Hfid.h"

QString deviceDisplayName(const Device &device)
{
    const QString name = storedDeviceName(device.address);
    return name.isEmpty() ? shownModelName(device) : name;
}

SettingsWrite setDeviceDisplayName(const Device &device, const QString &name)
{
    return storeDeviceName(device.address, name);
}

std::optional<QString> nameToStore(const QString &typed, const QString &current, const QString &modelName)
{
    // This is checked first, so retyping the shown text stores nothing, even when that text is the
    // model name.
    if (typed == current)
        return std::nullopt;
    if (typed.isEmpty() || typed == modelName)
        return QString();
    return typed;
}
