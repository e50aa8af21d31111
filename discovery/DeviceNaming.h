#pragma once

#include "base/Settings.h"

#include <QString>

#include <optional>

struct Device;

// The name a tile shows: the user's name for the adapter, kept in the settings under its address, or
// its model name as shown (shownModelName) when none is stored.
QString deviceDisplayName(const Device &device);
// Stores the user's name for the adapter; the empty text brings back the model name.
SettingsWrite setDeviceDisplayName(const Device &device, const QString &name);

// What renaming stores for a name the user typed over `current` (the name shown now): nothing when the
// text is unchanged; the empty text, which brings back the model name, when the text is empty or is
// the model name itself; otherwise the text exactly as typed.
std::optional<QString> nameToStore(const QString &typed, const QString &current, const QString &modelName);
