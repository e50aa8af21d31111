/*
 * Classifies how a tool call ended, whatever its output says, and turns each fault into one
 * translated line that names the tool by its file name. callFault() picks the fault from the
 * result's status, output and dropped bytes. callFaultLine() and the line helpers word it.
 * callReport() appends that line to the shown output, and callSucceeded() accepts a call only when
 * it has no fault and its output passes the test.
 */
#include "tools/CallFault.h"

#include "base/Texts.h"
#include "tools/ToolProcess.h"

#include <QFileInfo>

namespace {

QString toolName(const ToolCall &call)
{
    return QFileInfo(call.program).fileName();
}

// The time-out in whole seconds, rounded up so that a wait is never understated: 1500 ms gives 2
// and 30000 ms gives 30.
QString seconds(const ToolCall &call)
{
    return QString::number((call.timeoutMs + 999) / 1000);
}

} // namespace

CallFault callFault(const ToolResult &result)
{
    switch (result.status) {
    case ToolStatus::NotStarted:
        return CallFault::NotStarted;
    case ToolStatus::Crashed:
        return CallFault::Crashed;
    case ToolStatus::TimedOut:
        // Blanks alone say nothing either.
        return result.output.trimmed().isEmpty() ? CallFault::Silent : CallFault::Unfinished;
    case ToolStatus::Finished:
        break;
    }
    // A finished call counts as whole only when nothing was dropped, so a single dropped byte
    // already makes it Cut.
    return result.droppedBytes > 0 ? CallFault::Cut : CallFault::None;
}

QString callFaultLine(const ToolCall &call, const ToolResult &result)
{
    switch (callFault(result)) {
    case CallFault::NotStarted:
        return notStartedLine(call);
    case CallFault::Crashed:
        return Texts::tr("%1 crashed.").arg(toolName(call));
    case CallFault::Silent:
        return Texts::tr("%1 did not answer within %2 s.").arg(toolName(call), seconds(call));
    case CallFault::Unfinished:
        return unfinishedLine(call);
    case CallFault::Cut:
        return cutLine(call, result.droppedBytes);
    case CallFault::None:
        break;
    }
    return QString();
}

QString unfinishedLine(const ToolCall &call)
{
    return Texts::tr("%1 did not finish within %2 s.").arg(toolName(call), seconds(call));
}

QString cutLine(const ToolCall &call, qint64 droppedBytes)
{
    return Texts::tr("%1 printed %2 bytes more than the %3 kept, so how it ended is unknown.")
        .arg(toolName(call))
        .arg(droppedBytes)
        .arg(toolOutputLimit);
}

QString exitStatusLine(const ToolCall &call, const ToolResult &result)
{
    return Texts::tr("%1 ended with exit status %2.").arg(toolName(call)).arg(result.exitCode);
}

QString printedNothingLine(const ToolCall &call)
{
    return Texts::tr("%1 printed nothing.").arg(toolName(call));
}

QString callReport(const ToolCall &call, const ToolResult &result, const QStringList &extraSecrets)
{
    const QString line = callFaultLine(call, result);
    // A call that never started has no output, so its report is the fault line alone.
    if (callFault(result) == CallFault::NotStarted)
        return line;
    QString words = shownOutput(call, result, extraSecrets);
    if (line.isEmpty())
        return words;
    // Puts the fault line on a line of its own: "done" followed by a crash gives "done\nmodpib.exe
    // crashed.".
    if (!words.isEmpty() && !words.endsWith(QLatin1Char('\n')))
        words += QLatin1Char('\n');
    return words + line;
}

bool callSucceeded(const ToolResult &result, const OutputTest &outputTest)
{
    return callFault(result) == CallFault::None && outputTest(result.output);
}
