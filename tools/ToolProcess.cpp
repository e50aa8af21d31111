#include "tools/ToolProcess.h"

#include "base/LogBuffer.h"
#include "tools/SecretScrubber.h"
#include "tools/Staging.h"
#include "tools/ToolWait.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <deque>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

int timeoutLimit = -1;

int effectiveTimeout(int timeoutMs)
{
    return timeoutLimit < 0 ? timeoutMs : std::min(timeoutMs, timeoutLimit);
}

// While one call of a batch is waited for, the others are looked at this often: their output is taken
// and those past their deadline are killed.
constexpr int batchLookIntervalMs = 50;
// A killed child is gone at once; this only bounds the wait for the system to say so.
constexpr int stoppedChildWaitMs = 5000;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

#ifdef Q_OS_UNIX

// Lets the tools of a batch run only once every one of them is started: a tool that loads while the
// program is still starting the others slows those starts, and with them the batch.
class StartGate
{
public:
    StartGate()
    {
        if (::pipe(m_pipe) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
            return;
        }
        // The tools themselves never see it.
        for (const int end : m_pipe)
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    ~StartGate() { open(); }
    StartGate(const StartGate &) = delete;
    StartGate &operator=(const StartGate &) = delete;

    void open()
    {
        for (int &end : m_pipe) {
            if (end >= 0)
                ::close(end);
            end = -1;
        }
    }

    // In a child, before it runs its tool: returns when the gate opens (the last writer closes the pipe),
    // or at once when there is no gate.
    void waitInChild() const
    {
        if (m_pipe[0] < 0)
            return;
        ::close(m_pipe[1]);
        char byte;
        while (::read(m_pipe[0], &byte, 1) < 0 && errno == EINTR) { }
    }

private:
    int m_pipe[2] = { -1, -1 };
};

// Leads a process group of its own from before it runs the tool.
class GroupLeaderProcess : public QProcess
{
public:
    const StartGate *gate = nullptr;

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        if (gate)
            gate->waitInChild();
    }
};

#else

class StartGate
{
public:
    void open() { }
};

class GroupLeaderProcess : public QProcess
{
public:
    const StartGate *gate = nullptr;
};

#endif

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
}

bool ToolProcess::isRunning() const
{
    return m_process && !m_skipped && m_process->state() != QProcess::NotRunning;
}

// Kills the tool's whole group, so that nothing it started lives on.
void ToolProcess::kill()
{
    m_stopped = true;
#ifdef Q_OS_UNIX
    // The group's id is the tool's, and the tool is not reaped yet: the id cannot belong to another.
    const auto group = static_cast<pid_t>(m_process->processId());
    if (group <= 0 || ::kill(-group, SIGKILL) != 0)
        m_process->kill();
#else
    m_process->kill();
#endif
}

void ToolProcess::stop()
{
    kill();
    m_process->waitForFinished(stoppedChildWaitMs);
}

void ToolProcess::keepOutput()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    const qint64 kept = std::min(static_cast<qint64>(bytes.size()), std::max(toolOutputLimit - m_output.size(), 0LL));
    m_output.append(bytes.constData(), static_cast<int>(kept));
    m_droppedBytes += bytes.size() - kept;
}

void ToolProcess::start(const ToolCall &call, const StartGate *gate)
{
    if (isRunning())
        stop();
    m_call = call;
    m_output.clear();
    m_droppedBytes = 0;
    m_stopped = false;
    const QString program = resolveToolProgram(call.program);
    m_skipped = program.isEmpty();
    if (m_skipped) {
        qDebug().noquote() << QStringLiteral("Not starting %1: the tools are not staged").arg(call.program);
        return;
    }
    if (!m_process) {
        m_process = std::make_unique<GroupLeaderProcess>();
        // Tools never take input: a tool that reads standard input sees its end at once.
        m_process->setStandardInputFile(QProcess::nullDevice());
        // Read as it comes, in waits and in the event loop alike, so that the pipe never fills.
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { keepOutput(); });
    }
    if (call.readsErrorOutput) {
        m_process->setStandardErrorFile(QString());
        m_process->setProcessChannelMode(QProcess::MergedChannels);
    } else {
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
    }
    m_process->setProgram(program);
    m_process->setArguments(call.arguments);
    m_process->setWorkingDirectory(call.workingDirectory);
    m_process->gate = gate;

    qDebug().noquote() << emittingLine(program, call.arguments, call.hiddenArguments, secretsOf(call));
    // Everything logged up to here is on its way before the tool can do anything.
    flushLog();
    startClock();
    m_process->start(QIODevice::ReadOnly);
    m_process->gate = nullptr; // only the child, forked by now, waits at it
#ifdef Q_OS_UNIX
    // Also from this side, so that the group exists before anyone may signal it; refused harmlessly
    // once the child runs the tool.
    if (m_process->processId() > 0)
        ::setpgid(static_cast<pid_t>(m_process->processId()), static_cast<pid_t>(m_process->processId()));
#endif
}

void ToolProcess::startClock()
{
    m_deadline = QDeadlineTimer(effectiveTimeout(m_call.timeoutMs), Qt::PreciseTimer);
}

void ToolProcess::waitUntil(QDeadlineTimer until)
{
    if (isRunning())
        waitForTool(*m_process, std::min(until, m_deadline));
}

void ToolProcess::keepUp()
{
    if (!isRunning())
        return;
    m_process->waitForReadyRead(0);
    // A child that ended unnoticed is only reaped here, not stopped.
    if (isRunning() && m_deadline.hasExpired() && !m_stopped && !m_process->waitForFinished(0))
        kill();
}

ToolResult ToolProcess::finish()
{
    ToolResult result;
    if (!m_process || m_skipped)
        return result;
    // A time-out and a normal end both answer with what was printed so far; the status tells them apart.
    waitUntil(m_deadline);
    // Collected after its deadline (behind a slower call), a child may have ended in time without the
    // runner noticing yet: it ended by itself, and is not reported as stopped.
    if (isRunning() && !m_process->waitForFinished(0))
        stop();
    result.output = decodeToolOutput(m_output);
    result.droppedBytes = m_droppedBytes;
    m_output = QByteArray();
    if (m_stopped)
        result.status = ToolStatus::TimedOut;
    else if (m_process->error() == QProcess::FailedToStart)
        result.status = ToolStatus::NotStarted;
    else if (m_process->exitStatus() == QProcess::CrashExit)
        result.status = ToolStatus::Crashed;
    else {
        result.status = ToolStatus::Finished;
        result.exitCode = m_process->exitCode();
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
    {
        StartGate gate;
        for (int i = 0; i < calls.size(); ++i)
            processes[static_cast<size_t>(i)].start(calls.at(i), &gate);
        gate.open();
        // Every tool of the batch starts now.
        for (ToolProcess &process : processes)
            process.startClock();
    }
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
        results << current->finish();
    }
    return results;
}
