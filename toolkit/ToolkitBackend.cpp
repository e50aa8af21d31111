/*
 * Serves the AdapterBackend calls on Linux by running the toolkit's programs through a ToolRunner
 * and reading what they print. Every program call passes through runToolkit(), which finds the
 * program's path with the locator, warns once for each missing program and raises the
 * missing-privilege notice once. A scan first asks each interface not yet linked for its local
 * adapter, plctool before amptool. It then asks the linked interface's adapter for its station
 * list and reads each station. Identity reads try each manager in turn, and retry() repeats an
 * attempt after growing pauses while the window is told what it waits for.
 */
#include "toolkit/ToolkitBackend.h"

#include "base/BoundedText.h"
#include "toolkit/ToolkitCalls.h"
#include "tools/CallFault.h"
#include "tools/SecretScrubber.h"
#include "tools/TimeOuts.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRunner.h"
#include "tools/ToolWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

// Scan, secrets and the Broadcom verbs; keys in ToolkitKeys.cpp, reset and firmware in
// ToolkitMaintenance.cpp.

namespace {

// The toolkit's own words: translated in one context of their own.
class ToolkitTexts
{
    // Gives ToolkitTexts a static tr() in the "Toolkit" context, the same context that
    // QT_TRANSLATE_NOOP marks missingPrivilege in and that ToolkitCalls.cpp translates in.
    Q_DECLARE_TR_FUNCTIONS(Toolkit)
};

// The log says it in English, the notice in the user's language.
const char missingPrivilege[] = QT_TRANSLATE_NOOP("Toolkit",
    "The toolkit may not send raw network frames, so no adapter can be reached. Give its programs that one right "
    "instead of running this program as root, for example: sudo setcap cap_net_raw+ep %1");

// Addresses are compared without regard to case, so an adapter printed in upper case by one
// program and in lower case by another is still one device; an empty list knows no address.
bool isKnown(const DeviceList &devices, const QString &address)
{
    return std::any_of(devices.cbegin(), devices.cend(),
        [&address](const Device &device) { return device.address.compare(address, Qt::CaseInsensitive) == 0; });
}

// The block's fields go into the Device as printed; the fourth field is left empty, and the port
// tells local from remote.
Device deviceOf(const IdentityBlock &block, const QString &port, const QString &chipFamily)
{
    return Device(block.mac, port, block.net, QString(), chipFamily, block.usr, block.nmk, block.dak);
}

// The usable identities a read printed; none from a read stopped or cut, whose last one may have lost its end.
QList<IdentityBlock> identitiesOf(const ToolResult &result)
{
    QList<IdentityBlock> usable;
    // Any fault, not only a cut, discards the whole output, so a run stopped after printing
    // complete blocks still yields none.
    if (callFault(result) != CallFault::None)
        return usable;
    for (const IdentityBlock &block : parseIdentityBlocks(result.output)) {
        if (block.isUsable())
            usable << block;
    }
    return usable;
}

QString broadcomNeedsItsTool()
{
    // One text shared by every verb the toolkit cannot serve, translated at each call.
    return ToolkitTexts::tr("Broadcom adapters need the chip maker's tool, which Debian's toolkit does not replace.");
}

// Where the programs that need the right are on this system, or their plain names where they are not
// (yet) installed.
QString privilegedPrograms()
{
    QStringList programs;
    for (const QString &name :
        { ToolkitProgram::plctool, ToolkitProgram::amptool, ToolkitProgram::plcstat, ToolkitProgram::plcrate }) {
        // Looked up on the PATH through installedProgram() itself, not through a backend's
        // locator, since this free function has no backend.
        const QString path = ToolkitBackend::installedProgram(name);
        programs << (path.isEmpty() ? name : path);
    }
    // Joined by spaces so that the setcap example in the notice takes all four programs as its
    // arguments.
    return programs.join(QLatin1Char(' '));
}

} // namespace

