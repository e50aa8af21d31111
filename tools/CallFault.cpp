#include "tools/CallFault.h"

#include "base/Texts.h"

#include <QFileInfo>

namespace {

QString toolName(const ToolCall &call)
{
    return QFileInfo(call.program).fileName();
}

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
        return result.output.trimmed().isEmpty() ? CallFault::Silent : CallFault::None;
    case ToolStatus::Finished:
        break;
    }
    return CallFault::None;
}

QString callFaultLine(const ToolCall &call, CallFault fault)
{
    switch (fault) {
    case CallFault::NotStarted:
        return notStartedLine(call);
    case CallFault::Crashed:
        return Texts::tr("%1 crashed.").arg(toolName(call));
    case CallFault::Silent:
        return Texts::tr("%1 did not answer within %2 s.").arg(toolName(call), seconds(call));
    case CallFault::None:
        break;
    }
    return QString();
}

QString unfinishedLine(const ToolCall &call)
{
    return Texts::tr("%1 did not finish within %2 s.").arg(toolName(call), seconds(call));
}

QString printedNothingLine(const ToolCall &call)
{
    return Texts::tr("%1 printed nothing.").arg(toolName(call));
}

QString callReport(const ToolCall &call, const ToolResult &result, const QStringList &extraSecrets)
{
    const CallFault fault = callFault(result);
    if (fault == CallFault::NotStarted)
        return callFaultLine(call, fault);
    QString line = callFaultLine(call, fault);
    if (line.isEmpty() && result.status == ToolStatus::TimedOut)
        line = unfinishedLine(call);
    QString words = shownOutput(call, result, extraSecrets);
    if (line.isEmpty())
        return words;
    if (!words.isEmpty() && !words.endsWith(QLatin1Char('\n')))
        words += QLatin1Char('\n');
    return words + line;
}

bool callSucceeded(const ToolResult &result, const OutputTest &outputTest)
{
    return callFault(result) == CallFault::None && outputTest(result.output);
}
