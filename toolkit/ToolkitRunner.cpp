#include "toolkit/ToolkitRunner.h"

#include "tools/CallFault.h"
#include "tools/ToolProcess.h"
#include "discovery/IdentityBlocks.h"
#include "toolkit/ToolkitCalls.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// The toolkit's own words in what it serves: translated in one context of their own.
class ToolkitTexts
{
    Q_DECLARE_TR_FUNCTIONS(Toolkit)
};

// The log says it in English, the notice box in the user's language.
const char missingPrivilege[] = QT_TRANSLATE_NOOP("Toolkit",
    "The toolkit may not send raw network frames, so no adapter can be reached. Give its programs that one right "
    "instead of running this program as root, for example: sudo setcap cap_net_raw+ep /usr/bin/plctool "
    "/usr/bin/amptool /usr/bin/plcstat /usr/bin/plcrate");

// Calls that are served at once: the started call only hands over its result.
class ServedTool : public StartedTool
{
public:
    explicit ServedTool(ToolResult result)
        : m_result(std::move(result))
    { }
    ToolResult finish() override { return m_result; }

private:
    ToolResult m_result;
};

QString valueAfter(const QStringList &arguments, const QString &option)
{
    const int at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

QString errorLine(const QString &why)
{
    return QStringLiteral("Error: ") + why + QLatin1Char('\n');
}

} // namespace

struct ToolkitRunner::Identity
{
    QString manager; // the program the adapter answered
    std::optional<IdentityBlock> block;
    QString failure; // why nobody answered
};

ToolkitRunner::ToolkitRunner(ToolRunner *toolkit, InterfaceSource interfaces, ProgramLocator locate)
    : m_ownRunner(toolkit ? nullptr : std::make_unique<ProcessToolRunner>())
    , m_toolkit(toolkit ? *toolkit : *m_ownRunner)
    , m_interfaces(std::move(interfaces))
    , m_locate(std::move(locate))
{ }

ToolkitRunner::~ToolkitRunner() = default;

QString ToolkitRunner::installedProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

void ToolkitRunner::setPrivilegeNotice(std::function<void(const QString &)> notice)
{
    m_privilegeNotice = std::move(notice);
}

ToolResult ToolkitRunner::run(const ToolCall &call)
{
    if (call.program.contains(QLatin1Char('/')))
        return m_toolkit.run(call); // not one of the chip makers' tools ("./unzip.exe")
    qDebug().noquote() << QStringLiteral("Toolkit serves")
                       << emittingLine(call.program, call.arguments, call.hiddenArguments, call.secrets);
    const ToolResult result = serve(call);
    logToolOutcome(call, result);
    return result;
}

std::unique_ptr<StartedTool> ToolkitRunner::start(const ToolCall &call)
{
    return std::make_unique<ServedTool>(run(call));
}

QList<ToolResult> ToolkitRunner::runTogether(const QList<ToolCall> &calls)
{
    QList<ToolResult> results;
    for (const ToolCall &call : calls)
        results << run(call);
    return results;
}

ToolResult ToolkitRunner::serve(const ToolCall &call)
{
    const QString program = QFileInfo(call.program).fileName();
    const QString interfaceName = valueAfter(call.arguments, QStringLiteral("-i"));
    if (program == QLatin1String("pcapdevs.exe"))
        return finishedResult(interfaceListText(m_interfaces()));
    if (program == QLatin1String("plcinit.exe") || program == QLatin1String("ampinit.exe")) {
        if (call.arguments.contains(QStringLiteral("-T")))
            return serveFactoryReset(call, interfaceName);
        if (call.arguments.contains(QStringLiteral("-FF")))
            return serveFlash(call, interfaceName);
        return serveIdentity(call, interfaceName);
    }
    if (program == QLatin1String("plcrate.exe"))
        return finishedResult(unpaddedRateLines(runToolkit(toolkitRatesCall(interfaceName), call).output));
    if (program == QLatin1String("mac2pw.exe"))
        return serveSecret(call, toolkitDevicePasswordCall(valueAfter(call.arguments, QStringLiteral("-q"))), false);
    if (program == QLatin1String("hpavkey.exe")) {
        const QString option = call.arguments.value(0);
        return serveSecret(call, toolkitKeyDerivationCall(option, call.arguments.value(1), call.timeoutMs), true);
    }
    if (program == QLatin1String("modpib.exe"))
        return runToolkit(toolkitModpibCall(call.arguments, call.timeoutMs), call);
    if (program == QLatin1String("l2command.exe"))
        return serveBroadcom(call);
    return finishedResult(errorLine(ToolkitTexts::tr("%1 has no counterpart in the toolkit.").arg(program)), 1);
}

