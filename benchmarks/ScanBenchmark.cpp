// Prints how well a scan overlaps its per-interface probes: four interfaces, every simulated tool
// delayed by 300 ms. The figure is the scan's wall time divided by the sum, over its phases, of the
// slowest call in each phase; about 1 means the probes of a phase ran at the same time, about 4 that
// they ran one after another.
#include "discovery/HostInterfaces.h"
#include "tools/Staging.h"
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
#include <QTextStream>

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
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTextStream out(stdout);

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
    removeStagedTools();
    return 0;
}
