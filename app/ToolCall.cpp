#include "app/ToolCall.h"

#include <QFileInfo>

ToolResult finishedResult(const QString &output, int exitCode)
{
    ToolResult result;
    result.output = output;
    result.exitCode = exitCode;
    result.status = ToolStatus::Finished;
    return result;
}

QString notStartedLine(const ToolCall &call)
{
    return QStringLiteral("%1 could not be started.").arg(QFileInfo(call.program).fileName());
}
