#pragma once

#include <QString>

// Folders that a program runs or reads things from must be the user's own: nobody else may be able to
// put files there. Only POSIX systems are checked; elsewhere the temporary directory is per user.

// Whether `path` is a folder (not a link) owned by this user and writable by nobody else.
bool isUsersOwnFolder(const QString &path);

// Creates the folder, one level, readable and writable by its owner only.
bool createPrivateFolder(const QString &path);
