// Firmware upgrades through the real windows against the staged simulator, in a private network
// namespace: the release files come from "plcsim firmware", the archives are unpacked by Info-ZIP's
// unzip, and the next scan shows what the adapters run afterwards.
#include "base/Settings.h"
#include "discovery/Hfid.h"
#include "tools/Staging.h"
#include "tools/ToolProcess.h"
#include "tools/ToolWait.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"

#include "helpers/NetworkNamespace.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/SettingsFiles.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/StagedSimulator.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

class TestFirmwareEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void qcaYesKeepsTheNetwork_data();
    void qcaYesKeepsTheNetwork();
    void qcaNoResetsAfterTheWait();
    void qcaWrongDakIsRefused();
    void broadcom_data();
    void broadcom();
    void broadcomRegionReadCrashWritesNothing();
    void progressDuringASlowFlash();

private:
    // The arguments of every call of `tool`, each joined by spaces.
    static QStringList calls(const QString &tool);
    // The release files `plcsim firmware` writes for the network, by file name.
    QString release(const QString &fileName);
    void verifyNoSecretsLogged();

    StagedSimulator m_simulator;
};

namespace {

// MAC of the veth end that initTestCase creates; the local adapter carries it as its "interface",
// which marks it as the one cabled to the PC.
const QString cabled = QStringLiteral("02:0E:0E:00:0A:01");
const QString homePassword = QStringLiteral("Orvane-Home-1");
// The key the local adapter shows after a reset that rewrote its PIB. qcaNoResetsAfterTheWait
// expects it after answering no, and its setup first proves the scanned key differs from it.
const QString factoryNmk = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7");

// Puts the firmware field over simulatedAdapter's fields, then applies `more` last, so callers add
// the interface, passwords or an HFID per adapter.
QJsonObject adapter(const QString &mac, const QString &family, const QString &model, const QString &firmware,
    const QJsonObject &more = {})
{
    return withFields(withFields(simulatedAdapter(mac, family, model), { { "firmware", firmware } }), more);
}

// A Qualcomm Atheros network with its own password: the adapter cabled to the PC and one member.
QJsonArray qcaNetwork(const QJsonObject &member = {})
{
    // The member's own fields are applied over its password, so qcaWrongDakIsRefused can give it a
    // different device password without touching the local adapter.
    return { adapter("0A:50:4C:00:C0:01", "qca plc", "PX-P500", "1.04b11",
                 { { "interface", cabled }, { "npw", homePassword } }),
        adapter(
            "0A:50:4C:00:C0:02", "qca plc", "PX-P500", "1.04b11", withFields({ { "npw", homePassword } }, member)) };
}

// Unpacking folders an upgrade left in the temp directory. cleanup requires the list to be empty,
// so every upgrade, whether it succeeds, is refused or fails, must remove its folder.
QStringList leftoverFolders()
{
    return QDir(QDir::tempPath()).entryList({ "orvane-firmware-*" }, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

void TestFirmwareEndToEnd::initTestCase()
{
    // The simulator is staged once for all tests; each test then runs inside startTest/endTest.
    QVERIFY(m_simulator.stage());
    QVERIFY(QDir::setCurrent(m_simulator.path()));
    // Shortens the upgrade's waits to 300 ms; qcaNoResetsAfterTheWait checks that at least this
    // much time passed.
    setPauseLimitForTests(300);
    // Only inside the private namespace is the veth pair made; outside it every test skips through
    // SKIP_WITHOUT_NETWORK_NAMESPACE.
    if (NetworkNamespace::isInside())
        QVERIFY(NetworkNamespace::addVethPair("plcA", cabled, "plcA-peer", "02:0E:0E:00:0A:02"));
}

void TestFirmwareEndToEnd::init()
{
    m_simulator.startTest();
    // Removing the release folder makes release() run "plcsim firmware" again, so no test sees
    // files an earlier test used.
    removeSettingsFiles();
    QDir(m_simulator.filePath("release")).removeRecursively();
}

void TestFirmwareEndToEnd::cleanup()
{
    // Runs before the leftover check, so a failed end of the simulator is reported even when
    // folders were also left behind.
    QVERIFY(m_simulator.endTest());
    QCOMPARE(leftoverFolders(), QStringList());
}

QStringList TestFirmwareEndToEnd::calls(const QString &tool)
{
    QStringList result;
    // Keeps the order in which the simulator recorded the calls, so callers can use first() and
    // last().
    for (const SimulatedCall &call : simulatedCalls()) {
        if (call.tool == tool)
            result << call.arguments.join(' ');
    }
    return result;
}

QString TestFirmwareEndToEnd::release(const QString &fileName)
{
    const QString folder = m_simulator.filePath("release");
    // Generated lazily, at most once per test, since init deletes the folder.
    if (!QFileInfo::exists(folder)) {
        ToolCall call;
        call.program = QStringLiteral(PLCSIM);
        call.arguments = QStringList { "firmware", folder };
        runTool(call);
    }
    return QDir(folder).filePath(fileName);
}

void TestFirmwareEndToEnd::verifyNoSecretsLogged()
{
    const QString log = m_simulator.log().text();
    QVERIFY(!log.contains(archivePassword()));
    QVERIFY(!log.contains(homePassword));
    // Every key the tools were given: the flash's DAK and the PIB's NMK, as the call log recorded them.
    for (const QString &call : calls("plcinit") + calls("modpib")) {
        const QStringList arguments = call.split(' ');
        for (const char *option : { "-D", "-N" }) {
            const int at = arguments.indexOf(QLatin1String(option));
            if (at >= 0 && arguments.value(at + 1).count(':') == 15)
                QVERIFY2(!log.contains(arguments.value(at + 1)), "a key reached the log");
        }
    }
    // Everything after the first argument of each hpavkey call must be absent from the log.
    for (const QString &call : calls("hpavkey"))
        QVERIFY2(!log.contains(call.section(' ', 1)), "the device password reached the log");
}

void TestFirmwareEndToEnd::qcaYesKeepsTheNetwork_data()
{
    QTest::addColumn<bool>("autoLockFirst");
    // The scan's own reading of the member's key is still current.
    QTest::newRow("the key the scan read") << false;
    // The scan read the member's key before Auto Lock changed it: the PIB must carry the key it holds now.
    QTest::newRow("after Auto Lock, no rescan") << true;
}

// Scans a two-adapter network, optionally runs Auto Lock first, then upgrades the member and
// answers yes to keeping the configuration.
void TestFirmwareEndToEnd::qcaYesKeepsTheNetwork()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    QFETCH(bool, autoLockFirst);
    writeSimulatedNetwork(qcaNetwork());
    const auto window = scannedWindow();
    QVERIFY(window);
    QCOMPARE(remoteTiles(*window).size(), 1);
    ScriptedPrompter prompts;
    if (autoLockFirst) {
        // Answers the Auto Lock confirmation; its only information prompt must be the final DONE.
        prompts.queueYes();
        window->findChild<QToolButton *>("buttonAutoLock")->click();
        QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== DONE ====" });
    }
    // Prompts are queued in the order the upgrade asks: the release file first, then the answer to
    // keeping the configuration.
    prompts.queueFile(release("PX-P500_FW105_20190115.zip"));
    prompts.queueYes(true);
    ConfigureDialog *dialog = openSettings(remoteTiles(*window).first());
    dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->click();
    QCOMPARE(prompts.prompts().last().text, QStringLiteral("==== SUCCESS ===="));
    dialog->close();

    // The member keeps the local adapter's password: a PIB with another key would have replaced it.
    QJsonObject localState;
    QJsonObject memberState;
    for (const QJsonValue &value : simulatedAdapters()) {
        // Compared in upper case so the test does not depend on the case in which the simulator
        // stores MAC addresses.
        const bool isLocal = value.toObject().value("mac").toString().toUpper() == "0A:50:4C:00:C0:01";
        (isLocal ? localState : memberState) = value.toObject();
    }
    // Auto Lock gives the local adapter a new password; without it the password is still
    // homePassword.
    QCOMPARE(localState.value("npw").toString() != homePassword, autoLockFirst);
    QCOMPARE(memberState.value("npw").toString(), localState.value("npw").toString());
    // The member holds no separate NMK, only the password it shares with the local adapter.
    QVERIFY(!memberState.contains("nmk"));

    window->findChild<QToolButton *>("buttonRefresh")->click();
    const QList<SubWidget *> tiles = remoteTiles(*window);
    QCOMPARE(tiles.size(), 1); // still in the network: its key went into the PIB
    QCOMPARE(firmwareVersion(tiles.first()->device()), QStringLiteral("1.05"));
    QCOMPARE(firmwareDate(tiles.first()->device()), QStringLiteral("Jan 15 2019"));
    QCOMPARE(tiles.first()->device().nmk, window->findChild<RootWidget *>("rootWidget")->device().nmk);
    // No plcinit call with -T, the reset step that qcaNoResetsAfterTheWait sees, ran after a yes.
    QVERIFY(calls("plcinit").filter(" -T ").isEmpty());
    verifyNoSecretsLogged();
}

void TestFirmwareEndToEnd::qcaNoResetsAfterTheWait()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    writeSimulatedNetwork(qcaNetwork());
    const auto window = scannedWindow();
    QVERIFY(window);
    auto *root = window->findChild<RootWidget *>("rootWidget");
    QVERIFY(root->device().nmk != factoryNmk);
    ScriptedPrompter prompts;
    prompts.queueFile(release("PX-P500_FW105_20190115.zip"));
    // Answering no to keeping the configuration leads to the wait and the reset of the local
    // adapter.
    prompts.queueYes(false);
    ConfigureDialog *dialog = openSettings(root);
    QElapsedTimer clock;
    clock.start();
    dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->click();
    QCOMPARE(prompts.prompts().last().text, QStringLiteral("==== SUCCESS ===="));
    QVERIFY(clock.elapsed() >= 300); // the wait before the reset, shortened
    // Exactly one reset, addressed to the local adapter by its lower-case MAC.
    QCOMPARE(calls("plcinit").filter("-T 0a:50:4c:00:c0:01").size(), 1);
    dialog->close();

    window->findChild<QToolButton *>("buttonRefresh")->click();
    const Device local = root->device();
    QCOMPARE(firmwareVersion(local), QStringLiteral("1.05"));
    // After the reset the local adapter carries the factory key and the user HFID of the PIB from
    // the release.
    QCOMPARE(local.nmk, factoryNmk);
    QCOMPARE(local.userHfid, QStringLiteral("PX-P500_PIBv01EUP01_AV"));
    QVERIFY(remoteTiles(*window).isEmpty()); // the member kept the home network's password
    verifyNoSecretsLogged();
}

void TestFirmwareEndToEnd::qcaWrongDakIsRefused()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    // The member's device password is not the one the upgrade uses, so the adapter refuses the
    // flash.
    writeSimulatedNetwork(qcaNetwork({ { "dpw", "NotOnTheLabel-1" } }));
    const auto window = scannedWindow();
    QVERIFY(window);
    ScriptedPrompter prompts;
    prompts.queueFile(release("PX-P500_FW105_20190115.zip"));
    prompts.queueYes(false);
    ConfigureDialog *dialog = openSettings(remoteTiles(*window).first());
    dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->click();
    const QStringList reports = prompts.texts(ScriptedPrompter::Kind::Report);
    // One report only: the refusal ends the upgrade before any further step.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().startsWith("==== ERROR@@ ====\n") && reports.first().contains("Device refused request"),
        qPrintable(reports.first()));
    // A refused flash never reaches the reset step.
    QVERIFY(calls("plcinit").filter(" -T ").isEmpty());
    dialog->close();
}

