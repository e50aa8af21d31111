#include "qos/PriorityOperation.h"

#include "base/Texts.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

#include <QDebug>

std::optional<PriorityReading> readPriorities(
    ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter)
{
    const ToolCall call = priorityReadCall(interfaceAddress, localAdapter.address);
    const ToolResult result = runner.run(call);
    if (!result.started())
        qDebug().noquote() << notStartedLine(call);
    return readPriorityParameter(result.output);
}

Outcome writePriorities(ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter,
    const QString &connectionData, const QosLists &lists)
{
    const PriorityValue value = composePriorityValue(connectionData, lists);
    switch (value.place) {
    case PriorityPlace::NothingRead:
        return errorOutcome(Texts::tr("The priority parameter could not be read; nothing was written.\n"));
    case PriorityPlace::NoFreePlace:
        return errorOutcome(
            Texts::tr("The priority parameter has no free place for the priorities; nothing was written.\n"));
    case PriorityPlace::Found:
        break;
    }

    const ToolCall call = priorityWriteCall(interfaceAddress, value.value, localAdapter.address);
    const ToolResult result = runner.run(call);
    if (!result.started())
        return errorOutcome(notStartedLine(call) + QLatin1Char('\n'));
    // A write stopped at its time-out or cut at the kept bound has no known end: its "Done." confirms
    // nothing.
    if (callSucceeded(result, isPriorityWriteDone))
        return successOutcome();
    return errorOutcome(callReport(call, result));
}
