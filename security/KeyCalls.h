#pragma once

#include "discovery/Device.h"
#include "tools/ToolCall.h"

class ToolRunner;

// The tool calls that give adapters a network password or start pairing, and the readings of their
// outputs. The Broadcom tool keys every adapter; a Qualcomm Atheros adapter is authorized through
// its device password, which mac2pw derives from its address.

// l2command IFACE set_npw NPW simple set_key -m DEVADDR; the password is hidden from the log.
ToolCall broadcomKeyCall(const QString &interfaceAddress, const QString &networkPassword, const QString &deviceAddress);
// mac2pw -q DEVHEX. Its output is the device password: never log it.
ToolCall devicePasswordCall(const QString &deviceAddress);
// l2command IFACE apcm_authorize simple DEVADDR DPW 2 NPW; both passwords are hidden from the log.
ToolCall authorizeCall(const QString &interfaceAddress, const QString &deviceAddress, const QString &devicePassword,
    const QString &networkPassword);

// l2command IFACE apcm_uke_cmd randomize|start -m DEVADDR.
ToolCall newPairingKeyCall(const QString &interfaceAddress, const QString &deviceAddress);
ToolCall startPairingCall(const QString &interfaceAddress, const QString &deviceAddress);

// A secret that a tool derives and prints alone: mac2pw a device password, one line of at most 64
// printable ASCII characters; hpavkey a key, 16 hex bytes, their pairs all joined by ":" or all
// not. The value is the trimmed output of a call that ended by itself with exit status 0, and only
// when it has that shape: anything else, which a window or a scrubber might choke on, is no secret
// but the line that says why there is none. That line quotes the tool's first line (at most 200
// characters, scrubbed of the call's secrets and, for a key, of anything spelled like one), unless
// that line has the secret's shape.
enum class SecretShape {
    DevicePassword,
    Key,
};
struct DerivedSecret
{
    QString value;
    QString failure;
};
DerivedSecret deriveSecret(ToolRunner &runner, const ToolCall &call, SecretShape shape);

// The call that gives `device` the network password: "brcm" takes set_npw, every other family
// apcm_authorize with its device password, which is derived first. Without a device password there is
// no call, only the line that says why.
struct KeyCallPlan
{
    ToolCall call;
    QString failure; // "mac2pw.exe crashed."; empty when `call` is ready
};
KeyCallPlan planKeyCall(
    ToolRunner &runner, const Device &device, const QString &interfaceAddress, const QString &networkPassword);
// The success test of the device's family, which a call with a fault never passes.
bool keyCallSucceeded(const Device &device, const ToolResult &result);
// A failed key call whose adapter gave no answer at all ("no response"), which is not a refusal: the
// Broadcom tool's words for it, and those the toolkit's stand-in uses.
bool keyCallUnanswered(const QString &output);

// set_npw worked only when it said so and named no error.
bool broadcomKeySucceeded(const QString &output);
// apcm_authorize prints nothing required on success; only an error counts.
bool authorizeSucceeded(const QString &output);
bool pairingStarted(const QString &output);
