#pragma once

#include "tools/ToolRunner.h"
#include "discovery/HostInterfaces.h"

#include <QHash>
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

    // Told once, with missingPrivilegeText(), when the toolkit is first refused its raw socket.
    void setPrivilegeNotice(std::function<void(const QString &)> notice);
    bool lacksPrivilege() const { return m_privilegeMissing; }

    static QString installedProgram(const QString &name);

private:
    struct Identity;
    struct KeyedRemote
    {
        QString address;
        QString nmk;
    };

    ToolResult serve(const ToolCall &call);
    ToolResult serveIdentity(const ToolCall &call, const QString &interfaceName);
    ToolResult serveFactoryReset(const ToolCall &call, const QString &interfaceName);
    ToolResult serveFlash(const ToolCall &call, const QString &interfaceName);
    ToolResult serveSecret(const ToolCall &call, const ToolCall &toolkitCall, bool asKey);
    ToolResult serveBroadcom(const ToolCall &call);
    ToolResult serveKey(const ToolCall &call);
    QString keyFailure(const ToolCall &call, const QString &interfaceName, const QString &address);
    void readBackRemotes(const QString &interfaceName, const QString &nmk);

    // One toolkit call, with the secrets of the call it serves.
    ToolResult runToolkit(ToolCall toolkitCall, const ToolCall &served);
    Identity readIdentity(const QString &interfaceName, const QString &address, const ToolCall &served);

    std::unique_ptr<ToolRunner> m_ownRunner;
    ToolRunner &m_toolkit;
    InterfaceSource m_interfaces;
    ProgramLocator m_locate;
    std::function<void(const QString &)> m_privilegeNotice;
    bool m_privilegeMissing = false;
    bool m_broadcomExplained = false;
    QStringList m_missingPrograms;
    QHash<QString, QList<KeyedRemote>> m_keyedRemotes; // by interface, until its local adapter is keyed
};

// What the window shows when the toolkit has no raw socket: the least-privilege remedy in plain words.
QString missingPrivilegeText();
