#pragma once

#include "base/Outcome.h"
#include "discovery/Device.h"

class ToolRunner;

// Gives one adapter the network password the user typed, exactly as typed: "brcm" directly with
// set_npw, every other family through its device password with apcm_authorize. A tool that could not
// be started, crashed, was stopped at its time-out or printed more than is kept is a failure whatever
// the family and whatever it printed, and so is a device password that could not be derived. The
// success box, or "==== ERROR ====\n", the tool's words without key lines and the line of its fault.
Outcome changeNetworkKey(
    ToolRunner &runner, const Device &device, const QString &interfaceAddress, const QString &networkPassword);
