#pragma once

#include <QString>

#include <functional>

constexpr int networkPasswordLength = 24;
extern const QString networkPasswordAlphabet;

// A network password for the whole network: 24 characters from the 62 letters and digits, drawn from
// the system's cryptographic generator. Anyone who learns it can join the network, so it must not be
// guessable from the time it was made.
QString randomNetworkPassword();

// The same from any source of uniform 32-bit values. Values that would favour the first characters of
// the alphabet (the top 2^32 mod 62 of the range) are drawn again.
QString networkPasswordFrom(const std::function<quint32()> &nextValue);
