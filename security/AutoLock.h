#pragma once

#include "discovery/Device.h"

#include <QList>
#include <QString>

class ToolRunner;

// An adapter Auto Lock could not key, and why.
struct UnkeyedDevice
{
    Device device;
    QString reason; // "l2command.exe could not be started."
};

// Gives every device of `devices` the network password: the remote devices first, their key calls
// started together and collected in the order they were started, then the local device (the first
// whose address equals `localAddress` exactly) alone. A device other than "brcm" is authorized with
// its device password, which is read just before its key call. The outputs are logged without key
// lines and not judged; what is returned are the devices whose tools could not be started, in the
// order of `devices`.
QList<UnkeyedDevice> lockNetwork(ToolRunner &runner, const DeviceList &devices, const QString &localAddress,
    const QString &interfaceAddress, const QString &networkPassword);

// The box at the end: "==== DONE ====", then one line per adapter that was not keyed, by the name its
// tile shows and its address (two adapters of one model share a name), so that nobody takes the
// network for locked when a tool never ran.
QString autoLockDoneText(const QList<UnkeyedDevice> &unkeyed);
