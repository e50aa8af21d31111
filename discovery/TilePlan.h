#pragma once

#include "discovery/Device.h"

#include <QList>

// Which device goes to which tile after a scan. The Broadcom tool names the adapter cabled to the PC by
// a port longer than three characters ("mii0", "mii1"); Qualcomm Atheros discovery calls it "mii".
struct TilePlan
{
    int localDevice = -1; // index of the local tile's device, -1 when the local tile stays empty
    QList<int> remoteDevices; // one remote tile each, left to right
    int first = -1; // the remote tile whose left half of the bus is hidden
    int last = -1; // the remote tile whose right half of the bus is hidden
    bool localLineVisible = false; // the line from the local tile down to the bus
};

// Whether some device was reached through a Broadcom local port: then the Broadcom layout and link
// rates apply.
bool hasBroadcomLocalPort(const DeviceList &devices);

TilePlan planTiles(const DeviceList &devices);
