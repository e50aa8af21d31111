// Prints how often the event loop is served while a key operation waits, as a window's busy button
// keeps it painting: a timer of 5 ms on the GUI thread and a KeepPainting alive, the operation run on
// that thread. For each operation: its duration, the longest time between two services of the loop
// (from the operation's start to its end), and how many of those gaps passed 100 ms.
//
// Debian's toolkit against the simulator's wire face, with its real pauses: a remote adapter that takes
// the key; one that confirms it and does not take it, so that every read-back runs to its end; Auto
// Lock of a network of three. Then the chip makers' backend against the simulator's command-line face,
// its key calls slowed down: a key change of one remote adapter and Auto Lock. In a private network
// namespace; it says so and stops when the namespace or the toolkit is not there.
#include "Figures.h"

#include "chipmakers/ChipMakerBackend.h"
#include "discovery/Discovery.h"
#include "discovery/HostInterfaces.h"
#include "security/AutoLock.h"
#include "security/KeyChange.h"
#include "toolkit/ToolkitBackend.h"
#include "tools/Staging.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRunner.h"
#include "tools/ToolWait.h"

#include "helpers/NetworkNamespace.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/WireNetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr int serviceIntervalMs = 5;
constexpr int paintingBoundMs = 100;

using namespace WireNetwork;

const QString password = QStringLiteral("Benchmark-Password-12345");

struct Gaps
{
    qint64 durationMs = 0;
    qint64 longestMs = 0;
    qint64 longestEndsAtMs = 0; // into the operation
    int services = 0;
    int overBound = 0;
};

// Runs `operation` as a busy button does, timing every service of the event loop meanwhile. The time
// before the first service and after the last count as gaps too: the loop may never run at all.
Gaps eventLoopGaps(const std::function<void()> &operation)
{
    Gaps gaps;
    QElapsedTimer clock;
    qint64 last = 0;
    const auto served = [&](qint64 now) {
        const qint64 gap = now - last;
        if (gap > gaps.longestMs) {
            gaps.longestMs = gap;
            gaps.longestEndsAtMs = now;
        }
        if (gap > paintingBoundMs)
            ++gaps.overBound;
        last = now;
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(serviceIntervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++gaps.services;
        served(clock.elapsed());
    });
    {
        KeepPainting keepPainting;
        clock.start();
        timer.start();
        operation();
        gaps.durationMs = clock.elapsed();
        timer.stop();
    }
    served(gaps.durationMs);
    return gaps;
}

QString figures(const Gaps &gaps)
{
    return QStringLiteral("%1 ms; longest gap %2 ms (ending %3 ms in), %4 gaps over %5 ms, loop served %6 times")
        .arg(gaps.durationMs)
        .arg(gaps.longestMs)
        .arg(gaps.longestEndsAtMs)
        .arg(gaps.overBound)
        .arg(paintingBoundMs)
        .arg(gaps.services);
}

// What the window would show, in one bounded line: the benchmark checks that the case is the one it names.
QString firstWords(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString line = lines.value(lines.value(0).startsWith(QLatin1String("====")) ? 1 : 0);
    return line.size() > 110 ? line.left(110) + QStringLiteral("...") : line;
}

QString toolkitLabel(const QString &mac)
{
    const ToolCall label = toolCall(
        QStandardPaths::findExecutable("mac2pw"), { "-m", "-q", QString(mac).remove(QLatin1Char(':')) }, 3000);
    return runTool(label).output.trimmed();
}

// The local adapter and two remote ones that take a key; with `withMislabelled` a third whose label does
// not give its access key. With `toolkitLabels`, device passwords as Debian's mac2pw derives them,
// otherwise the simulator's own rule applies.
void writeNetwork(bool toolkitLabels, bool withMislabelled, const QJsonArray &faults = {})
{
    QJsonArray list;
    QStringList macs = { localPlc, remotePlc, remoteAmp };
    if (withMislabelled)
        macs << mislabelled;
    for (const QString &mac : macs) {
        const bool amp = mac == remoteAmp;
        QJsonObject adapter = simulatedAdapter(
            mac, amp ? "qca amp" : "qca plc", amp ? "PX-A1200" : "PX-P500", mac == localPlc ? pcAddress : QString());
        if (toolkitLabels)
            adapter.insert("dpw", mac == mislabelled ? QStringLiteral("NOTTHELABELSPASSWORD") : toolkitLabel(mac));
        list << adapter;
    }
    writeSimulatedNetwork(
        list, joined({ bothWays(localPlc, remotePlc, 187, 172), bothWays(localPlc, remoteAmp, 96, 93) }), faults);
}

struct Scanned
{
    HostInterface linked;
    DeviceList devices;
};

Scanned discover(AdapterBackend &backend)
{
    HostInterfaceList interfaces = hostInterfaceRecords(platformInterfaces());
    Scanned scanned;
    backend.readInterfaces(interfaces);
    backend.findAdapters(ChipMaker::Broadcom, interfaces, scanned.devices);
    backend.findAdapters(ChipMaker::QualcommAtheros, interfaces, scanned.devices);
    scanned.linked = pickLinkedInterface(interfaces);
    return scanned;
}

const Device *deviceWith(const DeviceList &devices, const QString &mac)
{
    const auto found = std::find_if(
        devices.cbegin(), devices.cend(), [&mac](const Device &device) { return device.address == mac.toLower(); });
    return found == devices.cend() ? nullptr : &*found;
}

