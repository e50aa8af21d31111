#pragma once

#include "tools/ChildProcess.h"

#ifdef Q_OS_LINUX

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// A child started with posix_spawn. Its end is watched through a pidfd where the kernel has them (5.3
// on), otherwise by looking every few milliseconds.
class SpawnedChild : public ChildProcess
{
public:
    explicit SpawnedChild(OutputSink sink);
    ~SpawnedChild() override;

    // Tests take the way of kernels without pidfds with this; the program never does.
    static void watchWithoutPidfdForTests(bool withoutPidfd);

    void start(const Launch &launch) override;
    State state() const override { return m_state; }
    int exitCode() const override { return m_exitCode; }
    qint64 processId() const override { return m_state == State::Running ? m_pid : 0; }

    void readAvailable() override;
    bool waitForEnd(QDeadlineTimer until) override;
    void watchFromEventLoop() override;
    void kill() override;

private:
    void readOutput();
    void reapIfEnded();
    void closeOutput();
    void closePidfd();

    OutputSink m_sink;
    State m_state = State::NotStarted;
    int m_exitCode = -1;
    pid_t m_pid = -1;
    int m_output = -1; // read end of the child's standard output, non-blocking
    int m_pidfd = -1;
    QSocketNotifier *m_outputNotifier = nullptr;
    QSocketNotifier *m_endNotifier = nullptr;
    QTimer *m_endPoll = nullptr;
};

#endif