// A null runner stays null, and runner() resolves it again at each call.
ToolkitBackend::ToolkitBackend(ToolRunner *runner, ProgramLocator locate)
    : m_runner(runner)
    , m_locate(std::move(locate))
{ }

ToolRunner &ToolkitBackend::runner() const
{
    return m_runner ? *m_runner : toolRunner();
}

QString ToolkitBackend::installedProgram(const QString &name)
{
    // Searches the PATH; gives empty when no executable of that name is found, which runToolkit()
    // treats as not installed.
    return QStandardPaths::findExecutable(name);
}

QList<int> ToolkitBackend::readBackPausesMs()
{
    // Ten attempts whose pauses sum to 0+500+1000+2000+3000+4000+5000+5000+5000+4500 = 30000 ms;
    // the leading 0 makes the first read-back at once, and retry() tells the window nothing before
    // the 500 ms pause.
    return { 0, 500, 1000, 2000, 3000, 4000, 5000, 5000, 5000, 4500 };
}

// Nine attempts over 1000+1000+2000+3000+4000+5000+5000+5000+4000 = 30000 ms; since the first
// pause is not zero, the window is told what it waits for before the first read.
QList<int> ToolkitBackend::restartPausesMs()
{
    // Read at once, an adapter may still answer from before its reset.
    return { 1000, 1000, 2000, 3000, 4000, 5000, 5000, 5000, 4000 };
}

// The call is taken by value, so its program can be replaced by the installed path and its secrets
// extended without touching the caller's call.
ToolResult ToolkitBackend::runToolkit(ToolCall call, const QStringList &secrets)
{
    const QString name = call.program;
    const QString path = m_locate(name);
    if (path.isEmpty()) {
        // m_missingPrograms limits the warning to once per program name for the backend's life;
        // later calls of the same missing program return without a word.
        if (!m_missingPrograms.contains(name)) {
            m_missingPrograms << name;
            qWarning().noquote() << QStringLiteral("%1 is not installed: the toolkit comes with the packages "
                                                   "plc-utils and plc-utils-extra.")
                                        .arg(name);
        }
        // A default-constructed result: nothing ran, and the caller reads it like any other
        // result.
        return ToolResult(); // not started
    }
    call.program = path;
    // The caller's secrets join those the call already hides, so the runner can scrub both from
    // what it logs.
    call.secrets += secrets;
    const ToolResult result = runner().run(call);
    // Checked on every call's output, but m_privilegeMissing lets only the first such output log
    // the English text and post the translated notice; lacksPrivilege() reports the flag
    // afterwards.
    if (lacksRawSocketPrivilege(result.output) && !m_privilegeMissing) {
        m_privilegeMissing = true;
        qWarning().noquote() << QString::fromUtf8(missingPrivilege).arg(privilegedPrograms());
        addNotice(missingPrivilegeText());
    }
    return result;
}

// --- Scan ---

void ToolkitBackend::readInterfaces(HostInterfaceList &)
{
    // The toolkit names an interface by its name, which the records have: there is no capture number.
}

void ToolkitBackend::findAdapters(ChipMaker maker, HostInterfaceList &interfaces, DeviceList &devices)
{
    // Nothing is asked for this chip maker, and m_broadcomExplained limits the log line to the
    // first such scan.
    if (maker == ChipMaker::Broadcom) {
        if (!m_broadcomExplained) {
            m_broadcomExplained = true;
            qWarning().noquote() << QStringLiteral("Broadcom adapters need the chip maker's tool, which does not run "
                                                   "here; only Qualcomm Atheros adapters are found.");
        }
        return;
    }
    // This pass marks each interface that answered as linked, so the amptool pass below asks only
    // the interfaces plctool got no usable identity from.
    findLocalAdapters(ToolkitProgram::plctool, interfaces, devices);
    // The older chips answer their own tool only.
    findLocalAdapters(ToolkitProgram::amptool, interfaces, devices);
    const HostInterface linked = pickLinkedInterface(interfaces);
    // Network members are looked for only when pickLinkedInterface() yields an interface with a
    // name.
    if (!linked.name.isEmpty())
        findNetworkMembers(linked.name, devices);
}

