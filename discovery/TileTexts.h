#pragma once

#include <QString>

struct Device;

// "Best" above 60 Mbit/s, "Better" above 30, "Good" otherwise.
QString linkRateGrade(int rate);

// The tool tip under a remote tile's bus drop.
QString linkRateToolTip(const QString &rate);

// The text of a tile's information box.
QString deviceInfoText(const QString &displayName, const Device &device);
