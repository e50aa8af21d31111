#pragma once

#include "backend/AdapterBackend.h"
#include "base/Outcome.h"
#include "discovery/Device.h"
#include "discovery/HostInterface.h"
#include "tools/ToolCall.h"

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

// Resets `device`, reached through `linked`: the success box once the backend confirmed the reset, or
// the report of what its tools said.
Outcome factoryReset(AdapterBackend &backend, const Device &device, const HostInterface &linked);
