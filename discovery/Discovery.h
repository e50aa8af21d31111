#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

// The tool-driven steps of a scan. Each runs its tools through the tool runner, appends what it finds
// to `devices` or updates it in place, and marks the interfaces behind which a local adapter answered.

// Runs the capture-device tool and gives each interface its packet-capture number.
void readPcapIndexes(HostInterfaceList &interfaces);

// Broadcom: "discover_list" through every interface at once.
void discoverBroadcomDevices(HostInterfaceList &interfaces, DeviceList &devices);

// Qualcomm Atheros: the local adapter behind every interface, per family, then the whole network
// through the linked interface. The tools' outputs carry keys and are not logged.
void discoverQcaDevices(HostInterfaceList &interfaces, DeviceList &devices);

// Link rates of the remote adapters, through the linked interface.
void measureQcaLinkRates(const HostInterfaceList &interfaces, DeviceList &devices);
void measureBroadcomLinkRates(const HostInterfaceList &interfaces, DeviceList &devices);
