/*
 * Derives the keys and passwords that describe an adapter. networkMembershipKey and
 * deviceAccessKey both run pbkdf1Sha256 with 1000 rounds and a 16-byte result, and differ only in
 * the last salt byte. networkIdentifier hashes a key further, and devicePasswordForMac builds a
 * label password from an address.
 */
#include "Keys.h"

#include "Formats.h"

#include <QCryptographicHash>
#include <QHash>

namespace {

const int keyIterations = 1000;
const int keyLength = 16;

QByteArray salt(char last)
{
    // Seven fixed bytes plus one byte chosen per key kind give an eight-byte salt.
    return QByteArray::fromHex("08856DAF7CF581") + last;
}

} // namespace

QByteArray pbkdf1Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray digest = QCryptographicHash::hash(password + salt, QCryptographicHash::Sha256);
    // The loop starts at 1 because the first round has already hashed password and salt;
    // iterations of 1 or less give that single hash.
    for (int i = 1; i < iterations; ++i)
        digest = QCryptographicHash::hash(digest, QCryptographicHash::Sha256);
    return digest.left(length);
}

QByteArray networkMembershipKey(const QString &networkPassword)
{
    // A run compares the keys of every adapter, and most adapters share a password: derive each once.
    static QHash<QString, QByteArray> derived;
    const auto found = derived.constFind(networkPassword);
    if (found != derived.cend())
        return *found;
    const QByteArray key = pbkdf1Sha256(networkPassword.toUtf8(), salt('\x86'), keyIterations, keyLength);
    derived.insert(networkPassword, key);
    return key;
}

QByteArray networkIdentifier(const QByteArray &nmk)
{
    QByteArray digest = nmk;
    for (int round = 0; round < 5; ++round)
        digest = QCryptographicHash::hash(digest, QCryptographicHash::Sha256);
    QByteArray nid = digest.left(7);
    // Keeps only the upper half of the seventh byte, shifted down, so 0xAB becomes 0x0A and the
    // top four bits are always zero.
    nid[6] = static_cast<char>(static_cast<unsigned char>(nid.at(6)) >> 4);
    return nid;
}

QByteArray deviceAccessKey(const QString &devicePassword)
{
    return pbkdf1Sha256(devicePassword.toUtf8(), salt('\x85'), keyIterations, keyLength);
}

QString devicePasswordForMac(const QString &mac)
{
    // Letters and digits that cannot be misread on a label (no I, O, 0, 1).
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const QByteArray digest
        = QCryptographicHash::hash("plcsim device password " + macHex(mac).toLatin1(), QCryptographicHash::Sha256);
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(alphabet[static_cast<unsigned char>(digest.at(i)) % 32]);
    return password;
}

QString factoryNetworkPassword()
{
    return QStringLiteral("HomePlugAV");
}
