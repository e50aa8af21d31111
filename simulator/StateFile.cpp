#include "StateFile.h"

#include "DemoNetwork.h"

#include "tools/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

QString StateFile::defaultPath()
{
    const QString configured = qEnvironmentVariable("PLCSIM_NETWORK");
    if (!configured.isEmpty())
        return configured;
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", QStringLiteral("user")));
    // By hand: every run asks for the path more than once, and a regular expression costs its compilation.
    for (QChar &c : user) {
        const bool kept = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (!kept)
            c = QLatin1Char('_');
    }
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
    const QByteArray json = QJsonDocument(network.toJson()).toJson(QJsonDocument::Indented);
#ifdef Q_OS_UNIX
    // Under the lock a fixed name for the new file is safe, and rename() puts it in place in one step.
    // Not synced to disk: a simulated network need not outlive a power cut, and a sync on every call
    // would queue simultaneous runs behind the disk.
    const QString written = m_path + QStringLiteral(".new");
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size() || !file.flush()) {
        *error = QStringLiteral("cannot write the state file %1: %2").arg(written, file.errorString());
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_path).constData()) != 0) {
        *error = QStringLiteral("cannot write the state file %1: %2")
                     .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
#else
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the state file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    file.write(json);
    if (!file.commit()) {
        *error = QStringLiteral("cannot write the state file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
#endif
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
