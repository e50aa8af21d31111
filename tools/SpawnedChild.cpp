#include "tools/SpawnedChild.h"

#ifdef Q_OS_LINUX

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <vector>

extern char **environ;

namespace {

// Without a pidfd, a wait looks for the child's end this often.
constexpr int endPollIntervalMs = 10;

bool withoutPidfdForTests = false;

int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    if (withoutPidfdForTests)
        return -1;
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); // close-on-exec by itself
#else
    Q_UNUSED(pid)
    return -1;
#endif
}

int remainingMs(QDeadlineTimer until)
{
    if (until.isForever())
        return -1;
    // Rounded up, so that a wait never wakes just short of its end and spins.
    const qint64 ns = until.remainingTimeNSecs();
    return static_cast<int>(std::min<qint64>((ns + 999999) / 1000000, std::numeric_limits<int>::max()));
}

// The spawn's file actions and attributes, released whatever happens.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

SpawnedChild::SpawnedChild(OutputSink sink)
    : m_sink(std::move(sink))
{ }

void SpawnedChild::watchWithoutPidfdForTests(bool withoutPidfd)
{
    withoutPidfdForTests = withoutPidfd;
}

SpawnedChild::~SpawnedChild()
{
    if (m_state == State::Running) {
        kill();
        waitForEnd(QDeadlineTimer(killedChildWaitMs));
    }
    closeOutput();
    closePidfd();
}

void SpawnedChild::start(const Launch &launch)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], STDOUT_FILENO);
    if (launch.mergeErrorOutput)
        posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray workingDirectory = QFile::encodeName(launch.workingDirectory);
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.constData());

    // A group of its own, every signal at its default and none blocked, whatever the program does with
    // them (it blocks some while it starts).
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t everySignal;
    sigfillset(&everySignal);
    sigdelset(&everySignal, SIGKILL);
    sigdelset(&everySignal, SIGSTOP);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &everySignal);
    posix_spawnattr_setflags(
        &setup.attributes, static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));

    const QByteArray program = QFile::encodeName(launch.program);
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<size_t>(launch.arguments.size()));
    for (const QString &argument : launch.arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The file is run as it is named, never looked for along PATH. A file that cannot be run or a
    // working directory that cannot be entered is an error here, before the child counts as started.
    const int error
        = ::posix_spawn(&m_pid, program.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        m_pid = -1;
        return;
    }
    m_output = pipeEnds[0];
    ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
    m_pidfd = openPidfd(m_pid);
    m_state = State::Running;
}

void SpawnedChild::readOutput()
{
    char buffer[65536];
    while (m_output >= 0) {
        const ssize_t size = ::read(m_output, buffer, sizeof buffer);
        if (size > 0) {
            m_sink(buffer, size);
        } else if (size < 0 && errno == EINTR) {
            continue;
        } else {
            // The end of the output, or nothing more for now.
            if (size == 0 || errno != EAGAIN)
                closeOutput();
            return;
        }
    }
}

void SpawnedChild::reapIfEnded()
{
    if (m_state != State::Running)
        return;
    int status = 0;
    pid_t reaped;
    do
        reaped = ::waitpid(m_pid, &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    if (reaped == m_pid && WIFEXITED(status)) {
        m_state = State::Exited;
        m_exitCode = WEXITSTATUS(status);
    } else {
        // Killed by a signal, or reaped by someone else: it did not end by itself as far as we know.
        m_state = State::Crashed;
    }
    // All it wrote is in the pipe now. Whatever it left running may hold the pipe open: not waited for.
    readOutput();
    closeOutput();
    closePidfd();
    emit ended();
}

void SpawnedChild::readAvailable()
{
    readOutput();
    reapIfEnded();
}

bool SpawnedChild::waitForEnd(QDeadlineTimer until)
{
    readAvailable();
    while (m_state == State::Running && !until.hasExpired()) {
        pollfd watched[2];
        nfds_t count = 0;
        if (m_output >= 0)
            watched[count++] = { m_output, POLLIN, 0 };
        if (m_pidfd >= 0)
            watched[count++] = { m_pidfd, POLLIN, 0 };
        int timeout = remainingMs(until);
        if (m_pidfd < 0)
            timeout = timeout < 0 ? endPollIntervalMs : std::min(timeout, endPollIntervalMs);
        // Woken by output, by the end or by the time; each is looked at here.
        ::poll(watched, count, timeout);
        readAvailable();
    }
    return m_state != State::Running;
}

void SpawnedChild::watchFromEventLoop()
{
    if (m_state != State::Running)
        return;
    if (m_output >= 0 && !m_outputNotifier) {
        m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
        connect(m_outputNotifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    }
    if (m_pidfd >= 0 && !m_endNotifier) {
        m_endNotifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    } else if (m_pidfd < 0 && !m_endPoll) {
        m_endPoll = new QTimer(this);
        connect(m_endPoll, &QTimer::timeout, this, [this] { readAvailable(); });
        m_endPoll->start(endPollIntervalMs);
    }
}

void SpawnedChild::kill()
{
    if (m_state != State::Running)
        return;
    // The group's id is the child's, and the child is not reaped yet: the id cannot belong to another.
    if (::kill(-m_pid, SIGKILL) != 0)
        ::kill(m_pid, SIGKILL);
}

// A notifier may be the one whose signal is being handled: it is disabled now and deleted later.
void SpawnedChild::closeOutput()
{
    if (m_outputNotifier) {
        m_outputNotifier->setEnabled(false);
        m_outputNotifier->deleteLater();
        m_outputNotifier = nullptr;
    }
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
}

void SpawnedChild::closePidfd()
{
    if (m_endNotifier) {
        m_endNotifier->setEnabled(false);
        m_endNotifier->deleteLater();
        m_endNotifier = nullptr;
    }
    if (m_endPoll) {
        m_endPoll->stop();
        m_endPoll->deleteLater();
        m_endPoll = nullptr;
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
}

#endif
