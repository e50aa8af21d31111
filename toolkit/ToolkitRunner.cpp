#include "toolkit/ToolkitRunner.h"

#include "base/BoundedText.h"
#include "discovery/IdentityBlocks.h"
#include "toolkit/ToolkitCalls.h"
#include "tools/CallFault.h"
#include "tools/SecretScrubber.h"
#include "tools/ToolNames.h"
#include "tools/ToolProcess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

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
    "instead of running this program as root, for example: sudo setcap cap_net_raw+ep %1");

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

// The Broadcom tool's words for an adapter that gave no answer at all, which is no refusal: the
// operations look for them, so they stay as they are in every language.
const QString noResponse = QStringLiteral("no response: ");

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
    bool heardNothing = true; // without a block: no answer came, the toolkit could ask (see heardNoAnswer)
};

std::function<bool(const ToolkitRunner::Identity &)> ToolkitRunner::hasKey(const QString &nmk)
{
    return [nmk](const Identity &identity) { return identity.block && identity.block->nmk == nmk; };
}

std::function<bool(const ToolkitRunner::Identity &)> ToolkitRunner::answered()
{
    return [](const Identity &identity) { return identity.block.has_value(); };
}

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

void ToolkitRunner::setNotice(std::function<void(const QString &)> notice)
{
    m_notice = std::move(notice);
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
    if (program == Tool::pcapdevs)
        return finishedResult(interfaceListText(m_interfaces()));
    if (program == Tool::plcinit || program == Tool::ampinit) {
        if (call.arguments.contains(QStringLiteral("-T")))
            return serveFactoryReset(call, interfaceName);
        if (call.arguments.contains(QStringLiteral("-FF")))
            return serveFlash(call, interfaceName);
        return serveIdentity(call, interfaceName);
    }
    if (program == Tool::plcrate)
        return finishedResult(unpaddedRateLines(wholeLines(runToolkit(toolkitRatesCall(interfaceName), call))));
    if (program == Tool::mac2pw)
        return serveSecret(call, toolkitDevicePasswordCall(valueAfter(call.arguments, QStringLiteral("-q"))), false);
    if (program == Tool::hpavkey) {
        const QString option = call.arguments.value(0);
        return serveSecret(call, toolkitKeyDerivationCall(option, call.arguments.value(1), call.timeoutMs), true);
    }
    if (program == Tool::modpib)
        return runToolkit(toolkitModpibCall(call.arguments, call.timeoutMs), call);
    if (program == Tool::l2command)
        return serveBroadcom(call);
    return finishedResult(errorLine(ToolkitTexts::tr("%1 has no counterpart in the toolkit.").arg(program)), 1);
}

ToolResult ToolkitRunner::serveIdentity(const ToolCall &call, const QString &interfaceName)
{
    const QString manager = toolkitManager(QFileInfo(call.program).fileName());
    if (valueAfter(call.arguments, QStringLiteral("-I")) != QLatin1String("all"))
        return servedRead(toolkitIdentityCall(manager, interfaceName), call);
    // The older chips' tool prints every answer to "all"; plctool only the first, so its stations are
    // found in the network's topology and read one by one.
    if (manager == QLatin1String("amptool"))
        return servedRead(toolkitIdentityOfAllCall(manager, interfaceName), call);
    QString identities;
    const QString topology = wholeLines(runToolkit(toolkitTopologyCall(interfaceName), call));
    for (const QString &station : remoteStations(topology)) {
        const ToolCall read = toolkitIdentityCall(manager, interfaceName, station);
        const ToolResult result = runToolkit(read, call);
        if (callFault(result) == CallFault::None && findIdentityBlock(result.output, station)) {
            identities += result.output + QLatin1Char('\n');
            continue;
        }
        // The older chips answer their own tool only, and its "all" above lists them.
        const ToolResult older
            = runToolkit(toolkitIdentityCall(QStringLiteral("amptool"), interfaceName, station), call);
        if (callFault(older) == CallFault::None && findIdentityBlock(older.output, station))
            continue;
        // A member all the same: it keeps its place by its address, and the log says what became of its identity.
        const QString why = scrubSecrets(identityReadFailure(read, result), secretsOf(call)).simplified();
        qWarning().noquote() << QStringLiteral("%1 is in the station list of the adapter cabled to %2, but its "
                                               "identity could not be read: %3")
                                    .arg(station, interfaceName, why);
        identities += unreadIdentityBlock(station, why);
    }
    return finishedResult(identities);
}

