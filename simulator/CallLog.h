#pragma once

#include <QString>
#include <QStringList>

// When PLCSIM_CALLLOG names a file, every run appends one JSON line to it:
// {"tool", "args", "start", "end", "pid"}; a run that hangs writes its line with "end": null first.
class CallLog
{
public:
    CallLog(const QString &tool, const QStringList &arguments);

    void finish();
    void hang();

private:
    void write(bool ended);

    QString m_tool;
    QStringList m_arguments;
    qint64 m_start;
};
