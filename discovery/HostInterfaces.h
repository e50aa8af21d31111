#pragma once

#include "discovery/HostInterface.h"
#include "discovery/PlatformInterfaces.h"

#include <QList>

// Records for the interfaces that have a MAC address: 17 characters once trimmed. Loopback and
// tunnels, with an empty or longer hardware address, are left out. Each kept interface is logged.
HostInterfaceList hostInterfaceRecords(const QList<PlatformInterface> &interfaces);

// Reads the packet-capture numbers from the lines "NN ADDRESS" of the capture-device tool: every
// interface whose address equals the line's second field (case-sensitive) takes its first field.
void assignPcapIndexes(HostInterfaceList &interfaces, const QString &pcapDevicesOutput);
