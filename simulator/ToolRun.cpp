/*
 * Runs one call of a simulated tool, either as its own process or inside the caller. takeFault
 * locks the state file, picks the first staged fault the call matches and uses up one count of it.
 * The command then locks and loads the network again, runs through dispatch and saves only when
 * the network changed. A fault can delay the call, skip the command, alter its output, hang, or
 * abort after printing. "plcsim" calls do not go through takeFault.
 */
#include "ToolRun.h"

#include "BroadcomTool.h"
#include "CallLog.h"
#include "ManagementTool.h"
#include "QcaInitTool.h"
#include "QcaTools.h"
#include "StateFile.h"
#include "WireFace.h"

#include <QFileInfo>

#include <QThread>
#include <cstdlib>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Names here with no branch in dispatch ("amprate", "amprule", "plcrule") reach runUsageOnly.
const QStringList toolNames = { "l2command", "ampinit", "amprate", "amprule", "hpavkey", "mac2pw", "modpib", "pcapdevs",
    "plcinit", "plcrate", "plcrule", "plcsim" };

// Flushed at once so the output is written before a hang fault sleeps or a crash fault calls
// std::abort, which does not flush stdio buffers.
void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// An out of "ok\n" with an afterNul of "x" prints the bytes 'o', 'k', '\n', 0, 'x'; standard error
// follows.
void print(const ToolOutcome &outcome)
{
    QByteArray out = outcome.out.toUtf8();
    if (!outcome.afterNul.isEmpty())
        out += '\0' + outcome.afterNul.toUtf8();
    write(stdout, out);
    write(stderr, outcome.err.toUtf8());
}

ToolOutcome dispatch(Network &network, const QString &tool, const QStringList &arguments)
{
    if (tool == QLatin1String("l2command"))
        return runL2Command(network, arguments);
    if (tool == QLatin1String("plcinit") || tool == QLatin1String("ampinit"))
        return runQcaInit(network, tool, arguments);
    if (tool == QLatin1String("plcrate"))
        return runPlcRate(network, arguments);
    if (tool == QLatin1String("pcapdevs"))
        return runPcapDevs(arguments);
    if (tool == QLatin1String("mac2pw"))
        return runMac2Pw(arguments);
    if (tool == QLatin1String("hpavkey"))
        return runHpavKey(arguments);
    if (tool == QLatin1String("modpib"))
        return runModPib(arguments);
    return runUsageOnly(tool);
}

// Reads the network and picks the first fault for this call; a counted fault is used up here. The
// refusal when the state file cannot be used.
std::optional<ToolOutcome> takeFault(
    StateFile &state, const QString &tool, const QStringList &arguments, std::optional<Fault> *fault)
{
    QString error;
    Network network;
    if (!state.lock(&error))
        return ToolOutcome::badInput(tool, error);
    // A failed load keeps ok false, so no fault matches and the refusal comes after unlocking.
    bool ok = state.load(&network, &error);
    for (Fault &candidate : network.faults) {
        if (ok && faultMatches(candidate, tool, arguments)) {
            *fault = candidate;
            // Only a positive count is used up and saved. *fault was copied before the decrement,
            // so a fault with 2 left reaches the caller with 2 and stays in the file with 1.
            if (candidate.remaining > 0) {
                --candidate.remaining;
                ok = state.save(network, &error);
            }
            break;
        }
    }
    // Unlocked before the command runs, so another run may change the network before
    // runAgainstNetwork locks again.
    state.unlock();
    if (!ok)
        return ToolOutcome::badInput(tool, error);
    return std::nullopt;
}

ToolOutcome runAgainstNetwork(StateFile &state, const QString &tool, const QStringList &arguments)
{
    QString error;
    Network network;
    if (!state.lock(&error) || !state.load(&network, &error))
        return ToolOutcome::badInput(tool, error);
    ToolOutcome outcome = dispatch(network, tool, arguments);
    // A failed save replaces the whole outcome, printed text included, with the refusal (exit code
    // 2).
    if (network.changed && !state.save(network, &error))
        outcome = ToolOutcome::badInput(tool, error);
    state.unlock();
    return outcome;
}

// The command unless the fault skips it, then the fault's changes to what it prints.
ToolOutcome answerWithFault(
    StateFile &state, const QString &tool, const QStringList &arguments, const std::optional<Fault> &fault)
{
    // A skipped command leaves an empty outcome with exit code 0 and never touches the state file.
    ToolOutcome outcome = fault && fault->skipCommand ? ToolOutcome() : runAgainstNetwork(state, tool, arguments);
    if (fault)
        applyFault(*fault, &outcome);
    return outcome;
}

// What a hanging tool prints before it stops answering.
ToolOutcome hangingOutput(const Fault &fault)
{
    ToolOutcome partial;
    applyFault(fault, &partial);
    return partial;
}

// Waits to be killed, but not forever: a caller that died without killing it (a crashed test) must not
// leave it behind.
void hangUntilAbandoned()
{
#ifdef Q_OS_UNIX
    // When the parent dies the process gets another parent, so a changed getppid() ends the wait
    // early.
    const pid_t parent = ::getppid();
#endif
    // At most 600 one-second sleeps, about ten minutes.
    for (int second = 0; second < 600; ++second) {
#ifdef Q_OS_UNIX
        if (::getppid() != parent)
            return;
#endif
        QThread::sleep(1);
    }
}

} // namespace

QString toolForProgramName(const QString &programPath)
{
    // "C:/bin/plcinit.EXE" gives "plcinit". Only the suffix ignores case, so "PLCINIT.exe" yields
    // an empty string.
    QString name = QFileInfo(programPath).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return toolNames.contains(name) ? name : QString();
}

int runSimulatedTool(const QString &tool, const QStringList &arguments)
{
    if (tool == QLatin1String("plcsim") && arguments.value(0) == QLatin1String("wire"))
        return runWire(arguments.mid(1));
    if (tool == QLatin1String("plcsim")) {
        const ToolOutcome outcome = runManagement(arguments);
        print(outcome);
        return outcome.exitCode;
    }

    // Every path ends the log with finish() except a hang, which records hang() instead.
    CallLog log(tool, arguments);
    StateFile state(StateFile::defaultPath());
    std::optional<Fault> fault;
    if (const std::optional<ToolOutcome> refusal = takeFault(state, tool, arguments, &fault)) {
        print(*refusal);
        log.finish();
        return refusal->exitCode;
    }
    if (fault && fault->delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));
    if (fault && fault->hang) {
        // What a stuck tool managed to print, then silence until the caller gives up on it.
        log.hang();
        print(hangingOutput(*fault));
        hangUntilAbandoned();
        return 1;
    }

    const ToolOutcome outcome = answerWithFault(state, tool, arguments, fault);
    print(outcome);
    log.finish();
    // The abort comes after the answer is printed and logged, so the caller gets the full output
    // and then an abnormal exit.
    if (fault && fault->crash)
        std::abort();
    return outcome.exitCode;
}

// No call log, delay, wait or abort here; a hang answers at once with the partial output.
ToolOutcome answerToolCall(const QString &tool, const QStringList &arguments)
{
    if (tool == QLatin1String("plcsim"))
        return runManagement(arguments);
    StateFile state(StateFile::defaultPath());
    std::optional<Fault> fault;
    if (const std::optional<ToolOutcome> refusal = takeFault(state, tool, arguments, &fault))
        return *refusal;
    return fault && fault->hang ? hangingOutput(*fault) : answerWithFault(state, tool, arguments, fault);
}
