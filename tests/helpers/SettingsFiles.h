#pragma once

#include "base/Settings.h"

#include <QFile>
#include <QString>

// Removes the settings files the program may use, the working folder's and the one in the configuration
// folder, so that the next test starts with none.
inline void removeSettingsFiles()
{
    QFile::remove(QStringLiteral("config.ini"));
    QFile::remove(settingsFilePath());
}
