/*
 * Reads and writes the program's settings in an INI file named config.ini. Each function opens its
 * own QSettings, so every read sees what the last write left, and each write is saved when that
 * temporary object goes away.
 */
#include "app/Settings.h"

#include "discovery/Device.h"
#include "discovery/Hfid.h"

#include <QSettings>

namespace {

const QString firmwareDirectoryKey = QStringLiteral("firmwareDirectory");
const QString webPageHostPrefixKey = QStringLiteral("webPageHostPrefix");
const QString defaultWebPageHostPrefix = QStringLiteral("orvane");
const QString archivePasswordKey = QStringLiteral("archivePassword");
const QString defaultArchivePassword = QStringLiteral("k.7qzr2");

QSettings openSettings()
{
    return QSettings(QStringLiteral("config.ini"), QSettings::IniFormat);
}

} // namespace

QString deviceDisplayName(const Device &device)
{
    // Names are keyed by the device's address, so a device keeps its name across scans; an unset
    // or empty name falls back to modelName(device).
    const QString name = openSettings().value(device.address, QString()).toString();
    return name.isEmpty() ? modelName(device) : name;
}

void setDeviceDisplayName(const Device &device, const QString &name)
{
    openSettings().setValue(device.address, name);
}

QString firmwareDirectory()
{
    return openSettings().value(firmwareDirectoryKey, QString()).toString();
}

void setFirmwareDirectory(const QString &filePath)
{
    openSettings().setValue(firmwareDirectoryKey, filePath);
}

QString webPageHostPrefix()
{
    // The built-in prefix answers whenever the key is absent from the file.
    return openSettings().value(webPageHostPrefixKey, defaultWebPageHostPrefix).toString();
}

QString archivePassword()
{
    return openSettings().value(archivePasswordKey, defaultArchivePassword).toString();
}

QString toolsSetting()
{
    // Empty when the file has no tools key.
    return openSettings().value(QStringLiteral("tools")).toString();
}