void ToolkitBackend::findLocalAdapters(const QString &manager, HostInterfaceList &interfaces, DeviceList &devices)
{
    // Any manager other than amptool is taken as the plctool family.
    const QString chipFamily = manager == ToolkitProgram::amptool ? chipFamilyQcaAmp : chipFamilyQcaPlc;
    for (HostInterface &hostInterface : interfaces) {
        // One adapter is cabled to an interface: one that answered is not asked again.
        if (hostInterface.linked || hostInterface.name.isEmpty())
            continue;
        // An interface whose read gives no usable block stays unlinked and is asked again by the
        // next manager; one that answers becomes linked even when its adapter is already listed,
        // and isKnown() keeps that adapter from being added twice.
        for (const IdentityBlock &block : identitiesOf(runToolkit(toolkitIdentityCall(manager, hostInterface.name)))) {
            hostInterface.linked = true;
            if (!isKnown(devices, block.mac))
                devices << deviceOf(block, qcaLocalPort, chipFamily);
        }
    }
}

// The local adapter lists the stations of its network ("plcstat -t"), and plctool reads each; the
// older chips answer amptool only, whose "all" lists them. A station whose identity cannot be read is
// a member all the same: it keeps its place by its address, and the log says why.
void ToolkitBackend::findNetworkMembers(const QString &interfaceName, DeviceList &devices)
{
    // wholeLines() drops a last line cut off by a stopped run, so remoteStations() never reads a
    // partial address.
    const QString topology = wholeLines(runToolkit(toolkitTopologyCall(interfaceName)));
    DeviceList older;
    // Each REM station not yet known is read with plctool, then with amptool; the first read that
    // gives a block for that exact station wins.
    for (const QString &station : remoteStations(topology)) {
        if (isKnown(devices, station))
            continue;
        const ToolCall read = toolkitIdentityCall(ToolkitProgram::plctool, interfaceName, station);
        const ToolResult result = runToolkit(read);
        // A faulted read is not searched, since its output may end inside a block.
        if (const std::optional<IdentityBlock> block
            = callFault(result) == CallFault::None ? findIdentityBlock(result.output, station) : std::nullopt) {
            devices << deviceOf(*block, qcaRemotePort, chipFamilyQcaPlc);
            continue;
        }
        const ToolResult olderResult = runToolkit(toolkitIdentityCall(ToolkitProgram::amptool, interfaceName, station));
        if (const std::optional<IdentityBlock> block = callFault(olderResult) == CallFault::None
                ? findIdentityBlock(olderResult.output, station)
                : std::nullopt) {
            // amptool's finds wait in `older` until after the "all" read below, so a device the
            // "all" read also lists is added from that read, and ahead of them.
            older << deviceOf(*block, qcaRemotePort, chipFamilyQcaAmp);
            continue;
        }
        // The reason logged is plctool's, not amptool's; simplified() folds it onto one log line.
        const QString why = identityReadFailure(read, result).simplified();
        qWarning().noquote() << QStringLiteral("%1 is in the station list of the adapter cabled to %2, but its "
                                               "identity could not be read: %3")
                                    .arg(station, interfaceName, why);
        // Only the station's address is known; because it now counts as known, a block for the
        // same address from the "all" read below is not added.
        devices << Device(
            station, qcaRemotePort, QString(), QString(), chipFamilyQcaPlc, QString(), QString(), QString());
    }
    for (const IdentityBlock &block :
        identitiesOf(runToolkit(toolkitIdentityOfAllCall(ToolkitProgram::amptool, interfaceName)))) {
        if (!isKnown(devices, block.mac))
            devices << deviceOf(block, qcaRemotePort, chipFamilyQcaAmp);
    }
    // Stations that amptool answered one by one come last, each only if the "all" read did not
    // already add it.
    for (const Device &device : older) {
        if (!isKnown(devices, device.address))
            devices << device;
    }
}