ToolResult ToolkitRunner::servedRead(const ToolCall &toolkitCall, const ToolCall &served)
{
    const ToolResult result = runToolkit(toolkitCall, served);
    const CallFault fault = callFault(result);
    if (fault == CallFault::None || fault == CallFault::NotStarted)
        return finishedResult(result.output);
    // Stopped or cut, it may have stopped inside an identity: none of it is read.
    return finishedResult(errorLine(callFaultLine(toolkitCall, result)), 1);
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
    const QString address = call.arguments.value(call.arguments.size() - 1);
    const QList<ToolkitStep> steps
        = toolkitFlashSteps(manager, interfaceName, valueAfter(call.arguments, QStringLiteral("-N")),
            valueAfter(call.arguments, QStringLiteral("-P")), address, call.timeoutMs);
    QString output;
    QString failure;
    for (const ToolkitStep &step : steps) {
        const ToolResult result = runToolkit(step.call, call);
        // Only the toolkit's own lines ("eth0 <MAC> Flash ...", "plctool: ..."), not its dumps of each chunk.
        output += toolkitWords(result.output, interfaceName);
        failure = toolkitFailure(step.call, result, step.confirmation);
        if (!failure.isEmpty())
            break;
    }
    if (failure.isEmpty()) {
        // The adapter that answers again after its reset runs what was written.
        const Identity restarted = readIdentityUntil(interfaceName, address, call, answered(), m_restartPausesMs);
        if (!restarted.block)
            failure = ToolkitTexts::tr("%1 did not answer after its reset: %2").arg(address, restarted.failure);
    }
    if (!failure.isEmpty())
        output += errorLine(failure);
    return finishedResult(output);
}

ToolResult ToolkitRunner::serveSecret(const ToolCall &call, const ToolCall &toolkitCall, bool asKey)
{
    const ToolResult result = runToolkit(toolkitCall, call);
    QString value = result.output.trimmed();
    if (asKey)
        value = colonKey(value);
    if (callFault(result) == CallFault::None && !value.isEmpty() && !value.contains(QLatin1Char(' ')))
        return finishedResult(value + QLatin1Char('\n'));
    // Empty output is what the operations take for a secret that could not be derived; why is told
    // apart, in the toolkit's words and never with what it printed as the secret.
    ToolResult failed = finishedResult(QString(), 1);
    failed.complaint = secretFailure(toolkitCall, result, call);
    return failed;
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
    QString note;
    const QString failure = interfaceName.isEmpty()
        ? ToolkitTexts::tr("no network interface has the address \"%1\".").arg(call.arguments.value(0))
        : keyFailure(call, interfaceName, address, &note);
    if (!failure.isEmpty())
        return finishedResult(QStringLiteral("apcm_authorize() ") + errorLine(failure));
    // A note is no failure of this adapter's key: it names what else went wrong.
    return finishedResult(QStringLiteral("apcm_authorize() Done.\n") + (note.isEmpty() ? QString() : note + '\n'));
}

