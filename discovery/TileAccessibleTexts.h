#pragma once

#include <QString>

struct Device;

// What a screen reader says of a tile. Its name is the name the tile shows, or the adapter's MAC address
// when it shows none.
QString tileAccessibleName(const QString &shownName, const Device &device);

// Whether the adapter is the local or a remote one, its model, its link rate (remote adapters only) and
// its MAC address.
QString tileAccessibleDescription(const Device &device, bool local);

// The names of a tile's two buttons, which say whose settings and information they open.
QString settingsButtonAccessibleName(const QString &tileName);
QString infoButtonAccessibleName(const QString &tileName);

// The name of the link-rate label of a remote tile.
QString linkRateAccessibleName(const QString &rate);
