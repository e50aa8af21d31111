#include "qos/PriorityOperation.h"

#include "base/OperationTexts.h"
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

PriorityWriteOutcome writePriorities(ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter,
    const QString &connectionData, const QosLists &lists)
{
    PriorityWriteOutcome outcome;
    const PriorityValue value = composePriorityValue(connectionData, lists);
    switch (value.place) {
    case PriorityPlace::NothingRead:
        outcome.message = errorReport(Texts::tr("The priority parameter could not be read; nothing was written.\n"));
        return outcome;
    case PriorityPlace::NoFreePlace:
        outcome.message = errorReport(
            Texts::tr("The priority parameter has no free place for the priorities; nothing was written.\n"));
        return outcome;
    case PriorityPlace::Found:
        break;
    }

    const ToolCall call = priorityWriteCall(interfaceAddress, value.value, localAdapter.address);
    const ToolResult result = runner.run(call);
    if (!result.started()) {
        outcome.message = errorReport(notStartedLine(call) + QLatin1Char('\n'));
        return outcome;
    }
    outcome.succeeded = isPriorityWriteDone(result.output);
    outcome.message = outcome.succeeded ? successText() : errorReport(callReport(call, result));
    return outcome;
}