void ToolkitBackend::readLinkRates(ChipMaker maker, const HostInterface &linked, DeviceList &devices)
{
    // Nothing is asked for this chip maker, or when no interface is linked.
    if (maker == ChipMaker::Broadcom || linked.name.isEmpty())
        return;
    // A report stopped inside a line gives its whole lines only.
    applyToolkitRates(devices, wholeLines(runToolkit(toolkitRatesCall(linked.name))));
}

// --- Secrets ---

AdapterValue ToolkitBackend::derivedSecret(const ToolCall &call, bool asKey, const QStringList &secrets)
{
    const ToolResult result = runToolkit(call, secrets);
    QString value = result.output.trimmed();
    // colonKey() returns empty for anything but exactly 32 hex digits, so a key printed in any
    // other form fails the check below; a 32-digit line becomes 16 upper-case pairs joined by
    // colons.
    if (asKey)
        value = colonKey(value);
    // Accepted only when the run ended without fault and with exit code 0 and printed one
    // non-empty word; a space or a line break means it printed something other than the value.
    if (callFault(result) == CallFault::None && result.exitCode == 0 && !value.isEmpty()
        && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('\n')))
        return { value, QString() };
    // Whatever it printed may be the secret, or hold it: only its complaints ("hpavkey: ...") are told.
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    // call.program is still the bare name here, because runToolkit() changed only its own copy, so
    // the complaints are the lines that start with, for example, "hpavkey:".
    QStringList complaints;
    for (const QString &line : result.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(call.program + QLatin1Char(':')))
            complaints << line.trimmed();
    }
    // Both the call's hidden arguments and the extra secrets are replaced before anything is
    // shown; when no complaint is left, the answer names the program only.
    const QString said = replaceSecrets(complaints.join(QLatin1String("; ")), secretsOf(call) + secrets);
    return { QString(),
        said.isEmpty() ? ToolkitTexts::tr("%1 gave no usable answer.").arg(call.program) : quotedWords(said, 1) };
}

AdapterValue ToolkitBackend::devicePassword(const Device &device)
{
    // The address loses its colons and is upper-cased, so 00:b0:52:00:00:01 is passed as
    // 00B052000001; the password is taken as printed, not as a key.
    return derivedSecret(toolkitDevicePasswordCall(QString(device.address).remove(QLatin1Char(':')).toUpper()), false);
}

AdapterValue ToolkitBackend::accessKey(const QString &devicePassword)
{
    // The answer must be a 32-digit key and is returned in colon form.
    return derivedSecret(toolkitKeyDerivationCall(QStringLiteral("-D"), devicePassword, TimeOut::localStepMs), true);
}

AdapterValue ToolkitBackend::networkKey(const HostInterface &linked, const Device &device)
{
    if (const QString missing = interfaceMissing(linked); !missing.isEmpty())
        return { QString(), missing };
    // The local adapter is read by the interface alone and a remote one by its address, each with
    // the one manager its chip family names.
    const bool local = isQcaLocalAdapter(device);
    const Identity identity
        = readIdentity({ toolkitManagerOf(device.chipFamily) }, linked.name, local ? QString() : device.address, {});
    if (!identity.block)
        return { QString(), identity.failure };
    // Only a local read can reach this: readIdentity() returns a remote block only when its
    // address matches, but the adapter cabled to the interface may be another than the one asked
    // about.
    if (identity.block->mac.compare(device.address, Qt::CaseInsensitive) != 0)
        return { QString(),
            ToolkitTexts::tr("The adapter cabled to %1 is %2, not %3.")
                .arg(linked.name, identity.block->mac.toLower(), device.address) };
    // An identity read whose nmk field is not a valid network key is refused rather than returned.
    if (!isNetworkKey(identity.block->nmk))
        return { QString(), ToolkitTexts::tr("%1 did not list the adapter's network key.").arg(identity.manager) };
    return { identity.block->nmk, QString() };
}

