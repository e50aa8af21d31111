#include "tools/ToolProcess.h"

#include "base/LogBuffer.h"
#include "tools/ChildProcess.h"
#include "tools/SecretScrubber.h"
#include "tools/Staging.h"
#include "tools/ToolWait.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <deque>

namespace {

int timeoutLimit = -1;

int effectiveTimeout(int timeoutMs)
{
    return timeoutLimit < 0 ? timeoutMs : std::min(timeoutMs, timeoutLimit);
}

// While one call of a batch is waited for, the others are looked at this often: their output is taken
// and those past their deadline are killed.
constexpr int batchLookIntervalMs = 50;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString resolveToolProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\')))
        return program;
    return stagedToolPath(program);
}

QString emittingLine(const QString &programPath, const QStringList &arguments, const QList<int> &hiddenArguments,
    const QStringList &secrets)
{
    QStringList shown;
    for (int i = 0; i < arguments.size(); ++i) {
        if (!hiddenArguments.contains(i))
            shown << quoted(replaceSecrets(arguments.at(i), secrets));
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
    if (isRunning())
        stop();
    // A child that outlived even the kill hands its last output to the sink as it goes: before the
    // buffer does.
    m_child.reset();
}

bool ToolProcess::isRunning() const
{
    return m_child && m_child->state() == ChildProcess::State::Running;
}

// Kills the tool's whole group, so that nothing it started lives on.
void ToolProcess::kill()
{
    m_stopped = true;
    m_child->kill();
}

void ToolProcess::stop()
{
    kill();
    m_child->waitForEnd(QDeadlineTimer(ChildProcess::killedChildWaitMs));
}

void ToolProcess::keepOutput(const char *bytes, qint64 size)
{
    const qint64 kept = std::min(size, std::max(toolOutputLimit - m_output.size(), 0LL));
    m_output.append(bytes, static_cast<int>(kept));
    m_droppedBytes += size - kept;
}

void ToolProcess::start(const ToolCall &call)
{
    if (isRunning())
        stop();
    m_child.reset();
    m_call = call;
    m_output.clear();
    m_droppedBytes = 0;
    m_stopped = false;
    const QString program = resolveToolProgram(call.program);
    if (program.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Not starting %1: the tools are not staged").arg(call.program);
        return;
    }
    ChildProcess::Launch launch;
    // A relative path means the program's current folder on every platform, not the child's.
    launch.program = QFileInfo(program).absoluteFilePath();
    launch.arguments = call.arguments;
    launch.workingDirectory = call.workingDirectory;
    launch.mergeErrorOutput = call.readsErrorOutput;

    qDebug().noquote() << emittingLine(program, call.arguments, call.hiddenArguments, secretsOf(call));
    // Everything logged up to here is on its way before the tool can do anything.
    flushLog();
    m_deadline = QDeadlineTimer(effectiveTimeout(m_call.timeoutMs), Qt::PreciseTimer);
    m_child = ChildProcess::create([this](const char *bytes, qint64 size) { keepOutput(bytes, size); });
    m_child->start(launch);
}

void ToolProcess::waitUntil(QDeadlineTimer until)
{
    if (isRunning())
        waitForTool(*m_child, std::min(until, m_deadline));
}

void ToolProcess::keepUp()
{
    if (!isRunning())
        return;
    // A child that ended unnoticed is only reaped here, not stopped.
    m_child->readAvailable();
    if (isRunning() && m_deadline.hasExpired() && !m_stopped)
        kill();
}

ToolResult ToolProcess::finish()
{
    ToolResult result;
    if (!m_child)
        return result;
    // A time-out and a normal end both answer with what was printed so far; the status tells them apart.
    waitUntil(m_deadline);
    // Collected after its deadline (behind a slower call), a child may have ended in time without the
    // runner noticing yet: it ended by itself, and is not reported as stopped.
    if (isRunning() && !m_child->waitForEnd(QDeadlineTimer(0)))
        stop();
    result.output = decodeToolOutput(m_output);
    result.droppedBytes = m_droppedBytes;
    m_output = QByteArray();
    if (m_stopped) {
        result.status = ToolStatus::TimedOut;
    } else {
        switch (m_child->state()) {
        case ChildProcess::State::NotStarted:
            result.status = ToolStatus::NotStarted;
            break;
        case ChildProcess::State::Crashed:
        case ChildProcess::State::Running: // not stopped, not ended: cannot be, but never a success
            result.status = ToolStatus::Crashed;
            break;
        case ChildProcess::State::Exited:
            result.status = ToolStatus::Finished;
            result.exitCode = m_child->exitCode();
            break;
        }
    }
    logToolOutcome(m_call, result);
    return result;
}

// What the tool printed goes to the log only through the scrubber; a secret printed alone not at all.
void logToolOutcome(const ToolCall &call, const ToolResult &result)
{
    const QString name = QFileInfo(call.program).fileName();
    if (!printsSecret(call)) {
        QString shown = shownOutput(call, result);
        while (shown.endsWith(QLatin1Char('\n')) || shown.endsWith(QLatin1Char('\r')))
            shown.chop(1);
        if (!shown.isEmpty())
            qDebug().noquote() << shown;
    }
    if (result.droppedBytes > 0) {
        qDebug().noquote() << QStringLiteral("%1 printed %2 bytes more than the %3 bytes kept; they were dropped")
                                  .arg(name)
                                  .arg(result.droppedBytes)
                                  .arg(toolOutputLimit);
    }
    if (result.status == ToolStatus::TimedOut)
        qDebug().noquote() << QStringLiteral("%1 did not end within %2 ms and was stopped")
                                  .arg(name)
                                  .arg(effectiveTimeout(call.timeoutMs));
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
    std::deque<ToolProcess> processes(static_cast<size_t>(calls.size()));
    for (int i = 0; i < calls.size(); ++i)
        processes[static_cast<size_t>(i)].start(calls.at(i));
    QList<ToolResult> results;
    for (auto current = processes.begin(); current != processes.end(); ++current) {
        const auto later = std::next(current);
        while (current->isRunning() && !current->deadline().hasExpired()) {
            // Wake for the next deadline of a later call too, and look at the others now and then.
            QDeadlineTimer until = current->deadline();
            for (auto other = later; other != processes.end(); ++other) {
                // A call past its deadline is stopped already: waking for it again would spin.
                if (other->isRunning() && !other->deadline().hasExpired())
                    until
                        = std::min({ until, other->deadline(), QDeadlineTimer(batchLookIntervalMs, Qt::PreciseTimer) });
            }
            current->waitUntil(until);
            for (auto other = later; other != processes.end(); ++other)
                other->keepUp();
        }
        // Every later call past its deadline is killed before this one is waited for: hung tools die
        // at the same time rather than one after another.
        for (auto other = later; other != processes.end(); ++other)
            other->keepUp();
        results << current->finish();
    }
    return results;
}
