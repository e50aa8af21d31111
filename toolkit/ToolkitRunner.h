#pragma once

#include "discovery/HostInterfaces.h"
#include "tools/ToolRunner.h"

#include <QList>
#include <QString>

#include <functional>

// Serves the program's tool calls (the chip makers' command lines: "plcinit.exe -e -i eth0 -I local")
// with Debian's open toolkit for Qualcomm Atheros adapters, so that every operation runs unchanged on
// Linux against real adapters. Each call becomes one or more toolkit calls, run through `toolkit` (the
// process runner: every child still starts there); its answer is the text the operation reads, and it
// claims success only where the adapter confirmed it.
//
// The toolkit's calls run one after another: two calls on one interface at once can take each other's
// confirmations. Calls that are started together are therefore served in order.
class ToolkitRunner : public ToolRunner
{
public:
    using InterfaceSource = std::function<QList<PlatformInterface>()>;
    // Where a toolkit program is installed; empty when it is not.
    using ProgramLocator = std::function<QString(const QString &name)>;

    // `toolkit` null: a process runner of its own.
    explicit ToolkitRunner(ToolRunner *toolkit = nullptr, InterfaceSource interfaces = platformInterfaces,
        ProgramLocator locate = installedProgram);
    ~ToolkitRunner() override;

    ToolResult run(const ToolCall &call) override;
    std::unique_ptr<StartedTool> start(const ToolCall &call) override;
    QList<ToolResult> runTogether(const QList<ToolCall> &calls) override;

    // What the window is to show once the operation is over: missingPrivilegeText() when the toolkit is
    // first refused its raw socket; that the PC's adapter was left on another network.
    void setNotice(std::function<void(const QString &)> notice);
    bool lacksPrivilege() const { return m_privilegeMissing; }

    static QString installedProgram(const QString &name);

    // Read-backs after a key, and the reads of an adapter after its reset, are made after each of these
    // pauses until they settle; the defaults give a real network a few seconds to form again and an
    // adapter half a minute to start. Tests take shorter ones, the same for both.
    void setReadBackPauses(const QList<int> &pausesMs);

private:
    struct Identity;

    ToolResult serve(const ToolCall &call);
    ToolResult serveIdentity(const ToolCall &call, const QString &interfaceName);
    // A toolkit call whose output the operation reads as it is: only one that ended by itself and whole.
    ToolResult servedRead(const ToolCall &toolkitCall, const ToolCall &served);
    ToolResult serveFactoryReset(const ToolCall &call, const QString &interfaceName);
    ToolResult serveFlash(const ToolCall &call, const QString &interfaceName);
    ToolResult serveSecret(const ToolCall &call, const ToolCall &toolkitCall, bool asKey);
    ToolResult serveBroadcom(const ToolCall &call);
    ToolResult serveKey(const ToolCall &call);
    // Why the key was not set, or empty; `note` gets what went wrong besides, when the key was set.
    QString keyFailure(const ToolCall &call, const QString &interfaceName, const QString &address, QString *note);
    QString localKeyFailure(
        const ToolCall &served, const QString &interfaceName, const Identity &local, const QString &nmk);
    QString remoteKeyFailure(const ToolCall &served, const QString &interfaceName, const Identity &local,
        const QString &address, const QString &nmk, const QString &dak, QString *note);
    // Gives the local adapter its own key back after a read-back on another; why it did not take it, or empty.
    QString returnToOwnKey(const ToolCall &served, const QString &interfaceName, const Identity &local);
    // Gives the local adapter `nmk`; why it did not confirm, or empty.
    QString setLocalKey(
        const ToolCall &served, const QString &interfaceName, const QString &manager, const QString &nmk);
    // toolkitFailure() with the toolkit's own lines, which say how far it came.
    QString confirmationFailure(const ToolCall &toolkitCall, const ToolResult &result, const QString &confirmation,
        const ToolCall &served, const QString &interfaceName) const;
    // Why mac2pw or hpavkey gave no secret, in its own words, never with what it printed.
    static QString secretFailure(const ToolCall &toolkitCall, const ToolResult &result, const ToolCall &served);

    // One toolkit call, with the secrets of the call it serves.
    ToolResult runToolkit(ToolCall toolkitCall, const ToolCall &served);
    Identity readIdentity(const QString &interfaceName, const QString &address, const ToolCall &served);
    Identity readIdentityUntil(const QString &interfaceName, const QString &address, const ToolCall &served,
        const std::function<bool(const Identity &)> &settled, const QList<int> &pausesMs);
    // A read-back is settled once the adapter answers with `nmk`; or once it answers at all.
    static std::function<bool(const Identity &)> hasKey(const QString &nmk);
    static std::function<bool(const Identity &)> answered();

    std::unique_ptr<ToolRunner> m_ownRunner;
    ToolRunner &m_toolkit;
    InterfaceSource m_interfaces;
    ProgramLocator m_locate;
    std::function<void(const QString &)> m_notice;
    bool m_privilegeMissing = false;
    bool m_broadcomExplained = false;
    QStringList m_missingPrograms;
    QList<int> m_readBackPausesMs = { 0, 500, 1000, 2000, 3000 };
    QList<int> m_restartPausesMs = { 2000, 3000, 5000, 10000, 10000 };
};

// What the window shows when the toolkit has no raw socket: the least-privilege remedy in plain words.
QString missingPrivilegeText();
