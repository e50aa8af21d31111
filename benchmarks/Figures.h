#pragma once

// What every benchmark prints beside its figures.

#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

template <typename Number> Number median(QList<Number> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? Number(-1) : values.at(values.size() / 2);
}

// The machine's load averages over 1, 5 and 15 minutes, as uptime shows them: figures taken on a
// loaded machine say so.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return QStringLiteral("load %1 %2 %3")
        .arg(QString::fromLatin1(fields.value(0)), QString::fromLatin1(fields.value(1)),
            QString::fromLatin1(fields.value(2)));
}
