#pragma once

#include <QByteArray>
#include <QString>

// Text forms shared by the tools: station addresses and 16-byte keys.

// "0a:50:4c:00:10:01", "0A504C001001" or "0A-50-4C-00-10-01" as "0A:50:4C:00:10:01"; empty when the
// text is not six hex pairs.
QString normalizedMac(const QString &text);

// The address without separators, upper case: "0A504C001001".
QString macHex(const QString &mac);

// The address as the six bytes a frame or an image carries, and back.
QByteArray macBytes(const QString &mac);
QString macText(const QByteArray &bytes);

// 16 bytes as upper-case hex pairs joined by ":" (47 characters).
QString keyText(const QByteArray &key);

// The reverse of keyText; separators ":" are optional. Empty when the text is not 16 hex pairs.
QByteArray parseKeyText(const QString &text);

// Network passwords: 8 to 64 printable ASCII characters.
bool isValidNetworkPassword(const QString &password);
