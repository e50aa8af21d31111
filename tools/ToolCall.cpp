#include "tools/ToolCall.h"

#include "base/Texts.h"
#include "tools/SecretScrubber.h"
#include "tools/ToolNames.h"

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

QStringList secretsOf(const ToolCall &call)
{
    QStringList secrets;
    for (const int position : call.hiddenArguments)
        secrets << call.arguments.value(position);
    return secrets + call.secrets;
}

bool printsSecret(const ToolCall &call)
{
    const QString name = QFileInfo(call.program).fileName();
    // With or without ".exe": Debian's toolkit has the same two programs.
    const QString staged = name.endsWith(QLatin1String(".exe")) ? name : name + QLatin1String(".exe");
    return staged == Tool::mac2pw || staged == Tool::hpavkey;
}

QString shownOutput(const ToolCall &call, const ToolResult &result, const QStringList &extraSecrets)
{
    // Whatever such a tool prints is the secret or holds it, and may be megabytes: none of it is shown.
    if (printsSecret(call))
        return QString();
    return scrubSecrets(result.output, secretsOf(call) + extraSecrets);
}

QString notStartedLine(const ToolCall &call)
{
    return Texts::tr("%1 could not be started.").arg(QFileInfo(call.program).fileName());
}
