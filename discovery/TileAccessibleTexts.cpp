/*
 * Builds a device tile's spoken texts from translated templates, filling in the tile's shown name,
 * the model name, the link rate and the MAC address. The description reuses
 * linkRateAccessibleName, so a remote tile's rate is read the same way as its label.
 */
#include "discovery/TileAccessibleTexts.h"

#include "base/Texts.h"
#include "discovery/Device.h"
#include "discovery/Hfid.h"

QString tileAccessibleName(const QString &shownName, const Device &device)
{
    return shownName.isEmpty() ? device.address : shownName;
}

QString tileAccessibleDescription(const Device &device, bool local)
{
    if (local)
        return Texts::tr("Local adapter, model %1, MAC address %2").arg(shownModelName(device), device.address);
    return Texts::tr("Remote adapter, model %1, %2, MAC address %3")
        .arg(shownModelName(device), linkRateAccessibleName(device.rate), device.address);
}

QString settingsButtonAccessibleName(const QString &tileName)
{
    return Texts::tr("Settings of %1").arg(tileName);
}

QString infoButtonAccessibleName(const QString &tileName)
{
    return Texts::tr("Information on %1").arg(tileName);
}

QString linkRateAccessibleName(const QString &rate)
{
    // An empty rate gets its own phrase instead of a bare "link rate  Mbit/s".
    if (rate.isEmpty())
        return Texts::tr("link rate not measured");
    return Texts::tr("link rate %1 Mbit/s").arg(rate);
}
