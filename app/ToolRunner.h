#pragma once

#include "app/ToolCall.h"

// The seam every operation runs its tools through. The program runs real child processes; tests put
// a scripted runner in place to answer calls and record them.
class ToolRunner
{
public:
    virtual ~ToolRunner() = default;

    virtual ToolResult run(const ToolCall &call) = 0;
    // Starts every call at once, then waits for each in order; results in the order of the calls.
    virtual QList<ToolResult> runTogether(const QList<ToolCall> &calls) = 0;
};

// Runs each call as a child process (see ToolProcess).
class ProcessToolRunner : public ToolRunner
{
public:
    ToolResult run(const ToolCall &call) override;
    QList<ToolResult> runTogether(const QList<ToolCall> &calls) override;
};

// The runner in use: the process runner unless a test has put another in place.
ToolRunner &toolRunner();
// nullptr puts the process runner back. The caller keeps ownership.
void setToolRunner(ToolRunner *runner);
