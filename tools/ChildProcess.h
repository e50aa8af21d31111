#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One started child, as the tool runner needs it: standard input at its end from the start, standard
// output read as it comes (standard error dropped, or merged into it), and on POSIX systems a process
// group of its own from before the tool runs, so that stopping it stops whatever the tool started too
// and a signal to the program's group (Ctrl+C in a terminal) does not reach it.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    struct Launch
    {
        QString program; // a path; no search along PATH
        QStringList arguments;
        QString workingDirectory; // empty: the program's own
        bool mergeErrorOutput = false;
    };

    enum class State { Running, NotStarted, Exited, Crashed };

    // Receives the child's standard output, piece by piece, as it is read.
    using OutputSink = std::function<void(const char *bytes, qint64 size)>;

    // Posix_spawn on Linux: starting a child costs the program next to nothing, where a fork would copy
    // its page tables and make it fault on every page it writes afterwards. QProcess elsewhere.
    static std::unique_ptr<ChildProcess> create(OutputSink sink);
    // Tests run the runner's own tests on QProcess too, so that the other platforms' kind stays right.
    static void useQProcessForTests(bool useQProcess);

    ~ChildProcess() override = default;

    // Starts the child; state() tells whether it could start.
    virtual void start(const Launch &launch) = 0;
    virtual State state() const = 0;
    // The code it exited with, once State::Exited.
    virtual int exitCode() const = 0;
    // 0 when it is not running.
    virtual qint64 processId() const = 0;

    // Hands what the child has printed meanwhile to the sink, without waiting.
    virtual void readAvailable() = 0;
    // Blocks until the child has ended (true) or `until` has passed (false), reading its output
    // meanwhile. An ended child is reaped, and what it printed is in the sink.
    virtual bool waitForEnd(QDeadlineTimer until) = 0;
    // From now on, the event loop reads the output and emits ended(); for waits that keep painting.
    virtual void watchFromEventLoop() = 0;
    // Kills the child's whole group (the child alone where there are no groups). It still has to be
    // waited for.
    virtual void kill() = 0;

    // A killed child is gone at once; this only bounds the wait for the system to say so.
    static constexpr int killedChildWaitMs = 5000;

signals:
    void ended();
};
