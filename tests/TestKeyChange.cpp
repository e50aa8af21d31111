/*
 * Tests changing one adapter's network key and running Simple Connect by scripting what mac2pw.exe
 * and l2command.exe answer, then checking the recorded tool calls, the outcome text and the
 * absence of secrets in the captured log. Direct tests hand a ScriptedToolRunner to a
 * ChipMakerBackend and call changeNetworkKey or simpleConnect. Dialog tests open ConfigureDialog
 * from a tile and use a ButtonWatcher, which also scripts prompts and records button texts, to
 * press its buttons. Each data-driven slot runs once per row of its _data twin, and cleanup
 * requires every window to be gone afterwards.
 */
#include "chipmakers/ChipMakerBackend.h"
#include "security/KeyCalls.h"
#include "security/KeyChange.h"
#include "security/SimpleConnect.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"

#include "helpers/ButtonWatcher.h"
#include "helpers/LogCapture.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

#include <QPushButton>

// Change of one adapter's key and Simple Connect against a scripted runner, through their working
// functions and through the settings dialog's buttons.
class TestKeyChange : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and row, so any test that leaves a top-level
    // widget open fails here; each test must own and destroy its dialogs and windows.
    void cleanup();
    void keyChangeOutcome_data();
    void keyChangeOutcome();
    void cancelRunsNothing_data();
    void cancelRunsNothing();
    void keyChangeFromTheDialog_data();
    void keyChangeFromTheDialog();
    void pairingAttempts_data();
    void pairingAttempts();
    void pairingWithoutTheTool();
    void simpleConnectNeedsYes();
    void simpleConnectFromTheDialog();
};

namespace {

// The linked interface's address; every expected call built for a direct test or a scanned window
// uses it as the local end.
const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
// Passed as the host interface to direct calls; dialog tests built from a bare tile have no main
// window and so no linked interface.
const HostInterface linked(interfaceAddress, QStringLiteral("eth0"), QStringLiteral("1"), true);
const QString remoteAddress = QStringLiteral("0a:50:4c:00:a0:02");
// The new key; tests require it never reaches the log.
const QString npw = QStringLiteral("New Secret 1");
// What mac2pw.exe is scripted to print; on the authorize path it must arrive unchanged as the
// device password argument.
const QString dpw = QStringLiteral("KXQP7RMV2HTAWD4C");

// Only the chip family varies between adapters, and it alone picks the path in changeNetworkKey:
// "brcm" makes one set_npw call, while the "qca" families and "BRCM" derive a password first and
// then authorize.
Device adapter(const QString &chipFamily)
{
    return Device(remoteAddress, QStringLiteral("PLC"), QStringLiteral("Home_PX-B600_FW1.10_FWDate:Dec 24 2016"),
        QStringLiteral("120"), chipFamily, QString(), QString(), QString());
}

// Flattens each recorded call to its program plus its second argument when it has one, so a
// set_npw call reads "l2command.exe set_npw" and rows can list the expected sequence compactly.
QStringList programs(const ScriptedToolRunner &tools)
{
    QStringList names;
    for (const ToolCall &call : tools.calls())
        names << call.program + (call.arguments.size() > 1 ? ' ' + call.arguments.at(1) : QString());
    return names;
}

// The window after its first scan, which `tools` answered: a local and one remote Broadcom adapter.
std::unique_ptr<Widget> scannedWindow(ScriptedToolRunner &tools)
{
    // The remote line carries the same address as remoteAddress in upper case; the key call in
    // keyChangeFromTheDialog still expects remoteAddress, so the tile's adapter is this one.
    return ::scannedWindow(tools, interfaceAddress,
        "discover_list() device 0A:50:4C:00:A0:01 at mii0 interface 1 hfid: Home_PX-B600_FW1.10_FWDate:Dec 24 2016\n"
        "discover_list() device 0A:50:4C:00:A0:02 at PLC interface 1 hfid: Home_PX-B600_FW1.10_FWDate:Dec 24 2016\n");
}

} // namespace

