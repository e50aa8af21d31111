#pragma once

#include "tools/ChildProcess.h"

#include <memory>

class GroupLeaderProcess;

// A child started through QProcess: where posix_spawn is not used.
class QProcessChild : public ChildProcess
{
public:
    explicit QProcessChild(OutputSink sink);
    ~QProcessChild() override;

    void start(const Launch &launch) override;
    State state() const override;
    int exitCode() const override;
    qint64 processId() const override;

    void readAvailable() override;
    bool waitForEnd(QDeadlineTimer until) override;
    void watchFromEventLoop() override { } // QProcess does it by itself
    void kill() override;

private:
    std::unique_ptr<GroupLeaderProcess> m_process;
};