QString ToolkitRunner::keyFailure(
    const ToolCall &call, const QString &interfaceName, const QString &address, QString *note)
{
    const ToolCall dakCall = toolkitKeyDerivationCall(QStringLiteral("-D"), call.arguments.value(4), 3000);
    const ToolCall nmkCall = toolkitKeyDerivationCall(QStringLiteral("-M"), call.arguments.value(6), 3000);
    const ToolResult dakResult = runToolkit(dakCall, call);
    const ToolResult nmkResult = runToolkit(nmkCall, call);
    const QString dak = dakResult.output.trimmed();
    const QString nmk = nmkResult.output.trimmed();
    if (colonKey(dak).isEmpty())
        return ToolkitTexts::tr("the keys could not be derived: %1").arg(secretFailure(dakCall, dakResult, call));
    if (colonKey(nmk).isEmpty())
        return ToolkitTexts::tr("the keys could not be derived: %1").arg(secretFailure(nmkCall, nmkResult, call));
    ToolCall served = call; // the derived keys are secrets of the call too
    served.secrets << dak << nmk << colonKey(dak) << colonKey(nmk);

    const Identity local = readIdentity(interfaceName, QString(), served);
    if (!local.block) {
        return local.heardNothing
            ? noResponse
                + ToolkitTexts::tr("the adapter cabled to %1 does not answer: %2").arg(interfaceName, local.failure)
            : ToolkitTexts::tr("the adapter cabled to %1 could not be read: %2").arg(interfaceName, local.failure);
    }
    served.secrets << local.block->nmk << QString(local.block->nmk).remove(QLatin1Char(':')); // its own key
    const QString failure = local.block->mac.compare(address, Qt::CaseInsensitive) == 0
        ? localKeyFailure(served, interfaceName, local, nmk)
        : remoteKeyFailure(served, interfaceName, local, address, nmk, dak, note);
    // The toolkit's words on the way may quote a key it was given: scrubbed as its log is.
    *note = replaceSecrets(*note, secretsOf(served));
    return replaceSecrets(failure, secretsOf(served));
}

QString ToolkitRunner::localKeyFailure(
    const ToolCall &served, const QString &interfaceName, const Identity &local, const QString &nmk)
{
    const QString refused = setLocalKey(served, interfaceName, local.manager, nmk);
    if (!refused.isEmpty())
        return refused;
    const Identity keyed
        = readIdentityUntil(interfaceName, QString(), served, hasKey(colonKey(nmk)), m_readBackPausesMs);
    if (!keyed.block)
        return ToolkitTexts::tr("the adapter cabled to %1 confirmed the key, then did not answer: %2")
            .arg(interfaceName, keyed.failure);
    if (keyed.block->nmk != colonKey(nmk))
        return ToolkitTexts::tr("%1 did not take the new key.").arg(local.block->mac);
    return QString();
}

