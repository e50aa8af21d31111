/*
 * Builds the ToolCall for each toolkit program, and judges and parses what the programs print.
 * Calls to the managers, plcstat and plcrate pass through managerCall(), which puts "-e -i
 * <interface>" before their arguments and reads standard error; mac2pw, hpavkey and modpib are
 * built with toolCall() directly. On the reading side, toolkitFailure() looks first for failure
 * marks, then for a fault, then for the confirmation text, and identityReadFailure() and
 * heardNoAnswer() rest on the same marks. The remaining functions read output line by line into
 * stations, rates and the toolkit's own words, and put keys into the forms they are compared in.
 */
#include "toolkit/ToolkitCalls.h"

#include "tools/CallFault.h"
#include "tools/TimeOuts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What the toolkit says when no answer came within its wait.
const QString noAnswerMark = QStringLiteral("Read timeout or network error");

// A refusal names its code's meaning ("DAK Mismatch (0x53): Device refused request"), not always "Failure".
const QStringList failureMarks = { noAnswerMark, QStringLiteral("Send timeout or network error"),
    QStringLiteral("Failure ("), QStringLiteral("Device refused request"), QStringLiteral("Operation not permitted"),
    QStringLiteral("No such device"), QStringLiteral("can't"), QStringLiteral("Permission denied") };

// Hidden indices count the whole argument list, including the three leading arguments, so the
// first argument passed here sits at index 3.
ToolCall managerCall(const QString &manager, const QString &interfaceName, const QStringList &arguments,
    int timeoutMs = TimeOut::adapterRequestMs, const QList<int> &hidden = {})
{
    ToolCall call = toolCall(manager,
        QStringList { QStringLiteral("-e"), QStringLiteral("-i"), interfaceName } + arguments, timeoutMs, hidden);
    // A refused raw socket is reported before "-e" takes effect, on standard error.
    call.readsErrorOutput = true;
    return call;
}

// A substring test against every mark, so a line is a failure wherever a mark appears in it;
// "can't" matches inside any longer sentence.
bool isFailureLine(const QString &line)
{
    for (const QString &mark : failureMarks) {
        if (line.contains(mark))
            return true;
    }
    return false;
}

} // namespace

// Substrings that the output must contain for toolkitFailure() to count a request as confirmed.
const QString keySetConfirmation = QStringLiteral("Setting ...");
const QString factoryResetConfirmation = QStringLiteral("Restoring ...");
const QString resetConfirmation = QStringLiteral("Resetting ...");
// Any family but the amp one, an empty one included, is served by plctool.
QString toolkitManagerOf(const QString &chipFamily)
{
    return chipFamily == chipFamilyQcaAmp ? ToolkitProgram::amptool : ToolkitProgram::plctool;
}

ToolCall toolkitIdentityCall(const QString &manager, const QString &interfaceName, const QString &address)
{
    QStringList arguments { QStringLiteral("-I") };
    // Without an address, "-I" asks the adapter cabled to the interface; with one, it asks that
    // station.
    if (!address.isEmpty())
        arguments << address;
    return managerCall(manager, interfaceName, arguments);
}

ToolCall toolkitIdentityOfAllCall(const QString &manager, const QString &interfaceName)
{
    // "all" in the address's place asks every station at once.
    return managerCall(manager, interfaceName, { QStringLiteral("-I"), QStringLiteral("all") });
}

ToolCall toolkitTopologyCall(const QString &interfaceName)
{
    return managerCall(ToolkitProgram::plcstat, interfaceName, { QStringLiteral("-t") });
}

ToolCall toolkitRatesCall(const QString &interfaceName)
{
    // Takes no arguments beyond the interface.
    return managerCall(ToolkitProgram::plcrate, interfaceName, {});
}

ToolCall toolkitDevicePasswordCall(const QString &deviceHex)
{
    // Without "-m" Debian's mac2pw draws a random password instead of the adapter's.
    ToolCall call = toolCall(
        ToolkitProgram::mac2pw, { QStringLiteral("-m"), QStringLiteral("-q"), deviceHex }, TimeOut::localStepMs);
    call.readsErrorOutput = true; // its complaints say why there is no password
    return call;
}

// Index 2 hides the password, which follows the option and "--"; the timeout is the caller's.
ToolCall toolkitKeyDerivationCall(const QString &option, const QString &password, int timeoutMs)
{
    // "--": a typed password that begins with "-" is a password, not options.
    ToolCall call = toolCall(ToolkitProgram::hpavkey, { option, QStringLiteral("--"), password }, timeoutMs, { 2 });
    call.readsErrorOutput = true;
    return call;
}

