#include "security/KeyChange.h"

#include "app/CallFault.h"
#include "app/OperationTexts.h"
#include "app/ToolRunner.h"
#include "security/KeyCalls.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

KeyChangeOutcome failure(const QString &words)
{
    return { false, errorReport(words) };
}

} // namespace

KeyChangeOutcome changeNetworkKey(
    ToolRunner &runner, const Device &device, const QString &interfaceAddress, const QString &networkPassword)
{
    const KeyCallPlan plan = planKeyCall(runner, device, interfaceAddress, networkPassword);
    if (!plan.failure.isEmpty())
        return failure(QCoreApplication::translate("KeyChange", "The device password could not be derived: %1")
                           .arg(plan.failure));
    const ToolResult result = runner.run(plan.call);
    // The tool's words go to the log and the report without the lines that carry the new key.
    qDebug().noquote() << withoutKeyLines(result.output);
    if (keyCallSucceeded(device, result))
        return { true, successText() };
    return failure(withoutKeyLines(callReport(plan.call, result)));
}
