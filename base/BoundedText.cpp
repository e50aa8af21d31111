#include "base/BoundedText.h"

#include "base/Texts.h"

#include <QStringList>

QString quotedWords(const QString &words, int lines, int characters)
{
    const QString ellipsis = QStringLiteral("...");
    const QString trimmed = words.trimmed();
    // Only the lines that can be shown are split off: the rest may be megabytes.
    QStringList kept;
    bool cut = false;
    int from = 0;
    while (kept.size() < lines && from <= trimmed.size()) {
        int end = trimmed.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = trimmed.size();
        cut = cut || end - from > characters;
        kept << trimmed.mid(from, std::min(end - from, characters)).trimmed();
        from = end + 1;
    }
    QString quoted = kept.join(QLatin1Char('\n'));
    cut = cut || from <= trimmed.size();
    if (quoted.size() > characters) {
        quoted.truncate(characters);
        cut = true;
    }
    return cut ? quoted + ellipsis : quoted;
}

QString reportText(const QString &text)
{
    if (text.size() <= reportTextLimit)
        return text;
    // The end stays in view: it holds the line that says how the tool ended.
    const int tail = reportTextLimit / 16;
    const int left = text.size() - reportTextLimit;
    return text.left(reportTextLimit - tail) + QLatin1Char('\n')
        + Texts::tr("... %1 more characters are not shown here; the log holds them. ...").arg(left) + QLatin1Char('\n')
        + text.right(tail);
}
