#include "tools/Staging.h"

#include "tools/PrivateFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QResource>
#include <QTemporaryDir>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

const QString simulatorPayload = QStringLiteral(":/plcsim");

QString defaultStagingDir()
{
    return QDir::tempPath() + QStringLiteral("/Orvane");
}

// QTemporaryDir puts six characters in place of the X's.
const QString fallbackPrefix = QStringLiteral("Orvane-");
const QString fallbackTemplate = fallbackPrefix + QStringLiteral("XXXXXX");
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

// Where a tool is written before it takes its name, so that a crash never leaves half a tool under it.
QString partialPath(const QString &target)
{
    return target + QStringLiteral(".part");
}

const QFile::Permissions toolPermissions
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// A file left by an earlier run stays and is used. No sync to disk: the tools only have to outlive
// this run.
void writeTool(const QByteArray &payload, const QString &target)
{
    if (QFileInfo::exists(target)) {
        // Kept from an earlier version, which copied it read-only and then made it executable.
        QFile::setPermissions(target, toolPermissions);
        return;
    }
    if (payload.isEmpty() || QFileInfo(target).isSymLink())
        return;
    QFile file(partialPath(target));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool written = file.write(payload) == payload.size();
    file.close();
    file.setPermissions(toolPermissions);
    if (!written || !file.rename(target))
        file.remove();
}

QString toolPath(const QString &folder, const QString &toolName)
{
    return folder + QLatin1Char('/') + toolName;
}

void removeFile(const QString &path)
{
    QFile file(path);
    if (file.remove() || !file.exists())
        return;
    // A read-only file cannot be deleted on Windows; any write bit clears that attribute.
    file.setPermissions(QFile::ReadOther | QFile::WriteOther);
    file.remove();
}

// The tools, and with `partial` the half-written ones a crash may have left.
void removeTools(const QString &folder, bool partial = false)
{
    for (const QString &name : toolNames) {
        removeFile(toolPath(folder, name));
        if (partial)
            removeFile(partialPath(toolPath(folder, name)));
    }
}

// Matched by hand, as a name filter would match "Orvane-??????": a filter is compiled to a regular
// expression, which costs every start the expression engine's memory and its compilation.
bool isFallbackFolderName(const QString &name)
{
    return name.size() == fallbackTemplate.size() && name.startsWith(fallbackPrefix, Qt::CaseInsensitive);
}

// A fallback folder whose lock nobody holds was left by an instance that did not end normally.
void removeAbandonedFallbackFolders()
{
    const QDir temp(QDir::tempPath());
    const QStringList names
        = temp.entryList(QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (!isFallbackFolderName(name))
            continue;
        const QString folder = temp.filePath(name);
        // Never a link, nor a folder anybody else could have put files in.
        if (!isUsersOwnFolder(folder))
            continue;
        const std::unique_ptr<QLockFile> lock = fallbackLock(folder);
        if (!lock->tryLock(0))
            continue;
        // The lock stays held until the tools are gone, so an instance that has just made this folder
        // cannot take it meanwhile; only what the program puts there is removed.
        removeTools(folder, true);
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

// The payloads lie in the program file and are read once, to be written out: their pages are given back,
// or they would count in the program's memory for its whole life. Read-only file pages come back from
// the file if anything reads the payload again. That holds only while the payloads are compiled into the
// program: from an .rcc file read into ordinary memory, pages given back would come back as zeros.
void releasePayloadPages(const QString &payloadPath)
{
#ifdef Q_OS_LINUX
    if (payloadPath.isEmpty())
        return;
    const QResource resource(payloadPath);
    const auto pageSize = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    // Only the pages the payload fills; its neighbours in the file may be in use.
    const auto begin = (reinterpret_cast<quintptr>(resource.data()) + pageSize - 1) & ~(pageSize - 1);
    const auto end
        = (reinterpret_cast<quintptr>(resource.data()) + static_cast<quintptr>(resource.size())) & ~(pageSize - 1);
    if (resource.data() && end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(payloadPath)
#endif
}

} // namespace

QString toolPayloadPath(const QString &toolName)
{
    const QString own = QStringLiteral(":/") + toolName;
    return QFile::exists(own) ? own : simulatorPayload;
}

bool carriesSimulator()
{
    return QFile::exists(simulatorPayload);
}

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

    QString payloadPath;
    QByteArray payload;
    for (const QString &name : toolNames) {
        const QString path = toolPayloadPath(name);
        // The simulator stands in for every tool: its bytes are read once.
        if (path != payloadPath) {
            releasePayloadPages(payloadPath);
            payloadPath = path;
            payload = QResource(path).uncompressedData();
        }
        writeTool(payload, stagedToolPath(name));
    }
    releasePayloadPages(payloadPath);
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
