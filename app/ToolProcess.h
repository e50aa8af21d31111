#pragma once

#include "app/ToolCall.h"

#include <memory>

class QProcess;

// The path a call starts: a bare file name is a staged tool, anything else is used unchanged. Empty
// when the call names a staged tool but nothing could be staged.
QString resolveToolProgram(const QString &program);

// The log line of a call: Emitting "program" ("arg1", "arg2"), secrets left out.
QString emittingLine(const QString &programPath, const QStringList &arguments, const QList<int> &hiddenArguments);

// Tool output as text: UTF-8, cut at the first NUL byte.
QString decodeToolOutput(const QByteArray &bytes);

// One process object, through which every child of the program starts. It may run several calls in
// a row; a child still running when the object goes away is killed.
class ToolProcess
{
public:
    ToolProcess();
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // Logs the call and starts the child without waiting.
    void start(const ToolCall &call);
    // Waits up to the call's time-out and returns what the child printed so far.
    ToolResult finish();
    ToolResult run(const ToolCall &call);

    // Tests shorten every wait with this; the program never does.
    static void setTimeoutLimitForTests(int timeoutMs);

private:
    void killRunningChild();

    std::unique_ptr<QProcess> m_process;
    int m_timeoutMs = 0;
    bool m_skipped = false; // the call had no program to start
};

// One call, waited for.
ToolResult runTool(const ToolCall &call);

// Starts every call at once, then waits for each in order; results in the order of the calls.
QList<ToolResult> runToolsTogether(const QList<ToolCall> &calls);
