/*
 * Reads the priority parameter through the backend and writes composed priority lists back. A
 * write is refused when the last read was not whole or the parameter leaves no place for the
 * priority elements. Each refusal, and the result of the write, comes back as an Outcome.
 */
#include "qos/PriorityOperation.h"

#include "backend/AdapterBackend.h"
#include "base/Texts.h"

#include <QDebug>

PriorityReading readPriorities(AdapterBackend &backend, const HostInterface &linked, const Device &localAdapter)
{
    const AdapterValue value = backend.priorityParameter(linked, localAdapter);
    PriorityReading reading;
    // When the backend found no value, its own failure text becomes the problem. A found value can
    // still be rejected by priorityReading.
    if (!value.found())
        reading.problem = value.failure;
    else
        reading = priorityReading(value.value);
    if (!reading.problem.isEmpty())
        qDebug().noquote() << QStringLiteral("The priority parameter could not be read: %1").arg(reading.problem);
    return reading;
}

Outcome writePriorities(AdapterBackend &backend, const HostInterface &linked, const Device &localAdapter,
    const QString &connectionData, const QString &readProblem, const QosLists &lists)
{
    // Put in front of the read's own problem, so that the box says both that nothing was written
    // and why.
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

    // The backend takes the digits alone.
    const AdapterReply reply = backend.writePriorityParameter(linked, localAdapter, value.value.mid(2));
    // composePriorityValue gives "0x" and the digits; the "0x" was cut off for the backend above.
    if (reply.confirmed())
        return successOutcome();
    return errorOutcome(reply.report);
}
