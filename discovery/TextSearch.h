#pragma once

#include <QString>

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
