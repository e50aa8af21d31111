/*
 * Test helpers around the simulator's two files. Builders make the JSON for adapters and links,
 * and the write helpers replace the state file named by PLCSIM_NETWORK. The read helpers parse
 * that file and the call log named by PLCSIM_CALLLOG. Every edit reads the whole state, changes it
 * and writes it back whole, so the variables must point at the files first, through
 * useSimulatorFilesIn() or a SimulatorBed, which owns a temporary folder for the state.
 */
#include "helpers/SimulatedNetwork.h"

#include "tools/ToolProcess.h"
#include "simulator/ToolRun.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRegExp>

QJsonObject simulatedAdapter(const QString &mac, const QString &family, const QString &model, const QString &interface)
{
    // Every adapter gets the same fixed firmware fields; a test that needs others replaces them
    // with withFields().
    QJsonObject object { { "mac", mac }, { "family", family }, { "model", model }, { "firmware", "1.10b05" },
        { "firmwareDate", "Mar 01 2017" } };
    // An empty interface leaves the key out, so the adapter is cabled to no PC interface.
    if (!interface.isEmpty())
        object.insert("interface", interface);
    return object;
}

QJsonObject withFields(QJsonObject object, const QJsonObject &fields)
{
    // Keys of `fields` already in `object` are overwritten in the by-value copy, which is
    // returned.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        object.insert(field.key(), field.value());
    return object;
}