ToolResult ToolkitRunner::serveIdentity(const ToolCall &call, const QString &interfaceName)
{
    const QString manager = toolkitManager(QFileInfo(call.program).fileName());
    if (valueAfter(call.arguments, QStringLiteral("-I")) != QLatin1String("all"))
        return finishedResult(runToolkit(toolkitIdentityCall(manager, interfaceName), call).output);
    // The older chips' tool prints every answer to "all"; plctool only the first, so its stations are
    // found in the network's topology and read one by one.
    if (manager == QLatin1String("amptool"))
        return finishedResult(runToolkit(toolkitIdentityOfAllCall(manager, interfaceName), call).output);
    QString identities;
    const QString topology = runToolkit(toolkitTopologyCall(interfaceName), call).output;
    for (const QString &station : remoteStations(topology)) {
        const QString output = runToolkit(toolkitIdentityCall(manager, interfaceName, station), call).output;
        if (findIdentityBlock(output, station))
            identities += output + QLatin1Char('\n');
    }
    return finishedResult(identities);
}

ToolResult ToolkitRunner::serveFactoryReset(const ToolCall &call, const QString &interfaceName)
{
    const QString manager = toolkitManager(QFileInfo(call.program).fileName());
    const ToolCall reset = toolkitFactoryResetCall(
        manager, interfaceName, valueAfter(call.arguments, QStringLiteral("-T")), call.timeoutMs);
    const ToolResult result = runToolkit(reset, call);
    const QString failure = toolkitFailure(reset, result, factoryResetConfirmation);
    return finishedResult(failure.isEmpty() ? result.output : result.output + errorLine(failure));
}

ToolResult ToolkitRunner::serveFlash(const ToolCall &call, const QString &interfaceName)
{
    const QString manager = toolkitManager(QFileInfo(call.program).fileName());
    const ToolCall flash = toolkitFlashCall(manager, interfaceName, valueAfter(call.arguments, QStringLiteral("-N")),
        valueAfter(call.arguments, QStringLiteral("-P")), call.arguments.value(call.arguments.size() - 1),
        call.timeoutMs);
    const ToolResult result = runToolkit(flash, call);
    // Only the toolkit's own lines ("eth0 <MAC> Flash ..."), not its dumps of each chunk's header.
    QStringList lines;
    for (const QString &line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(interfaceName + QLatin1Char(' '))
            || line.contains(QLatin1String("Operation not permitted")))
            lines << line;
    }
    const QString failure = toolkitFailure(flash, result, resetConfirmation);
    QString output = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!failure.isEmpty()) {
        // The toolkit names the reset request "Reset Device" even after a refused write.
        output.replace(QLatin1String("Reset Device"), QLatin1String("Reset requested"));
        output += errorLine(failure);
    }
    return finishedResult(output);
}

ToolResult ToolkitRunner::serveSecret(const ToolCall &call, const ToolCall &toolkitCall, bool asKey)
{
    const ToolResult result = runToolkit(toolkitCall, call);
    QString value = result.output.trimmed();
    if (asKey)
        value = colonKey(value);
    // Empty output is what the operations take for a secret that could not be derived.
    if (callFault(result) != CallFault::None || value.isEmpty() || value.contains(QLatin1Char(' ')))
        return finishedResult(QString(), 1);
    return finishedResult(value + QLatin1Char('\n'));
}

ToolResult ToolkitRunner::serveBroadcom(const ToolCall &call)
{
    const QString command = call.arguments.value(1);
    if (command == QLatin1String("apcm_authorize"))
        return serveKey(call);
    if (!m_broadcomExplained) {
        m_broadcomExplained = true;
        qWarning().noquote() << QStringLiteral("Broadcom adapters need the chip maker's tool, which does not run "
                                               "here; only Qualcomm Atheros adapters are found.");
    }
    if (command == QLatin1String("discover_list"))
        return finishedResult(broadcomNodesNotFound);
    return finishedResult(
        command + QStringLiteral("() ") + errorLine(ToolkitTexts::tr("Broadcom adapters need the chip maker's tool.")),
        1);
}

// The Windows path sets every Qualcomm Atheros adapter's key with the Broadcom tool's authorize
// command. Here the keys are derived and set with the toolkit, then read back: the toolkit's "Setting"
// only says the local adapter passed the key on.
ToolResult ToolkitRunner::serveKey(const ToolCall &call)
{
    const QString interfaceName = interfaceNameOf(m_interfaces(), call.arguments.value(0));
    const QString address = call.arguments.value(3);
    const QString failure = interfaceName.isEmpty()
        ? ToolkitTexts::tr("no network interface has the address \"%1\".").arg(call.arguments.value(0))
        : keyFailure(call, interfaceName, address);
    if (!failure.isEmpty())
        return finishedResult(QStringLiteral("apcm_authorize() ") + errorLine(failure));
    return finishedResult(QStringLiteral("apcm_authorize() Done.\n"));
}

