#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the messages of the process while it lives, instead of writing them out.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    QStringList linesStartingWith(const QString &prefix) const;

private:
    QtMessageHandler m_previous;
};
