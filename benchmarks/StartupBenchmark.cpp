// Prints how the program starts next to the floor, RasterWindow (a raster Qt Widgets window with the
// program's title and one line of text), both run under the X server of DISPLAY (start it with
// xvfb-run -a), in turn:
// - exec to first paint, as the median of each run's ratio to the floor's, and whether every first
//   paint came before the first tool call of the scan;
// - peak resident memory after a scan of 64 simulated adapters, as the median of each run's ratio to
//   the floor's peak;
// - staging and removal of the eleven tools, in-process.
// A first paint is the first "Flushing" line of Qt's widget painting log: the window's first frame
// handed to the window system. The program's log is written in bursts, so its line is taken when the
// burst holding it arrives, at the latest when the event loop next waits. The tiles are timed by
// ScanBenchmark, inside the shown window.
#include "Figures.h"
#include "ManyAdapters.h"

#include "tools/Staging.h"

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
    // The log arrives on standard error: wait on that channel, or every wait below runs its full 50 ms
    // and each time read is rounded up to the next 50 ms step.
    process.setReadChannel(QProcess::StandardError);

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
    writeManyAdaptersNetwork(workDir.filePath(QStringLiteral("network.json")), cablingInterface(), remoteAdapters);
    out << "before: " << loadAverage() << Qt::endl;
    // The scan ends with the list of the adapters found; its last line names the last adapter.
    auto summarySeen = std::make_shared<bool>(false);
    const auto scanEnded = [summarySeen](const QByteArray &line) {
        if (line == "==== List scanned device ====")
            *summarySeen = true;
        const bool ended = *summarySeen && line.contains(manyAdaptersMac(remoteAdapters).toLower().toLatin1());
        if (ended)
            *summarySeen = false;
        return ended;
    };
    const auto painted = [](const QByteArray &) { return true; };

    QList<qint64> programPaint, floorPaint, programPeak, floorPeak;
    QList<double> paintRatios, peakRatios; // each run's, whose medians are the figures
    int paintsBeforeScan = 0;
    for (int i = 0; i < runs; ++i) {
        const Run floor = runOnce(QStringLiteral(RASTER_WINDOW), workDir.path(), painted);
        const Run program = runOnce(QStringLiteral(PROGRAM), workDir.path(), scanEnded);
        floorPaint << floor.firstPaintMs;
        floorPeak << floor.peakKiB;
        programPaint << program.firstPaintMs;
        programPeak << program.peakKiB;
        paintRatios << double(program.firstPaintMs) / floor.firstPaintMs;
        peakRatios << double(program.peakKiB) / floor.peakKiB;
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
    out << QStringLiteral("exec to first paint: %1 ms against the raster window's %2 ms, median of each run's ratio %3 "
                          "(target 1.2 or less); before the "
                          "scan's first tool call in %4 of %5 runs")
               .arg(median(programPaint))
               .arg(median(floorPaint))
               .arg(median(paintRatios), 0, 'f', 3)
               .arg(paintsBeforeScan)
               .arg(runs)
        << Qt::endl;
    out << QStringLiteral(
        "peak memory after a scan of %1 adapters: %2 MiB against the raster window's %3 MiB, median of each run's "
        "ratio %4 "
        "(target 1.25 or less)")
               .arg(remoteAdapters)
               .arg(median(programPeak) / 1024.0, 0, 'f', 1)
               .arg(median(floorPeak) / 1024.0, 0, 'f', 1)
               .arg(median(peakRatios), 0, 'f', 3)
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

    out << "after: " << loadAverage() << Qt::endl;
    return 0;
}
