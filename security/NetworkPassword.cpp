/*
 * Turns a stream of 32-bit values into a password by rejection sampling. A value below the fair
 * limit picks the character at its remainder, and any other value is dropped and another is
 * requested. The result therefore has networkPasswordLength characters once the source has given
 * that many usable values.
 */
#include "security/NetworkPassword.h"

#include <QRandomGenerator>

const QString networkPasswordAlphabet
    = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

QString networkPasswordFrom(const std::function<quint32()> &nextValue)
{
    const quint64 alphabetSize = quint64(networkPasswordAlphabet.size());
    const quint64 range = quint64(1) << 32;
    // The largest multiple of the alphabet's size that 32 bits hold: below it every character is
    // equally likely.
    const quint64 fairLimit = range - range % alphabetSize;
    QString password;
    password.reserve(networkPasswordLength);
    while (password.size() < networkPasswordLength) {
        const quint64 value = nextValue();
        // With the 62-character alphabet, 2^32 mod 62 is 4, so fairLimit is 4294967292: 4294967295
        // is dropped, while 4294967291 gives 4294967291 % 62 = 61, the last character.
        if (value < fairLimit)
            password += networkPasswordAlphabet.at(int(value % alphabetSize));
    }
    return password;
}

QString randomNetworkPassword()
{
    return networkPasswordFrom([] { return QRandomGenerator::system()->generate(); });
}
