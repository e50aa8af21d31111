#include "StateFile.h"

#include "DemoNetwork.h"

#include "app/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#endif

QString StateFile::defaultPath()
{
    const QString configured = qEnvironmentVariable("PLCSIM_NETWORK");
    if (!configured.isEmpty())
        return configured;
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", QStringLiteral("user")));
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("plcsim-%1/network.json").arg(user));
}

namespace {

// The default state file's folder is made private on first use and refused when it is not.
bool preparePrivateFolder(const QString &statePath, QString *error)
{
    if (statePath != StateFile::defaultPath())
        return true;
    const QString folder = QFileInfo(statePath).path();
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
        createPrivateFolder(folder);
    if (isUsersOwnFolder(folder))
        return true;
    *error = QStringLiteral("%1 is not a private folder of this user; set PLCSIM_NETWORK to a file of your own")
                 .arg(folder);
    return false;
}

} // namespace

StateFile::StateFile(const QString &path)
    : m_path(path)
#ifdef Q_OS_UNIX
    , m_lockFile(path + QStringLiteral(".lock"))
#else
    , m_lock(path + QStringLiteral(".lock"))
#endif
{ }

bool StateFile::lock(QString *error)
{
    if (!preparePrivateFolder(m_path, error))
        return false;
#ifdef Q_OS_UNIX
    if ((m_lockFile.isOpen() || m_lockFile.open(QIODevice::ReadWrite)) && ::flock(m_lockFile.handle(), LOCK_EX) == 0)
        return true;
#else
    // A holder that died is found by its process id; no run holds the lock for more than a moment
    // (delays and hangs happen outside it).
    if (m_lock.tryLock(60000))
        return true;
#endif
    *error = QStringLiteral("cannot lock %1").arg(m_path + QStringLiteral(".lock"));
    return false;
}

void StateFile::unlock()
{
#ifdef Q_OS_UNIX
    ::flock(m_lockFile.handle(), LOCK_UN);
#else
    m_lock.unlock();
#endif
}

bool StateFile::load(Network *network, QString *error)
{
    QFile file(m_path);
    if (!file.exists()) {
        *network = demoNetwork();
        return save(*network, error);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the state file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("the state file %1 is not a JSON object: %2").arg(m_path, parseError.errorString());
        return false;
    }
    QString problem;
    if (!Network::fromJson(document.object(), network, &problem)) {
        *error = QStringLiteral("the state file %1: %2").arg(m_path, problem);
        return false;
    }
    return true;
}

bool StateFile::save(const Network &network, QString *error)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the state file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    file.write(QJsonDocument(network.toJson()).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = QStringLiteral("cannot write the state file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

bool StateFile::remove(QString *error)
{
    QFile file(m_path);
    if (file.exists() && !file.remove()) {
        *error = QStringLiteral("cannot delete %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}
