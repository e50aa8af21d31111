/*
 * runInside starts this executable again under unshare with a marker variable set, so the child
 * sees isInside() as true and runs the tests while the parent waits and returns the child's exit
 * code. When unshare cannot be used, a reason is stored in a second variable, which
 * unavailableReason reports so the tests skip. addVethPair then builds interfaces with ip inside
 * the namespace.
 */
#include "helpers/NetworkNamespace.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

const char insideVariable[] = "ORVANE_TEST_IN_NETNS";
const char reasonVariable[] = "ORVANE_TEST_NETNS_UNAVAILABLE";

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // A call counts as a success only if it finishes within 30 s, exits normally and returns code
    // 0.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

namespace NetworkNamespace {

bool isInside()
{
    return qEnvironmentVariableIsSet(insideVariable);
}

std::optional<int> runInside(int argc, char *argv[])
{
    // The re-run child sees the marker and returns nothing, so its main goes on to run the tests
    // instead of starting itself yet again.
    if (isInside())
        return std::nullopt;
    // Plain -n is tried first, then -rn, which maps the user to root in a new user namespace; each
    // is probed with `true` before the real run.
    for (const QStringList &unshare : { QStringList { "-n" }, QStringList { "-rn" } }) {
        if (!run(QStringLiteral("unshare"), unshare + QStringList { "true" }))
            continue;
        QStringList arguments = unshare;
        // argv[0] comes first, so unshare runs the same executable with the same arguments.
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        // The marker goes into this process's environment, which the QProcess child inherits.
        qputenv(insideVariable, "1");
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral("unshare"), arguments);
        process.waitForFinished(-1);
        // A child that crashes or is killed turns into exit code 1.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
    }
    // The reason is stored in the environment so that unavailableReason, called later in this same
    // process, can report it.
    qputenv(reasonVariable, "network namespaces are not available here (unshare -n and unshare -rn both failed)");
    return std::nullopt;
}

QString unavailableReason()
{
    if (isInside())
        return QString();
    if (qEnvironmentVariableIsSet(reasonVariable))
        return qEnvironmentVariable(reasonVariable);
    return QStringLiteral("not started inside a private network namespace");
}

QString toolkitUnavailableReason(const QStringList &programs)
{
    if (const QString reason = unavailableReason(); !reason.isEmpty())
        return reason;
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QStringLiteral("the Qualcomm Atheros toolkit is not installed (apt-get install plc-utils "
                                  "plc-utils-extra): no %1")
                .arg(program);
    }
    return QString();
}

bool addVethPair(const QString &name, const QString &mac, const QString &peerName, const QString &peerMac)
{
    // Outside the namespace it refuses, so interfaces are never added to the host.
    if (!isInside())
        return false;
    const QString ip = QStringLiteral("ip");
    // The && chain stops at the first failure, so when the add fails neither end is brought up.
    return run(ip,
               { "link", "add", name, "address", mac, "type", "veth", "peer", "name", peerName, "address", peerMac })
        && run(ip, { "link", "set", name, "up" }) && run(ip, { "link", "set", peerName, "up" });
}

} // namespace NetworkNamespace