QString ToolkitRunner::keyFailure(const ToolCall &call, const QString &interfaceName, const QString &address)
{
    const ToolCall dakCall = toolkitKeyDerivationCall(QStringLiteral("-D"), call.arguments.value(4), 3000);
    const ToolCall nmkCall = toolkitKeyDerivationCall(QStringLiteral("-M"), call.arguments.value(6), 3000);
    const QString dak = runToolkit(dakCall, call).output.trimmed();
    const QString nmk = runToolkit(nmkCall, call).output.trimmed();
    if (colonKey(dak).isEmpty() || colonKey(nmk).isEmpty())
        return ToolkitTexts::tr("the keys could not be derived with hpavkey.");

    const Identity local = readIdentity(interfaceName, QString(), call);
    if (!local.block)
        return ToolkitTexts::tr("the adapter cabled to %1 does not answer: %2").arg(interfaceName, local.failure);
    const bool isLocal = local.block->mac.compare(address, Qt::CaseInsensitive) == 0;
    const ToolCall keyCall = isLocal ? toolkitLocalKeyCall(local.manager, interfaceName, nmk)
                                     : toolkitRemoteKeyCall(local.manager, interfaceName, address, nmk, dak);
    const QString refused = toolkitFailure(keyCall, runToolkit(keyCall, call), keySetConfirmation);
    if (!refused.isEmpty())
        return refused;

    const Identity keyed = readIdentity(interfaceName, isLocal ? QString() : address, call);
    if (isLocal) {
        if (!keyed.block || keyed.block->nmk != colonKey(nmk))
            return ToolkitTexts::tr("%1 did not take the new key.").arg(address);
        readBackRemotes(interfaceName, nmk);
        return QString();
    }
    // A remote adapter that took the key has left the local adapter's network; one that still answers
    // there with another key did not take it (a wrong device password is confirmed all the same).
    if (keyed.block && keyed.block->nmk != colonKey(nmk))
        return ToolkitTexts::tr(
            "%1 still answers with its old key: it did not take the new one (is its device password right?).")
            .arg(address);
    m_keyedRemotes[interfaceName] << KeyedRemote { address, nmk };
    return QString();
}

void ToolkitRunner::readBackRemotes(const QString &interfaceName, const QString &nmk)
{
    ToolCall served; // nothing of the served call is secret here
    served.secrets << nmk;
    for (const KeyedRemote &remote : m_keyedRemotes.take(interfaceName)) {
        if (remote.nmk != nmk)
            continue;
        if (!readIdentity(interfaceName, remote.address, served).block)
            qWarning().noquote()
                << QStringLiteral("%1 does not answer through the new network: it is not keyed.").arg(remote.address);
    }
}

ToolkitRunner::Identity ToolkitRunner::readIdentity(
    const QString &interfaceName, const QString &address, const ToolCall &served)
{
    Identity identity;
    for (const QString &manager : { QStringLiteral("plctool"), QStringLiteral("amptool") }) {
        const ToolCall call = toolkitIdentityCall(manager, interfaceName, address);
        const ToolResult result = runToolkit(call, served);
        const QList<IdentityBlock> blocks = parseIdentityBlocks(result.output);
        for (const IdentityBlock &block : blocks) {
            if (block.isUsable() && (address.isEmpty() || block.mac.compare(address, Qt::CaseInsensitive) == 0)) {
                identity.manager = manager;
                identity.block = block;
                return identity;
            }
        }
        if (identity.failure.isEmpty())
            identity.failure = toolkitFailure(call, result, QStringLiteral("MAC "));
    }
    return identity;
}

ToolResult ToolkitRunner::runToolkit(ToolCall toolkitCall, const ToolCall &served)
{
    const QString name = toolkitCall.program;
    const QString path = m_locate(name);
    if (path.isEmpty()) {
        if (!m_missingPrograms.contains(name)) {
            m_missingPrograms << name;
            qWarning().noquote() << QStringLiteral("%1 is not installed: the toolkit comes with the packages "
                                                   "plc-utils and plc-utils-extra.")
                                        .arg(name);
        }
        ToolResult missing;
        missing.output = ToolkitTexts::tr("%1: not installed").arg(name);
        return missing;
    }
    toolkitCall.program = path;
    toolkitCall.secrets += secretsOf(served);
    const ToolResult result = m_toolkit.run(toolkitCall);
    if (lacksRawSocketPrivilege(result.output) && !m_privilegeMissing) {
        m_privilegeMissing = true;
        qWarning().noquote() << QString::fromUtf8(missingPrivilege);
        if (m_privilegeNotice)
            m_privilegeNotice(missingPrivilegeText());
    }
    return result;
}

QString missingPrivilegeText()
{
    return ToolkitTexts::tr(missingPrivilege);
}
