#pragma once

#include "Network.h"
#include "ToolOutcome.h"

#include <QStringList>

// The Qualcomm Atheros toolkit programs other than plcinit/ampinit.

// pcapdevs: one line per PC interface: its number right-aligned in two columns, a space, its address.
ToolOutcome runPcapDevs(const QStringList &arguments);
// plcrate -i N: one line per link direction between the adapter cabled there and each member of
// its network: "TX|RX LOCAL PEER phy RATE Mbps".
ToolOutcome runPlcRate(const Network &network, const QStringList &arguments);
// mac2pw -q DEVHEX: the device password of that address.
ToolOutcome runMac2Pw(const QStringList &arguments);
// hpavkey -D DPW | -M NPW: the device access key or network membership key.
ToolOutcome runHpavKey(const QStringList &arguments);
// modpib -M DEVADDR | -D DAK | -N NMK ... PIBPATH: changes the parameter file in place.
ToolOutcome runModPib(const QStringList &arguments);
// amprate, amprule, plcrule: only their usage text.
ToolOutcome runUsageOnly(const QString &tool);
