#pragma once

#include <QList>
#include <QString>

// The PC's network interfaces as the program sees them: those whose hardware address, trimmed, has
// 17 characters, in the platform's order. Packet-capture numbers count them from 1.
struct PcInterface
{
    int number = 0;
    QString mac; // upper case, as the platform gives it
    QString name;
};

QList<PcInterface> pcInterfaces();

// The interface with that packet-capture number ("-i N"); number 0 when there is none.
PcInterface interfaceByNumber(const QString &number);
// The interface with that hardware address (letter case ignored); number 0 when there is none.
PcInterface interfaceByMac(const QString &mac);

// Where the demo network is cabled: the first interface with a non-zero address, else the first one.
QString demoInterfaceMac();
