/*
 * Records one tool run for the call log. The start time is taken in milliseconds at construction;
 * finish or hang later writes the entry. Each call of finish or hang appends its own line.
 */
#include "CallLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

CallLog::CallLog(const QString &tool, const QStringList &arguments)
    : m_tool(tool)
    , m_arguments(arguments)
    , m_start(QDateTime::currentMSecsSinceEpoch())
{ }

void CallLog::finish()
{
    write(true);
}

void CallLog::hang()
{
    write(false);
}

void CallLog::write(bool ended)
{
    // Read at write time, so the variable decides when the line is written, not when the log is
    // created.
    const QString path = qEnvironmentVariable("PLCSIM_CALLLOG");
    if (path.isEmpty())
        return;
    QJsonObject entry { { QStringLiteral("tool"), m_tool },
        { QStringLiteral("args"), QJsonArray::fromStringList(m_arguments) }, { QStringLiteral("start"), m_start },
        { QStringLiteral("end"),
            ended ? QJsonValue(QDateTime::currentMSecsSinceEpoch()) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("pid"), QCoreApplication::applicationPid() } };
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    // Unbuffered append: the line goes out in one write at the end of the file, so lines of
    // simultaneous runs never interleave.
    QFile file(path);
    // If the file cannot be opened, the line is dropped without any report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        file.write(line);
}
