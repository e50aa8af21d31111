#pragma once

#include "Network.h"

// The network a first run finds: a Broadcom adapter cabled to the PC, three remote members (one of
// each family, one of them a Wi-Fi model) and a neighbour's adapter on the same wiring with another
// network password. Cabled behind interfaceMac, or behind demoInterfaceMac() when that is empty.
Network demoNetwork(const QString &interfaceMac = QString());
