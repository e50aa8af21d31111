#pragma once

#include <QStringList>

// plcsim wire IFACE...: the simulated network on the wire, for the Qualcomm Atheros toolkit's own
// programs. Each IFACE is a PC interface, one end of a veth pair; the simulator listens at the other
// end, where the adapters cabled to IFACE (the state file's "interface" is IFACE's address) sit, and
// answers the management messages the toolkit sends there. Runs until stopped. Linux only.
int runWire(const QStringList &interfaces);
