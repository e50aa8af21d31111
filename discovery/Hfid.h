#pragma once

#include "discovery/Device.h"

// Readings of an adapter's identification text, e.g. "Home_QX-W500_FW1.02b03_FWDate:Mar 05 2016".
// They never fail: unexpected text yields a partial or empty result.
QString modelName(const Device &device);
QString firmwareVersion(const Device &device);
QString firmwareDate(const Device &device);
// The model name wherever it is shown: "unknown model" when the identification gives none (an adapter
// whose identity could not be read has none).
QString shownModelName(const Device &device);
// The version only when the text carries the firmware tag, else the empty text (unknown): without it,
// firmwareVersion() returns a piece of whatever the adapter calls itself.
QString statedFirmwareVersion(const Device &device);

// Wi-Fi models carry a "W" as the fourth character of their model name.
bool isWifiModel(const Device &device);
