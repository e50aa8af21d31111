#include "base/Settings.h"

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

QString storedDeviceName(const QString &address)
{
    return openSettings().value(address, QString()).toString();
}

void storeDeviceName(const QString &address, const QString &name)
{
    openSettings().setValue(address, name);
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
    return openSettings().value(webPageHostPrefixKey, defaultWebPageHostPrefix).toString();
}

QString archivePassword()
{
    return openSettings().value(archivePasswordKey, defaultArchivePassword).toString();
}

QString toolsSetting()
{
    return openSettings().value(QStringLiteral("tools")).toString();
}