void TestFirmwareEndToEnd::broadcom_data()
{
    QTest::addColumn<QString>("file");
    // With the usual HFID, firmwareRegion reads no region ("0"), and the last row shows the image
    // is still written.
    QTest::addColumn<QString>("networkHfid"); // empty: the usual one, without a region
    QTest::addColumn<QString>("written"); // the image written, empty: refused
    QTest::newRow("image, EU on CE") << "PX-B600_FW111EU_20190115.ggl"
                                     << "Home_FW110CE_PX-B600_FW1.10b05_FWDate:Mar 01 2017"
                                     << "PX-B600_FW111EU_20190115.ggl";
    // The archive's index lists its count first; of its images, the one for the network's region
    // CE is written.
    QTest::newRow("count first, the network's region") << "PX-B600_FW111_20190115_count-first.zip"
                                                       << "Home_FW110CE_PX-B600_FW1.10b05_FWDate:Mar 01 2017"
                                                       << "PX-B600_FW111CE_20190115.ggl";
    // The index names the model first; its one EU image is refused on a US network.
    QTest::newRow("name first, EU on US") << "PX-B600_FW111EU_20190115_name-first.zip"
                                          << "Home_FW110US_PX-B600_FW1.10b05_FWDate:Mar 01 2017"
                                          << "";
    QTest::newRow("name first, no region to judge") << "PX-B600_FW111EU_20190115_name-first.zip"
                                                    << ""
                                                    << "PX-B600_FW111EU_20190115.ggl";
}

