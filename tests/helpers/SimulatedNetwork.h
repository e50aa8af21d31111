#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The simulator's files, named by PLCSIM_NETWORK (the network it plays, and the state tools leave in
// it) and PLCSIM_CALLLOG (one JSON line per tool call).

// An adapter of the simulated network; `interface` is the PC interface it is cabled to, if any.
QJsonObject simulatedAdapter(
    const QString &mac, const QString &family, const QString &model, const QString &interface = {});
// The link rates between `a` and `b`, one entry for each direction.
QJsonArray bothWays(const QString &a, const QString &b, int aToB, int bToA);
QJsonArray joined(const QList<QJsonArray> &arrays);

// Points PLCSIM_NETWORK and PLCSIM_CALLLOG at network.json and calls.jsonl in `folder`.
void useSimulatorFilesIn(const QString &folder);
// Replaces the network the simulator plays.
void writeSimulatedNetwork(const QJsonArray &adapters, const QJsonArray &links = {}, const QJsonArray &faults = {});

struct SimulatedCall
{
    QString tool;
    QStringList arguments;
    qint64 start = 0;
    qint64 end = -1; // -1 while the call never ended
    qint64 pid = 0;
};

// The tool calls in the simulator's call log, in order; none when it has no log.
QList<SimulatedCall> simulatedCalls();
// Empties the call log, so that only the calls from here on count.
void forgetSimulatedCalls();
// The adapters as the tools left them: the network written last, with what the calls changed in it.
QJsonArray simulatedAdapters();
