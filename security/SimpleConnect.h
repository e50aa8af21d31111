#pragma once

#include <QString>

class ToolRunner;

constexpr int pairingAttempts = 5;

// Push-button pairing through one adapter: a new random key for it, then up to five attempts to start
// pairing, until one reports that it started and ended by itself. Returns the text to show: the last
// attempt's words (without key lines) and, when it was stopped at its time-out or cut, the line that
// says so. A call that could not be started, crashed or did not answer in its time ends the operation
// at once with its line: an adapter or tool in that state answers no further attempt either.
QString simpleConnect(ToolRunner &runner, const QString &interfaceAddress, const QString &deviceAddress);
