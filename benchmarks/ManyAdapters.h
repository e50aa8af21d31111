#pragma once

#include <QString>

// A simulated network of many adapters for the benchmarks: a Broadcom local adapter cabled to one
// interface of the machine and `remoteCount` remote ones, every third a Wi-Fi model, with link rates.

// The address of adapter `index`; 0 is the local adapter.
QString manyAdaptersMac(int index);
void writeManyAdaptersNetwork(const QString &path, const QString &cabledTo, int remoteCount);
// The interface the network hangs on: the first of the machine with a hardware address, loopback's
// zero address only when there is no other.
QString cablingInterface();