// Indices 6 and 8 hide the key after "-K" and the one after "-D", counted after managerCall()'s
// three leading arguments; the address at index 4 stays shown.
ToolCall toolkitRemoteKeyCall(const QString &manager, const QString &interfaceName, const QString &address,
    const QString &nmk, const QString &dak)
{
    return managerCall(manager, interfaceName,
        { QStringLiteral("-J"), address, QStringLiteral("-K"), nmk, QStringLiteral("-D"), dak },
        TimeOut::adapterRequestMs, { 6, 8 });
}

// Index 5 hides the key, as in "-e -i <interface> -M -K <key>".
ToolCall toolkitLocalKeyCall(const QString &manager, const QString &interfaceName, const QString &nmk)
{
    return managerCall(
        manager, interfaceName, { QStringLiteral("-M"), QStringLiteral("-K"), nmk }, TimeOut::adapterRequestMs, { 5 });
}

ToolCall toolkitFactoryResetCall(
    const QString &manager, const QString &interfaceName, const QString &address, int timeoutMs)
{
    // Neither argument is hidden, and the timeout is the caller's.
    return managerCall(manager, interfaceName, { QStringLiteral("-T"), address }, timeoutMs);
}

QList<ToolkitStep> toolkitFlashSteps(const QString &manager, const QString &interfaceName, const QString &nvmPath,
    const QString &pibPath, const QString &address, int timeoutMs)
{
    // Each step pairs a call with the text its output must contain to be confirmed.
    const QStringList images = { QStringLiteral("-N"), nvmPath, QStringLiteral("-P"), pibPath };
    QList<ToolkitStep> steps;
    // amptool, matched by its literal name, writes the images in one step and flashes in a second,
    // so with the reset it takes three steps; plctool writes and flashes in one step with "-FF"
    // and takes two.
    if (manager == QLatin1String("amptool")) {
        steps << ToolkitStep { managerCall(manager, interfaceName, images + QStringList { address }, timeoutMs),
            QStringLiteral(" to scratch") };
        steps << ToolkitStep { managerCall(manager, interfaceName, { QStringLiteral("-F"), address }, timeoutMs),
            QStringLiteral("Flash device") };
    } else {
        steps << ToolkitStep { managerCall(manager, interfaceName,
                                   images + QStringList { QStringLiteral("-FF"), address }, timeoutMs),
            QStringLiteral("Close Session") };
    }
    // Every list of steps ends with a reset of the adapter, confirmed by resetConfirmation.
    steps << ToolkitStep { toolkitResetCall(manager, interfaceName, address), resetConfirmation };
    return steps;
}

ToolCall toolkitResetCall(const QString &manager, const QString &interfaceName, const QString &address)
{
    // Nothing is hidden, and the timeout is managerCall()'s default, adapterRequestMs.
    return managerCall(manager, interfaceName, { QStringLiteral("-R"), address });
}

ToolCall toolkitParameterCall(const QString &option, const QString &value, const QString &pibPath, int timeoutMs)
{
    // The address is not secret; the keys are.
    const QList<int> hidden = option == QLatin1String("-M") ? QList<int>() : QList<int> { 1 };
    ToolCall call = toolCall(ToolkitProgram::modpib, { option, value, pibPath }, timeoutMs, hidden);
    // Its complaints ("can't open ...: Permission denied") say why the parameters were not written.
    call.readsErrorOutput = true;
    return call;
}

// Failure marks come first: every matching line, simplified and joined by "; ". Only without them
// does a fault give its line, and only a run with no fault that lacks `confirmation` gives the
// "did not confirm" text; empty means confirmed. For example, a faulted run that printed "Read
// timeout or network error" returns that line, not the fault's.
QString toolkitFailure(const ToolCall &call, const ToolResult &result, const QString &confirmation)
{
    QStringList failures;
    for (const QString &line : result.output.split(QLatin1Char('\n'))) {
        if (isFailureLine(line))
            failures << line.simplified();
    }
    if (!failures.isEmpty())
        return failures.join(QLatin1String("; "));
    const CallFault fault = callFault(result);
    if (fault != CallFault::None)
        return callFaultLine(call, result);
    if (!result.output.contains(confirmation))
        return QCoreApplication::translate("Toolkit", "%1 did not confirm the request.").arg(call.program);
    return QString();
}

QString identityReadFailure(const ToolCall &call, const ToolResult &result)
{
    // An empty toolkitFailure() here means a "MAC " line was printed, so the reason given is that
    // no identity came out of it.
    const QString failure = toolkitFailure(call, result, QStringLiteral("MAC "));
    return failure.isEmpty() ? QCoreApplication::translate("Toolkit", "%1 printed no identity.").arg(call.program)
                             : failure;
}

