#pragma once

#include "discovery/Device.h"

#include <QStringList>

// Readings of the two link-rate reports. Each updates `rate` of the devices it names and leaves the
// others as they are.

// Qualcomm Atheros: one line per link, space-separated; fields 2 and 3 are station addresses, field 5
// the rate in Mbit/s. A device keeps the largest rate among the lines that name it.
void applyLinkRateLines(DeviceList &devices, const QString &report);

// Broadcom: one block per peer, "Peer Mac: <MAC>" then "\tTx phy rate: <n>" and "\tRx phy rate: <n>".
// A device takes the greater of the two rates. Each comparison is logged.
void applyPeerStatistics(DeviceList &devices, const QString &report);

// What the Broadcom reading takes from each peer's block, in report order: the block's text split at
// tabs once its address, transmit and receive rate have replaced it. A block without its lines is split
// as it stands, and one that gives fewer than three parts is left out.
QList<QStringList> peerStatisticsParts(const QString &report);
