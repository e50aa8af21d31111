#include "security/KeyChange.h"

#include "base/OperationTexts.h"
#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

#include <QCoreApplication>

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
    if (keyCallSucceeded(device, result))
        return { true, successText() };
    return failure(callReport(plan.call, result));
}