bool heardNoAnswer(const ToolResult &result)
{
    // A faulted call counts as heard, so callers report it as a fault and not as a silence.
    if (callFault(result) != CallFault::None)
        return false;
    for (const QString &line : result.output.split(QLatin1Char('\n'))) {
        // A MAC line, or any failure mark other than the no-answer one (a send timeout, a refusal,
        // "can't"), means the call did not end in plain silence; empty output counts as silence.
        if (line.trimmed().startsWith(QLatin1String("MAC ")) || (isFailureLine(line) && !line.contains(noAnswerMark)))
            return false;
    }
    return true;
}

QString wholeLines(const ToolResult &result)
{
    const CallFault fault = callFault(result);
    // Only an unfinished or cut run is trimmed; any other output is returned whole, faulted or
    // not.
    if (fault != CallFault::Unfinished && fault != CallFault::Cut)
        return result.output;
    // Keeps everything up to and including the last line break: "a\nb" becomes "a\n", and output
    // with no line break becomes empty, since lastIndexOf() gives -1.
    return result.output.left(result.output.lastIndexOf(QLatin1Char('\n')) + 1);
}

QString toolkitWords(const QString &output, const QString &interfaceName)
{
    static const QStringList programs = { QStringLiteral("plctool:"), QStringLiteral("amptool:"),
        QStringLiteral("plcstat:"), QStringLiteral("plcrate:") };
    QString words;
    // A line is kept when it starts with the interface's name and a space, or with a program's
    // name and a colon; an empty interface name turns the first test off. Privilege complaints are
    // kept however they start.
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const bool own = (!interfaceName.isEmpty() && line.startsWith(interfaceName + QLatin1Char(' ')))
            || std::any_of(programs.cbegin(), programs.cend(),
                [&line](const QString &program) { return line.startsWith(program); });
        if (own || line.contains(QLatin1String("Operation not permitted")))
            words += line + QLatin1Char('\n');
    }
    return words;
}

bool lacksRawSocketPrivilege(const QString &output)
{
    // A substring test on the whole output, the same text that toolkitWords() keeps.
    return output.contains(QLatin1String("Operation not permitted"));
}

QStringList remoteStations(const QString &topologyOutput)
{
    // Exactly six colon-separated pairs of hex digits, anchored at both ends.
    static const QRegularExpression address(QStringLiteral("\\A([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}\\z"));
    QStringList stations;
    for (const QString &line : topologyOutput.split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // A station line has at least four words after simplification, the first "REM" and the
        // fourth an address; the address is kept as printed, case included.
        if (fields.size() >= 4 && fields.at(0) == QLatin1String("REM") && address.match(fields.at(3)).hasMatch())
            stations << fields.at(3);
    }
    return stations;
}

void applyToolkitRates(DeviceList &devices, const QString &ratesOutput)
{
    for (const QString &line : ratesOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        bool isNumber = false;
        // The fifth word must be a whole decimal number of at least 0; shorter lines and other
        // text are skipped.
        const int rate = fields.size() >= 5 ? fields.at(4).toInt(&isNumber, 10) : 0;
        if (!isNumber || rate < 0)
            continue;
        for (Device &device : devices) {
            // The second and third words are lower-cased, but the device's address is compared as
            // it stands, case included.
            if (device.address != fields.at(1).toLower() && device.address != fields.at(2).toLower())
                continue;
            // When several lines name one device, the highest rate stays: 80 then 120 leaves
            // "120", and 120 then 80 leaves it too.
            if (device.rate.isEmpty() || rate > linkRateValue(device.rate))
                device.rate = QString::number(rate);
        }
    }
}

QString colonKey(const QString &bareKey)
{
    // Exactly 32 hex digits after trimming, and nothing else.
    static const QRegularExpression hexKey(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const QString key = bareKey.trimmed();
    if (!hexKey.match(key).hasMatch())
        return QString();
    QStringList pairs;
    // 32 digits make 16 upper-case pairs, 47 characters with the colons.
    for (int i = 0; i < key.size(); i += 2)
        pairs << key.mid(i, 2).toUpper();
    return pairs.join(QLatin1Char(':'));
}

QStringList keyForms(const QString &key)
{
    // Colons are removed before the colon form is made, so any grouping of the same digits yields
    // the same colon form.
    const QString bare = QString(key).remove(QLatin1Char(':'));
    // For a lower-case colon key all three forms differ. For an upper-case one the colon form
    // repeats the key and is dropped, leaving two. A key that is not 32 hex digits gives an empty
    // colon form and keeps only itself and its colon-free form, or one form if it had no colons.
    QStringList forms { key, bare, colonKey(bare) };
    forms.removeAll(QString());
    forms.removeDuplicates();
    return forms;
}
