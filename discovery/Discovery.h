#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"
#include "tools/ToolCall.h"

class ToolRunner;

// The tool-driven steps of a scan. Each runs its tools through the tool runner, appends what it finds
// to `devices` or updates it in place, and marks the interfaces behind which a local adapter answered.

// Runs the capture-device tool and gives each interface its packet-capture number.
void readPcapIndexes(ToolRunner &runner, HostInterfaceList &interfaces);

// Broadcom: "discover_list" through every interface at once.
void discoverBroadcomDevices(ToolRunner &runner, HostInterfaceList &interfaces, DeviceList &devices);

// Qualcomm Atheros: the local adapter behind every interface, per family, then the whole network
// through the linked interface. The tools' outputs carry keys and are not logged.
void discoverQcaDevices(ToolRunner &runner, HostInterfaceList &interfaces, DeviceList &devices);

// The parameter dump of the Qualcomm Atheros adapters of `program`'s family through one interface:
// `scope` "local" for the adapter cabled to it, "all" for its whole network. It carries keys: never log
// its output.
ToolCall qcaIdentityCall(const QString &program, const QString &pcapIndex, const QString &scope);

// Link rates of the remote adapters, through the linked interface (see pickLinkedInterface).
void measureQcaLinkRates(ToolRunner &runner, const HostInterface &linked, DeviceList &devices);
void measureBroadcomLinkRates(ToolRunner &runner, const HostInterface &linked, DeviceList &devices);
