#pragma once

#include "backend/AdapterBackend.h"
#include "discovery/Device.h"
#include "tools/ToolCall.h"

// The chip makers' tool calls of a firmware upgrade, their secrets hidden, and the readings of what
// they print.

// modpib -M|-D|-N VALUE PIB: writes one field into a parameter file; the keys are hidden, the address is not.
ToolCall modpibCall(const QString &option, const QString &value, const QString &pibPath);
// The modpib option that writes `field`.
QString modpibOption(ParameterField field);
ToolCall hpavkeyCall(const QString &devicePassword);
ToolCall qcaFlashCall(
    const Device &device, const QString &pcapIndex, const QString &dak, const QString &nvmPath, const QString &pibPath);
ToolCall networkHfidCall(const QString &interfaceAddress);
ToolCall upgradeImageCall(const QString &interfaceAddress, const QString &imagePath, const QString &deviceAddress);
ToolCall deviceHfidCall(const QString &interfaceAddress, const QString &deviceAddress);
ToolCall setUserHfidCall(const QString &interfaceAddress, const QString &hfid, const QString &deviceAddress);

// A flash worked when the adapter was reset afterwards and nothing went wrong on the way.
bool qcaFlashSucceeded(const ToolResult &result);
bool brcmImageWritten(const ToolResult &result);

// modpib tells by its exit status whether it did its work, and complains in a line of its own when it
// did not: a step that did not end by itself with status 0, or printed a failure line, is not
// confirmed. Its words are quoted from its first complaint on; `line` is its fault or exit status;
// `report` names the step, then the words and the line.
AdapterReply parameterWriteReply(const ToolCall &call, const ToolResult &result);
