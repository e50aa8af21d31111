/*
 * Runs tools as child processes through one reusable QProcess per ToolProcess. start() resolves,
 * logs and launches a call, finish() waits and sorts out how it ended, and run() does both. A call
 * with no staged program is skipped and comes back NotStarted.
 */
#include "app/ToolProcess.h"

#include "app/Staging.h"
#include "app/ToolWait.h"

#include <QDebug>
#include <QProcess>

#include <algorithm>
#include <deque>

namespace {

// Negative means no cap; otherwise each call's time-out is cut down to it, so a limit of 100 turns
// a 30000 ms wait into 100 ms.
int timeoutLimit = -1;

int effectiveTimeout(int timeoutMs)
{
    return timeoutLimit < 0 ? timeoutMs : std::min(timeoutMs, timeoutLimit);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString resolveToolProgram(const QString &program)
{
    // Any path separator marks an explicit path, such as "./unzip.exe", which is kept as given. A
    // bare name such as "plcinit.exe" becomes the staged copy, or the empty text when nothing was
    // staged.
    if (program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\')))
        return program;
    return stagedToolPath(program);
}

QString emittingLine(const QString &programPath, const QStringList &arguments, const QList<int> &hiddenArguments)
{
    QStringList shown;
    // Hidden positions are indices into arguments: with ("-p", "secret") and hidden {1}, the line
    // shows only "-p".
    for (int i = 0; i < arguments.size(); ++i) {
        if (!hiddenArguments.contains(i))
            shown << quoted(arguments.at(i));
    }
    return QStringLiteral("Emitting ") + quoted(programPath) + QStringLiteral(" (") + shown.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QString decodeToolOutput(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

ToolProcess::ToolProcess() = default;

ToolProcess::~ToolProcess()
{
    killRunningChild();
}

// A child still running after its time-out is not waited for any longer.
void ToolProcess::killRunningChild()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

void ToolProcess::start(const ToolCall &call)
{
    killRunningChild();
    const QString program = resolveToolProgram(call.program);
    m_skipped = program.isEmpty();
    if (m_skipped) {
        qDebug().noquote() << QStringLiteral("Not starting %1: the tools are not staged").arg(call.program);
        return;
    }
    if (!m_process) {
        m_process = std::make_unique<QProcess>();
        // Tools never take input: a tool that reads standard input sees its end at once.
        m_process->setStandardInputFile(QProcess::nullDevice());
    }
    if (call.readsErrorOutput) {
        // An earlier call on this object may have sent standard error to the null device; that
        // redirect is cleared before the channels are merged.
        m_process->setStandardErrorFile(QString());
        m_process->setProcessChannelMode(QProcess::MergedChannels);
    } else {
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
    }
    m_process->setProgram(program);
    m_process->setArguments(call.arguments);
    m_process->setWorkingDirectory(call.workingDirectory);
    m_timeoutMs = effectiveTimeout(call.timeoutMs);

    qDebug().noquote() << emittingLine(program, call.arguments, call.hiddenArguments);
    m_process->start(QIODevice::ReadOnly);
}

ToolResult ToolProcess::finish()
{
    ToolResult result;
    if (!m_process || m_skipped)
        return result;
    // A time-out and a normal end both answer with what was printed so far; the status tells them apart.
    waitForTool(*m_process, m_timeoutMs);
    result.output = decodeToolOutput(m_process->readAllStandardOutput());
    // A child still running at the time-out is TimedOut and stays alive until the next start() or
    // the destructor kills it. A failed start is reported as NotStarted before the exit status is
    // looked at.
    if (m_process->state() != QProcess::NotRunning)
        result.status = ToolStatus::TimedOut;
    else if (m_process->error() == QProcess::FailedToStart)
        result.status = ToolStatus::NotStarted;
    else if (m_process->exitStatus() == QProcess::CrashExit)
        result.status = ToolStatus::Crashed;
    else {
        result.status = ToolStatus::Finished;
        result.exitCode = m_process->exitCode();
    }
    return result;
}

ToolResult ToolProcess::run(const ToolCall &call)
{
    start(call);
    return finish();
}

void ToolProcess::setTimeoutLimitForTests(int timeoutMs)
{
    timeoutLimit = timeoutMs;
}

ToolResult runTool(const ToolCall &call)
{
    ToolProcess process;
    return process.run(call);
}

QList<ToolResult> runToolsTogether(const QList<ToolCall> &calls)
{
    // ToolProcess can be neither copied nor moved, so the deque builds each object in place.
    std::deque<ToolProcess> processes(static_cast<size_t>(calls.size()));
    for (int i = 0; i < calls.size(); ++i)
        processes[static_cast<size_t>(i)].start(calls.at(i));
    QList<ToolResult> results;
    // Each finish() waits for its own child in call order while the later children keep running;
    // when the deque goes away, any child still running is killed.
    for (ToolProcess &process : processes)
        results << process.finish();
    return results;
}
