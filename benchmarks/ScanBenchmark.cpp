// Prints two things about the scan.
// - How well it overlaps its per-interface probes: four interfaces, every simulated tool delayed by
//   300 ms. The figure is the scan's wall time divided by the sum, over its phases, of the slowest call
//   in each phase; about 1 means the probes of a phase ran at the same time, about 4 that they ran one
//   after another.
// - What it costs beyond its tools, with 16, 64 and 256 remote adapters: the scan in the shown main
//   window (until the window has processed what the scan left for the event loop) against the floor,
//   SpawnFloor starting the same tool calls in the same phases with posix_spawn, run in turn with the
//   program; and the time the scan spent building and showing the tiles, per tile.
#include "CallRecorder.h"
#include "Figures.h"
#include "ManyAdapters.h"

#include "base/MessageHandler.h"
#include "discovery/HostInterfaces.h"
#include "tools/Staging.h"
#include "tools/ToolRunner.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"

#include "helpers/NetworkNamespace.h"
#include "helpers/TemporaryDirectory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <unistd.h>

namespace {

constexpr int toolDelayMs = 300;

void writeNetwork(const QString &path, const QString &cabledTo)
{
    const auto adapter = [](const QString &mac, const QString &family, const QString &model) {
        return QJsonObject { { "mac", mac }, { "family", family }, { "model", model }, { "firmware", "1.0b1" },
            { "firmwareDate", "Jan 12 2017" } };
    };
    QJsonObject local = adapter("0A:50:4C:00:F0:01", "qca plc", "PX-P500");
    local.insert("interface", cabledTo);
    const QJsonObject network {
        { "adapters",
            QJsonArray { local, adapter("0A:50:4C:00:F0:02", "qca plc", "PX-P500"),
                adapter("0A:50:4C:00:F0:03", "qca amp", "PX-A1200") } },
        { "faults", QJsonArray { QJsonObject { { "delayMs", toolDelayMs } } } },
    };
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(network).toJson());
}

// The slowest call of each phase, a phase being one tool with one command.
QMap<QString, qint64> slowestCallPerPhase(const QString &callLogPath)
{
    QMap<QString, qint64> slowest;
    QFile file(callLogPath);
    file.open(QIODevice::ReadOnly);
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject call = QJsonDocument::fromJson(line).object();
        if (call.isEmpty())
            continue;
        const QStringList arguments = QVariant(call.value("args").toArray().toVariantList()).toStringList();
        QString phase = call.value("tool").toString();
        if (phase == QLatin1String("l2command"))
            phase += QLatin1Char(' ') + arguments.value(1);
        else if (phase.endsWith(QLatin1String("init")))
            phase += QLatin1Char(' ') + arguments.value(4);
        const qint64 duration = qint64(call.value("end").toDouble() - call.value("start").toDouble());
        slowest[phase] = std::max(slowest.value(phase), duration);
    }
    return slowest;
}

QTextStream &printer()
{
    static QTextStream stream(stdout);
    return stream;
}

// The log's lines go to the program's own handler, into a file (see main), and their times are taken:
// the scan writes no line while it builds the tiles, between its layout choice and its summary.
struct LogClock
{
    QElapsedTimer clock;
    qint64 lastLineNs = 0;
    qint64 tilesNs = -1;
};
LogClock logClock;

void timeLogLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    messageHandler(type, context, message);
    const qint64 now = logClock.clock.nsecsElapsed();
    if (message == QLatin1String("==== List all interface MAC on PC ===="))
        logClock.tilesNs = now - logClock.lastLineNs;
    logClock.lastLineNs = now;
}

// Delivers what is waiting for the event loop, as the program's loop does before the user can click
// again. One pass is not enough: after the tool calls the first pass may handle only the processes'
// notifications, leaving the tiles' polish, layout and paint events queued.
void handlePendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10000);
}

// One scan of the shown window, until the window has handled what the scan posted.
double timedScan(Widget &window)
{
    QElapsedTimer timer;
    timer.start();
    window.scanDevice();
    handlePendingEvents();
    return timer.nsecsElapsed() / 1e6;
}

