/*
 * Runs the real main window (Widget) against simulated adapters and checks its tiles, its
 * interface table, the command lines it emits and its log, using the staged simulator's record of
 * every tool call. initTestCase stages the simulator once. Inside a network namespace it also adds
 * two veth pairs and keeps the platform's interface list as the reference. init and cleanup wrap
 * each test in startTest and endTest and reset the tool time-out override. Each test writes the
 * simulated network with writeSimulatedNetwork before scannedWindow or a Refresh click scans it.
 * The private helpers hold the shared checks: order of Emitting lines, per-interface pcap indexes,
 * overlap of a phase's probes, and a log that closes with the summary and holds no key.
 */
#include "discovery/HostInterfaces.h"
#include "tools/Staging.h"
#include "tools/ToolProcess.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"

#include "helpers/LogCapture.h"
#include "helpers/NetworkNamespace.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/StagedSimulator.h"
#include "ui/maintenance/ConfigureDialog.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

// The real main window scans a simulated network through the staged simulator, in a private network
// namespace whose interfaces carry MAC addresses chosen here.
class TestScanEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyNetworkStillMeasuresRatesOnce();
    void broadcomLocalNetwork();
    void qcaLocalNetwork();
    void hangingProbeCostsOnlyItsTimeOut();
    void refreshReplacesEveryTile();
    void nameFollowsTheAdapterAcrossScans();

private:
    QStringList expectedEmittingLines(
        const Widget &window, const QString &rateTool, const QStringList &rateArguments) const;
    void verifyInterfaces(const Widget &window, const QString &cabled);
    void verifyOverlapping(const QString &tool, const QString &commandArgument);
    void verifyLogEndsWithSummaryWithoutSecrets(const Widget &window);

    // Staged once for the whole case; each test opens and closes its own run of it.
    StagedSimulator m_simulator;
    // Filled only inside the namespace; outside it stays empty, and the tests that read it begin
    // with SKIP_WITHOUT_NETWORK_NAMESPACE.
    HostInterfaceList m_interfaces; // as the platform lists them in the namespace
};

namespace {

// The adapter simulated as cabled hangs on this end; verifyInterfaces expects exactly the
// interface with this address to be marked linked.
const QString cabledA = QStringLiteral("02:0E:0E:00:0A:01"); // veth pair A, the end the adapters hang on
const QString cabledB = QStringLiteral("02:0E:0E:00:0B:01");

// Every probe of a phase is slow enough that running them one after another would show.
const QJsonArray slowProbes {
    QJsonObject { { "tool", "l2command" }, { "command", "discover_list" }, { "delayMs", 300 } },
    QJsonObject { { "tool", "plcinit" }, { "command", "-I" }, { "argument", "local" }, { "delayMs", 300 } },
    QJsonObject { { "tool", "ampinit" }, { "command", "-I" }, { "argument", "local" }, { "delayMs", 300 } },
};

// isHidden reads the label's own hidden flag, so the answer does not depend on whether the tile's
// window is on screen.
bool hasWifiMark(SubWidget *tile)
{
    return !tile->findChild<QLabel *>("labelWifi")->isHidden();
}

} // namespace

void TestScanEndToEnd::initTestCase()
{
    // Staging is needed even outside the namespace, because emptyNetworkStillMeasuresRatesOnce has
    // no skip and runs there too.
    QVERIFY(m_simulator.stage());
    if (NetworkNamespace::isInside()) {
        QVERIFY(NetworkNamespace::addVethPair("plcA", cabledA, "plcA-peer", "02:0E:0E:00:0A:02"));
        QVERIFY(NetworkNamespace::addVethPair("plcB", cabledB, "plcB-peer", "02:0E:0E:00:0B:02"));
        LogCapture quiet;
        m_interfaces = hostInterfaceRecords(platformInterfaces());
        // Loopback plus both ends of each of the two veth pairs.
        QCOMPARE(m_interfaces.size(), 5); // loopback counts: its zero address has 17 characters
    }
}

void TestScanEndToEnd::init()
{
    // Reset before and after every test, so the 5000 ms limit set by
    // hangingProbeCostsOnlyItsTimeOut reaches no other test, even when that test fails midway.
    ToolProcess::setTimeoutLimitForTests(-1);
    // endTest in cleanup must report success, so a problem found at the end of a run fails the
    // test that just ran.
    m_simulator.startTest();
}

