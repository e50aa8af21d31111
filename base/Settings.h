#pragma once

#include <QString>

// The few things remembered between runs live in one file, "config.ini" (settingsFilePath()). Each call
// opens the file anew, so a write is on disk when the call returns.

// Where the settings file is. A "config.ini" in the current working folder is used when there is one,
// so that setups that rely on it keep working. Otherwise, on Unix, the file lies in the user's
// configuration folder for this program (on Linux "$XDG_CONFIG_HOME/<program>/", usually
// "~/.config/<program>/"), whatever folder the program is started from; on other systems it stays in
// the working folder.
QString settingsFilePath();

// What a settings write did. A write that could not reach the disk leaves the previous value in place.
struct [[nodiscard]] SettingsWrite
{
    bool stored = true;
    QString problem; // why it was not stored, for the user: "the folder /x/y cannot be created"
};

// The user's name for the adapter at `address`; empty when none is stored. An emptied name keeps its
// key in the file.
QString storedDeviceName(const QString &address);
SettingsWrite storeDeviceName(const QString &address, const QString &name);

// Full path of the firmware file chosen last (the key's name says folder; it holds the file).
QString firmwareDirectory();
SettingsWrite setFirmwareDirectory(const QString &filePath);

// The first part of a Wi-Fi model's host name on the local network; its address's last two bytes follow.
QString webPageHostPrefix();

// The password of firmware release archives. A secret: never logged.
QString archivePassword();

// Which tools serve the program's calls: "toolkit" (Debian's Qualcomm Atheros toolkit) or "bundled"
// (the tools the program carries); empty when not chosen.
QString toolsSetting();