// Upgrades the remote Broadcom adapter with the row's file and checks which image, if any,
// l2command wrote.
void TestFirmwareEndToEnd::broadcom()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    QFETCH(QString, file);
    QFETCH(QString, networkHfid);
    QFETCH(QString, written);
    // An empty row leaves the adapters with the simulator's default HFID instead of one with a
    // region.
    const QJsonObject hfid = networkHfid.isEmpty() ? QJsonObject() : QJsonObject { { "hfid", networkHfid } };
    QJsonObject local = hfid;
    local.insert("interface", cabled);
    writeSimulatedNetwork({ adapter("0A:50:4C:00:B0:01", "brcm", "PX-B600", "1.10b05", local),
        adapter("0A:50:4C:00:B0:02", "brcm", "PX-B600", "1.10b05", hfid) });
    const auto window = scannedWindow();
    QVERIFY(window);
    SubWidget *tile = remoteTiles(*window).first();
    ScriptedPrompter prompts;
    prompts.queueFile(release(file));
    prompts.queueYes(true);
    ConfigureDialog *dialog = openSettings(tile);
    dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->click();
    dialog->close();

    // The third argument of an upgrade_ggl call is the image path; its last path segment is
    // compared with the row.
    const QStringList writes = calls("l2command").filter("upgrade_ggl");
    if (written.isEmpty()) {
        // A refusal ends with the region message, writes nothing and leaves the version unchanged.
        QCOMPARE(prompts.prompts().last().text, QStringLiteral("Use the wrong region!"));
        QVERIFY(writes.isEmpty());
        QCOMPARE(firmwareVersion(tile->device()), QStringLiteral("1.10"));
        return;
    }
    QCOMPARE(prompts.prompts().last().text, QStringLiteral("==== SUCCESS ===="));
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().section(' ', 2, 2).section('/', -1), written);
    // The tile shows the new firmware at once; the adapter keeps it as its user HFID.
    QCOMPARE(firmwareVersion(tile->device()), QStringLiteral("1.11"));
    // The new identification is written once as the user HFID.
    QCOMPARE(calls("l2command").filter(" set_hfid user ").size(), 1);
    QVERIFY(!m_simulator.log().text().contains(archivePassword()));
}