void TestScanEndToEnd::cleanup()
{
    ToolProcess::setTimeoutLimitForTests(-1);
    QVERIFY(m_simulator.endTest());
}

// Lists, in order, the command lines one scan must emit: the adapter listing once; a discover_list
// for each interface; a local probe for each interface, first by plcinit and then by ampinit; an
// all probe by each of the two through the linked interface; and last the rate tool. With five
// interfaces that is 1 + 5 + 10 + 2 + 1 = 19 lines. The comparison is order-sensitive, so both the
// phase order and the interface order within each phase count.
QStringList TestScanEndToEnd::expectedEmittingLines(
    const Widget &window, const QString &rateTool, const QStringList &rateArguments) const
{
    const auto line = [](const QString &tool, const QStringList &arguments) {
        // Each line is built from the staged tool's path, so the expectation follows wherever
        // stage() put the tools.
        return emittingLine(stagedToolPath(tool), arguments, {});
    };
    QStringList lines { line("pcapdevs.exe", {}) };
    for (const HostInterface &hostInterface : window.interfaceTab())
        lines << line("l2command.exe", { hostInterface.address, "discover_list", "-t", "1" });
    for (const char *tool : { "plcinit.exe", "ampinit.exe" }) {
        for (const HostInterface &hostInterface : window.interfaceTab())
            lines << line(tool, { "-e", "-i", hostInterface.pcapIndex, "-I", "local" });
    }
    // The all probes go only through the interface pickLinkedInterface chooses, named by its pcap
    // index.
    const QString linked = pickLinkedInterface(window.interfaceTab()).pcapIndex;
    for (const char *tool : { "plcinit.exe", "ampinit.exe" })
        lines << line(tool, { "-e", "-i", linked, "-I", "all" });
    return lines << line(rateTool, rateArguments);
}

void TestScanEndToEnd::verifyInterfaces(const Widget &window, const QString &cabled)
{
    QCOMPARE(window.interfaceTab().size(), m_interfaces.size());
    for (int i = 0; i < m_interfaces.size(); ++i) {
        const HostInterface &hostInterface = window.interfaceTab().at(i);
        QCOMPARE(hostInterface.address, m_interfaces.at(i).address);
        // pcap indexes are the 1-based positions in the platform's list, so the first entry,
        // loopback, gets "1".
        QCOMPARE(hostInterface.pcapIndex, QString::number(i + 1));
        // Only the interface the local adapter is cabled to is linked.
        QCOMPARE(hostInterface.linked, hostInterface.address == cabled);
    }
}

// Proves that one phase's probes all ran at once: there is a moment when every one is running only
// if the latest start comes before the earliest end. Starts at 0, 10 and 20 ms with ends at 300,
// 310 and 320 pass, since 20 < 300. Run one after another (0–300, 300–600, 600–900) they fail,
// since 600 > 300.
void TestScanEndToEnd::verifyOverlapping(const QString &tool, const QString &commandArgument)
{
    qint64 latestStart = 0;
    qint64 earliestEnd = std::numeric_limits<qint64>::max();
    int count = 0;
    for (const SimulatedCall &call : simulatedCalls()) {
        // The phase is picked by one argument such as local, which leaves out the all probes
        // through the linked interface.
        if (call.tool != tool || !call.arguments.contains(commandArgument))
            continue;
        ++count;
        latestStart = std::max(latestStart, call.start);
        earliestEnd = std::min(earliestEnd, call.end);
    }
    // One call per interface, so a missing or repeated probe fails before the overlap is judged.
    QCOMPARE(count, m_interfaces.size());
    QVERIFY2(latestStart < earliestEnd, qPrintable(tool + " probes ran one after another"));
}

void TestScanEndToEnd::verifyLogEndsWithSummaryWithoutSecrets(const Widget &window)
{
    QStringList lines = m_simulator.log().lines();
    // The headless platform warns about this when the window is shown; it is not the scan's.
    lines.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
    const int summary = lines.lastIndexOf("==== List all interface MAC on PC ====");
    QVERIFY(summary >= 0);
    const int interfaces = window.interfaceTab().size();
    const int devices = window.deviceTab().size();
    // Everything after the summary header is counted. With 5 interfaces and 4 devices the log must
    // hold exactly summary + 11 lines, with the device header at summary + 6.
    QCOMPARE(lines.size(), summary + 1 + interfaces + 1 + devices);
    QCOMPARE(lines.at(summary + 1 + interfaces), QStringLiteral("==== List scanned device ===="));
    // The last line names the last device, so nothing was logged after the list.
    QVERIFY(lines.last().contains(window.deviceTab().last().address));

    const QString log = m_simulator.log().text();
    QVERIFY(!log.contains("HomePlugAV"));
    for (const Device &device : window.deviceTab()) {
        // Both keys of every device are searched for, with and without colons and in any letter
        // case. Empty keys are skipped because an empty string is found in any text.
        for (const QString &key : { device.nmk, device.dak }) {
            if (key.isEmpty())
                continue;
            QVERIFY2(!log.contains(key, Qt::CaseInsensitive), "a key reached the log");
            QVERIFY2(!log.contains(QString(key).remove(':'), Qt::CaseInsensitive), "a key reached the log");
        }
    }
}