// Registers the prompt kind with the meta-type system, which QTest::addColumn needs before it can
// be a data column.
Q_DECLARE_METATYPE(ScriptedPrompter::Kind)

void TestKeyChange::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Each row scripts both tools and states the flattened calls, success flag and report text; a
// failed mac2pw.exe ends the change before l2command.exe is ever run.
void TestKeyChange::keyChangeOutcome_data()
{
    QTest::addColumn<QString>("chipFamily");
    QTest::addColumn<ToolResult>("passwordResult"); // mac2pw's
    QTest::addColumn<ToolResult>("keyResult");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("text");
    const QStringList broadcom { "l2command.exe set_npw" };
    const QStringList qca { "mac2pw.exe 0a504c00a002", "l2command.exe apcm_authorize" };
    const QStringList onlyPassword { "mac2pw.exe 0a504c00a002" };
    // Padded with a leading space and a trailing newline, so the authorize check in
    // keyChangeOutcome also proves the password line is trimmed.
    const ToolResult password = finishedResult(" " + dpw + "\n");
    // On the brcm path success needs the "Done." line; the NMK line never reaches the report text.
    QTest::newRow("brcm done") << "brcm" << password << finishedResult("set_npw() NMK: 01:02\nset_npw() Done.\n")
                               << broadcom << true << "==== SUCCESS ====";
    // An Error line fails the change even after "Done."; the report keeps the Error and Done lines
    // but drops the NMK line.
    QTest::newRow("brcm done and Error") << "brcm" << password
                                         << finishedResult(
                                                "set_npw() NMK: 01:02\nset_npw() Error: x\nset_npw() Done.\n")
                                         << broadcom << false
                                         << "==== ERROR ====\nset_npw() Error: x\nset_npw() Done.\n";
    // Empty output is a failure here because "Done." never appears, unlike the qca rows where
    // empty output succeeds.
    QTest::newRow("brcm empty") << "brcm" << password << finishedResult("") << broadcom << false << "==== ERROR ====\n";
    QTest::newRow("brcm not started") << "brcm" << password << notStartedResult() << broadcom << false
                                      << "==== ERROR ====\nl2command.exe could not be started.";
    // A crash overrides a printed "Done."; the kept output comes first, then the reason naming the
    // program.
    QTest::newRow("brcm crashed after Done")
        << "brcm" << password << resultWith(ToolStatus::Crashed, "set_npw() Done.\n") << broadcom << false
        << "==== ERROR ====\nset_npw() Done.\nl2command.exe crashed.";
    // A call stopped at its time-out confirms nothing, whatever it printed until then.
    QTest::newRow("brcm timed out after Done")
        << "brcm" << password << resultWith(ToolStatus::TimedOut, "set_npw() Done.\n") << broadcom << false
        << "==== ERROR ====\nset_npw() Done.\nl2command.exe did not finish within 30 s.";
    // With output kept the time-out reads "did not finish", while a silent time-out reads "did not
    // answer", as the qca rows show.
    QTest::newRow("brcm timed out before Done")
        << "brcm" << password << resultWith(ToolStatus::TimedOut, "set_npw() NMK: 01:02\nset_npw() sending\n")
        << broadcom << false << "==== ERROR ====\nset_npw() sending\nl2command.exe did not finish within 30 s.";
    // On the authorize path, empty output from l2command.exe counts as success.
    QTest::newRow("qca plc empty") << "qca plc" << password << finishedResult("") << qca << true << "==== SUCCESS ====";
    QTest::newRow("qca amp refused") << "qca amp" << password
                                     << finishedResult("apcm_authorize() Error: wrong device password.\n") << qca
                                     << false << "==== ERROR ====\napcm_authorize() Error: wrong device password.\n";
    QTest::newRow("qca timed out silent") << "qca plc" << password << resultWith(ToolStatus::TimedOut) << qca << false
                                          << "==== ERROR ====\nl2command.exe did not answer within 30 s.";
    QTest::newRow("qca timed out after Error")
        << "qca amp" << password << resultWith(ToolStatus::TimedOut, "apcm_authorize() Error: no answer.\n") << qca
        << false << "==== ERROR ====\napcm_authorize() Error: no answer.\nl2command.exe did not finish within 30 s.";
    QTest::newRow("qca timed out after a line")
        << "qca plc" << password << resultWith(ToolStatus::TimedOut, "apcm_authorize() sending\n") << qca << false
        << "==== ERROR ====\napcm_authorize() sending\nl2command.exe did not finish within 30 s.";
    // Its refusal was beyond what is kept: how it ended is unknown.
    QTest::newRow("qca cut before its end")
        << "qca amp" << password << cutResult("apcm_authorize() sending\n", 46000000) << qca << false
        << "==== ERROR ====\napcm_authorize() sending\nl2command.exe printed 46000000 bytes more than the 4194304 "
           "kept, so how it ended is unknown.";
    QTest::newRow("qca crashed silently") << "qca plc" << password << resultWith(ToolStatus::Crashed) << qca << false
                                          << "==== ERROR ====\nl2command.exe crashed.";
    // Upper-case "BRCM" is not matched as "brcm", so it takes the mac2pw-then-authorize path.
    QTest::newRow("BRCM takes the other path")
        << "BRCM" << password << finishedResult("") << qca << true << "==== SUCCESS ====";
    QTest::newRow("qca, l2command not started") << "qca plc" << password << notStartedResult() << qca << false
                                                << "==== ERROR ====\nl2command.exe could not be started.";
    // Without a device password the adapter is never asked, and the report says so.
    QTest::newRow("qca, mac2pw not started")
        << "qca plc" << notStartedResult() << finishedResult("") << onlyPassword << false
        << "==== ERROR ====\nThe device password could not be derived: mac2pw.exe could not be started.";
    QTest::newRow("qca, mac2pw crashed")
        << "qca amp" << resultWith(ToolStatus::Crashed, dpw) << finishedResult("") << onlyPassword << false
        << "==== ERROR ====\nThe device password could not be derived: mac2pw.exe crashed.";
    // mac2pw.exe has a 3 s time-out, against 30 s for l2command.exe.
    QTest::newRow("qca, mac2pw silent")
        << "qca plc" << resultWith(ToolStatus::TimedOut) << finishedResult("") << onlyPassword << false
        << "==== ERROR ====\nThe device password could not be derived: mac2pw.exe did not answer within 3 s.";
    QTest::newRow("qca, mac2pw stopped after its line")
        << "qca plc" << resultWith(ToolStatus::TimedOut, dpw + "\n") << finishedResult("") << onlyPassword << false
        << "==== ERROR ====\nThe device password could not be derived: mac2pw.exe did not finish within 3 s.";
    // Never the adapter's fault: it is not asked with a password that is none.
    QTest::newRow("qca, mac2pw garbage")
        << "qca plc" << finishedResult("\x1b[31mmac2pw 0.9\x1b[0m\n" + dpw + "\n") << finishedResult("") << onlyPassword
        << false
        << "==== ERROR ====\nThe device password could not be derived: mac2pw.exe printed no device password (one "
           "line of at most 64 printable characters): \"\x1b[31mmac2pw 0.9\x1b[0m\"";
    // Output of only whitespace counts as printing nothing.
    QTest::newRow("qca, mac2pw printed nothing")
        << "qca plc" << finishedResult(" \r\n") << finishedResult("") << onlyPassword << false
        << "==== ERROR ====\nThe device password could not be derived: mac2pw.exe printed nothing.";
}

