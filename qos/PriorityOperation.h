#pragma once

#include "base/Outcome.h"
#include "qos/PriorityParameter.h"

class ToolRunner;

// Reading and writing the priorities of a Broadcom local adapter, through the PC interface
// `interfaceAddress` (empty when no interface is linked).

// The parameter as the adapter holds it now; nothing when the read printed no value line.
std::optional<PriorityReading> readPriorities(
    ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter);

// Writes `lists` into the parameter read last, `connectionData`. Nothing is written when that gives
// no place for the priority elements: the user's choices would be lost, or the adapter's other
// connection data overwritten. The success box, or the error report: why, or the tool's output.
Outcome writePriorities(ToolRunner &runner, const QString &interfaceAddress, const Device &localAdapter,
    const QString &connectionData, const QosLists &lists);
