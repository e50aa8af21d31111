#pragma once

#include <QString>
#include <QStringList>

// Finds a fixed text in a larger one for a caller whose starting points never move backwards. The last
// answer is reused while it still lies ahead, so a walk over the whole text stays linear in its length
// even when the text is searched again and again from points in between.
class ForwardSearch
{
public:
    ForwardSearch(const QString &text, const QString &needle)
        : m_text(text)
        , m_needle(needle)
    { }

    // Position of the first occurrence at or after `from`, or -1.
    int from(int from)
    {
        if (m_searchedFrom < 0 || from < m_searchedFrom || (m_found >= 0 && m_found < from)) {
            m_searchedFrom = from;
            m_found = m_text.indexOf(m_needle, from);
        }
        return m_found;
    }

private:
    const QString &m_text;
    const QString m_needle;
    int m_searchedFrom = -1;
    int m_found = -1;
};

// Walks a tool report piece by piece, each piece trimmed: a piece begins where `findStart(from)` finds
// one and ends where the report's next `boundary` text begins, searched from 10 characters in. Each
// piece is split at tabs once `rewrite` has turned it into tab-separated captures, and `read` gets the
// parts of every piece that has at least three.
template <typename FindStart, typename Rewrite, typename Read>
void forEachReportPiece(const QString &report, FindStart findStart, const QString &boundary, Rewrite rewrite, Read read)
{
    ForwardSearch nextBoundary(report, boundary);
    int start = findStart(0);
    while (start >= 0) {
        const int end = nextBoundary.from(start + 10);
        const QString piece = report.mid(start, end < 0 ? -1 : end - start).trimmed();
        const QStringList parts = rewrite(piece).split(QLatin1Char('\t'));
        if (parts.size() >= 3)
            read(parts);
        start = end < 0 ? -1 : findStart(end);
    }
}
