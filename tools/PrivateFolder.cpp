/*
 * Checks and creates the per-user folders the tools are staged in: on Unix it tests owner and mode
 * bits, and elsewhere it asks Qt about links and junctions.
 */
#include "tools/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

bool isUsersOwnFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // lstat reports a symlink as itself, so S_ISDIR fails for a link even when it points at a
    // folder.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // A mode of 0755 passes; 0775 fails on the group write bit.
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
#endif
}

bool createPrivateFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
#else
    return QDir().mkdir(path);
#endif
}
