#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// One run of a tool: a staged tool's file name (or an explicit path such as "./unzip.exe"), its
// arguments, each passed as one argument, and how long to wait for it.
struct ToolCall
{
    QString program;
    QStringList arguments;
    int timeoutMs = 30000;
    QString workingDirectory; // empty: the program's current directory
    QList<int> hiddenArguments; // positions of secrets, left out of the log
};

struct ToolResult
{
    QString output; // standard output as UTF-8 text, cut at the first NUL
    int exitCode = -1; // -1 when the tool could not start, crashed or was still running
};

// The path a call starts: a bare file name is a staged tool, anything else is used unchanged.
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
};

// One call, waited for.
ToolResult runTool(const ToolCall &call);

// Starts every call at once, then waits for each in order; results in the order of the calls.
QList<ToolResult> runToolsTogether(const QList<ToolCall> &calls);
