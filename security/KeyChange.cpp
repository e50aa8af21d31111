#include "security/KeyChange.h"

#include "base/Texts.h"
#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

Outcome changeNetworkKey(
    ToolRunner &runner, const Device &device, const QString &interfaceAddress, const QString &networkPassword)
{
    const KeyCallPlan plan = planKeyCall(runner, device, interfaceAddress, networkPassword);
    if (!plan.failure.isEmpty())
        return errorOutcome(Texts::tr("The device password could not be derived: %1")
                           .arg(plan.failure));
    const ToolResult result = runner.run(plan.call);
    if (keyCallSucceeded(device, result))
        return successOutcome();
    return errorOutcome(callReport(plan.call, result));
}
