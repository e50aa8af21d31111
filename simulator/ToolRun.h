#pragma once

#include "ToolOutcome.h"

#include <QStringList>

// The tool a file name stands for: its base name without ".exe" ("l2command", "plcinit", ...,
// "plcsim"); empty when the name is none of them.
QString toolForProgramName(const QString &programPath);

// One run of this process as that tool: staged faults, the command against the network in the state
// file, the call log. Prints the answer and returns the exit code.
int runSimulatedTool(const QString &tool, const QStringList &arguments);

// What one call of that tool prints and returns, answered in the calling process against the state file
// StateFile::defaultPath() names, with the staged fault it meets. What belongs to a process is left
// to runSimulatedTool: a fault's delay, hang (the answer is what the tool prints before it hangs) and
// crash, the call log, "plcsim wire".
ToolOutcome answerToolCall(const QString &tool, const QStringList &arguments);