// One answer per program serves whichever subcommand the chosen path calls, so keyResult answers
// both set_npw and apcm_authorize.
void TestKeyChange::keyChangeOutcome()
{
    QFETCH(QString, chipFamily);
    QFETCH(ToolResult, passwordResult);
    QFETCH(ToolResult, keyResult);
    LogCapture log;
    ScriptedToolRunner tools;
    tools.answer("mac2pw.exe", QString(), passwordResult);
    tools.answer("l2command.exe", QString(), keyResult);
    ChipMakerBackend backend(&tools);
    const Outcome outcome = changeNetworkKey(backend, adapter(chipFamily), linked, npw);
    QTEST(programs(tools), "calls");
    QTEST(outcome.succeeded, "succeeded");
    QTEST(outcome.text, "text");
    // Only the authorize path is compared in full, which checks that the trimmed password and the
    // new key reach the adapter's call.
    const QList<ToolCall> calls = tools.calls();
    if (calls.last().arguments.contains("apcm_authorize"))
        QCOMPARE(calls.last(), authorizeCall(interfaceAddress, remoteAddress, dpw, npw));
    // Neither key, password nor NMK line may be logged, on success or failure alike.
    QVERIFY(!log.text().contains(npw));
    QVERIFY(!log.text().contains(dpw));
    QVERIFY(!log.text().contains("NMK:"));
}