QJsonArray bothWays(const QString &a, const QString &b, int aToB, int bToA)
{
    // Example: bothWays(x, y, 100, 80) gives two links, x to y at rate 100 and y to x at rate 80.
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

QString inMemoryFolderTemplate()
{
    const QString name = QCoreApplication::applicationName() + QStringLiteral("-XXXXXX");
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    // QTemporaryDir replaces the XXXXXX with random characters; /dev/shm is used only when it
    // exists as a writable folder.
    if (memory.isDir() && memory.isWritable())
        return memory.filePath() + QLatin1Char('/') + name;
    return QDir::tempPath() + QLatin1Char('/') + name;
}

void writeSimulatedNetwork(const QJsonArray &adapters, const QJsonArray &links, const QJsonArray &faults)
{
    writeSimulatedState(QJsonObject { { "adapters", adapters }, { "links", links }, { "faults", faults } });
}

void writeSimulatedState(const QJsonObject &state)
{
    QFile file(qEnvironmentVariable("PLCSIM_NETWORK"));
    // When the file cannot be opened, QVERIFY records a test failure and returns from this
    // function, so nothing is written.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(state).toJson());
}

QByteArray simulatedStateBytes()
{
    QFile file(qEnvironmentVariable("PLCSIM_NETWORK"));
    // A missing or unreadable file gives empty bytes, which simulatedState() turns into an empty
    // object.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject simulatedState()
{
    return QJsonDocument::fromJson(simulatedStateBytes()).object();
}

QJsonArray simulatedAdapters()
{
    return simulatedState().value("adapters").toArray();
}

QJsonObject simulatedAdapterWithMac(const QString &mac)
{
    for (const QJsonValue &value : simulatedAdapters()) {
        if (value.toObject().value("mac").toString().compare(mac, Qt::CaseInsensitive) == 0)
            return value.toObject();
    }
    return QJsonObject();
}

void setSimulatedAdapterField(const QString &mac, const QString &field, const QJsonValue &value)
{
    // Read, change and write back the whole state. Every adapter with a matching address is
    // changed, and with no match the state is rewritten as it was.
    QJsonObject state = simulatedState();
    QJsonArray adapters = state.value("adapters").toArray();
    for (int i = 0; i < adapters.size(); ++i) {
        QJsonObject adapter = adapters.at(i).toObject();
        if (adapter.value("mac").toString().compare(mac, Qt::CaseInsensitive) == 0) {
            if (value.isUndefined())
                adapter.remove(field);
            else
                adapter.insert(field, value);
            adapters.replace(i, adapter);
        }
    }
    state.insert("adapters", adapters);
    writeSimulatedState(state);
}

void addSimulatedFault(const QJsonObject &fault)
{
    QJsonObject state = simulatedState();
    QJsonArray faults = state.value("faults").toArray();
    faults << fault;
    state.insert("faults", faults);
    writeSimulatedState(state);
}

QList<SimulatedCall> simulatedCalls()
{
    QList<SimulatedCall> result;
    QFile file(qEnvironmentVariable("PLCSIM_CALLLOG"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Splitting on line breaks leaves an empty piece after the last line. That piece, and any line
    // that is not a JSON object, parses to an empty object and is skipped.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.isEmpty())
            continue;
        SimulatedCall call;
        call.tool = entry.value("tool").toString();
        for (const QJsonValue &argument : entry.value("args").toArray())
            call.arguments << argument.toString();
        // JSON numbers come back as doubles and are cut to whole numbers here.
        call.start = qint64(entry.value("start").toDouble());
        // Only a JSON null end becomes -1; an absent end key is undefined rather than null and
        // reads as 0.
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

SimulatorBed::SimulatorBed()
{
    // Without a temporary folder the bed stays not ready and leaves the environment untouched.
    if (!m_dir.isValid())
        return;
    qputenv("PLCSIM_NETWORK", QFile::encodeName(statePath()));
    qunsetenv("PLCSIM_CALLLOG");
    int number = 0;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const QString mac = interface.hardwareAddress().trimmed();
        // Only 17-character addresses count, both for the choice and for the numbering.
        if (mac.size() != 17)
            continue;
        // interfaceNumber is the 1-based position among the counted interfaces. Example: an
        // interface with no address, then two with addresses, gives the first addressed one the
        // number "1".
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
    // A bed that replaces this one has set the environment already.
    if (qEnvironmentVariable("PLCSIM_NETWORK") == statePath())
        qunsetenv("PLCSIM_NETWORK");
}

QString SimulatorBed::statePath() const
{
    return m_dir.filePath(QStringLiteral("network.json"));
}

QString SimulatorBed::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

ToolOutcome SimulatorBed::answer(const QString &tool, const QStringList &arguments) const
{
    return answerToolCall(tool, arguments);
}

QString SimulatorBed::output(const QString &tool, const QStringList &arguments) const
{
    return answer(tool, arguments).out;
}

QString SimulatorBed::toolPath(const QString &tool) const
{
    // Every tool but plcsim gets the .exe suffix, so "l2command" becomes "l2command.exe" in the
    // bed's folder.
    const QString path = m_dir.filePath(tool == QLatin1String("plcsim") ? tool : tool + QStringLiteral(".exe"));
    // The binary is copied only when the file is not there yet; later calls reuse it.
    if (!QFile::exists(path))
        QFile::copy(QStringLiteral(PLCSIM), path);
    return path;
}

ToolCall SimulatorBed::call(const QString &tool, const QStringList &arguments, int timeoutMs) const
{
    return toolCall(toolPath(tool), arguments, timeoutMs);
}

ToolResult SimulatorBed::run(const QString &tool, const QStringList &arguments, int timeoutMs) const
{
    return runTool(call(tool, arguments, timeoutMs));
}

void SimulatorBed::writeDemo() const
{
    answer(QStringLiteral("plcsim"), { QStringLiteral("demo"), interfaceMac });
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
    for (const IdentityBlock &block : identityBlocks(output))
        macs << block.mac.toLower();
    return macs;
}

QMap<QString, QPair<QString, QString>> peerRates(const QString &output)
{
    QMap<QString, QPair<QString, QString>> rates;
    QRegExp peer(QStringLiteral("Peer Mac: ([^\\s]*).*\\n\\tTx phy rate: ([^\\s]*).*\\n\\tRx phy rate: ([^\\s]*)"));
    peer.setMinimal(false);
    // Splitting on the marker and putting it back before matching makes the pattern start at each
    // peer's own block, giving one map entry per peer; a later block with the same address
    // replaces the earlier one.
    for (const QString &block : output.split(QStringLiteral("Peer Mac: "), Qt::SkipEmptyParts)) {
        if (peer.indexIn(QStringLiteral("Peer Mac: ") + block.trimmed()) >= 0)
            rates.insert(peer.cap(1).toLower(), qMakePair(peer.cap(2), peer.cap(3)));
    }
    return rates;
}
