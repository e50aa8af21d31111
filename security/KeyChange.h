#pragma once

#include "discovery/Device.h"

class ToolRunner;

// What an operation on one adapter ends with: on success the box text, on failure the report text.
struct KeyChangeOutcome
{
    bool succeeded = false;
    QString text; // "==== SUCCESS ====", or "==== ERROR ====\n" and the tool's words without key lines
};

// Gives one adapter the network password the user typed, exactly as typed: "brcm" directly with
// set_npw, every other family through its device password with apcm_authorize. A tool that could not
// be started, crashed or stayed silent until its time-out is a failure whatever the family, and so is
// a device password that could not be derived.
KeyChangeOutcome changeNetworkKey(
    ToolRunner &runner, const Device &device, const QString &interfaceAddress, const QString &networkPassword);