void TestScanEndToEnd::emptyNetworkStillMeasuresRatesOnce()
{
    writeSimulatedNetwork({}, {});
    const auto window = scannedWindow([] { return QList<PlatformInterface>(); });
    QVERIFY(window);

    QStringList tools;
    for (const SimulatedCall &call : simulatedCalls())
        tools << call.tool + " " + call.arguments.join(' ');
    // Only two calls are made: the adapter listing with no arguments, and plcrate with -i and an
    // empty index (the trailing space). With no interface, no probe runs.
    QCOMPARE(tools, (QStringList { "pcapdevs ", "plcrate -i " }));
    QVERIFY(window->deviceTab().isEmpty());
    QVERIFY(remoteTiles(*window).isEmpty());
    QVERIFY(!window->findChild<RootWidget *>("rootWidget")->isVisible());
    QVERIFY(!window->findChild<QToolButton *>("buttonNext")->isEnabled());
}

void TestScanEndToEnd::broadcomLocalNetwork()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    // The local adapter, chip family brcm, is cabled to pair B.
    const QString local = "0A:50:4C:00:A0:01";
    writeSimulatedNetwork(
        { simulatedAdapter(local, "brcm", "PX-B600", cabledB), simulatedAdapter("0A:50:4C:00:A0:02", "brcm", "PX-W610"),
            simulatedAdapter("0A:50:4C:00:A0:03", "qca plc", "PX-P500"),
            simulatedAdapter("0A:50:4C:00:A0:04", "qca amp", "PX-A1200"),
            [] {
                // Differs from the other adapters only by its npw value; the expected tiles leave
                // it out.
                QJsonObject neighbour = simulatedAdapter("0A:50:4C:00:A0:05", "qca plc", "PX-P520");
                neighbour.insert("npw", "Neighbour-2016");
                return neighbour;
            }() },
        joined({ bothWays(local, "0A:50:4C:00:A0:02", 433, 401), bothWays(local, "0A:50:4C:00:A0:03", 172, 187),
            bothWays(local, "0A:50:4C:00:A0:04", 96, 103) }),
        slowProbes);
    const auto window = scannedWindow();
    QVERIFY(window);

    // Addresses come back lower-cased, hence toLower on the value written.
    QCOMPARE(window->findChild<RootWidget *>("rootWidget")->device().address, local.toLower());
    QVERIFY(window->findChild<RootWidget *>("rootWidget")->isVisible());
    const QList<SubWidget *> tiles = remoteTiles(*window);
    QCOMPARE(tiles.size(), 3);
    const QStringList names { "PX-W610", "PX-P500", "PX-A1200" };
    // For each bothWays pair, the expected rate is the larger of its two numbers: 433 over 401,
    // 187 over 172, 103 over 96.
    const QStringList rates { "433", "187", "103" };
    for (int i = 0; i < tiles.size(); ++i) {
        QCOMPARE(tileText(tiles.at(i), "editDevice"), names.at(i));
        QCOMPARE(tileText(tiles.at(i), "labelLinkRate"), rates.at(i));
        QCOMPARE(hasWifiMark(tiles.at(i)), i == 0);
        // The bus ends where the row does.
        QCOMPARE(tiles.at(i)->isLeftBusVisible(), i != 0);
        QCOMPARE(tiles.at(i)->isRightBusVisible(), i != tiles.size() - 1);
    }
    QCOMPARE(tiles.at(1)->device().chipFamily, QStringLiteral("qca plc"));
    QCOMPARE(tiles.at(2)->device().chipFamily, QStringLiteral("qca amp"));

    verifyInterfaces(*window, cabledB);
    // With a brcm local adapter, rates are read by l2command apcm_nw_stats through the cabled
    // interface's address, not by plcrate.
    QCOMPARE(m_simulator.log().linesStartingWith("Emitting "),
        expectedEmittingLines(*window, "l2command.exe", { cabledB, "apcm_nw_stats" }));
    verifyOverlapping("l2command", "discover_list");
    verifyOverlapping("plcinit", "local");
    verifyOverlapping("ampinit", "local");
    verifyLogEndsWithSummaryWithoutSecrets(*window);
}