// Asks each manager in order and returns at the first block whose address matches, or at the first
// block at all when `address` is empty. Otherwise `failure` keeps the first manager's reason with
// its secrets replaced, and the status sums up every read: all silent gives Unanswered, else any
// fault gives Faulted, else Refused. For example, plctool timing out and amptool's call faulting
// gives Faulted, because a faulted call never counts as silent. With no managers the loop does not
// run, and the status is Unanswered with an empty failure.
ToolkitBackend::Identity ToolkitBackend::readIdentity(
    const QStringList &managers, const QString &interfaceName, const QString &address, const QStringList &secrets)
{
    Identity identity;
    bool heardNothing = true;
    bool faulted = false;
    for (const QString &manager : managers) {
        const ToolCall call = toolkitIdentityCall(manager, interfaceName, address);
        const ToolResult result = runToolkit(call, secrets);
        for (const IdentityBlock &block : identitiesOf(result)) {
            if (address.isEmpty() || block.mac.compare(address, Qt::CaseInsensitive) == 0) {
                identity.manager = manager;
                identity.block = block;
                return identity;
            }
        }
        if (identity.failure.isEmpty())
            identity.failure = replaceSecrets(identityReadFailure(call, result), secrets);
        heardNothing = heardNothing && heardNoAnswer(result);
        faulted = faulted || callFault(result) != CallFault::None;
    }
    identity.status = heardNothing ? AdapterReply::Status::Unanswered
        : faulted                  ? AdapterReply::Status::Faulted
                                   : AdapterReply::Status::Refused;
    return identity;
}

// Makes one attempt per entry of `pausesMs`, so an empty list makes none and returns false. A zero
// pause attempts at once without telling the window; the first positive pause tells it
// `waitingFor`, and the empty text clears it at the end only if it was told.
bool ToolkitBackend::retry(const QList<int> &pausesMs, const QString &waitingFor, const std::function<bool()> &attempt)
{
    bool done = false;
    bool told = false;
    for (const int pauseMs : pausesMs) {
        if (pauseMs > 0) {
            // The window says what it waits for from the first pause on, and paints meanwhile.
            if (!told) {
                tellWaiting(waitingFor);
                told = true;
            }
            pauseFor(pauseMs);
        }
        done = attempt();
        if (done)
            break;
    }
    if (told)
        tellWaiting(QString());
    return done;
}

ToolkitBackend::Identity ToolkitBackend::readIdentityUntil(const QStringList &managers, const QString &interfaceName,
    const QString &address, const QStringList &secrets, const Settled &settled, const QList<int> &pausesMs,
    const QString &waitingFor)
{
    Identity identity;
    // The identity returned is the last one read, settled or not, so the caller checks it again
    // when retry() gives up.
    retry(pausesMs, waitingFor, [&] {
        identity = readIdentity(managers, interfaceName, address, secrets);
        return settled(identity);
    });
    return identity;
}

QString ToolkitBackend::interfaceMissing(const HostInterface &linked)
{
    return linked.name.isEmpty() ? ToolkitTexts::tr("No interface of this PC has an adapter cabled to it.") : QString();
}

AdapterReply ToolkitBackend::reply(AdapterReply::Status status, const QString &words, const QString &verdict)
{
    AdapterReply result;
    result.status = status;
    // The words are trimmed as a whole, then split into their non-empty lines.
    QStringList said = words.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    switch (status) {
    case AdapterReply::Status::Refused:
    case AdapterReply::Status::Unanswered:
        // The toolkit's failure lines are the verdict already: said once, first.
        said.erase(std::remove_if(said.begin(), said.end(),
                       [&verdict](const QString &line) { return verdict.contains(line.simplified()); }),
            said.end());
        // With words "A\nB" and a verdict that contains B, the words become the verdict and then
        // A; an empty verdict removes no line and is not prepended.
        if (!verdict.isEmpty())
            said.prepend(verdict);
        break;
    case AdapterReply::Status::Faulted:
    case AdapterReply::Status::NotAsked:
        // A fault or a request not sent keeps the toolkit's words whole and puts the verdict in
        // `line` instead.
        result.line = verdict;
        break;
    // A confirmation has no verdict to show, whatever was passed.
    case AdapterReply::Status::Confirmed:
        break;
    }
    result.words = said.join(QLatin1Char('\n'));
    QStringList parts;
    if (!result.words.isEmpty())
        parts << result.words;
    if (!result.line.isEmpty())
        parts << result.line;
    // The report is the words and then the line, each left out when empty, so a NotAsked reply
    // without words reports its verdict alone.
    result.report = parts.join(QLatin1Char('\n'));
    return result;
}

