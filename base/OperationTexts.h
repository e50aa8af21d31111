#pragma once

#include <QString>

// The texts every operation on adapters ends with: the success box, or a report under the error heading.
inline QString successText()
{
    return QStringLiteral("==== SUCCESS ====");
}

inline QString errorReport(const QString &body)
{
    return QStringLiteral("==== ERROR ====\n") + body;
}
