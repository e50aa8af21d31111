/*
 * Writes three debug traces of a scan through qDebug and only reads the lists it is given. Two
 * walk the devices in list order and stop after the first device that isBroadcomLocalPort accepts.
 * The third dumps every field listed for both lists.
 */
#include "discovery/ScanLog.h"

#include <QDebug>

void logRateChoice(const DeviceList &devices)
{
    for (const Device &device : devices) {
        qDebug().noquote() << device.hfid;
        // The device that stops the walk is still logged, because the break comes after its line.
        if (isBroadcomLocalPort(device))
            break;
    }
}

void logLayoutChoice(const DeviceList &devices)
{
    for (int i = 0; i < devices.size(); ++i) {
        const Device &device = devices.at(i);
        qDebug().noquote() << device.linkedInterface << device.address;
        if (isBroadcomLocalPort(device)) {
            qDebug().noquote() << device.linkedInterface << i;
            break;
        }
    }
}

void logScanSummary(const HostInterfaceList &interfaces, const DeviceList &devices)
{
    qDebug().noquote() << "==== List all interface MAC on PC ====";
    for (const HostInterface &hostInterface : interfaces)
        qDebug() << hostInterface.pcapIndex << hostInterface.address << hostInterface.name << hostInterface.linked;
    qDebug().noquote() << "==== List scanned device ====";
    for (const Device &device : devices)
        qDebug() << device.address << device.linkedInterface << device.hfid << device.rate << device.chipFamily;
}