void printManyAdapters(const QTemporaryDir &dir, const QString &cabledTo, int remoteCount, int runs)
{
    writeManyAdaptersNetwork(dir.filePath("network.json"), cabledTo, remoteCount);
    Widget window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        printer() << "the window was not exposed" << Qt::endl;
    // The window's own first scan, started once it has painted, neither recorded nor timed.
    if (!QTest::qWaitFor([&window] { return !window.deviceTab().isEmpty(); }, 60000))
        printer() << "the window's first scan did not run" << Qt::endl;

    // The calls of this network, recorded from one scan that is not counted.
    CallRecorder recorder;
    setToolRunner(&recorder);
    window.scanDevice();
    handlePendingEvents();
    setToolRunner(nullptr);
    const QByteArray calls = recorder.calls();

    QList<double> program, floor, ratios, tiles;
    for (int run = 0; run < runs; ++run) {
        program << timedScan(window);
        tiles << logClock.tilesNs / 1e6;
        floor << spawnFloorMs(calls);
        ratios << program.last() / floor.last();
    }
    printer() << QStringLiteral("%1 remote adapters: scan %2 ms against the spawn floor's %3 ms (%4 calls in %5 "
                                "phases), median of each run's ratio %6 (target 1.3 or less); tiles %7 ms, "
                                "%8 ms per tile (%9 tiles shown); %10")
                     .arg(remoteCount)
                     .arg(median(program), 0, 'f', 0)
                     .arg(median(floor), 0, 'f', 0)
                     .arg(recorder.callCount())
                     .arg(recorder.phaseCount())
                     .arg(median(ratios), 0, 'f', 3)
                     .arg(median(tiles), 0, 'f', 1)
                     .arg(median(tiles) / std::max(1, remoteCount), 0, 'f', 3)
                     .arg(window.findChildren<SubWidget *>().size())
                     .arg(loadAverage())
              << Qt::endl;
}

// The four-interface scan with slow tools.
void printOverlap(const QTemporaryDir &dir, const Widget::InterfaceSource &interfaces)
{
    QTextStream &out = printer();
    Widget window;
    window.setInterfaceSource(interfaces);
    QFile::remove(dir.filePath("calls.jsonl"));
    QElapsedTimer timer;
    timer.start();
    window.scanDevice();
    const qint64 wall = timer.elapsed();

    const QMap<QString, qint64> slowest = slowestCallPerPhase(dir.filePath("calls.jsonl"));
    qint64 sum = 0;
    for (auto phase = slowest.cbegin(); phase != slowest.cend(); ++phase) {
        out << QStringLiteral("  %1 slowest call %2 ms\n").arg(phase.key(), -18).arg(phase.value());
        sum += phase.value();
    }
    out << QStringLiteral("interfaces %1, devices %2\n")
               .arg(window.interfaceTab().size())
               .arg(window.deviceTab().size());
    out << QStringLiteral(
        "scan wall time %1 ms, sum of slowest calls per phase %2 ms, ratio %3 (target 1.15 or less)\n")
               .arg(wall)
               .arg(sum)
               .arg(double(wall) / double(sum), 0, 'f', 3);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = NetworkNamespace::runInside(argc, argv))
        return *exitCode;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    setTemporaryDirectory(dir.path());
    qputenv("PLCSIM_NETWORK", QFile::encodeName(dir.filePath("network.json")));
    qputenv("PLCSIM_CALLLOG", QFile::encodeName(dir.filePath("calls.jsonl")));
    stageTools();
    QApplication application(argc, argv);
    // The log costs the program what it costs a user who keeps it in a file.
    QFile log(dir.filePath("log.txt"));
    log.open(QIODevice::WriteOnly);
    ::dup2(log.handle(), STDERR_FILENO);
    logClock.clock.start();
    qInstallMessageHandler(timeLogLines);
    QTextStream &out = printer();
    const int runs = std::max(5, application.arguments().value(1).toInt());

    Widget::InterfaceSource interfaces;
    if (NetworkNamespace::isInside()) {
        NetworkNamespace::addVethPair("benchA", "02:0E:0E:00:F0:01", "benchA-peer", "02:0E:0E:00:F0:02");
        NetworkNamespace::addVethPair("benchB", "02:0E:0E:00:F0:03", "benchB-peer", "02:0E:0E:00:F0:04");
        // The four veth ends, without loopback.
        interfaces = [] {
            QList<PlatformInterface> withAddress;
            for (const PlatformInterface &platformInterface : platformInterfaces()) {
                if (platformInterface.hardwareAddress.startsWith(QLatin1String("02:0E:0E")))
                    withAddress << platformInterface;
            }
            return withAddress;
        };
        writeNetwork(dir.filePath("network.json"), "02:0E:0E:00:F0:01");
    } else {
        out << "No private network namespace (" << NetworkNamespace::unavailableReason()
            << "): four made-up interfaces; the tools answer them with errors after their delay.\n";
        interfaces = [] {
            return QList<PlatformInterface> { { "02:0E:0E:00:F0:01", "a" }, { "02:0E:0E:00:F0:02", "b" },
                { "02:0E:0E:00:F0:03", "c" }, { "02:0E:0E:00:F0:04", "d" } };
        };
        writeNetwork(dir.filePath("network.json"), QString());
    }

    printOverlap(dir, interfaces);

    // Without the call log, which the floor would write too.
    qunsetenv("PLCSIM_CALLLOG");
    const QString cabledTo = NetworkNamespace::isInside() ? QStringLiteral("02:0E:0E:00:F0:01") : cablingInterface();

    out << "Many adapters on " << cabledTo << ", every interface of the machine scanned, " << runs
        << " runs each; before: " << loadAverage() << Qt::endl;
    for (const int remoteCount : { 16, 64, 256 })
        printManyAdapters(dir, cabledTo, remoteCount, runs);
    removeStagedTools();
    return 0;
}
