// Prints how well Auto Lock overlaps the key calls of the remote adapters: sixteen remote Broadcom
// adapters whose key calls each take 300 ms in the simulator. The figure is the time of the step that
// starts and collects those calls, against the floor: the same sixteen calls started together with
// posix_spawn by SpawnFloor, run after each run of the program on a fresh network. The time divided by
// 300 ms is printed too: about 1 when the calls run at the same time, 16 when they run one after
// another; the simulator's own start-up keeps it above 1 even for the floor.
#include "CallRecorder.h"
#include "Figures.h"

#include "base/MessageHandler.h"
#include "chipmakers/ChipMakerBackend.h"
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

#include <unistd.h>

namespace {

constexpr int remoteAdapters = 16;
constexpr int keyCallDelayMs = 300;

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
// the last collection. It records those calls alone for the floor.
class TimingRunner : public CallRecorder
{
public:
    // The key call of the adapter at `localAddress` comes alone, after the others: it is not timed.
    explicit TimingRunner(const QString &localAddress)
        : m_localAddress(localAddress)
    {
        m_clock.start();
    }

    qint64 togetherMs() const { return m_lastCollectedMs - m_firstStartedMs; }
    int together = 0;

    std::unique_ptr<StartedTool> start(const ToolCall &call) override
    {
        if (call.arguments.contains(m_localAddress))
            return ProcessToolRunner::start(call);
        if (m_firstStartedMs < 0)
            m_firstStartedMs = m_clock.elapsed();
        ++together;
        return std::make_unique<Timed>(CallRecorder::start(call), *this);
    }
    ToolResult run(const ToolCall &call) override { return ProcessToolRunner::run(call); }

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
    QString m_localAddress;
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
    const int runs = std::max(5, argc > 1 ? atoi(argv[1]) : 0);
    QTemporaryDir dir;
    setTemporaryDirectory(dir.path());
    const QString statePath = dir.filePath("network.json");
    qputenv("PLCSIM_NETWORK", QFile::encodeName(statePath));
    stageTools();
    QCoreApplication application(argc, argv);
    // The log costs the program what it costs a user who keeps it in a file.
    QFile log(dir.filePath("log.txt"));
    log.open(QIODevice::WriteOnly);
    ::dup2(log.handle(), STDERR_FILENO);
    qInstallMessageHandler(messageHandler);
    QTextStream out(stdout);

    DeviceList devices;
    for (int number = 0; number <= remoteAdapters; ++number) {
        devices << Device(adapterAddress(number), number == 0 ? "mii0" : "PLC",
            "Home_PX-B600_FW1.10b05_FWDate:Mar 01 2017", QString(), "brcm", QString(), QString(), QString());
    }

    // The machine may be shared: several runs, each on a fresh network, the floor right after the
    // program, and their medians.
    QList<double> programMs, floorMs, ratios;
    out << "before: " << loadAverage() << "\n";
    for (int run = 0; run < runs; ++run) {
        writeNetwork(statePath);
        TimingRunner runner(devices.first().address);
        ChipMakerBackend backend(&runner);
        const QString password = randomNetworkPassword();
        QElapsedTimer timer;
        timer.start();
        const AutoLockOutcome outcome = lockNetwork(backend, devices, devices.first().address,
            HostInterface(interfaceAddress, QString(), QString(), true), password);
        const qint64 wall = timer.elapsed();
        programMs << runner.togetherMs();
        const int holdingNewPassword = holding(statePath, password);
        const QByteArray calls = runner.calls();
        writeNetwork(statePath);
        floorMs << spawnFloorMs(calls);
        ratios << programMs.last() / floorMs.last();
        out << QStringLiteral("run %1: %2 remote key calls started and collected in %3 ms (floor %4 ms), ratio %5; "
                              "whole Auto Lock %6 ms; not keyed %7; holding the new password %8 of %9\n")
                   .arg(run + 1)
                   .arg(runner.together)
                   .arg(programMs.last())
                   .arg(floorMs.last(), 0, 'f', 0)
                   .arg(ratios.last(), 0, 'f', 3)
                   .arg(wall)
                   .arg(outcome.unkeyed.size())
                   .arg(holdingNewPassword)
                   .arg(devices.size());
    }
    out << QStringLiteral(
        "%1 remote key calls of %2 ms each, started and collected: median %3 ms against the "
        "spawn floor's %4 ms, median of each run's ratio %5 (target 1.1 or less); %3 ms / %2 ms = %6, the floor's %7\n")
               .arg(remoteAdapters)
               .arg(keyCallDelayMs)
               .arg(median(programMs), 0, 'f', 0)
               .arg(median(floorMs), 0, 'f', 0)
               .arg(median(ratios), 0, 'f', 3)
               .arg(median(programMs) / keyCallDelayMs, 0, 'f', 2)
               .arg(median(floorMs) / keyCallDelayMs, 0, 'f', 2);
    out << "after: " << loadAverage() << "\n";
    removeStagedTools();
    return 0;
}
