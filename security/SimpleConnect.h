#pragma once

#include <QString>

class ToolRunner;

constexpr int pairingAttempts = 5;

// Push-button pairing through one adapter: a new random key for it, then up to five attempts to start
// pairing, until one reports that it started. Returns the text to show: the last attempt's words
// (without key lines), or the one line that says the tool could not be started.
QString simpleConnect(ToolRunner &runner, const QString &interfaceAddress, const QString &deviceAddress);
