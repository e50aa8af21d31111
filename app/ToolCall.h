#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One run of a tool: a staged tool's file name (or an explicit path such as "./unzip.exe"), its
// arguments, each passed as one argument, and how long to wait for it.
struct ToolCall
{
    QString program;
    QStringList arguments;
    int timeoutMs = 30000;
    QString workingDirectory; // empty: the program's current directory
    QList<int> hiddenArguments; // positions of secrets, left out of the log
    bool readsErrorOutput = false; // standard error joins standard output (the extractor's reasons)

    bool operator==(const ToolCall &other) const
    {
        return program == other.program && arguments == other.arguments && timeoutMs == other.timeoutMs
            && workingDirectory == other.workingDirectory && hiddenArguments == other.hiddenArguments
            && readsErrorOutput == other.readsErrorOutput;
    }
    bool operator!=(const ToolCall &other) const { return !(*this == other); }
};

// How a call ended. Only a started tool has said anything; a tool that never started is a failure
// whatever its caller would make of empty output.
enum class ToolStatus {
    Finished, // ended by itself; exitCode is its exit code
    NotStarted, // no staged tool, missing file, or the system refused to start it
    Crashed,
    TimedOut, // still running at the time-out; killed, output is what it printed until then
};

struct ToolResult
{
    QString output; // standard output as UTF-8 text, cut at the first NUL
    int exitCode = -1; // -1 unless the tool finished
    ToolStatus status = ToolStatus::NotStarted;

    bool started() const { return status != ToolStatus::NotStarted; }
};

// A call of `program` with `arguments`, waited for up to `timeoutMs`; `hiddenArguments` are the
// positions of its secrets.
ToolCall toolCall(
    const QString &program, const QStringList &arguments, int timeoutMs, const QList<int> &hiddenArguments = {});

// A finished result, for scripted runners and tests.
ToolResult finishedResult(const QString &output, int exitCode = 0);

// The one line an operation shows when its tool did not start: "plcinit.exe could not be started."
QString notStartedLine(const ToolCall &call);

// What a call has to say to the user: its output, or that line when it did not start.
QString toolWords(const ToolCall &call, const ToolResult &result);
