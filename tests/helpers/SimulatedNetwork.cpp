#include "helpers/SimulatedNetwork.h"

#include <QtTest>

#include <QFile>
#include <QJsonDocument>

QJsonObject simulatedAdapter(const QString &mac, const QString &family, const QString &model, const QString &interface)
{
    QJsonObject object { { "mac", mac }, { "family", family }, { "model", model }, { "firmware", "1.10b05" },
        { "firmwareDate", "Mar 01 2017" } };
    if (!interface.isEmpty())
        object.insert("interface", interface);
    return object;
}

QJsonArray bothWays(const QString &a, const QString &b, int aToB, int bToA)
{
    return { QJsonObject { { "from", a }, { "to", b }, { "rate", aToB } },
        QJsonObject { { "from", b }, { "to", a }, { "rate", bToA } } };
}

QJsonArray joined(const QList<QJsonArray> &arrays)
{
    QJsonArray all;
    for (const QJsonArray &array : arrays) {
        for (const QJsonValue &value : array)
            all.append(value);
    }
    return all;
}

void useSimulatorFilesIn(const QString &folder)
{
    qputenv("PLCSIM_CALLLOG", QFile::encodeName(folder + "/calls.jsonl"));
    qputenv("PLCSIM_NETWORK", QFile::encodeName(folder + "/network.json"));
}

void writeSimulatedNetwork(const QJsonArray &adapters, const QJsonArray &links, const QJsonArray &faults)
{
    QFile file(qEnvironmentVariable("PLCSIM_NETWORK"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        QJsonDocument(QJsonObject { { "adapters", adapters }, { "links", links }, { "faults", faults } }).toJson());
}

QJsonArray simulatedAdapters()
{
    QFile file(qEnvironmentVariable("PLCSIM_NETWORK"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("adapters").toArray();
}

QList<SimulatedCall> simulatedCalls()
{
    QList<SimulatedCall> result;
    QFile file(qEnvironmentVariable("PLCSIM_CALLLOG"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.isEmpty())
            continue;
        SimulatedCall call;
        call.tool = entry.value("tool").toString();
        for (const QJsonValue &argument : entry.value("args").toArray())
            call.arguments << argument.toString();
        call.start = qint64(entry.value("start").toDouble());
        call.end = entry.value("end").isNull() ? -1 : qint64(entry.value("end").toDouble());
        call.pid = qint64(entry.value("pid").toDouble());
        result << call;
    }
    return result;
}

void forgetSimulatedCalls()
{
    QFile::remove(qEnvironmentVariable("PLCSIM_CALLLOG"));
}