// Without the network's region the image could be one for another region: nothing is written.
void TestFirmwareEndToEnd::broadcomRegionReadCrashWritesNothing()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QJsonObject hfid { { "hfid", "Home_FW110US_PX-B600_FW1.10b05_FWDate:Mar 01 2017" } };
    QJsonObject local = hfid;
    local.insert("interface", cabled);
    // The third argument makes l2command crash when it reads the "avln" HFID, so the network's
    // region is never learned.
    writeSimulatedNetwork({ adapter("0A:50:4C:00:B0:01", "brcm", "PX-B600", "1.10b05", local),
                              adapter("0A:50:4C:00:B0:02", "brcm", "PX-B600", "1.10b05", hfid) },
        {},
        { QJsonObject {
            { "tool", "l2command" }, { "command", "get_hfid" }, { "argument", "avln" }, { "crash", true } } });
    const auto window = scannedWindow();
    QVERIFY(window);
    SubWidget *tile = remoteTiles(*window).first();
    ScriptedPrompter prompts;
    prompts.queueFile(release("PX-B600_FW111EU_20190115.ggl"));
    prompts.queueYes(true);
    ConfigureDialog *dialog = openSettings(tile);
    dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->click();
    dialog->close();

    // Unlike a readable HFID without a region, a failed read stops the upgrade and reports the
    // crash.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report),
        QStringList { "==== ERROR ====\nThe network's firmware region could not be read, so nothing was "
                      "written:\nl2command.exe crashed." });
    QVERIFY(calls("l2command").filter("upgrade_ggl").isEmpty());
    QCOMPARE(firmwareVersion(tile->device()), QStringLiteral("1.10"));
}

