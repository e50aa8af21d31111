#include "Formats.h"

#include <QRegularExpression>
#include <QStringList>

QString normalizedMac(const QString &text)
{
    static const QRegularExpression separated(
        QStringLiteral("^([0-9A-Fa-f]{2})([:-]?)([0-9A-Fa-f]{2})\\2([0-9A-Fa-f]{2})"
                       "\\2([0-9A-Fa-f]{2})\\2([0-9A-Fa-f]{2})\\2([0-9A-Fa-f]{2})$"));
    const QRegularExpressionMatch match = separated.match(text.trimmed());
    if (!match.hasMatch())
        return QString();
    QStringList pairs;
    for (int group : { 1, 3, 4, 5, 6, 7 })
        pairs << match.captured(group).toUpper();
    return pairs.join(QLatin1Char(':'));
}

QString macHex(const QString &mac)
{
    return QString(mac).remove(QLatin1Char(':')).toUpper();
}

QString keyText(const QByteArray &key)
{
    return QString::fromLatin1(key.toHex(':').toUpper());
}

QByteArray parseKeyText(const QString &text)
{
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
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}
