#pragma once

#include <QByteArray>
#include <QtEndian>

// Reading and writing the little-endian fields of the toolkit's messages and images. Reads past the
// end give 0, so that a short frame is treated like one with zeros, as the adapters do.

inline quint16 readLe16(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

inline quint32 readLe32(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

inline quint8 readByte(const QByteArray &bytes, int at)
{
    return at >= 0 && at < bytes.size() ? static_cast<quint8>(bytes.at(at)) : 0;
}

// The writers grow the array when the field lies beyond its end.
inline void writeLe16(QByteArray *bytes, int at, quint16 value)
{
    if (bytes->size() < at + 2)
        bytes->append(QByteArray(at + 2 - bytes->size(), '\0'));
    qToLittleEndian<quint16>(value, bytes->data() + at);
}

inline void writeLe32(QByteArray *bytes, int at, quint32 value)
{
    if (bytes->size() < at + 4)
        bytes->append(QByteArray(at + 4 - bytes->size(), '\0'));
    qToLittleEndian<quint32>(value, bytes->data() + at);
}

inline void writeBytes(QByteArray *bytes, int at, const QByteArray &value)
{
    if (bytes->size() < at + value.size())
        bytes->append(QByteArray(at + value.size() - bytes->size(), '\0'));
    bytes->replace(at, value.size(), value);
}

// The toolkit's checksum: the complement of the XOR of all 32-bit words. A block that holds its own
// checksum gives 0.
inline quint32 wordChecksum(const QByteArray &bytes, quint32 start = 0)
{
    quint32 sum = start;
    for (int at = 0; at + 4 <= bytes.size(); at += 4)
        sum ^= qFromLittleEndian<quint32>(bytes.constData() + at);
    return ~sum;
}