// The local adapter carries every message to a remote one, and only to the members of its own
// network. So a remote adapter is read before its key (through the local adapter's network, which
// may still be forming again after the key before: one that does not answer within the read-backs is
// not keyed), and after it, once through that network (one that still answers there did not take the
// key) and then through the new network, which the local adapter joins for the read-back and leaves
// again: it is keyed when its turn comes (Auto Lock keys it last), or not at all (a key change of one
// remote adapter). The old network forms again around it while the next remote adapter is read.
QString ToolkitRunner::remoteKeyFailure(const ToolCall &served, const QString &interfaceName, const Identity &local,
    const QString &address, const QString &nmk, const QString &dak, QString *note)
{
    const QString newKey = colonKey(nmk);
    const Identity before = readIdentityUntil(interfaceName, address, served, answered(), m_readBackPausesMs);
    if (!before.block) {
        return before.heardNothing
            ? noResponse
                + ToolkitTexts::tr("%1 does not answer through the adapter cabled to %2, so it was not keyed: %3")
                      .arg(address, interfaceName, before.failure)
            : ToolkitTexts::tr("%1 could not be read through the adapter cabled to %2, so it was not keyed: %3")
                  .arg(address, interfaceName, before.failure);
    }
    const ToolCall keyCall = toolkitRemoteKeyCall(local.manager, interfaceName, address, nmk, dak);
    const QString refused
        = confirmationFailure(keyCall, runToolkit(keyCall, served), keySetConfirmation, served, interfaceName);
    if (!refused.isEmpty())
        return refused;

    const QString notTaken = ToolkitTexts::tr(
        "%1 still answers with its old key: it did not take the new one (is its device password right?)")
                                 .arg(address);
    const QString notAnswering = ToolkitTexts::tr(
        "%1 confirmed the key, then did not answer on it: it is not keyed (is its device password right?)")
                                     .arg(address);
    if (local.block->nmk == newKey) {
        // The local adapter is already on the new network: the adapter stays where it was.
        const Identity keyed = readIdentityUntil(interfaceName, address, served, hasKey(newKey), m_readBackPausesMs);
        if (!keyed.block)
            return notAnswering;
        return keyed.block->nmk == newKey ? QString() : notTaken;
    }
    const Identity stayed = readIdentityUntil(
        interfaceName, address, served,
        [&newKey](const Identity &identity) { return !identity.block || identity.block->nmk == newKey; },
        m_readBackPausesMs);
    if (stayed.block)
        return stayed.block->nmk == newKey ? QString() : notTaken;

    QString failure;
    const QString joined = setLocalKey(served, interfaceName, local.manager, nmk);
    if (!joined.isEmpty()) {
        failure
            = ToolkitTexts::tr("%1 could not be read back: the adapter cabled to %2 did not join its new network: %3")
                  .arg(address, interfaceName, joined);
    } else {
        const Identity keyed = readIdentityUntil(interfaceName, address, served, hasKey(newKey), m_readBackPausesMs);
        if (!keyed.block || keyed.block->nmk != newKey)
            failure = notAnswering;
    }
    const QString back = replaceSecrets(returnToOwnKey(served, interfaceName, local), secretsOf(served));
    if (back.isEmpty())
        return failure;
    // The local adapter's trouble, not this adapter's: it stays on the network it joined for the read-back.
    const QString stranded = ToolkitTexts::tr("The adapter cabled to %1 did not return to its own key (%2): it is on "
                                              "the new network now and reaches only the adapters that have its key.")
                                 .arg(interfaceName, quotedWords(back, 1));
    qWarning().noquote() << QStringLiteral("The adapter cabled to %1 did not return to its own key after the read-back "
                                           "of %2: %3")
                                .arg(interfaceName, address, back);
    if (m_notice)
        m_notice(stranded);
    if (!failure.isEmpty())
        return failure + QLatin1Char(' ') + stranded;
    *note = stranded;
    return QString();
}

QString ToolkitRunner::returnToOwnKey(const ToolCall &served, const QString &interfaceName, const Identity &local)
{
    // A few tries, a little apart: until it is back, the PC reaches only the new network.
    const QString ownKey = QString(local.block->nmk).remove(QLatin1Char(':'));
    QString failure;
    for (const int pauseMs : m_readBackPausesMs) {
        if (pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(pauseMs));
        failure = setLocalKey(served, interfaceName, local.manager, ownKey);
        if (!failure.isEmpty())
            continue;
        const Identity returned = readIdentity(interfaceName, QString(), served);
        if (hasKey(local.block->nmk)(returned))
            return QString();
        failure = returned.block ? ToolkitTexts::tr("it answers with another key.") : returned.failure;
    }
    return failure;
}

QString ToolkitRunner::setLocalKey(
    const ToolCall &served, const QString &interfaceName, const QString &manager, const QString &nmk)
{
    const ToolCall keyCall = toolkitLocalKeyCall(manager, interfaceName, nmk);
    return confirmationFailure(keyCall, runToolkit(keyCall, served), keySetConfirmation, served, interfaceName);
}

QString ToolkitRunner::confirmationFailure(const ToolCall &toolkitCall, const ToolResult &result,
    const QString &confirmation, const ToolCall &served, const QString &interfaceName) const
{
    const QString failure = toolkitFailure(toolkitCall, result, confirmation);
    if (failure.isEmpty())
        return QString();
    // The toolkit's own words ("pc0 <MAC> Set Remote Network Membership Key") say how far it came.
    const QString words = replaceSecrets(toolkitWords(result.output, interfaceName), secretsOf(served))
                              .trimmed()
                              .replace(QLatin1Char('\n'), QLatin1String("; "));
    if (words.isEmpty() || failure.contains(words))
        return failure;
    return failure + QStringLiteral(" (") + words + QLatin1Char(')');
}

