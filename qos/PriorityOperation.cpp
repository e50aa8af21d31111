#include "qos/PriorityOperation.h"

#include "base/BoundedText.h"
#include "base/Texts.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// Why a call that ended by itself gave no value line: the tool's own first words say best.
QString noValueLine(const ToolCall &call, const ToolResult &result)
{
    const QString words = quotedWords(shownOutput(call, result));
    if (words.isEmpty())
        return printedNothingLine(call);
    return Texts::tr("%1 printed no value line:\n%2").arg(QFileInfo(call.program).fileName(), words);
}

} // namespace

PriorityReading readPriorities(ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter)
{
    const ToolCall call = priorityReadCall(interfaceAddress, localAdapter.address);
    const ToolResult result = runner.run(call);
    PriorityReading reading;
    if (callFault(result) != CallFault::None)
        reading.problem = callFaultLine(call, result);
    else if (const std::optional<PriorityReading> read = readPriorityParameter(result.output))
        reading = *read;
    else
        reading.problem = noValueLine(call, result);
    if (!reading.problem.isEmpty())
        qDebug().noquote() << QStringLiteral("The priority parameter could not be read: %1").arg(reading.problem);
    return reading;
}

Outcome writePriorities(ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter,
    const QString &connectionData, const QString &readProblem, const QosLists &lists)
{
    const QString unread = Texts::tr("The priority parameter could not be read; nothing was written.\n");
    if (!readProblem.isEmpty())
        return errorOutcome(unread + readProblem);
    const PriorityValue value = composePriorityValue(connectionData, lists);
    switch (value.place) {
    case PriorityPlace::NothingRead:
        return errorOutcome(unread);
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
