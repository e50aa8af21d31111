#pragma once

#include <QStringList>

// The tool a file name stands for: its base name without ".exe" ("l2command", "plcinit", ...,
// "plcsim"); empty when the name is none of them.
QString toolForProgramName(const QString &programPath);

// One run as that tool: staged faults, the command against the network in the state file, the
// call log. Prints the answer and returns the exit code.
int runSimulatedTool(const QString &tool, const QStringList &arguments);
