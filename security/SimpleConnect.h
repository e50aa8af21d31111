#pragma once

#include <QString>

class ToolRunner;

constexpr int pairingAttempts = 5;

// Push-button pairing through one adapter: a new random key for it, then up to five attempts to start
// pairing, until one reports that it started. Returns the text to show: the last attempt's words
// (without key lines). A call that could not be started, crashed, was stopped at its time-out or cut
// ends the operation at once with its words and its line: an adapter or tool in that state answers no
// further attempt either.
QString simpleConnect(ToolRunner &runner, const QString &interfaceAddress, const QString &deviceAddress);
