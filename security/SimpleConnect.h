#pragma once

#include <QString>

class AdapterBackend;
struct Device;
struct HostInterface;

constexpr int pairingAttempts = 5;

// Push-button pairing through one adapter, reached through the PC interface `linked`: a new random key
// for it, then up to five attempts to start pairing, until one reports that it started. Returns the
// text to show: the last attempt's report (without key lines). A new key that was not made ends the
// operation at once with its line, and so does an attempt whose tool could not be started, crashed, was
// stopped at its time-out or cut, with its report: an adapter or tool in that state answers no further
// attempt either.
QString simpleConnect(AdapterBackend &backend, const HostInterface &linked, const Device &device);
