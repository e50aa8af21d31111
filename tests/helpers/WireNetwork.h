#pragma once

#include "helpers/NetworkNamespace.h"

#include <QString>

// The PC and the adapters of the simulated network that Debian's toolkit reaches through "plcsim wire",
// as the toolkit's end-to-end tests and benchmarks lay it out in their private network namespace.
namespace WireNetwork {

inline const QString pcInterface = QStringLiteral("pc0");
inline const QString pcAddress = QStringLiteral("02:00:00:00:00:01");
inline const QString wireInterface = QStringLiteral("pc0-wire");
inline const QString wireAddress = QStringLiteral("02:00:00:00:00:02");

inline const QString localPlc = QStringLiteral("0A:50:4C:00:20:01");
inline const QString remotePlc = QStringLiteral("0A:50:4C:00:20:03");
inline const QString remoteAmp = QStringLiteral("0A:50:4C:00:30:04");
// Its label carries another device password than its address gives: its access key does not match.
inline const QString mislabelled = QStringLiteral("0A:50:4C:00:20:07");

// The PC's interface and the wire face's end of the pair, up; only inside the namespace.
inline bool addWirePair()
{
    return NetworkNamespace::addVethPair(pcInterface, pcAddress, wireInterface, wireAddress);
}

} // namespace WireNetwork
