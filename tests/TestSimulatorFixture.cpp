/*
 * Builds a temporary tool directory in which every tool name is a copy of the simulator binary,
 * points the simulator at a JSON state file there through PLCSIM_NETWORK, and runs the tools as
 * child processes through runTool. Each state helper reads the whole JSON file, changes it in
 * memory and writes it all back. The free functions turn tool output into identity blocks, their
 * MACs and per-peer rates. Tests check isReady after construction before running anything.
 */
#include "TestSimulatorFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRegExp>

namespace {

// plcsim keeps its name without .exe, matching toolPath.
const QStringList toolFileNames = { "l2command.exe", "ampinit.exe", "amprate.exe", "amprule.exe", "hpavkey.exe",
    "mac2pw.exe", "modpib.exe", "pcapdevs.exe", "plcinit.exe", "plcrate.exe", "plcrule.exe", "plcsim" };

} // namespace

SimulatorBed::SimulatorBed()
{
    // Any failure returns early with m_ready still false, which the tests check through isReady.
    if (!m_dir.isValid())
        return;
    for (const QString &name : toolFileNames) {
        if (!QFile::copy(QStringLiteral(PLCSIM), m_dir.filePath(name)))
            return;
    }
    // Set in the test process's environment so that every child tool inherits the same state file;
    // the destructor removes it again.
    qputenv("PLCSIM_NETWORK", statePath().toUtf8());
    qunsetenv("PLCSIM_CALLLOG");
    // Interfaces are numbered from 1, counting only those with a 17-character address such as
    // 02:0E:0E:00:0A:01; if the second listed interface is the first with such an address,
    // interfaceNumber is "1".
    int number = 0;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const QString mac = interface.hardwareAddress().trimmed();
        if (mac.size() != 17)
            continue;
        ++number;
        if (interfaceMac.isEmpty()) {
            interfaceMac = mac;
            interfaceNumber = QString::number(number);
        }
    }
    m_ready = true;
}

SimulatorBed::~SimulatorBed()
{
    qunsetenv("PLCSIM_NETWORK");
    qunsetenv("PLCSIM_CALLLOG");
}

QString SimulatorBed::toolPath(const QString &tool) const
{
    // Every name except plcsim gets .exe, so "mac2pw" becomes mac2pw.exe.
    return m_dir.filePath(tool == QLatin1String("plcsim") ? tool : tool + QStringLiteral(".exe"));
}

QString SimulatorBed::statePath() const
{
    return m_dir.filePath(QStringLiteral("network.json"));
}

QString SimulatorBed::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

ToolCall SimulatorBed::call(const QString &tool, const QStringList &arguments, int timeoutMs) const
{
    ToolCall call;
    call.program = toolPath(tool);
    call.arguments = arguments;
    call.timeoutMs = timeoutMs;
    return call;
}

ToolResult SimulatorBed::run(const QString &tool, const QStringList &arguments, int timeoutMs) const
{
    return runTool(call(tool, arguments, timeoutMs));
}

void SimulatorBed::writeDemo() const
{
    run(QStringLiteral("plcsim"), { QStringLiteral("demo"), interfaceMac });
}

QJsonObject SimulatorBed::state() const
{
    return QJsonDocument::fromJson(stateBytes()).object();
}

void SimulatorBed::setState(const QJsonObject &state) const
{
    QFile file(statePath());
    // Truncate keeps a shorter state from leaving old bytes behind; a failed open writes nothing
    // and reports nothing.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(state).toJson());
}

QByteArray SimulatorBed::stateBytes() const
{
    QFile file(statePath());
    // A missing or unreadable file yields empty bytes, which state() reads as an empty object.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SimulatorBed::setAdapterField(const QString &mac, const QString &field, const QJsonValue &value) const
{
    QJsonObject network = state();
    QJsonArray adapters = network.value(QStringLiteral("adapters")).toArray();
    for (int i = 0; i < adapters.size(); ++i) {
        QJsonObject adapter = adapters.at(i).toObject();
        // Addresses compare without regard to case, and every adapter with that address is
        // changed, not only the first; an undefined value removes the field.
        if (adapter.value(QStringLiteral("mac")).toString().compare(mac, Qt::CaseInsensitive) == 0) {
            if (value.isUndefined())
                adapter.remove(field);
            else
                adapter.insert(field, value);
            adapters.replace(i, adapter);
        }
    }
    network.insert(QStringLiteral("adapters"), adapters);
    setState(network);
}

QJsonObject SimulatorBed::adapter(const QString &mac) const
{
    for (const QJsonValue &value : state().value(QStringLiteral("adapters")).toArray()) {
        if (value.toObject().value(QStringLiteral("mac")).toString().compare(mac, Qt::CaseInsensitive) == 0)
            return value.toObject();
    }
    return QJsonObject();
}

void SimulatorBed::addFault(const QJsonObject &fault) const
{
    QJsonObject network = state();
    QJsonArray faults = network.value(QStringLiteral("faults")).toArray();
    // The new fault is appended to any that are already there.
    faults << fault;
    network.insert(QStringLiteral("faults"), faults);
    setState(network);
}

QList<IdentityBlock> identityBlocks(const QString &output)
{
    QList<IdentityBlock> usable;
    for (const IdentityBlock &block : parseIdentityBlocks(output)) {
        if (block.isUsable())
            usable << block;
    }
    return usable;
}

QStringList identityMacs(const QString &output)
{
    QStringList macs;
    // Lower-cased so they compare equal to the Demo addresses.
    for (const IdentityBlock &block : identityBlocks(output))
        macs << block.mac.toLower();
    return macs;
}

QMap<QString, QPair<QString, QString>> peerRates(const QString &output)
{
    QMap<QString, QPair<QString, QString>> rates;
    // Output is split on "Peer Mac: " and the prefix is put back on each piece, so the greedy
    // pattern sees one peer with its tab-indented Tx and Rx lines at a time. Pieces without both
    // rates are dropped; a peer with Tx 187 and Rx 172 maps to ("187", "172").
    QRegExp peer(QStringLiteral("Peer Mac: ([^\\s]*).*\\n\\tTx phy rate: ([^\\s]*).*\\n\\tRx phy rate: ([^\\s]*)"));
    peer.setMinimal(false);
    for (const QString &block : output.split(QStringLiteral("Peer Mac: "), Qt::SkipEmptyParts)) {
        if (peer.indexIn(QStringLiteral("Peer Mac: ") + block.trimmed()) >= 0)
            rates.insert(peer.cap(1).toLower(), qMakePair(peer.cap(2), peer.cap(3)));
    }
    return rates;
}
