// Prints how long a scan and Auto Lock take when Debian's toolkit is the adapter backend (against
// "plcsim wire") and when the staged simulator serves the chip makers' backend (its command-line
// face), on the same network: a local Qualcomm Atheros adapter and three remote ones. Medians of five
// runs, in a private network namespace; it says so and stops when the namespace or the toolkit is not
// there.
#include "chipmakers/ChipMakerBackend.h"
#include "discovery/Discovery.h"
#include "discovery/HostInterfaces.h"
#include "security/AutoLock.h"
#include "toolkit/ToolkitBackend.h"
#include "tools/Staging.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRunner.h"

#include "helpers/NetworkNamespace.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/WireNetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int runs = 5;
using WireNetwork::pcAddress;
const QStringList adapters
    = { WireNetwork::localPlc, WireNetwork::remotePlc, QStringLiteral("0A:50:4C:00:20:05"), WireNetwork::remoteAmp };

// With `toolkitLabels`, each adapter's device password is the one Debian's mac2pw gives its address;
// otherwise the simulator's own rule applies, as its mac2pw.exe prints it.
void writeNetwork(bool toolkitLabels)
{
    QJsonArray list;
    for (const QString &mac : adapters) {
        const bool amp = mac.contains(QLatin1String(":30:"));
        QJsonObject adapter = simulatedAdapter(mac, amp ? "qca amp" : "qca plc", amp ? "PX-A1200" : "PX-P500",
            mac == adapters.first() ? pcAddress : QString());
        if (toolkitLabels) {
            const ToolCall label = toolCall(
                QStandardPaths::findExecutable("mac2pw"), { "-m", "-q", QString(mac).remove(QLatin1Char(':')) }, 3000);
            adapter.insert("dpw", runTool(label).output.trimmed());
        }
        list << adapter;
    }
    writeSimulatedNetwork(list);
}

struct Times
{
    qint64 scanMs;
    qint64 autoLockMs;
    int unkeyed;
};

// A scan through `backend`'s verbs, then Auto Lock through it.
Times scanAndLock(AdapterBackend &backend)
{
    QElapsedTimer clock;
    clock.start();
    HostInterfaceList interfaces = hostInterfaceRecords(platformInterfaces());
    DeviceList devices;
    backend.readInterfaces(interfaces);
    backend.findAdapters(ChipMaker::Broadcom, interfaces, devices);
    backend.findAdapters(ChipMaker::QualcommAtheros, interfaces, devices);
    backend.readLinkRates(ChipMaker::QualcommAtheros, pickLinkedInterface(interfaces), devices);
    const qint64 scanMs = clock.restart();
    const AutoLockOutcome outcome = lockNetwork(backend, devices, adapters.first().toLower(),
        pickLinkedInterface(interfaces), QStringLiteral("Benchmark-Password-12345"));
    return { scanMs, clock.elapsed(), devices.size() == adapters.size() ? int(outcome.unkeyed.size()) : -1 };
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir folder;
    useSimulatorFilesIn(folder.path());
    WireNetwork::addWirePair();
    stageTools();

    QList<qint64> scans[2], locks[2];
    int unkeyed[2] = { 0, 0 };
    for (int run = 0; run < runs; ++run) {
        writeNetwork(false);
        ProcessToolRunner commandLine;
        ChipMakerBackend chipMakers(&commandLine);
        const Times bundled = scanAndLock(chipMakers);
        scans[0] << bundled.scanMs;
        locks[0] << bundled.autoLockMs;
        unkeyed[0] += bundled.unkeyed;

        writeNetwork(true);
        QProcess wire;
        wire.start(QStringLiteral(PLCSIM), { "wire", WireNetwork::pcInterface });
        wire.waitForReadyRead(10000);
        ToolkitBackend toolkit(&commandLine);
        const Times served = scanAndLock(toolkit);
        scans[1] << served.scanMs;
        locks[1] << served.autoLockMs;
        unkeyed[1] += served.unkeyed;
        wire.kill();
        wire.waitForFinished(10000);
    }
    removeStagedTools();
    const char *names[2] = { "simulator's command-line face", "Debian toolkit against the wire face" };
    for (int i = 0; i < 2; ++i) {
        out << names[i] << ": scan " << median(scans[i]) << " ms, Auto Lock " << median(locks[i]) << " ms (medians of "
            << runs << "; adapters not keyed or not found, summed: " << unkeyed[i] << ")\n";
    }
    return 0;
}
