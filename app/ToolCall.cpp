/*
 * Builds tool calls and results and turns a result into the text an operation reports.
 */
#include "app/ToolCall.h"

#include <QFileInfo>

ToolCall toolCall(
    const QString &program, const QStringList &arguments, int timeoutMs, const QList<int> &hiddenArguments)
{
    ToolCall call;
    call.program = program;
    call.arguments = arguments;
    call.timeoutMs = timeoutMs;
    call.hiddenArguments = hiddenArguments;
    return call;
}

ToolResult finishedResult(const QString &output, int exitCode)
{
    ToolResult result;
    result.output = output;
    result.exitCode = exitCode;
    result.status = ToolStatus::Finished;
    return result;
}

QString toolWords(const ToolCall &call, const ToolResult &result)
{
    // Every started status, crash or time-out included, shows its output; only NotStarted is
    // replaced by the line naming the program.
    return result.started() ? result.output : notStartedLine(call);
}

QString notStartedLine(const ToolCall &call)
{
    return QStringLiteral("%1 could not be started.").arg(QFileInfo(call.program).fileName());
}
