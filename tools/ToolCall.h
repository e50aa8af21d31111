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
    // Further secrets the operation holds (a key, a password it did not pass to this tool): never given
    // to the tool, only taken out of what its output shows.
    QStringList secrets;

    bool operator==(const ToolCall &other) const
    {
        return program == other.program && arguments == other.arguments && timeoutMs == other.timeoutMs
            && workingDirectory == other.workingDirectory && hiddenArguments == other.hiddenArguments
            && readsErrorOutput == other.readsErrorOutput && secrets == other.secrets;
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
    QString output; // standard output as UTF-8 text, cut at the first NUL; raw, for reading only
    int exitCode = -1; // -1 unless the tool finished
    ToolStatus status = ToolStatus::NotStarted;
    qint64 droppedBytes = 0; // output beyond what a call keeps, read and thrown away
    // Why a tool that prints a secret gave none, in its own words, where a runner read them apart
    // from the output (which is the secret); never the secret itself.
    QString complaint;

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

// Every secret of a call: the values of its hidden arguments and its further secrets.
QStringList secretsOf(const ToolCall &call);

// Tools whose whole output is a secret (mac2pw prints a device password, hpavkey a key): the log never
// shows it.
bool printsSecret(const ToolCall &call);

// What a call's output may show, in the log or to the user: scrubbed of the call's secrets, of
// `extraSecrets` and of key lines (see scrubSecrets). Nothing of a tool that prints a secret.
QString shownOutput(const ToolCall &call, const ToolResult &result, const QStringList &extraSecrets = {});
