// Prints how well Auto Lock overlaps the key calls of the remote adapters: sixteen remote Broadcom
// adapters whose key calls each take 300 ms in the simulator. The figure is the time of the step that
// starts and collects those calls divided by 300 ms: about 1 when they run at the same time, 16 when
// they run one after another.
#include "security/AutoLock.h"
#include "security/NetworkPassword.h"
#include "tools/Staging.h"
#include "tools/ToolRunner.h"

#include "helpers/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int remoteAdapters = 16;
constexpr int keyCallDelayMs = 300;
constexpr int runs = 5;
// The loopback interface: the simulator counts it, and it exists everywhere.
const QString interfaceAddress = QStringLiteral("00:00:00:00:00:00");

QString adapterAddress(int number)
{
    return QStringLiteral("0A:50:4C:00:E0:%1").arg(number, 2, 16, QLatin1Char('0')).toUpper();
}

void writeNetwork(const QString &path)
{
    QJsonArray adapters;
    for (int number = 0; number <= remoteAdapters; ++number) {
        QJsonObject adapter { { "mac", adapterAddress(number) }, { "family", "brcm" }, { "model", "PX-B600" },
            { "firmware", "1.10b05" }, { "firmwareDate", "Mar 01 2017" } };
        if (number == 0)
            adapter.insert("interface", interfaceAddress);
        adapters << adapter;
    }
    const QJsonObject network { { "adapters", adapters },
        { "faults",
            QJsonArray {
                QJsonObject { { "tool", "l2command" }, { "command", "set_npw" }, { "delayMs", keyCallDelayMs } } } } };
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(network).toJson());
}

// The process runner, timing the calls that are started without waiting: from the first start to
// the last collection.
class TimingRunner : public ProcessToolRunner
{
public:
    TimingRunner() { m_clock.start(); }

    qint64 togetherMs() const { return m_lastCollectedMs - m_firstStartedMs; }
    int together = 0;

    std::unique_ptr<StartedTool> start(const ToolCall &call) override
    {
        if (m_firstStartedMs < 0)
            m_firstStartedMs = m_clock.elapsed();
        ++together;
        return std::make_unique<Timed>(ProcessToolRunner::start(call), *this);
    }

private:
    class Timed : public StartedTool
    {
    public:
        Timed(std::unique_ptr<StartedTool> tool, TimingRunner &runner)
            : m_tool(std::move(tool))
            , m_runner(runner)
        { }
        ToolResult finish() override
        {
            const ToolResult result = m_tool->finish();
            m_runner.m_lastCollectedMs = m_runner.m_clock.elapsed();
            return result;
        }

    private:
        std::unique_ptr<StartedTool> m_tool;
        TimingRunner &m_runner;
    };

    QElapsedTimer m_clock;
    qint64 m_firstStartedMs = -1;
    qint64 m_lastCollectedMs = 0;
};

// How many adapters of the state file hold `password`.
int holding(const QString &statePath, const QString &password)
{
    QFile file(statePath);
    file.open(QIODevice::ReadOnly);
    int count = 0;
    for (const QJsonValue &adapter : QJsonDocument::fromJson(file.readAll()).object().value("adapters").toArray())
        count += adapter.toObject().value("npw").toString() == password ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    setTemporaryDirectory(dir.path());
    const QString statePath = dir.filePath("network.json");
    qputenv("PLCSIM_NETWORK", QFile::encodeName(statePath));
    stageTools();
    QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTextStream out(stdout);

    DeviceList devices;
    for (int number = 0; number <= remoteAdapters; ++number) {
        devices << Device(adapterAddress(number), number == 0 ? "mii0" : "PLC",
            "Home_PX-B600_FW1.10b05_FWDate:Mar 01 2017", QString(), "brcm", QString(), QString(), QString());
    }

    // The machine may be shared: several runs, each on a fresh network, and their median.
    QList<double> ratios;
    for (int run = 0; run < runs; ++run) {
        writeNetwork(statePath);
        TimingRunner runner;
        const QString password = randomNetworkPassword();
        QElapsedTimer timer;
        timer.start();
        const AutoLockOutcome outcome
            = lockNetwork(runner, devices, devices.first().address, interfaceAddress, password);
        const qint64 wall = timer.elapsed();
        ratios << double(runner.togetherMs()) / keyCallDelayMs;
        out << QStringLiteral("run %1: %2 remote key calls started and collected in %3 ms, ratio %4; whole Auto "
                              "Lock %5 ms; not keyed %6; holding the new password %7 of %8\n")
                   .arg(run + 1)
                   .arg(runner.together)
                   .arg(runner.togetherMs())
                   .arg(ratios.last(), 0, 'f', 3)
                   .arg(wall)
                   .arg(outcome.unkeyed.size())
                   .arg(holding(statePath, password))
                   .arg(devices.size());
    }
    std::sort(ratios.begin(), ratios.end());
    out << QStringLiteral("%1 remote key calls of %2 ms each: start and collect step / %2 ms, median %3 "
                          "(target 1.2 or less; one after another: %1)\n")
               .arg(remoteAdapters)
               .arg(keyCallDelayMs)
               .arg(ratios.at(ratios.size() / 2), 0, 'f', 3);
    removeStagedTools();
    return 0;
}
