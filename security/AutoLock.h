#pragma once

#include "base/Outcome.h"
#include "discovery/Device.h"

#include <QList>
#include <QString>

class AdapterBackend;
struct HostInterface;

// An adapter Auto Lock could not key, and why in a few words.
struct UnkeyedDevice
{
    Device device;
    // "refused: apcm_authorize() Error: ...", "did not answer: set_npw() Error: no response from ...",
    // "l2command.exe crashed."; the tool's words bounded, the log has them all.
    QString reason;
};

struct AutoLockOutcome
{
    bool anyDevice = false; // false: there was nothing to lock and no tool ran
    QList<UnkeyedDevice> unkeyed; // in the order of the device list
    // The local device was not keyed because no remote one took the key: with the new key it would
    // have left the PC alone on a network of its own.
    bool localKept = false;
    Device local;
};

// The question before Auto Lock: its own sentence, then that the new key goes to every adapter the last
// scan found (it names no single one), and how many they are.
QString autoLockQuestion(int adapterCount);

// Gives every device of `devices` the network password through the PC interface `linked`: the remote
// devices first, each key started as soon as the backend can (a Qualcomm Atheros adapter's device
// password is derived first), all of them collected in the order they were started; then the local
// device (the first whose address equals `localAddress` exactly) alone, unless there were remote
// devices and none of them took the key. Each key is judged by the backend's reply.
AutoLockOutcome lockNetwork(AdapterBackend &backend, const DeviceList &devices, const QString &localAddress,
    const HostInterface &linked, const QString &networkPassword);

// The box at the end: "==== DONE ====", then one line per adapter that was not keyed, by the name its
// tile shows and its address (two adapters of one model share a name), so that nobody takes the
// network for locked when it is not, and a sentence when the local adapter kept its key. Without any
// adapter, it says that nothing was locked.
QString autoLockText(const AutoLockOutcome &outcome);
// That text in a box, whatever it says: a success only when every adapter was keyed.
Outcome autoLockBox(const AutoLockOutcome &outcome);