QString ToolkitRunner::secretFailure(const ToolCall &toolkitCall, const ToolResult &result, const ToolCall &served)
{
    const CallFault fault = callFault(result);
    if (fault != CallFault::None)
        return callFaultLine(toolkitCall, result);
    // Whatever it printed may be the secret, or hold it: only its complaints ("hpavkey: ...") are told.
    QStringList complaints;
    for (const QString &line : result.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QFileInfo(toolkitCall.program).fileName() + QLatin1Char(':')))
            complaints << line.trimmed();
    }
    const QString said
        = replaceSecrets(complaints.join(QLatin1String("; ")), secretsOf(toolkitCall) + secretsOf(served));
    return said.isEmpty() ? ToolkitTexts::tr("%1 gave no usable answer.").arg(QFileInfo(toolkitCall.program).fileName())
                          : said;
}

ToolkitRunner::Identity ToolkitRunner::readIdentityUntil(const QString &interfaceName, const QString &address,
    const ToolCall &served, const std::function<bool(const Identity &)> &settled, const QList<int> &pausesMs)
{
    // A network takes a moment to form again after a key, an adapter to start after a reset: a few
    // reads, a little apart, bounded.
    Identity identity;
    for (const int pauseMs : pausesMs) {
        if (pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(pauseMs));
        identity = readIdentity(interfaceName, address, served);
        if (settled(identity))
            break;
    }
    return identity;
}

void ToolkitRunner::setReadBackPauses(const QList<int> &pausesMs)
{
    m_readBackPausesMs = pausesMs.isEmpty() ? QList<int> { 0 } : pausesMs;
    m_restartPausesMs = m_readBackPausesMs;
}

ToolkitRunner::Identity ToolkitRunner::readIdentity(
    const QString &interfaceName, const QString &address, const ToolCall &served)
{
    Identity identity;
    for (const QString &manager : { QStringLiteral("plctool"), QStringLiteral("amptool") }) {
        const ToolCall call = toolkitIdentityCall(manager, interfaceName, address);
        const ToolResult result = runToolkit(call, served);
        // A read stopped or cut confirms nothing: its last block may have lost its end.
        const QList<IdentityBlock> blocks
            = callFault(result) == CallFault::None ? parseIdentityBlocks(result.output) : QList<IdentityBlock>();
        for (const IdentityBlock &block : blocks) {
            if (block.isUsable() && (address.isEmpty() || block.mac.compare(address, Qt::CaseInsensitive) == 0)) {
                identity.manager = manager;
                identity.block = block;
                return identity;
            }
        }
        if (identity.failure.isEmpty())
            identity.failure = identityReadFailure(call, result);
        identity.heardNothing = identity.heardNothing && heardNoAnswer(result);
    }
    return identity;
}

// Where the programs that need the right are on this system, or their plain names where they are not
// (yet) installed.
static QString privilegedPrograms()
{
    QStringList programs;
    for (const QString &name : { QStringLiteral("plctool"), QStringLiteral("amptool"), QStringLiteral("plcstat"),
             QStringLiteral("plcrate") }) {
        const QString path = ToolkitRunner::installedProgram(name);
        programs << (path.isEmpty() ? name : path);
    }
    return programs.join(QLatin1Char(' '));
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
        qWarning().noquote() << QString::fromUtf8(missingPrivilege).arg(privilegedPrograms());
        if (m_notice)
            m_notice(missingPrivilegeText());
    }
    return result;
}

QString missingPrivilegeText()
{
    return ToolkitTexts::tr(missingPrivilege).arg(privilegedPrograms());
}
