#pragma once

#include "base/Outcome.h"
#include "discovery/Device.h"

class AdapterBackend;
struct HostInterface;

// Gives one adapter the network password the user typed, exactly as typed, through the PC interface
// `linked`. Only a key the backend confirmed is a success: a tool that could not be started, crashed,
// was stopped at its time-out or printed more than is kept is a failure whatever it printed, and so is
// a device password that could not be derived. The success box, or "==== ERROR ====\n" and the
// backend's report (the tool's words without key lines and the line of its fault).
Outcome changeNetworkKey(
    AdapterBackend &backend, const Device &device, const HostInterface &linked, const QString &networkPassword);
