/*
 * Converts station addresses and 16-byte keys between text and bytes, and checks network
 * passwords. normalizedMac produces the upper-case, colon-separated form that the other address
 * helpers build on. macHex and macBytes expect their input in that form.
 */
#include "Formats.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

QString normalizedMac(const QString &text)
{
    // Read by hand rather than with a regular expression: nearly every run of every tool reads an
    // address, and compiling the expression was a noticeable part of a run.
    const QString trimmed = text.trimmed();
    // 17 characters means six pairs with five one-character separators, and 12 means bare hex. The
    // separator is taken from position 2 and every later one must match it, so "0A:50-4C:00:10:01"
    // is rejected.
    const bool separated = trimmed.size() == 17;
    if (!separated && trimmed.size() != 12)
        return QString();
    const QChar separator = separated ? trimmed.at(2) : QChar();
    if (separated && separator != QLatin1Char(':') && separator != QLatin1Char('-'))
        return QString();
    const int step = separated ? 3 : 2;
    QStringList pairs;
    for (int pair = 0; pair < 6; ++pair) {
        // Pairs start every 3 characters when separated (0, 3, ... 15) and every 2 otherwise (0,
        // 2, ... 10).
        const int at = pair * step;
        if (separated && pair > 0 && trimmed.at(at - 1) != separator)
            return QString();
        if (!isHexDigit(trimmed.at(at)) || !isHexDigit(trimmed.at(at + 1)))
            return QString();
        pairs << trimmed.mid(at, 2).toUpper();
    }
    return pairs.join(QLatin1Char(':'));
}

QString macHex(const QString &mac)
{
    return QString(mac).remove(QLatin1Char(':')).toUpper();
}

QByteArray macBytes(const QString &mac)
{
    return QByteArray::fromHex(macHex(mac).toLatin1());
}

QString macText(const QByteArray &bytes)
{
    // Only six bytes give the 12 digits that normalizedMac accepts; any other length gives an
    // empty string.
    return normalizedMac(QString::fromLatin1(bytes.toHex()));
}

QString keyText(const QByteArray &key)
{
    return QString::fromLatin1(key.toHex(':').toUpper());
}

QByteArray parseKeyText(const QString &text)
{
    // Anchored at both ends: exactly 16 hex pairs, each after the first optionally preceded by one
    // colon.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{2}(:?[0-9A-Fa-f]{2}){15}$"));
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch())
        return QByteArray();
    const QString hex = QString(trimmed).remove(QLatin1Char(':'));
    if (hex.size() != 32)
        return QByteArray(); // mixed separators
    return QByteArray::fromHex(hex.toLatin1());
}

bool isValidNetworkPassword(const QString &password)
{
    if (password.size() < 8 || password.size() > 64)
        return false;
    for (const QChar c : password) {
        // Space (0x20) through tilde (0x7e) pass; tabs, newlines, DEL and anything outside ASCII
        // fail.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}
