#pragma once

#include "discovery/Device.h"

// Reading of the Broadcom tool's "discover_list" report: one line per adapter,
//   discover_list() device 00:B0:52:00:00:01 at mii0 interface 1 hfid: PX_FW1.0_FWDate:Jan 12 2017
// closed by "discover_list() Done.". Linear in the length of the report, whatever it holds.

// Whether the report names at least one adapter.
bool hasBroadcomAdapter(const QString &report);

// The adapters of the report in report order, tagged "brcm", with address, port and hfid filled in.
DeviceList parseBroadcomAdapters(const QString &report);