void TestFirmwareEndToEnd::progressDuringASlowFlash()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    // Each plcinit -D call is held for 3000 ms, long enough for the watcher below to act while the
    // flash runs.
    writeSimulatedNetwork(
        qcaNetwork(), {}, { QJsonObject { { "tool", "plcinit" }, { "command", "-D" }, { "delayMs", 3000 } } });
    const auto window = scannedWindow();
    QVERIFY(window);
    ScriptedPrompter prompts;
    prompts.queueFile(release("PX-P500_FW105_20190115.zip"));
    prompts.queueYes(true); // keep the configuration
    prompts.queueYes(true); // close when done
    ConfigureDialog *dialog = openSettings(remoteTiles(*window).first());

    // Counts the progress label's paints while the flash runs.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Returning false lets every event through; the filter only counts.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QString shown;
    int paintsBefore = -1;
    bool windowOpenDuringFlash = false;
    // Timed from the moment the write shows, however long the steps before it took on a busy machine.
    QElapsedTimer sinceWriteShown;
    qint64 shownAfterMs = 0;
    bool pokedDuringFlash = false;
    // Fires every 20 ms while click() below is still running. It can only fire if the upgrade
    // keeps the event loop turning during the flash.
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *label = dialog->findChild<QLabel *>("labelFirmwareStep");
        // Nothing is done before the write step is shown; the other steps take unknown time.
        if (!label || !label->text().startsWith("Writing firmware…"))
            return;
        if (!sinceWriteShown.isValid())
            sinceWriteShown.start();
        // Once, 200 ms into the write: start counting paints, then try a factory reset by click
        // and by Alt+F, and close the main window the way the window system would.
        if (!pokedDuringFlash && sinceWriteShown.elapsed() >= 200) {
            pokedDuringFlash = true;
            label->installEventFilter(&counter);
            paintsBefore = counter.paints;
            QTest::mouseClick(dialog->findChild<QPushButton *>("buttonFactoryReset"), Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_F, Qt::AltModifier);
            // As the window system asks: to the window, spontaneously.
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::sendEvent(window->windowHandle(), &close);
            // Read right after the close was delivered, while the flash still runs.
            windowOpenDuringFlash = window->isVisible();
        }
        // The label is sampled once, 1.5 s into the write; shownAfterMs bounds what its clock may
        // show.
        if (shown.isEmpty() && sinceWriteShown.elapsed() >= 1500) {
            shown = label->text();
            shownAfterMs = sinceWriteShown.elapsed();
            // docs/take-progress-screenshot.sh runs this test on a real display for the README's picture.
            const QString screenshot = qEnvironmentVariable("ORVANE_PROGRESS_SCREENSHOT");
            // Only with the variable set is a screenshot of both windows saved.
            if (!screenshot.isEmpty()) {
                const QRect area = window->frameGeometry().united(dialog->frameGeometry());
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(screenshot);
            }
        }
    });
    watcher.start();
    dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->click();

    // The clock runs from the start of the write.
    const QRegularExpressionMatch clock = QRegularExpression("^Writing firmware… 0:(\\d\\d)$").match(shown);
    QVERIFY2(clock.hasMatch(), qPrintable(shown));
    // At least a second into the write, and not more than the write has run (with a second for the
    // moment the step began before the test saw it).
    const int clockSeconds = clock.captured(1).toInt();
    QVERIFY2(clockSeconds >= 1 && clockSeconds <= shownAfterMs / 1000 + 1, qPrintable(shown));
    // A baseline of -1 means the watcher never reached the write step.
    QVERIFY2(paintsBefore >= 0 && counter.paints > paintsBefore, "the dialog did not repaint during the flash");
    // Neither the click nor the shortcut started a reset; the close waited for the upgrade.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Destructive), QStringList());
    // The close asked once whether to wait; the second queued yes answered it, so the window
    // closes after the success.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::YesNo).size(), 1);
    QVERIFY(prompts.texts(ScriptedPrompter::Kind::YesNo).last().startsWith("The firmware upgrade is still running."));
    QVERIFY(calls("plcinit").filter(" -T ").isEmpty());
    QVERIFY(windowOpenDuringFlash);
    QCOMPARE(prompts.prompts().last().text, QStringLiteral("==== SUCCESS ===="));
    QTRY_VERIFY(!window->isVisible());
}

NETWORK_NAMESPACE_TEST_MAIN(TestFirmwareEndToEnd, QApplication)

#include "TestFirmwareEndToEnd.moc"