void TestScanEndToEnd::qcaLocalNetwork()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString local = "0A:50:4C:00:C0:01";
    writeSimulatedNetwork({ simulatedAdapter(local, "qca plc", "PX-P500", cabledA),
                              simulatedAdapter("0A:50:4C:00:C0:02", "qca plc", "PX-W520"),
                              simulatedAdapter("0A:50:4C:00:C0:03", "qca amp", "PX-A1200") },
        joined({ bothWays(local, "0A:50:4C:00:C0:02", 45, 120), bothWays(local, "0A:50:4C:00:C0:03", 300, 280) }),
        slowProbes);
    const auto window = scannedWindow();
    QVERIFY(window);

    const Device localDevice = window->findChild<RootWidget *>("rootWidget")->device();
    QCOMPARE(localDevice.address, local.toLower());
    // A qca local adapter is expected to report mii as its linked interface and both of its keys.
    // verifyLogEndsWithSummaryWithoutSecrets then searches the log for those keys.
    QCOMPARE(localDevice.linkedInterface, QStringLiteral("mii"));
    QVERIFY(!localDevice.nmk.isEmpty() && !localDevice.dak.isEmpty());
    const QList<SubWidget *> tiles = remoteTiles(*window);
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tileText(tiles.at(0), "editDevice"), QStringLiteral("PX-W520"));
    QVERIFY(hasWifiMark(tiles.at(0)));
    // Again the larger number of each pair: 120 over 45, 300 over 280.
    QCOMPARE(tileText(tiles.at(0), "labelLinkRate"), QStringLiteral("120"));
    QCOMPARE(tileText(tiles.at(1), "editDevice"), QStringLiteral("PX-A1200"));
    QVERIFY(!hasWifiMark(tiles.at(1)));
    QCOMPARE(tileText(tiles.at(1), "labelLinkRate"), QStringLiteral("300"));

    verifyInterfaces(*window, cabledA);
    const QString linked = pickLinkedInterface(window->interfaceTab()).pcapIndex;
    // With a qca local adapter, rates come from plcrate with the linked interface's pcap index.
    QCOMPARE(m_simulator.log().linesStartingWith("Emitting "),
        expectedEmittingLines(*window, "plcrate.exe", { "-i", linked }));
    verifyOverlapping("plcinit", "local");
    verifyLogEndsWithSummaryWithoutSecrets(*window);
}

void TestScanEndToEnd::hangingProbeCostsOnlyItsTimeOut()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString local = "0A:50:4C:00:D0:01";
    // The probe through the first interface, loopback, never answers.
    writeSimulatedNetwork({ simulatedAdapter(local, "qca plc", "PX-P500", cabledA),
                              simulatedAdapter("0A:50:4C:00:D0:02", "qca plc", "PX-P500") },
        bothWays(local, "0A:50:4C:00:D0:02", 50, 60),
        { QJsonObject { { "tool", "plcinit" }, { "command", "-I" }, { "argument", "1" }, { "hang", true } } });
    // Caps each tool call at 5000 ms so the scan stops waiting on the hung probe; init and cleanup
    // put the cap back.
    ToolProcess::setTimeoutLimitForTests(5000);
    const auto window = scannedWindow();
    QVERIFY(window);

    QCOMPARE(window->findChild<RootWidget *>("rootWidget")->device().address, local.toLower());
    QCOMPARE(remoteTiles(*window).size(), 1);
    QList<SimulatedCall> hung;
    for (const SimulatedCall &call : simulatedCalls()) {
        // A call whose end is below zero never finished.
        if (call.end < 0)
            hung << call;
    }
    QCOMPARE(hung.size(), 1);
    // The single hung call is plcinit's local probe through pcap index 1, yet the scan still
    // produced the root and its one tile.
    QCOMPARE(hung.first().arguments, (QStringList { "-e", "-i", "1", "-I", "local" }));
#ifdef Q_OS_UNIX
    // Signal 0 sends nothing and only tests whether the pid can be signalled; -1 shows the hung
    // process is gone.
    QCOMPARE(::kill(pid_t(hung.first().pid), 0), -1); // killed when its process object went away
