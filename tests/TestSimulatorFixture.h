#pragma once

#include "discovery/IdentityBlocks.h"
#include "tools/ToolProcess.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

// A private copy of the simulator under the eleven tool names (and as plcsim), with its own state
// file in PLCSIM_NETWORK. Tools run as real child processes.
class SimulatorBed
{
public:
    SimulatorBed();
    ~SimulatorBed();

    bool isReady() const { return m_ready; }
    QString toolPath(const QString &tool) const;
    QString statePath() const;
    QString filePath(const QString &name) const;

    // One tool call, waited for.
    ToolResult run(const QString &tool, const QStringList &arguments, int timeoutMs = 20000) const;
    ToolCall call(const QString &tool, const QStringList &arguments, int timeoutMs = 20000) const;

    // The first interface with a 17-character hardware address (the loopback one will do): the
    // test networks are cabled to it. Empty when the machine has none.
    QString interfaceNumber;
    QString interfaceMac;

    // The demo network, cabled to interfaceMac.
    void writeDemo() const;
    QJsonObject state() const;
    void setState(const QJsonObject &state) const;
    QByteArray stateBytes() const;
    // Changes one field of the adapter with that address in the state file.
    void setAdapterField(const QString &mac, const QString &field, const QJsonValue &value) const;
    QJsonObject adapter(const QString &mac) const;
    void addFault(const QJsonObject &fault) const;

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
