#pragma once

#include <QByteArray>
#include <QString>

// HomePlug AV key derivations.

// PBKDF1 with SHA-256: T1 = SHA256(password || salt), Ti = SHA256(Ti-1); the first `length` bytes of
// the last round.
QByteArray pbkdf1Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// Network membership key of a network password (NPW).
QByteArray networkMembershipKey(const QString &networkPassword);

// The network identifier (7 bytes) of a network membership key: SHA-256 five times, the last
// byte's upper half carrying the security level (0).
QByteArray networkIdentifier(const QByteArray &nmk);

// Device access key of a device password (DPW).
QByteArray deviceAccessKey(const QString &devicePassword);

// The device password printed on an adapter's label, derived from its address. This is the
// simulator's own rule: 16 upper-case letters and digits in four groups without separators.
QString devicePasswordForMac(const QString &mac);

// The factory network password of every adapter.
QString factoryNetworkPassword();
