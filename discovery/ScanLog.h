#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

// Debug-log lines of a scan. Only addresses, names, ports, identification texts, rates and family tags
// are written: never a key.

// The identification of each device up to the first one reached through a Broadcom local port.
void logRateChoice(const DeviceList &devices);

// Port and address of each device up to the first Broadcom local port, then that port and its index.
void logLayoutChoice(const DeviceList &devices);

// The two lists as the scan leaves them.
void logScanSummary(const HostInterfaceList &interfaces, const DeviceList &devices);
