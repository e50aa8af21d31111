#include "discovery/TileTexts.h"

#include "base/Texts.h"
#include "discovery/Device.h"
#include "discovery/Hfid.h"

QString linkRateGrade(int rate)
{
    if (rate > 60)
        return Texts::tr("Best");
    if (rate > 30)
        return Texts::tr("Better");
    return Texts::tr("Good");
}

QString linkRateToolTip(const QString &rate)
{
    const int value = linkRateValue(rate);
    return Texts::tr("Data rate speed between Local and Remote device: %1Mbps (%2).")
        .arg(value)
        .arg(linkRateGrade(value));
}

QString deviceInfoText(const QString &displayName, const Device &device)
{
    // Filled in two passes so that a "%1" typed into a name is not taken for a placeholder.
    return Texts::tr("Device name: %1 \n").arg(displayName)
        + Texts::tr("Model name: %1 \nFirmware version: %2 \nFirmware date: %3")
              .arg(shownModelName(device), firmwareVersion(device), firmwareDate(device));
}