void TestKeyChange::cancelRunsNothing_data()
{
    QTest::addColumn<QString>("chipFamily");
    QTest::newRow("brcm") << "brcm";
    QTest::newRow("qca plc") << "qca plc";
}

// With no password queued, the empty answer counts as cancelling, so no tool runs for either
// family.
void TestKeyChange::cancelRunsNothing()
{
    QFETCH(QString, chipFamily);
    SubWidget tile;
    tile.setDevice(adapter(chipFamily));
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    ButtonWatcher watcher;
    watcher.button = dialog->findChild<QPushButton *>("buttonChangeEncryptionKey");
    watcher.button->click(); // nothing queued: the prompt answers with the empty text
    QVERIFY(watcher.calls().isEmpty());
    // Exactly one password prompt, captioned like the dialog.
    QCOMPARE(watcher.prompts().size(), 1);
    QCOMPARE(watcher.prompts().first().kind, ScriptedPrompter::Kind::Password);
    // Which adapter takes the key: two of one model share a name.
    QCOMPARE(watcher.prompts().first().text, "Enter Password\n\nAdapter: PX-B600 (" + remoteAddress + ")");
    QCOMPARE(watcher.prompts().first().caption, dialog->windowTitle());
    // The button took its busy text during the prompt and is back to its own text and enabled
    // afterwards.
    QCOMPARE(watcher.buttonTexts, QStringList { "Running... (off)" });
    QCOMPARE(watcher.button->text(), QStringLiteral("&Change Encryption Key"));
    QVERIFY(watcher.button->isEnabled());
}

void TestKeyChange::keyChangeFromTheDialog_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<ScriptedPrompter::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << "set_npw() Done.\n" << ScriptedPrompter::Kind::Inform << "==== SUCCESS ====";
    // A failure is shown as a Report prompt and a success as an Inform prompt, each with the
    // outcome text.
    QTest::newRow("failure") << "set_npw() Error: too short.\n"
                             << ScriptedPrompter::Kind::Report << "==== ERROR ====\nset_npw() Error: too short.\n";
}

// The watcher serves as the tool runner for the scan and the change, and the set_npw answer is
// registered only after the scan.
void TestKeyChange::keyChangeFromTheDialog()
{
    QFETCH(QString, output);
    LogCapture log;
    ButtonWatcher watcher;
    const auto window = scannedWindow(watcher);
    QVERIFY(window);
    ConfigureDialog *dialog = openSettings(remoteTiles(*window).value(0));
    QVERIFY(dialog);
    watcher.answer("l2command.exe", "set_npw", output);
    watcher.button = dialog->findChild<QPushButton *>("buttonChangeEncryptionKey");
    watcher.queuePassword(npw);
    watcher.button->click();

    // The key call goes through the main window's linked interface to the tile's adapter.
    QCOMPARE(watcher.calls(), QList<ToolCall> { broadcomKeyCall(interfaceAddress, npw, remoteAddress) });
    // Two prompts: the password entry first, then the outcome.
    QCOMPARE(watcher.prompts().size(), 2);
    QTEST(watcher.prompts().last().kind, "kind");
    QTEST(watcher.prompts().last().text, "text");
    QCOMPARE(watcher.prompts().last().caption, dialog->windowTitle());
    // Busy through the outcome, restored after it.
    QCOMPARE(watcher.buttonTexts, QStringList { "Running... (off)" });
    QCOMPARE(watcher.button->text(), QStringLiteral("&Change Encryption Key"));
    QVERIFY(watcher.button->isEnabled());
    QVERIFY(!log.text().contains(npw));
}

