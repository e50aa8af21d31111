/*
 * Builds a whole zip archive in memory, then saves it in one step. For each file, a local header
 * and the file's bytes go into the archive stream, while the matching central-directory record
 * goes into a second buffer. That buffer is appended, followed by the end record, once all files
 * are in. A CRC-32 table built on first use serves both the file checksums and the cipher's key
 * stirring. With a password, each file gets a freshly keyed cipher that encrypts a twelve-byte
 * header and then the contents, while the recorded CRC and size stay those of the plain contents.
 */
#include "ZipWriter.h"

#include <QDataStream>
#include <QRandomGenerator>
#include <QSaveFile>

#include <array>

namespace {

// Built once, on the first call, as a function-local static and reused afterwards; each entry is
// the CRC-32 remainder of one byte value under the reflected polynomial 0xEDB88320.
const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

// Advances a running CRC by one byte, with no inversion at either end; the cipher calls it
// directly on its keys.
quint32 crcByte(quint32 crc, quint8 byte)
{
    return crcTable()[(crc ^ byte) & 0xff] ^ (crc >> 8);
}

quint32 crc32(const QByteArray &data)
{
    // Starts from all ones and inverts at the end, so an empty array gives 0.
    quint32 crc = 0xffffffffu;
    for (char byte : data)
        crc = crcByte(crc, quint8(byte));
    return crc ^ 0xffffffffu;
}

// The traditional PKWARE stream cipher: three keys stirred by every plain byte.
class ZipCrypto
{
public:
    explicit ZipCrypto(const QByteArray &password)
    {
        for (char byte : password)
            update(quint8(byte));
    }

    // Each byte is XORed with the key stream, then the keys are stirred by the plain byte, so the
    // stream depends on everything encrypted before; one object must take a file's header and
    // contents in one pass.
    QByteArray encrypt(const QByteArray &plain)
    {
        QByteArray out(plain.size(), '\0');
        for (int i = 0; i < plain.size(); ++i) {
            const quint8 byte = quint8(plain.at(i));
            out[i] = char(byte ^ streamByte());
            update(byte);
        }
        return out;
    }

private:
    quint8 streamByte() const
    {
        const quint16 temp = quint16(m_keys[2] | 2);
        return quint8((temp * (temp ^ 1)) >> 8);
    }

    void update(quint8 byte)
    {
        m_keys[0] = crcByte(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = crcByte(m_keys[2], quint8(m_keys[1] >> 24));
    }

    std::array<quint32, 3> m_keys { 0x12345678u, 0x23456789u, 0x34567890u };
};

// 15 Jan 2019, 12:00, in MS-DOS form: the releases' date.
const quint16 dosTime = 12 << 11;
// Hour 12 sits in bits 11-15 (12 << 11 = 24576); the year offset 39 sits in bits 9-15, month 1 in
// bits 5-8 and day 15 in bits 0-4: 19968 + 32 + 15 = 20015.
const quint16 dosDate = ((2019 - 1980) << 9) | (1 << 5) | 15;

} // namespace

bool writeZipArchive(
    const QString &path, const QList<QPair<QString, QByteArray>> &files, const QByteArray &password, QString *error)
{
    // Flag bit 0 marks an entry as encrypted, in both its local and central headers.
    const bool encrypted = !password.isEmpty();
    const quint16 flags = encrypted ? 0x0001 : 0x0000;
    QByteArray archive;
    QByteArray directory;
    QDataStream out(&archive, QIODevice::WriteOnly);
    QDataStream central(&directory, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    central.setByteOrder(QDataStream::LittleEndian);

    for (const auto &file : files) {
        const QByteArray name = file.first.toUtf8();
        const quint32 crc = crc32(file.second);
        QByteArray stored = file.second;
        if (encrypted) {
            // Twelve bytes of header, the last one the CRC's high byte, so that an extractor can tell a
            // wrong password before it decrypts the file.
            QByteArray header(12, '\0');
            for (int i = 0; i < 11; ++i)
                header[i] = char(QRandomGenerator::global()->bounded(256));
            header[11] = char(crc >> 24);
            ZipCrypto cipher(password);
            // Stored grows by the 12 header bytes, which is why the compressed size is written as
            // stored.size() and the uncompressed size as the plain size.
            stored = cipher.encrypt(header + file.second);
        }
        // Taken before the local header is written; the central record points back here.
        const quint32 offset = quint32(archive.size());
        // Method 0 (stored), version 20 needed to extract, and no extra field.
        out << quint32(0x04034b50) << quint16(20) << flags << quint16(0) << dosTime << dosDate << crc
            << quint32(stored.size()) << quint32(file.second.size()) << quint16(name.size()) << quint16(0);
        out.writeRawData(name.constData(), name.size());
        out.writeRawData(stored.constData(), stored.size());

        // Made on Unix (3) by version 3.0, so that extractors take the permissions: rw-r--r--.
        central << quint32(0x02014b50) << quint16(0x031e) << quint16(20) << flags << quint16(0) << dosTime << dosDate
                << crc << quint32(stored.size()) << quint32(file.second.size()) << quint16(name.size()) << quint16(0)
                << quint16(0) << quint16(0) << quint16(0) << quint32(0100644u << 16) << offset;
        central.writeRawData(name.constData(), name.size());
    }
    const quint32 directoryOffset = quint32(archive.size());
    out.writeRawData(directory.constData(), directory.size());
    // End record: disk numbers 0, the same entry count for this disk and in total, then the
    // directory's size and offset, and no comment.
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(files.size()) << quint16(files.size())
        << quint32(directory.size()) << directoryOffset << quint16(0);

    // QSaveFile writes to a temporary file and renames it on commit, so a file already at path is
    // replaced only once the whole archive was written.
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly) || output.write(archive) != archive.size() || !output.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
