#pragma once

#include "base/Outcome.h"
#include "qos/PriorityParameter.h"

class AdapterBackend;
struct HostInterface;

// Reading and writing the priorities of a Broadcom local adapter, through the PC interface `linked`
// (an empty record when no interface is linked).

// The parameter as the adapter holds it now, or why it was not read whole: a read that gave no value
// confirms none, and a value that is not the whole parameter is no value.
PriorityReading readPriorities(AdapterBackend &backend, const HostInterface &linked, const Device &localAdapter);

// Writes `lists` into the parameter read last, `connectionData`. Nothing is written when that read was
// not whole (`readProblem` says why): what the adapter holds now is then unknown, and the user chose
// without seeing its priorities. Nor when the parameter gives no place for the priority elements: the
// user's choices would be lost, or the adapter's other connection data overwritten. The success box,
// or the error report: why, or the backend's report of the write.
Outcome writePriorities(AdapterBackend &backend, const HostInterface &linked, const Device &localAdapter,
    const QString &connectionData, const QString &readProblem, const QosLists &lists);
