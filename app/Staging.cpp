#include "app/Staging.h"

#include "app/PrivateFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

struct StagingState
{
    QString dir = defaultStagingDir();
    bool isFallback = false; // a folder of our own making, removed with the tools
};

StagingState &state()
{
    static StagingState staging;
    return staging;
}

QString createFreshPrivateFolder()
{
    // QTemporaryDir creates the folder with owner-only permissions.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Orvane-XXXXXX"));
    dir.setAutoRemove(false);
    return dir.isValid() ? dir.path() : QString();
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
    return stagingDir() + QLatin1Char('/') + toolName;
}

void stageTools()
{
    StagingState &staging = state();
    staging.dir = defaultStagingDir();
    staging.isFallback = false;
    if (!QFileInfo::exists(staging.dir) && !QFileInfo(staging.dir).isSymLink())
        createPrivateFolder(staging.dir);
    // The staged tools are executed: nobody else may be able to put files next to them.
    if (!isUsersOwnFolder(staging.dir)) {
        const QString fresh = createFreshPrivateFolder();
        qWarning().noquote() << QStringLiteral("%1 is not a private folder of this user; %2")
                                    .arg(QDir::toNativeSeparators(staging.dir),
                                        fresh.isEmpty()
                                            ? QStringLiteral("no other could be made: the tools are not staged")
                                            : QStringLiteral("staging the tools in ")
                                                + QDir::toNativeSeparators(fresh));
        staging.dir = fresh;
        staging.isFallback = true;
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
    const StagingState &staging = state();
    for (const QString &name : toolNames) {
        QFile file(stagedToolPath(name));
        // Any write bit clears the read-only attribute that blocks deletion on Windows.
        file.setPermissions(QFile::ReadOther | QFile::WriteOther);
        file.remove();
    }
    if (staging.isFallback)
        QDir().rmdir(staging.dir);
}
