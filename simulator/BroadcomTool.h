#pragma once

#include "Network.h"
#include "ToolOutcome.h"

#include <QStringList>

// l2command: IFACE COMMAND ARGUMENTS..., IFACE the hardware address of a PC interface.
ToolOutcome runL2Command(Network &network, const QStringList &arguments);