// Start attempts stop at the first output containing the exact success text, at a time-out, or
// when the tool cannot start, and never exceed five; the shown text is the last attempt's output
// without NMK lines.
void TestKeyChange::pairingAttempts_data()
{
    QTest::addColumn<QList<ToolResult>>("results"); // of the start attempts, in order; the last one repeats
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("shown");
    const QString started = QStringLiteral("[apcm_uke_cmd] action SUCCESS.\n");
    const auto failed = [](int attempt) { return finishedResult(QStringLiteral("Error %1\n").arg(attempt)); };
    QTest::newRow("first attempt starts")
        << QList<ToolResult> { finishedResult("one\n" + started) } << 1 << "one\n" + started;
    QTest::newRow("third attempt starts")
        << QList<ToolResult> { failed(1), failed(2), finishedResult("three\n" + started) } << 3 << "three\n" + started;
    QTest::newRow("five failures") << QList<ToolResult> { failed(1), failed(2), failed(3), failed(4), failed(5) } << 5
                                   << "Error 5\n";
    // An attempt stopped at its time-out ends them: the next would cost as much.
    QTest::newRow("an attempt timed out") << QList<ToolResult> { resultWith(ToolStatus::TimedOut, "waiting\n"),
        failed(2), failed(3), failed(4), failed(5) }
                                          << 1 << "waiting\nl2command.exe did not finish within 30 s.";
    // A lower-case success is not a success, so all five attempts run.
    QTest::newRow("other letter case") << QList<ToolResult> { finishedResult("[apcm_uke_cmd] action success.\n") } << 5
                                       << "[apcm_uke_cmd] action success.\n";
    QTest::newRow("empty outputs") << QList<ToolResult> { finishedResult("") } << 5 << "l2command.exe printed nothing.";
    // The NMK line is dropped from the shown text, while the success line still ends the attempts
    // after one.
    QTest::newRow("key line left out") << QList<ToolResult> { finishedResult("NMK: 01:02\n" + started) } << 1
                                       << started;
    // The tool gone after two attempts ran: the later ones would only say the same.
    QTest::newRow("third attempt not started")
        << QList<ToolResult> { failed(1), failed(2), notStartedResult() } << 3 << "l2command.exe could not be started.";
    // An adapter that stopped answering answers no further attempt either.
    QTest::newRow("second attempt silent") << QList<ToolResult> { failed(1), resultWith(ToolStatus::TimedOut) } << 2
                                           << "l2command.exe did not answer within 30 s.";
    QTest::newRow("attempt crashed after a line") << QList<ToolResult> { resultWith(ToolStatus::Crashed, "starting\n") }
                                                  << 1 << "starting\nl2command.exe crashed.";
    // A time-out on the fifth attempt still counts five; its output and reason are shown.
    QTest::newRow("last attempt hangs after a line")
        << QList<ToolResult> { failed(1), failed(2), failed(3), failed(4), resultWith(ToolStatus::TimedOut, "waiting") }
        << 5 << "waiting\nl2command.exe did not finish within 30 s.";
    // Stopped at its time-out, the success text confirms nothing.
    QTest::newRow("success text, then hung") << QList<ToolResult> { resultWith(ToolStatus::TimedOut, started) } << 1
                                             << started + "l2command.exe did not finish within 30 s.";
}

