#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

// Where QDir::tempPath() points: TMPDIR on POSIX, TMP or TEMP on Windows. Tests set all three.
inline const char *const temporaryDirectoryVariables[] = { "TMPDIR", "TMP", "TEMP" };

inline void setTemporaryDirectory(const QString &path)
{
    for (const char *name : temporaryDirectoryVariables)
        qputenv(name, QFile::encodeName(path));
}

inline void setTemporaryDirectory(QProcessEnvironment &environment, const QString &path)
{
    for (const char *name : temporaryDirectoryVariables)
        environment.insert(QString::fromLatin1(name), path);
}
