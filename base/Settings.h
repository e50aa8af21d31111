#pragma once

#include <QString>

// The few things remembered between runs live in "config.ini" in the current working directory. Each
// call opens the file anew, so a write is on disk when the call returns.

// The user's name for the adapter at `address`; empty when none is stored. An emptied name keeps its
// key in the file.
QString storedDeviceName(const QString &address);
void storeDeviceName(const QString &address, const QString &name);

// Full path of the firmware file chosen last (the key's name says folder; it holds the file).
QString firmwareDirectory();
void setFirmwareDirectory(const QString &filePath);

// The first part of a Wi-Fi model's host name on the local network; its address's last two bytes follow.
QString webPageHostPrefix();

// The password of firmware release archives. A secret: never logged.
QString archivePassword();

// Which tools serve the program's calls: "toolkit" (Debian's Qualcomm Atheros toolkit) or "bundled"
// (the tools the program carries); empty when not chosen.
QString toolsSetting();
