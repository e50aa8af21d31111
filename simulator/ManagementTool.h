#pragma once

#include "ToolOutcome.h"

#include <QStringList>

// plcsim COMMAND: looks after the simulated network itself (see README.md).
ToolOutcome runManagement(const QStringList &arguments);
