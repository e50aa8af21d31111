#pragma once

#include "tools/ToolCall.h"

#include <functional>

// What can go wrong with a call before its output says anything: the tool never started, it crashed
// (whatever it printed before), or its time-out passed before it printed anything. A call that timed
// out after printing is judged on what it printed, like one that finished.
enum class CallFault {
    None,
    NotStarted,
    Crashed,
    Silent,
};

CallFault callFault(const ToolResult &result);

// The line that names a fault: "plcinit.exe could not be started.", "mac2pw.exe crashed.",
// "l2command.exe did not answer within 30 s."; empty for None.
QString callFaultLine(const ToolCall &call, CallFault fault);

// "plcinit.exe did not finish within 30 s.": a call stopped at its time-out after it had printed.
QString unfinishedLine(const ToolCall &call);

// "mac2pw.exe printed nothing.": a call without a fault that said nothing where words were needed.
QString printedNothingLine(const ToolCall &call);

// What a report shows of a call: what it printed (scrubbed of the call's secrets, of `extraSecrets` and
// of key lines, see shownOutput), then the line of its fault, or for a call stopped at its time-out
// after printing, that it did not finish.
QString callReport(const ToolCall &call, const ToolResult &result, const QStringList &extraSecrets = {});

// A success test of an operation: the call has no fault and its output passes `outputTest`.
using OutputTest = std::function<bool(const QString &output)>;
bool callSucceeded(const ToolResult &result, const OutputTest &outputTest);
