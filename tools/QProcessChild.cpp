#include "tools/QProcessChild.h"

#include <QProcess>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace {

int remainingMs(QDeadlineTimer until)
{
    return until.isForever() ? -1 : static_cast<int>(std::max<qint64>(until.remainingTime(), 0));
}

} // namespace

// Leads a process group of its own from before it runs the tool, with every signal unblocked and none
// ignored, whatever the program does with them (it blocks some while it starts).
class GroupLeaderProcess : public QProcess
{
protected:
#ifdef Q_OS_UNIX
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction action = {};
            if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
                action.sa_handler = SIG_DFL;
                ::sigaction(signal, &action, nullptr);
            }
        }
    }
#endif
};

QProcessChild::QProcessChild(OutputSink sink)
    : m_process(std::make_unique<GroupLeaderProcess>())
{
    // Read as it comes, in waits and in the event loop alike, so that the pipe never fills.
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, [this, sink = std::move(sink)] {
        const QByteArray bytes = m_process->readAllStandardOutput();
        sink(bytes.constData(), bytes.size());
    });
    connect(m_process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &ChildProcess::ended);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this] {
        if (m_process->state() == QProcess::NotRunning)
            emit ended();
    });
}

QProcessChild::~QProcessChild()
{
    if (state() == State::Running) {
        kill();
        m_process->waitForFinished(killedChildWaitMs);
    }
}

void QProcessChild::start(const Launch &launch)
{
    m_process->setStandardInputFile(QProcess::nullDevice());
    if (launch.mergeErrorOutput) {
        m_process->setProcessChannelMode(QProcess::MergedChannels);
    } else {
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
    }
    m_process->setProgram(launch.program);
    m_process->setArguments(launch.arguments);
    m_process->setWorkingDirectory(launch.workingDirectory);
    m_process->start(QIODevice::ReadOnly);
    // Until the tool runs (or could not), which is at once: from here on the child is in its group.
    m_process->waitForStarted(-1);
}

ChildProcess::State QProcessChild::state() const
{
    if (m_process->error() == QProcess::FailedToStart)
        return State::NotStarted;
    if (m_process->state() != QProcess::NotRunning)
        return State::Running;
    return m_process->exitStatus() == QProcess::CrashExit ? State::Crashed : State::Exited;
}

int QProcessChild::exitCode() const
{
    return m_process->exitCode();
}

qint64 QProcessChild::processId() const
{
    return m_process->processId();
}

void QProcessChild::readAvailable()
{
    if (state() != State::Running)
        return;
    m_process->waitForReadyRead(0);
    // A child that ended unnoticed is reaped here.
    if (state() == State::Running)
        m_process->waitForFinished(0);
}

bool QProcessChild::waitForEnd(QDeadlineTimer until)
{
    if (state() == State::Running)
        m_process->waitForFinished(remainingMs(until));
    return state() != State::Running;
}

void QProcessChild::kill()
{
#ifdef Q_OS_UNIX
    // The group's id is the tool's, and the tool is not reaped yet: the id cannot belong to another.
    const auto group = static_cast<pid_t>(m_process->processId());
    if (group > 0 && ::kill(-group, SIGKILL) == 0)
        return;
#endif
    m_process->kill();
}