#endif
}

void TestScanEndToEnd::refreshReplacesEveryTile()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString local = "0A:50:4C:00:E0:01";
    writeSimulatedNetwork(
        { simulatedAdapter(local, "brcm", "PX-B600", cabledA), simulatedAdapter("0A:50:4C:00:E0:02", "brcm", "PX-B600"),
            simulatedAdapter("0A:50:4C:00:E0:03", "brcm", "PX-W610") },
        {});
    const auto window = scannedWindow();
    QVERIFY(window);
    // QPointer turns null when its tile is deleted, so the checks below tell deletion apart from
    // reuse.
    QList<QPointer<SubWidget>> first;
    for (SubWidget *tile : remoteTiles(*window))
        first << tile;
    QCOMPARE(first.size(), 2);

    // The second scan sees one adapter fewer.
    writeSimulatedNetwork({ simulatedAdapter(local, "brcm", "PX-B600", cabledA),
                              simulatedAdapter("0A:50:4C:00:E0:03", "brcm", "PX-W610") },
        {});
    window->findChild<QToolButton *>("buttonRefresh")->click();
    // Checked as soon as click returns: every tile of the first scan is already deleted.
    for (const QPointer<SubWidget> &tile : first)
        QVERIFY(tile.isNull());
    const QList<SubWidget *> second = remoteTiles(*window);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first()->device().address, QStringLiteral("0a:50:4c:00:e0:03"));
    // With a single remote tile, neither bus end shows; this follows the first-and-last rule of
    // broadcomLocalNetwork.
    QVERIFY(!second.first()->isLeftBusVisible());
    QVERIFY(!second.first()->isRightBusVisible());
    // After the scan the button shows its idle text and is enabled again.
    QCOMPARE(window->findChild<QToolButton *>("buttonRefresh")->text(), QStringLiteral("&Refresh"));
    QVERIFY(window->findChild<QToolButton *>("buttonRefresh")->isEnabled());
}

void TestScanEndToEnd::nameFollowsTheAdapterAcrossScans()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString local = "0A:50:4C:00:F0:01";
    const QString renamed = "0A:50:4C:00:F0:03";
    writeSimulatedNetwork(
        { simulatedAdapter(local, "brcm", "PX-B600", cabledA), simulatedAdapter("0A:50:4C:00:F0:02", "brcm", "PX-B600"),
            simulatedAdapter(renamed, "qca plc", "PX-P500") },
        {});
    const auto window = scannedWindow();
    QVERIFY(window);
    // Index 1 is the second remote tile; the local adapter is the root, not a tile.
    SubWidget *tile = remoteTiles(*window).at(1);
    QCOMPARE(tile->device().address, renamed.toLower());
    tile->findChild<QToolButton *>("buttonConfigure")->click();
    auto *dialog = tile->findChild<ConfigureDialog *>();
    QVERIFY(dialog);
    // Created before the button is clicked, so the name prompt that click raises is answered with
    // Kitchen.
    ScriptedPrompter prompts;
    prompts.queueText(QStringLiteral("Kitchen"));
    dialog->findChild<QPushButton *>("buttonEditDeviceName")->click();
    QCOMPARE(tileText(tile, "editDevice"), QStringLiteral("Kitchen"));

    // The next scan finds the adapter behind the other interface; its name goes with its address.
    writeSimulatedNetwork(
        { simulatedAdapter(local, "brcm", "PX-B600", cabledB), simulatedAdapter(renamed, "qca plc", "PX-P500"),
            simulatedAdapter("0A:50:4C:00:F0:02", "brcm", "PX-B600") },
        {});
    window->findChild<QToolButton *>("buttonRefresh")->click();
    // Keyed by address, so the check holds in whatever order the second scan lists the adapters,
    // now that the local one sits on pair B.
    QMap<QString, QString> names;
    for (SubWidget *remote : remoteTiles(*window))
        names.insert(remote->device().address, tileText(remote, "editDevice"));
    QCOMPARE(names, (QMap<QString, QString> { { renamed.toLower(), "Kitchen" }, { "0a:50:4c:00:f0:02", "PX-B600" } }));
}

// Entry point from the namespace helpers, with QApplication because real widgets are created.
NETWORK_NAMESPACE_TEST_MAIN(TestScanEndToEnd, QApplication)

#include "TestScanEndToEnd.moc"