// Each result but the last answers one start attempt in order; the last answers every attempt
// after them.
void TestKeyChange::pairingAttempts()
{
    QFETCH(QList<ToolResult>, results);
    LogCapture log;
    ScriptedToolRunner tools;
    tools.answer("l2command.exe", "randomize", "new key output\n");
    for (int i = 0; i < results.size() - 1; ++i)
        tools.answerOnce("l2command.exe", "start", results.at(i));
    tools.answer("l2command.exe", "start", results.last());
    ChipMakerBackend backend(&tools);
    const QString shown = simpleConnect(backend, linked, adapter("brcm"));

    QFETCH(int, attempts);
    // One randomize call always precedes the start attempts, matching the count in the row.
    QList<ToolCall> expected { newPairingKeyCall(interfaceAddress, remoteAddress) };
    for (int i = 0; i < attempts; ++i)
        expected << startPairingCall(interfaceAddress, remoteAddress);
    QCOMPARE(tools.calls(), expected);
    QTEST(shown, "shown");
    // The randomize output is logged, but no NMK line may be.
    QVERIFY(log.text().contains("new key output"));
    QVERIFY(!log.text().contains("NMK:"));
}

// If randomizing cannot start, no start attempt follows and its reason is returned.
void TestKeyChange::pairingWithoutTheTool()
{
    ScriptedToolRunner tools;
    tools.answer("l2command.exe", QString(), notStartedResult());
    ChipMakerBackend backend(&tools);
    QCOMPARE(simpleConnect(backend, linked, adapter("brcm")), QStringLiteral("l2command.exe could not be started."));
    QCOMPARE(tools.calls(), QList<ToolCall> { newPairingKeyCall(interfaceAddress, remoteAddress) });
}

// The Simple Connect button is hidden for this tile, so its slot is invoked directly; answering No
// must stop before any tool call.
void TestKeyChange::simpleConnectNeedsYes()
{
    SubWidget tile;
    tile.setDevice(adapter("brcm"));
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    ButtonWatcher watcher;
    watcher.button = dialog->findChild<QPushButton *>("buttonSimpleConnect");
    QVERIFY(watcher.button->isHidden());
    watcher.queueYes(false);
    QVERIFY(QMetaObject::invokeMethod(dialog, "on_buttonSimpleConnect_clicked"));

    QCOMPARE(watcher.texts(ScriptedPrompter::Kind::YesNo),
        QStringList { "Simple Connect helps you add additional devices to your network easily." });
    QCOMPARE(watcher.prompts().first().caption, dialog->windowTitle());
    QCOMPARE(watcher.prompts().size(), 1);
    QVERIFY(watcher.calls().isEmpty());
    QCOMPARE(watcher.button->text(), QStringLiteral("&Simple Connect"));
    QVERIFY(watcher.button->isEnabled());
}

// Pairing from a bare tile for two chip families, each failing every attempt with the same text.
void TestKeyChange::simpleConnectFromTheDialog()
{
    const QList<QString> families { "brcm", "qca plc" };
    QList<QList<ToolCall>> callsPerFamily;
    for (const QString &family : families) {
        SubWidget tile;
        tile.setDevice(adapter(family));
        ConfigureDialog *dialog = openSettings(&tile);
        QVERIFY(dialog);
        LogCapture quiet;
        ButtonWatcher watcher;
        watcher.answer("l2command.exe", "randomize", "randomized\n");
        watcher.answer("l2command.exe", "start", "Error: no partner\n");
        watcher.button = dialog->findChild<QPushButton *>("buttonSimpleConnect");
        watcher.queueYes();
        QVERIFY(QMetaObject::invokeMethod(dialog, "on_buttonSimpleConnect_clicked"));

        callsPerFamily << watcher.calls();
        // Outside a main window no interface is linked: the calls go out with an empty interface.
        QCOMPARE(watcher.calls().size(), 6);
        QCOMPARE(watcher.calls().first(), newPairingKeyCall(QString(), remoteAddress));
        // The button is restored before the report, which shows the last attempt only.
        QCOMPARE(watcher.buttonTexts, (QStringList { "&Simple Connect", "Running... (off)", "&Simple Connect" }));
        QCOMPARE(watcher.texts(ScriptedPrompter::Kind::Report), QStringList { "Error: no partner\n" });
        QCOMPARE(watcher.prompts().last().caption, dialog->windowTitle());
    }
    // Every family gets the same Broadcom commands.
    QCOMPARE(callsPerFamily.first(), callsPerFamily.last());
}

QTEST_MAIN(TestKeyChange)
#include "TestKeyChange.moc"
