#pragma once

#include "tools/ToolCall.h"

#include <memory>

// A call that was started and not yet collected. A call never collected is stopped when its handle
// goes away.
class StartedTool
{
public:
    virtual ~StartedTool() = default;
    // Waits up to the call's time-out and returns what it printed.
    virtual ToolResult finish() = 0;
};

// The seam every operation runs its tools through. The program runs real child processes; tests put
// a scripted runner in place to answer calls and record them.
class ToolRunner
{
public:
    virtual ~ToolRunner() = default;

    virtual ToolResult run(const ToolCall &call) = 0;
    // Starts a call and returns at once, so that the caller can go on (and run other calls) while it runs.
    virtual std::unique_ptr<StartedTool> start(const ToolCall &call) = 0;
    // Starts every call at once, then waits for each in order; results in the order of the calls.
    virtual QList<ToolResult> runTogether(const QList<ToolCall> &calls) = 0;
};

// Runs each call as a child process (see ToolProcess).
class ProcessToolRunner : public ToolRunner
{
public:
    ToolResult run(const ToolCall &call) override;
    std::unique_ptr<StartedTool> start(const ToolCall &call) override;
    QList<ToolResult> runTogether(const QList<ToolCall> &calls) override;
};

// The runner in use: the process runner unless a test has put another in place.
ToolRunner &toolRunner();
// nullptr puts the process runner back. The caller keeps ownership.
void setToolRunner(ToolRunner *runner);
