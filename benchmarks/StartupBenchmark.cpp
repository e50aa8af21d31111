// Prints how the program starts next to the floor, a minimal Qt Widgets program that shows one empty
// window, both run under the X server of DISPLAY (start it with xvfb-run -a), interleaved:
// - exec to first paint, as the medians' ratio, and whether every first paint came before the first
//   tool call of the scan;
// - peak resident memory after a scan of 64 simulated adapters, as the ratio to the floor's peak;
// - staging and removal of the eleven tools, and the time per tile for 64 remote tiles, in-process.
// A first paint is the first "Flushing" line of Qt's widget painting log: the window's first frame
// handed to the window system.
#include "discovery/Device.h"
#include "discovery/HostInterfaces.h"
#include "tools/Staging.h"
#include "ui/SubWidget.h"

#include "helpers/TemporaryDirectory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

constexpr int remoteAdapters = 64;

QString mac(int index)
{
    return QStringLiteral("0A:50:4C:00:%1:%2")
        .arg(index / 256, 2, 16, QLatin1Char('0'))
        .arg(index % 256, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A Broadcom local adapter cabled to `cabledTo` and 64 remote ones.
void writeNetwork(const QString &path, const QString &cabledTo)
{
    QJsonArray adapters;
    QJsonArray links;
    for (int i = 0; i <= remoteAdapters; ++i) {
        QJsonObject adapter { { "mac", mac(i) }, { "family", "brcm" }, { "model", i % 3 ? "PX-B600" : "PX-W610" },
            { "firmware", "1.10b05" }, { "firmwareDate", "Mar 01 2017" } };
        if (i == 0)
            adapter.insert("interface", cabledTo);
        else
            links << QJsonObject { { "from", mac(0) }, { "to", mac(i) }, { "rate", 20 + i } };
        adapters << adapter;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(QJsonObject { { "adapters", adapters }, { "links", links } }).toJson());
}

struct Run
{
    qint64 firstPaintMs = -1;
    qint64 firstToolCallMs = -1;
    qint64 peakKiB = -1;
};

qint64 peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts `program` and reads its log until `done` says it has seen enough.
Run runOnce(const QString &program, const QString &workDir, const std::function<bool(const QByteArray &)> &done)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    setTemporaryDirectory(environment, workDir);
    environment.insert(QStringLiteral("PLCSIM_NETWORK"), workDir + QStringLiteral("/network.json"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());

    Run run;
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    QByteArray pending;
    bool finished = false;
    while (!finished && clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        pending += process.readAllStandardError();
        int end;
        while (!finished && (end = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(end);
            // The floor logs through Qt's default handler, which puts the category first.
            if (line.startsWith("qt.widgets.painting: "))
                line.remove(0, 21);
            pending.remove(0, end + 1);
            if (run.firstPaintMs < 0 && line.startsWith("Flushing"))
                run.firstPaintMs = clock.elapsed();
            if (run.firstToolCallMs < 0 && line.startsWith("Emitting"))
                run.firstToolCallMs = clock.elapsed();
            finished = done(line) && run.firstPaintMs >= 0;
        }
    }
    run.peakKiB = peakResidentKiB(process.processId());
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    return run;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTextStream out(stdout);
    const int runs = qMax(5, application.arguments().value(1).toInt());
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        out << "needs an X server: run it as xvfb-run -a " << application.arguments().first() << Qt::endl;
        return 2;
    }

    QTemporaryDir workDir;
    // The simulated network hangs on the first interface of the machine that has an address.
    QString cabledTo;
    for (const PlatformInterface &candidate : platformInterfaces()) {
        const QString address = candidate.hardwareAddress.trimmed();
        if (address.size() == 17 && (cabledTo.isEmpty() || cabledTo == QLatin1String("00:00:00:00:00:00")))
            cabledTo = address;
    }
    writeNetwork(workDir.filePath(QStringLiteral("network.json")), cabledTo);
    // The scan ends with the list of the adapters found; its last line names the last adapter.
    auto summarySeen = std::make_shared<bool>(false);
    const auto scanEnded = [summarySeen](const QByteArray &line) {
        if (line == "==== List scanned device ====")
            *summarySeen = true;
        const bool ended = *summarySeen && line.contains(mac(remoteAdapters).toLower().toLatin1());
        if (ended)
            *summarySeen = false;
        return ended;
    };
    const auto painted = [](const QByteArray &) { return true; };

    QList<qint64> programPaint, floorPaint, programPeak, floorPeak;
    int paintsBeforeScan = 0;
    for (int i = 0; i < runs; ++i) {
        const Run floor = runOnce(QStringLiteral(MINIMAL_WINDOW), workDir.path(), painted);
        const Run program = runOnce(QStringLiteral(PROGRAM), workDir.path(), scanEnded);
        floorPaint << floor.firstPaintMs;
        floorPeak << floor.peakKiB;
        programPaint << program.firstPaintMs;
        programPeak << program.peakKiB;
        if (program.firstPaintMs >= 0 && program.firstToolCallMs >= 0 && program.firstPaintMs < program.firstToolCallMs)
            ++paintsBeforeScan;
        out << QStringLiteral(
            "run %1: first paint %2 ms (floor %3 ms), first tool call %4 ms, peak %5 KiB (floor %6 KiB)")
                   .arg(i + 1)
                   .arg(program.firstPaintMs)
                   .arg(floor.firstPaintMs)
                   .arg(program.firstToolCallMs)
                   .arg(program.peakKiB)
                   .arg(floor.peakKiB)
            << Qt::endl;
    }
    out << QStringLiteral(
        "first paint: %1 ms against %2 ms, ratio %3; before the scan's first tool call in %4 of %5 runs")
               .arg(median(programPaint))
               .arg(median(floorPaint))
               .arg(double(median(programPaint)) / median(floorPaint), 0, 'f', 2)
               .arg(paintsBeforeScan)
               .arg(runs)
        << Qt::endl;
    out << QStringLiteral("peak memory after a scan of %1 adapters: %2 MiB against %3 MiB, ratio %4")
               .arg(remoteAdapters)
               .arg(median(programPeak) / 1024.0, 0, 'f', 1)
               .arg(median(floorPeak) / 1024.0, 0, 'f', 1)
               .arg(double(median(programPeak)) / median(floorPeak), 0, 'f', 2)
        << Qt::endl;

    // In-process: staging and removal, and tiles.
    QList<qint64> staging, removal;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir temp;
        setTemporaryDirectory(temp.path());
        QElapsedTimer clock;
        clock.start();
        stageTools();
        staging << clock.nsecsElapsed() / 1000;
        clock.restart();
        removeStagedTools();
        removal << clock.nsecsElapsed() / 1000;
    }
    out << QStringLiteral("staging the eleven tools: %1 ms, removing them: %2 ms")
               .arg(median(staging) / 1000.0, 0, 'f', 1)
               .arg(median(removal) / 1000.0, 0, 'f', 1)
        << Qt::endl;

    QList<qint64> tiles;
    for (int i = 0; i < runs; ++i) {
        QWidget row;
        QElapsedTimer clock;
        clock.start();
        for (int t = 1; t <= remoteAdapters; ++t) {
            auto *tile = new SubWidget(&row);
            tile->setDevice(Device(mac(t).toLower(), QStringLiteral("PLC"),
                QStringLiteral("Home_PX-B600_FW1.10b05_FWDate:Mar 01 2017"), QString::number(t), QStringLiteral("brcm"),
                QString(), QString(), QString()));
        }
        tiles << clock.nsecsElapsed() / 1000;
    }
    out << QStringLiteral("tiles: %1 ms per tile").arg(median(tiles) / 1000.0 / remoteAdapters, 0, 'f', 2) << Qt::endl;
    return 0;
}