// One case: its figures and what came of the operation, or why it did not run.
void report(QTextStream &out, const QString &name, const Gaps &gaps, const QString &outcome)
{
    out << name << ": " << figures(gaps) << "\n    outcome: " << outcome << '\n';
    out.flush();
}

void keyChangeCase(
    QTextStream &out, AdapterBackend &backend, const QString &name, const QString &mac, bool expectSuccess)
{
    const Scanned scanned = discover(backend);
    const Device *device = deviceWith(scanned.devices, mac);
    if (!device) {
        out << name << ": not run, the scan did not find " << mac << '\n';
        return;
    }
    Outcome outcome;
    const Gaps gaps = eventLoopGaps([&] { outcome = changeNetworkKey(backend, *device, scanned.linked, password); });
    const QString verdict = outcome.succeeded ? QStringLiteral("keyed") : QStringLiteral("not keyed");
    report(out, name, gaps,
        verdict + (outcome.succeeded == expectSuccess ? QString() : QStringLiteral(" (NOT THE CASE MEANT)"))
            + (outcome.succeeded ? QString() : QStringLiteral(": ") + firstWords(outcome.text)));
}

void autoLockCase(QTextStream &out, AdapterBackend &backend, const QString &name)
{
    const Scanned scanned = discover(backend);
    AutoLockOutcome outcome;
    const Gaps gaps = eventLoopGaps(
        [&] { outcome = lockNetwork(backend, scanned.devices, localPlc.toLower(), scanned.linked, password); });
    report(out, name, gaps,
        QStringLiteral("%1 adapters found, %2 not keyed").arg(scanned.devices.size()).arg(outcome.unkeyed.size()));
}

// The simulator's wire face on the far end of the PC's interface, for the toolkit's cases.
class WireFace
{
public:
    WireFace()
    {
        m_wire.start(QStringLiteral(PLCSIM), { "wire", pcInterface });
        m_serving = m_wire.waitForReadyRead(10000) && m_wire.readAllStandardOutput().contains("serving");
    }
    ~WireFace()
    {
        m_wire.kill();
        m_wire.waitForFinished(10000);
    }
    bool serving() const { return m_serving; }

private:
    QProcess m_wire;
    bool m_serving = false;
};

void toolkitCases(QTextStream &out, int run)
{
    const QString prefix = QStringLiteral("run %1, Debian toolkit, ").arg(run);
    ProcessToolRunner processes;
    const auto inCase
        = [&](bool withMislabelled, const QJsonArray &faults, const std::function<void(ToolkitBackend &)> &body) {
              writeNetwork(true, withMislabelled, faults);
              WireFace wire;
              if (!wire.serving()) {
                  out << prefix << "not run: plcsim's wire face did not start\n";
                  return;
              }
              ToolkitBackend backend(&processes);
              body(backend);
          };
    inCase(false, {}, [&](ToolkitBackend &backend) {
        keyChangeCase(out, backend, prefix + "key change, adapter takes the key", remotePlc, true);
    });
    // The local adapter confirms the key; the adapter it was for leaves its network on another key.
    const QJsonArray confirmedAndLost { QJsonObject {
        { "tool", "wire" }, { "command", "VS_SET_KEY" }, { "argument", mislabelled }, { "skipCommand", true } } };
    inCase(true, confirmedAndLost, [&](ToolkitBackend &backend) {
        keyChangeCase(out, backend, prefix + "key change, adapter confirms and does not take it", mislabelled, false);
    });
    inCase(false, {}, [&](ToolkitBackend &backend) { autoLockCase(out, backend, prefix + "Auto Lock of three"); });
}

// The chip makers' key calls (mac2pw, then l2command's apcm_authorize, started and collected later)
// slowed down, so that their waits are long enough to show.
void chipMakerCases(QTextStream &out, int run)
{
    const QString prefix = QStringLiteral("run %1, chip makers' tools, ").arg(run);
    const QJsonArray slow { QJsonObject {
                                { "tool", "l2command" }, { "command", "apcm_authorize" }, { "delayMs", 2000 } },
        QJsonObject { { "tool", "mac2pw" }, { "delayMs", 500 } } };
    ProcessToolRunner processes;
    ChipMakerBackend backend(&processes);
    writeNetwork(false, false, slow);
    keyChangeCase(out, backend, prefix + "key change (key call 2 s, mac2pw 0.5 s)", remotePlc, true);
    writeNetwork(false, false, slow);
    autoLockCase(out, backend, prefix + "Auto Lock of three (same delays)");
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = NetworkNamespace::runInside(argc, argv))
        return *exitCode;
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QString reason = NetworkNamespace::toolkitUnavailableReason({ "plctool", "amptool", "plcstat", "plcrate" });
    if (!reason.isEmpty()) {
        out << "skipped: " << reason << '\n';
        return 0;
    }
    const int runs = std::max(1, argc > 1 ? atoi(argv[1]) : 0);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir folder(inMemoryFolderTemplate());
    useSimulatorFilesIn(folder.path());
    if (!WireNetwork::addWirePair()) {
        out << "skipped: the PC's interface could not be added to the namespace\n";
        return 0;
    }
    stageTools();

    out << "event loop timer every " << serviceIntervalMs << " ms, a KeepPainting alive; before: " << loadAverage()
        << '\n';
    out.flush();
    for (int run = 1; run <= runs; ++run) {
        toolkitCases(out, run);
        chipMakerCases(out, run);
    }
    out << "after: " << loadAverage() << '\n';
    removeStagedTools();
    return 0;
}