ToolkitBackend::Step ToolkitBackend::confirmedCall(
    const ToolCall &call, const QString &confirmation, const QString &interfaceName, const QStringList &secrets)
{
    const ToolResult result = runToolkit(call, secrets);
    // The call's hidden arguments are scrubbed too, since a step's words and verdict may echo
    // them.
    const QStringList scrub = secrets + secretsOf(call);
    Step step;
    // Only the toolkit's own lines ("eth0 <MAC> Flash ...", "plctool: ..."), not its dumps of each chunk.
    step.words = scrubSecrets(toolkitWords(result.output, interfaceName), scrub).trimmed();
    // toolkitFailure() returns empty only when the output has no failure mark, the call did not
    // fault and the confirmation text is present.
    const QString failure = replaceSecrets(toolkitFailure(call, result, confirmation), scrub);
    if (failure.isEmpty()) {
        step.status = AdapterReply::Status::Confirmed;
    } else if (callFault(result) != CallFault::None) {
        step.status = AdapterReply::Status::Faulted;
        step.verdict = callFaultLine(call, result);
    } else {
        // Unanswered unless the output holds a MAC line or a failure mark other than the no-answer
        // one; either of those makes it Refused.
        step.status = heardNoAnswer(result) ? AdapterReply::Status::Unanswered : AdapterReply::Status::Refused;
        step.verdict = failure;
    }
    return step;
}

// --- Broadcom ---

AdapterValue ToolkitBackend::networkIdentification(const HostInterface &)
{
    // The value verbs for this chip maker give an empty value with this reason, and the request
    // verbs give a NotAsked reply with the reason in its line.
    return { QString(), broadcomNeedsItsTool() };
}

AdapterReply ToolkitBackend::writeImage(const HostInterface &, const Device &, const QString &, const QStringList &)
{
    // NotAsked puts the reason in the reply's line, and with no words it is the whole report.
    return reply(AdapterReply::Status::NotAsked, QString(), broadcomNeedsItsTool());
}

AdapterValue ToolkitBackend::deviceIdentification(const HostInterface &, const Device &)
{
    return { QString(), broadcomNeedsItsTool() };
}

AdapterReply ToolkitBackend::setUserIdentification(const HostInterface &, const Device &, const QString &)
{
    return reply(AdapterReply::Status::NotAsked, QString(), broadcomNeedsItsTool());
}

AdapterValue ToolkitBackend::priorityParameter(const HostInterface &, const Device &)
{
    return { QString(), broadcomNeedsItsTool() };
}

AdapterReply ToolkitBackend::writePriorityParameter(const HostInterface &, const Device &, const QString &)
{
    return reply(AdapterReply::Status::NotAsked, QString(), broadcomNeedsItsTool());
}

AdapterReply ToolkitBackend::newPairingKey(const HostInterface &, const Device &)
{
    return reply(AdapterReply::Status::NotAsked, QString(), broadcomNeedsItsTool());
}

AdapterReply ToolkitBackend::startPairing(const HostInterface &, const Device &)
{
    return reply(AdapterReply::Status::NotAsked, QString(), broadcomNeedsItsTool());
}

// The translated counterpart of the English log line in runToolkit(), with the programs' paths
// looked up each time it is called.
QString missingPrivilegeText()
{
    return ToolkitTexts::tr(missingPrivilege).arg(privilegedPrograms());
}
