#pragma once

#include "base/Outcome.h"
#include "discovery/Device.h"
#include "discovery/HostInterface.h"
#include "tools/ToolCall.h"

class ToolRunner;

// Broadcom: "apfw_factory_reset" through the Broadcom tool, naming the PC interface by its address.
ToolCall brcmFactoryResetCall(const QString &interfaceAddress, const QString &deviceAddress);
// Qualcomm Atheros: "-T" through the family's init program, naming the PC interface by its number.
ToolCall qcaFactoryResetCall(const QString &pcapIndex, const Device &device);

// The family's init program: plcinit.exe for "qca plc", ampinit.exe for every other tag.
QString qcaInitProgram(const Device &device);

// Whether a reset worked, from the tool's output. A tool that never started, crashed or stayed silent
// until its time-out did not reset anything.
bool brcmFactoryResetSucceeded(const ToolResult &result);
bool qcaFactoryResetSucceeded(const ToolResult &result);

// Resets `device` through the tool of its chip family, reached through `linked`: the success box, or
// the report of what the tool said.
Outcome factoryReset(ToolRunner &runner, const Device &device, const HostInterface &linked);
