#include "app/Staging.h"

#include "app/PrivateFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <memory>

const QStringList toolNames = {
    QStringLiteral("l2command.exe"),
    QStringLiteral("ampinit.exe"),
    QStringLiteral("amprate.exe"),
    QStringLiteral("amprule.exe"),
    QStringLiteral("hpavkey.exe"),
    QStringLiteral("mac2pw.exe"),
    QStringLiteral("modpib.exe"),
    QStringLiteral("pcapdevs.exe"),
    QStringLiteral("plcinit.exe"),
    QStringLiteral("plcrate.exe"),
    QStringLiteral("plcrule.exe"),
};

namespace {

QString defaultStagingDir()
{
    return QDir::tempPath() + QStringLiteral("/Orvane");
}

// QTemporaryDir puts six characters in place of the X's.
const QString fallbackTemplate = QStringLiteral("Orvane-XXXXXX");
const QString fallbackPattern = QStringLiteral("Orvane-??????");
// Held in a fallback folder by the instance that uses it, for that instance's life.
const QString fallbackLockName = QStringLiteral("Orvane.lock");

struct StagingState
{
    QString dir = defaultStagingDir();
    // Set while the tools are in a fallback folder of our own making, which goes with them at exit.
    std::unique_ptr<QLockFile> fallbackLock;
};

StagingState &state()
{
    static StagingState staging;
    return staging;
}

std::unique_ptr<QLockFile> fallbackLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + fallbackLockName);
    // Only a holder that is gone makes a lock stale, however long an instance runs.
    lock->setStaleLockTime(0);
    return lock;
}

QString toolPath(const QString &folder, const QString &toolName)
{
    return folder + QLatin1Char('/') + toolName;
}

void removeTools(const QString &folder)
{
    for (const QString &name : toolNames) {
        QFile file(toolPath(folder, name));
        // Any write bit clears the read-only attribute that blocks deletion on Windows.
        file.setPermissions(QFile::ReadOther | QFile::WriteOther);
        file.remove();
    }
}

// A fallback folder whose lock nobody holds was left by an instance that did not end normally.
void removeAbandonedFallbackFolders()
{
    const QDir temp(QDir::tempPath());
    const QStringList names
        = temp.entryList({ fallbackPattern }, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString folder = temp.filePath(name);
        // Never a link, nor a folder anybody else could have put files in.
        if (!isUsersOwnFolder(folder))
            continue;
        const std::unique_ptr<QLockFile> lock = fallbackLock(folder);
        if (!lock->tryLock(0))
            continue;
        // The lock stays held until the tools are gone, so an instance that has just made this folder
        // cannot take it meanwhile; only what the program puts there is removed.
        removeTools(folder);
        lock->unlock();
        QDir().rmdir(folder);
    }
}

// A fresh private folder, locked for this instance's life; an empty text and no lock when none can be made.
QString createFallbackFolder(std::unique_ptr<QLockFile> &lock)
{
    // Another instance cleaning up may lock a folder between its making and its locking here.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // QTemporaryDir creates the folder with owner-only permissions.
        QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + fallbackTemplate);
        if (!dir.isValid())
            return QString();
        dir.setAutoRemove(false);
        lock = fallbackLock(dir.path());
        if (lock->tryLock(0))
            return dir.path();
        lock.reset();
        QDir().rmdir(dir.path());
    }
    return QString();
}

} // namespace

QString stagingDir()
{
    return state().dir;
}

QString stagedToolPath(const QString &toolName)
{
    // No folder of our own could be made: there is nothing to run.
    if (stagingDir().isEmpty())
        return QString();
    return toolPath(stagingDir(), toolName);
}

void stageTools()
{
    StagingState &staging = state();
    staging.dir = defaultStagingDir();
    staging.fallbackLock.reset();
    removeAbandonedFallbackFolders();

    bool couldNotCreate = false;
    const auto exists = [&staging] {
        const QFileInfo info(staging.dir);
        return info.exists() || info.isSymLink();
    };
    if (!exists())
        couldNotCreate = !createPrivateFolder(staging.dir) && !exists();
    // The staged tools are executed: nobody else may be able to put files next to them.
    if (!isUsersOwnFolder(staging.dir)) {
        const QString fresh = createFallbackFolder(staging.fallbackLock);
        const QString what = couldNotCreate ? QStringLiteral("%1 could not be created")
                                            : QStringLiteral("%1 exists but is not a private folder of this user");
        const QString instead = fresh.isEmpty()
            ? QStringLiteral("no other private folder could be made either: the tools are not staged")
            : QStringLiteral("the tools are staged in %1 instead").arg(QDir::toNativeSeparators(fresh));
        qWarning().noquote() << what.arg(QDir::toNativeSeparators(staging.dir)) + QStringLiteral("; ") + instead;
        staging.dir = fresh;
        if (fresh.isEmpty())
            return;
    }

    for (const QString &name : toolNames) {
        const QString target = stagedToolPath(name);
        // QFile::copy never overwrites: a file left by an earlier run stays and is used.
        QFile::copy(QStringLiteral(":/") + name, target);
        // A copy out of the resources is read-only and not executable.
        QFile::setPermissions(target,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ExeUser);
    }
}

void removeStagedTools()
{
    StagingState &staging = state();
    // Nothing was staged when no private folder could be made.
    if (staging.dir.isEmpty())
        return;
    removeTools(staging.dir);
    if (staging.fallbackLock) {
        // Unlocking removes the lock file, which has to go before the folder can.
        staging.fallbackLock.reset();
        QDir().rmdir(staging.dir);
    }
}
