#pragma once

#include "tools/ToolCall.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <memory>

class ChildProcess;

// The path a call starts: a bare file name is a staged tool, anything else is used unchanged. Empty
// when the call names a staged tool but nothing could be staged.
QString resolveToolProgram(const QString &program);

// The log line of a call: Emitting "program" ("arg1", "arg2"), hidden arguments left out and `secrets`
// scrubbed from the others.
QString emittingLine(const QString &programPath, const QStringList &arguments, const QList<int> &hiddenArguments,
    const QStringList &secrets = {});

// Tool output as text: UTF-8, cut at the first NUL byte.
QString decodeToolOutput(const QByteArray &bytes);

// What the log says of a call once it is over: its output, scrubbed (nothing of a tool that prints
// a secret), how much output was dropped, and whether the call was stopped at its time-out. Every
// runner writes it after the call's Emitting line.
void logToolOutcome(const ToolCall &call, const ToolResult &result);

// The most of its standard output that a call keeps; the rest is read and dropped, so that the tool
// never waits on a full pipe. Nothing the program reads comes near it.
constexpr qint64 toolOutputLimit = 4 * 1024 * 1024;

// One process object, through which every child of the program starts. It may run several calls in
// a row. Each tool runs in a process group of its own (see ChildProcess): stopping a call stops
// whatever the tool started too. A child still running when the object goes away is stopped.
class ToolProcess
{
public:
    ToolProcess();
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // Logs the call and starts the child without waiting; the call's time-out counts from here.
    void start(const ToolCall &call);
    // Waits until the child ends or the call's deadline passes, stops it if it is still running, logs
    // its output (scrubbed) and returns what it printed.
    ToolResult finish();
    ToolResult run(const ToolCall &call);

    // For waiting on several calls at once.
    bool isRunning() const;
    QDeadlineTimer deadline() const { return m_deadline; }
    // Waits until the child ends or `until` passes, whichever comes first; never past the deadline.
    void waitUntil(QDeadlineTimer until);
    // Takes what the child has printed meanwhile without waiting, and kills it once past its deadline
    // (finish() then only has to collect it).
    void keepUp();

    // Tests shorten every wait with this; the program never does.
    static void setTimeoutLimitForTests(int timeoutMs);

private:
    void keepOutput(const char *bytes, qint64 size);
    void kill();
    void stop();

    std::unique_ptr<ChildProcess> m_child; // none when the call had no program to start
    ToolCall m_call;
    QDeadlineTimer m_deadline;
    QByteArray m_output;
    qint64 m_droppedBytes = 0;
    bool m_stopped = false; // still running at its deadline
};

// One call, waited for.
ToolResult runTool(const ToolCall &call);

// Starts every call at once (the tools run from the moment the last one is started), then collects
// each in order, waiting for each until its own deadline: a batch ends within its longest time-out. A
// call past its deadline is stopped then, even while an earlier one is still being waited for.
// Results in the order of the calls.
QList<ToolResult> runToolsTogether(const QList<ToolCall> &calls);
