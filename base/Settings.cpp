/*
 * Keeps the program's remembered values as keys of one INI file read through QSettings. Each
 * reader opens the file anew and returns a default when the key is missing. Each writer goes
 * through writeSetting, which creates the folder, writes and syncs, and on failure restores the
 * previous state and returns a reason worded for the user. settingsFilePath decides which file
 * every call uses.
 */
#include "base/Settings.h"

#include "base/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString settingsFileName = QStringLiteral("config.ini");
const QString firmwareDirectoryKey = QStringLiteral("firmwareDirectory");
const QString webPageHostPrefixKey = QStringLiteral("webPageHostPrefix");
const QString defaultWebPageHostPrefix = QStringLiteral("orvane");
const QString archivePasswordKey = QStringLiteral("archivePassword");
const QString defaultArchivePassword = QStringLiteral("k.7qzr2");

QSettings openSettings()
{
    return QSettings(settingsFilePath(), QSettings::IniFormat);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why a write to the file at `path` did not reach the disk.
QString writeProblem(const QString &path, QSettings::Status status)
{
    // A format error says nothing about permissions, so it gets its own text; otherwise an
    // existing file points at the file itself, a missing one at its folder.
    if (status == QSettings::FormatError)
        return Texts::tr("the file %1 is not a settings file this program can read").arg(shownPath(path));
    const QFileInfo file(path);
    if (file.exists())
        return Texts::tr("the file %1 cannot be written").arg(shownPath(path));
    return Texts::tr("no file can be written in the folder %1").arg(shownPath(file.absolutePath()));
}

SettingsWrite writeSetting(const QString &key, const QString &value)
{
    const QString path = settingsFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists; only a folder that cannot be made stops
    // the write here.
    if (!QDir().mkpath(folder))
        return { false, Texts::tr("the folder %1 cannot be created").arg(shownPath(folder)) };

    QSettings settings(path, QSettings::IniFormat);
    // Both presence and value are taken before the write, so that an absent key is removed on
    // failure rather than stored empty.
    const bool hadValue = settings.contains(key);
    const QVariant previous = settings.value(key);
    settings.setValue(key, value);
    settings.sync();
    const QSettings::Status status = settings.status();
    if (status == QSettings::NoError)
        return {};
    // QSettings keeps an unwritten value in its per-file cache, where later reads of this run would find
    // it: put the previous state back, so that nothing claims a value the file does not hold.
    if (hadValue)
        settings.setValue(key, previous);
    else
        settings.remove(key);
    return { false, writeProblem(path, status) };
}

} // namespace

QString settingsFilePath()
{
    const QString inWorkingFolder = QDir::current().absoluteFilePath(settingsFileName);
#ifdef Q_OS_UNIX
    // An existing file in the working folder wins over the configuration folder; a folder named
    // config.ini does not count.
    if (QFileInfo(inWorkingFolder).isFile())
        return inWorkingFolder;
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // An empty configuration location falls back to the working folder, as on other systems.
    if (!configFolder.isEmpty())
        return configFolder + QLatin1Char('/') + settingsFileName;
#endif
    return inWorkingFolder;
}

QString storedDeviceName(const QString &address)
{
    return openSettings().value(address, QString()).toString();
}

SettingsWrite storeDeviceName(const QString &address, const QString &name)
{
    return writeSetting(address, name);
}

QString firmwareDirectory()
{
    return openSettings().value(firmwareDirectoryKey, QString()).toString();
}

SettingsWrite setFirmwareDirectory(const QString &filePath)
{
    return writeSetting(firmwareDirectoryKey, filePath);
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
