#include "security/KeyChange.h"

#include "app/OperationTexts.h"
#include "app/ToolRunner.h"
#include "security/KeyCalls.h"

#include <QDebug>

namespace {

KeyChangeOutcome success()
{
    return { true, successText() };
}

KeyChangeOutcome failure(const QString &words)
{
    return { false, errorReport(words) };
}

// Runs a key call and judges it by `succeeded`; the tool's words go to the log without key lines.
KeyChangeOutcome runKeyCall(ToolRunner &runner, const ToolCall &call, bool (*succeeded)(const QString &))
{
    const ToolResult result = runner.run(call);
    if (!result.started())
        return failure(notStartedLine(call));
    const QString words = withoutKeyLines(result.output);
    qDebug().noquote() << words;
    return succeeded(result.output) ? success() : failure(words);
}

} // namespace

KeyChangeOutcome changeNetworkKey(
    ToolRunner &runner, const Device &device, const QString &interfaceAddress, const QString &networkPassword)
{
    if (isBroadcom(device))
        return runKeyCall(
            runner, broadcomKeyCall(interfaceAddress, networkPassword, device.address), broadcomKeySucceeded);

    const ToolCall passwordCall = devicePasswordCall(device.address);
    const ToolResult password = runner.run(passwordCall);
    if (!password.started())
        return failure(notStartedLine(passwordCall));
    return runKeyCall(runner,
        authorizeCall(interfaceAddress, device.address, devicePasswordFrom(password.output), networkPassword),
        authorizeSucceeded);
}
