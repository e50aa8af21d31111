#pragma once

#include "Network.h"

#include <QFile>
#include <QString>

#ifndef Q_OS_UNIX
#include <QLockFile>
#endif

// The JSON file that holds the simulated network between runs. Every run reads and writes it under
// an exclusive lock (a lock file next to it) and replaces it atomically, so simultaneous runs lose
// no update and never see a half-written file.
class StateFile
{
public:
    // PLCSIM_NETWORK, else "network.json" in the folder "plcsim-<user>" of the temporary directory,
    // which must be the user's own (other users could plant a network there).
    static QString defaultPath();

    explicit StateFile(const QString &path);

    const QString &path() const { return m_path; }

    // Waits for the lock.
    bool lock(QString *error);
    void unlock();

    // Reads the network; when the file does not exist, writes the demo network first. Needs the lock.
    bool load(Network *network, QString *error);
    // Needs the lock.
    bool save(const Network &network, QString *error);
    // Deletes the file: the next run writes the demo network again.
    bool remove(QString *error);

private:
    QString m_path;
#ifdef Q_OS_UNIX
    // flock() blocks without polling and dies with its holder, so a crowd of simultaneous runs queues
    // up in turn instead of sleeping in growing steps.
    QFile m_lockFile;
#else
    QLockFile m_lock;
#endif
};
