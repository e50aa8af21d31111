#pragma once

#include "tools/ToolCall.h"
#include "discovery/IdentityBlocks.h"
#include "simulator/ToolOutcome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The simulated network of the tests: the simulator's files, named by PLCSIM_NETWORK (the network it
// plays, and the state the tools leave in it) and PLCSIM_CALLLOG (one JSON line per tool call).

// An adapter of the simulated network; `interface` is the PC interface it is cabled to, if any.
QJsonObject simulatedAdapter(
    const QString &mac, const QString &family, const QString &model, const QString &interface = {});
// `object` with `fields` added or replaced.
QJsonObject withFields(QJsonObject object, const QJsonObject &fields);
// The link rates between `a` and `b`, one entry for each direction.
QJsonArray bothWays(const QString &a, const QString &b, int aToB, int bToA);
QJsonArray joined(const QList<QJsonArray> &arrays);

// Points PLCSIM_NETWORK and PLCSIM_CALLLOG at network.json and calls.jsonl in `folder`.
void useSimulatorFilesIn(const QString &folder);
// A QTemporaryDir template in memory (/dev/shm) where the system has such a folder, else in the temporary
// folder. For the simulator's files under its wire face: it writes the state at every change before it
// answers, and on a disk busy writing back (a build just ended) one write can outlast the 50 ms the
// toolkit waits for an answer.
QString inMemoryFolderTemplate();
// Replaces the network the simulator plays.
void writeSimulatedNetwork(const QJsonArray &adapters, const QJsonArray &links = {}, const QJsonArray &faults = {});
void writeSimulatedState(const QJsonObject &state);
// The state file as the tools left it: the network written last, with what the calls changed in it.
QJsonObject simulatedState();
QByteArray simulatedStateBytes();
QJsonArray simulatedAdapters();
// The adapter with that address (any letter case); empty when there is none.
QJsonObject simulatedAdapterWithMac(const QString &mac);
// Changes one field of the adapter with that address; an undefined value removes the field.
void setSimulatedAdapterField(const QString &mac, const QString &field, const QJsonValue &value);
void addSimulatedFault(const QJsonObject &fault);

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

// The simulator for its own tests: its files in a private folder, without a call log. Tool calls are
// answered in the test's process; the built plcsim runs as a child under a tool's name where the test
// is about the process (exit codes, printing, locking, hangs and crashes).
class SimulatorBed
{
public:
    SimulatorBed();
    ~SimulatorBed();

    bool isReady() const { return m_ready; }
    QString statePath() const;
    QString filePath(const QString &name) const;

    // One tool call, answered in this process.
    ToolOutcome answer(const QString &tool, const QStringList &arguments) const;
    // Its standard output alone.
    QString output(const QString &tool, const QStringList &arguments) const;

    // The built plcsim under the tool's file name ("l2command.exe", ..., "plcsim"), copied on first use.
    QString toolPath(const QString &tool) const;
    ToolCall call(const QString &tool, const QStringList &arguments, int timeoutMs = 20000) const;
    // One tool call as a child process, waited for.
    ToolResult run(const QString &tool, const QStringList &arguments, int timeoutMs = 20000) const;

    // The first interface with a 17-character hardware address (the loopback one will do): the
    // test networks are cabled to it. Empty when the machine has none.
    QString interfaceNumber;
    QString interfaceMac;

    // The demo network, cabled to interfaceMac.
    void writeDemo() const;

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// The demo network's adapters.
namespace Demo {
inline const QString localBrcm = QStringLiteral("0a:50:4c:00:10:01");
inline const QString wifiBrcm = QStringLiteral("0a:50:4c:00:10:02");
inline const QString qcaPlc = QStringLiteral("0a:50:4c:00:20:03");
inline const QString qcaAmp = QStringLiteral("0a:50:4c:00:30:04");
inline const QString neighbour = QStringLiteral("0a:50:4c:00:20:05");
} // namespace Demo

// The tools' output read with the program's own readings.
// Identity blocks that name an adapter (both MAC and NET values).
QList<IdentityBlock> identityBlocks(const QString &output);
QStringList identityMacs(const QString &output);

// apcm_nw_stats: peer address (lower case) -> transmit and receive rate texts.
QMap<QString, QPair<QString, QString>> peerRates(const QString &output);
