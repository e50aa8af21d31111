#include "tools/SecretScrubber.h"

#include <QRegularExpression>
#include <QStringView>
#include <QVector>

#include <algorithm>

const QString scrubbedMark = QStringLiteral("***");

namespace {

constexpr int shortestFreeSecret = 4;

const QString lineBreak = QStringLiteral("(?:\\r\\n|\\r|\\n)?");
const QString noWordCharacterBefore = QStringLiteral("(?<![\\p{L}\\p{N}])");
const QString noWordCharacterAfter = QStringLiteral("(?![\\p{L}\\p{N}])");

// The characters of `secret`, a line break allowed between any two of them (never inside a surrogate
// pair).
QRegularExpression secretPattern(const QString &secret)
{
    QString pattern;
    for (int i = 0; i < secret.size(); ++i) {
        const bool pair = secret.at(i).isHighSurrogate() && i + 1 < secret.size();
        if (i > 0)
            pattern += lineBreak;
        pattern += QRegularExpression::escape(secret.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    if (secret.size() < shortestFreeSecret)
        pattern = noWordCharacterBefore + pattern + noWordCharacterAfter;
    return QRegularExpression(pattern);
}

QString lineBreaksIn(QStringView text)
{
    QString breaks;
    for (const QChar character : text) {
        if (character == QLatin1Char('\r') || character == QLatin1Char('\n'))
            breaks += character;
    }
    return breaks;
}

QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString replaceSecret(const QString &text, const QString &secret)
{
    // Most texts hold no secret, and compiling its pattern costs far more than looking for its
    // characters: the scrubbing runs on the GUI thread around every tool call.
    if (!withoutLineBreaks(text).contains(withoutLineBreaks(secret)))
        return text;
    QString scrubbed;
    int copied = 0;
    QRegularExpressionMatchIterator matches = secretPattern(secret).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        scrubbed += QStringView(text).mid(copied, match.capturedStart() - copied);
        // The lines a wrapped secret spanned stay lines.
        scrubbed += scrubbedMark + lineBreaksIn(QStringView(text).mid(match.capturedStart(), match.capturedLength()));
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    scrubbed += QStringView(text).mid(copied);
    return scrubbed;
}

QString withoutKeyLines(const QString &text)
{
    // Split after each line break, so that the lines kept keep their own endings.
    QString kept;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        end = end < 0 ? text.size() : end + 1;
        const QString line = text.mid(start, end - start);
        if (!isKeyLine(line))
            kept += line;
        start = end;
    }
    return kept;
}

} // namespace

bool isKeyLine(const QString &line)
{
    if (line.contains(QLatin1String("NMK:")) || line.contains(QLatin1String("DAK:")))
        return true;
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1String("NMK ")) || trimmed.startsWith(QLatin1String("DAK "));
}

QString replaceSecrets(const QString &text, const QStringList &secrets)
{
    QStringList ordered = secrets;
    ordered.removeAll(QString());
    ordered.removeDuplicates();
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const QString &one, const QString &other) { return one.size() > other.size(); });
    QString replaced = text;
    for (const QString &secret : qAsConst(ordered))
        replaced = replaceSecret(replaced, secret);
    return replaced;
}

QString scrubSecrets(const QString &text, const QStringList &secrets)
{
    // Secrets first: a key line may hold the start of a wrapped secret whose end is on the next line.
    return withoutKeyLines(replaceSecrets(text, secrets));
}
