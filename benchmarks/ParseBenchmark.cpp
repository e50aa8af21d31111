// Prints how long the readings of the tools' reports take per MiB, for 1 MiB and 10 MiB of output,
// realistic and pathological. Reading is linear when the 10 MiB figure stays near the 1 MiB one.
#include "discovery/BroadcomAdapters.h"
#include "discovery/IdentityBlocks.h"
#include "discovery/LinkRateReports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

namespace {

constexpr int mebibyte = 1 << 20;

// The four bytes of n fill the last four octets, so every n gives a distinct address: 258 gives
// 00:B0:00:00:01:02.
QString address(int n)
{
    return QStringLiteral("00:B0:%1:%2:%3:%4")
        .arg((n >> 24) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((n >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((n >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(n & 0xff, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Repeats `item(n)` until the text holds `size` characters.
QString repeated(int size, const std::function<QString(int)> &item)
{
    QString text;
    // The loop only stops once the text reaches `size`, so the result can run up to one item past
    // it.
    text.reserve(size + 256);
    for (int n = 0; text.size() < size; ++n)
        text += item(n);
    return text;
}

QString adapterLines(int size)
{
    return repeated(size, [](int n) {
        return QStringLiteral("discover_list() device %1 at PLC interface 1 hfid: PX-500_FW1.0_FWDate:Jan 12 2017\n")
            .arg(address(n));
    });
}

QString identityBlocks(int size)
{
    return repeated(size, [](int n) {
        return QStringLiteral(
            "PIB 0-0 3456 bytes\n  MAC %1\n  DAK 68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30\n"
            "  NMK 50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n  NET PX-500_FW1.2_FWDate:Jan 02 2020\n"
            "  USR PX-500_PIBv01EU123_AV\n\n")
            .arg(address(n));
    });
}

QString rateLines(int size)
{
    return repeated(size,
        [](int n) { return QStringLiteral("TX 00:B0:52:00:00:01 %1 rate %2 Mbps\n").arg(address(n)).arg(n % 500); });
}

QString peerBlocks(int size)
{
    return repeated(size, [](int n) {
        return QStringLiteral("Peer Mac: %1\n\tTx phy rate: %2 Mbps\n\tRx phy rate: %3 Mbps\n")
            .arg(address(n))
            .arg(n % 500)
            .arg(n % 300);
    });
}

DeviceList someDevices()
{
    DeviceList devices;
    for (int n = 0; n < 16; ++n)
        devices << Device(address(n), QStringLiteral("PLC"), QString(), QString(), QStringLiteral("brcm"), QString(),
            QString(), QString());
    return devices;
}

// The text is built before the timer starts, as an argument of this call, so only `read` is timed.
// Sizes count characters: a 1 MiB text read in 5 ms gives 5.
double millisecondsPerMebibyte(const QString &text, const std::function<void(const QString &)> &read)
{
    QElapsedTimer timer;
    timer.start();
    read(text);
    return timer.nsecsElapsed() / 1e6 / (double(text.size()) / mebibyte);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The Broadcom rate reading logs two lines per peer and device; keep them out of the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    struct Case
    {
        const char *name;
        std::function<QString(int)> make;
        std::function<void(const QString &)> read;
    };
    // Each case pairs a text maker with the reader it feeds. The realistic makers repeat
    // well-formed records. The others give one line with no break, adapter tags with nothing after
    // them, or a long run of spaces before a single "PIB " marker.
    const QList<Case> cases {
        { "adapter lines", adapterLines, [](const QString &text) { parseBroadcomAdapters(text); } },
        { "one line, no break", [](int size) { return QStringLiteral("discover_list() device ") + QString(size, 'a'); },
            [](const QString &text) { parseBroadcomAdapters(text); } },
        { "adapter tags, no tail",
            [](int size) { return repeated(size, [](int) { return QStringLiteral("discover_list() device x\n"); }); },
            [](const QString &text) { parseBroadcomAdapters(text); } },
        { "identity blocks", identityBlocks, [](const QString &text) { parseIdentityBlocks(text); } },
        { "white space runs", [](int size) { return QString(size, ' ') + QStringLiteral("PIB "); },
            [](const QString &text) { parseIdentityBlocks(text); } },
        { "rate lines", rateLines,
            [](const QString &text) {
                // A fresh list of sixteen devices for each read. Building it falls inside the
                // timed call, but it is small beside the text.
                DeviceList devices = someDevices();
                applyLinkRateLines(devices, text);
            } },
        { "peer blocks", peerBlocks,
            [](const QString &text) {
                DeviceList devices = someDevices();
                applyPeerStatistics(devices, text);
            } },
    };

    QTextStream out(stdout);
    // Negative field widths left-align the name column; the numeric columns are right-aligned.
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg("report", -24)
               .arg("1 MiB ms/MiB", 14)
               .arg("10 MiB ms/MiB", 14)
               .arg("ratio", 7);
    for (const Case &benchmarkCase : cases) {
        const double small = millisecondsPerMebibyte(benchmarkCase.make(mebibyte), benchmarkCase.read);
        const double large = millisecondsPerMebibyte(benchmarkCase.make(10 * mebibyte), benchmarkCase.read);
        // A ratio near 1 means the time per MiB holds as the input grows tenfold. A ratio near 10
        // means the total time grew about a hundredfold, as when each character costs time in
        // proportion to the text's length.
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QLatin1String(benchmarkCase.name), -24)
                   .arg(small, 14, 'f', 2)
                   .arg(large, 14, 'f', 2)
                   .arg(large / small, 7, 'f', 2);
    }
    return 0;
}
