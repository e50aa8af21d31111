#pragma once

#include "app/ToolCall.h"
#include "discovery/Device.h"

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

// The device password in mac2pw's output.
QString devicePasswordFrom(const QString &output);

// The tool's words for the log or a report: every line that carries the new key ("NMK:") left out.
QString withoutKeyLines(const QString &output);

// set_npw worked only when it said so and named no error.
bool broadcomKeySucceeded(const QString &output);
// apcm_authorize prints nothing required on success; only an error counts.
bool authorizeSucceeded(const QString &output);
bool pairingStarted(const QString &output);
