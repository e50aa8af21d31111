#pragma once

#include "tools/ToolCall.h"

#include <functional>

// What can go wrong with a call whatever its output says: the tool never started, it crashed (whatever
// it printed before), its time-out passed before it printed anything (Silent) or after (Unfinished), or
// it printed more than a call keeps (Cut). A stopped or cut call confirms nothing: the end of its output,
// where a tool says whether it succeeded, is unknown.
enum class CallFault {
    None,
    NotStarted,
    Crashed,
    Silent,
    Unfinished,
    Cut,
};

CallFault callFault(const ToolResult &result);

// The line that names a fault: "plcinit.exe could not be started.", "mac2pw.exe crashed.",
// "l2command.exe did not answer within 30 s.", "plcinit.exe did not finish within 30 s."; empty for
// None.
QString callFaultLine(const ToolCall &call, const ToolResult &result);

// "plcinit.exe did not finish within 30 s.": a call stopped at its time-out after it had printed.
QString unfinishedLine(const ToolCall &call);
// "l2command.exe printed 5000000 bytes more than the 4194304 kept, so how it ended is unknown."
QString cutLine(const ToolCall &call, qint64 droppedBytes);

// "modpib.exe ended with exit status 1.": a call that finished and said by its exit status that it failed.
QString exitStatusLine(const ToolCall &call, const ToolResult &result);

// "mac2pw.exe printed nothing.": a call without a fault that said nothing where words were needed.
QString printedNothingLine(const ToolCall &call);

// What a report shows of a call: what it printed (scrubbed of the call's secrets, of `extraSecrets` and
// of key lines, see shownOutput), then the line of its fault.
QString callReport(const ToolCall &call, const ToolResult &result, const QStringList &extraSecrets = {});

// A success test of an operation: the call ended by itself, whole, and its output passes `outputTest`.
using OutputTest = std::function<bool(const QString &output)>;
bool callSucceeded(const ToolResult &result, const OutputTest &outputTest);
