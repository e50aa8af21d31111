/*
 * Checks Auto Lock against a ScriptedToolRunner that records every tool call and answers it from
 * scripted output: which calls run, in what order, which overlap, and what the outcome text, box
 * and log show. The helpers turn short entries such as "R3 qca plc" into devices. They also reduce
 * the runner's steps to short strings, so a whole run compares as one list. Most tests script
 * answers, wrap the runner in a ChipMakerBackend and call lockNetwork; RepliedKeys skips the key
 * tools and hands back a fixed reply. The last tests drive the Auto Lock button of a scanned
 * window, so cleanup requires every window to be gone after each test.
 */
#include "chipmakers/ChipMakerBackend.h"
#include "discovery/DeviceNaming.h"
#include "security/AutoLock.h"
#include "security/KeyCalls.h"
#include "ui/RootWidget.h"
#include "ui/Widget.h"

#include "helpers/ButtonWatcher.h"
#include "helpers/LogCapture.h"
#include "helpers/ModalAnswerer.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"
#include "helpers/SettingsFiles.h"

#include <QtTest>

#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

// Auto Lock against a scripted runner: which calls run, in which order, which of them together, and
// what the window shows and logs.
class TestAutoLock : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests and makes the temporary directory current, so files written
    // relative to it during the run stay there; QTemporaryDir removes it when the test object is
    // destroyed.
    void initTestCase();
    // QtTest calls this after every test function. A test that leaves a top-level widget open
    // fails here rather than leaking it into the next test.
    void cleanup();
    void order_data();
    void order();
    void everyKeyCallCarriesTheOnePassword();
    void unkeyedAdapters_data();
    void unkeyedAdapters();
    void unkeyedAreListedInListOrder();
    void longRefusalQuotedInBrief();
    void reasonFollowsTheReply_data();
    void reasonFollowsTheReply();
    void emptyNetworkLocksNothing();
    void answeringNoRunsNothing();
    void enterOnTheQuestionRunsNothing();
    void runFromTheWindow();

private:
    // Created with the test object; its path becomes the current directory in initTestCase.
    QTemporaryDir m_workingDir;
};

namespace {

// Address of the PC's interface; runFromTheWindow requires it as the first argument of every tool
// call.
const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
// The one host interface passed to every lockNetwork call; its address is interfaceAddress.
const HostInterface linked(interfaceAddress, QStringLiteral("eth0"), QStringLiteral("1"), true);
// A fixed network password of 24 characters, the same length runFromTheWindow requires of the
// password the window generates.
const QString npw = QStringLiteral("Zq3TnV8kLm2PwX7rYb4HcJ6s");

// "L brcm", "R2 qca plc": a device named by a short name and its tag.
Device device(const QString &entry)
{
    // The short name is the first word; everything after the first space becomes the tag, so
    // device("R2") has an empty tag and is used only for its address.
    const QString name = entry.section(' ', 0, 0);
    // Lowercasing and dropping 'r' and 'l' leaves the number, padded to two digits: "R2" gives
    // "2", then "0a:50:4c:00:a0:02"; "L9" gives "09". Names starting with 'L' get port "mii0", the
    // rest "PLC".
    const QString address = QStringLiteral("0a:50:4c:00:a0:%1").arg(name.toLower().remove('r').remove('l'), 2, '0');
    return Device(address, name.startsWith('L') ? "mii0" : "PLC", "Home_PX-B600_FW1.10_FWDate:Dec 24 2016", "",
        entry.section(' ', 1), "", "", "");
}

// One call in short: "mac2pw <hex>", "set_npw <address>", "apcm_authorize <address>".
QString shortCall(const ToolCall &call)
{
    // For mac2pw.exe, argument 1 is the hex address the password is derived from.
    if (call.program == "mac2pw.exe")
        return "mac2pw " + call.arguments.value(1);
    // For l2command.exe, argument 1 is the command; the device address sits at index 6 for set_npw
    // and at index 3 otherwise, and only its last byte is kept, so "0a:50:4c:00:a0:03" becomes
    // "03".
    return call.arguments.value(1) + ' '
        + call.arguments.value(call.arguments.value(1) == "set_npw" ? 6 : 3).section(':', -1);
}

// What the runner did, in order: "run mac2pw <hex>", "start set_npw 02", "collect set_npw 02".
QStringList shortSteps(const ScriptedToolRunner &tools)
{
    QStringList steps;
    for (const ScriptedToolRunner::Step &step : tools.steps()) {
        // Release steps are dropped from the short form; only unkeyedAdapters looks at them,
        // through steps() directly.
        if (step.kind == ScriptedToolRunner::Step::Release)
            continue;
        // Run is shown as "run ", Start as "start ", and every other kind that gets this far as
        // "collect ".
        const char *kind = step.kind == ScriptedToolRunner::Step::Run ? "run "
            : step.kind == ScriptedToolRunner::Step::Start            ? "start "
                                                                      : "collect ";
        steps << kind + shortCall(step.call);
    }
    return steps;
}

// Every tool answers as it does when all goes well.
void answerSuccess(ScriptedToolRunner &tools)
{
    // The second argument chooses which calls of a program get this output. order() shows the
    // empty string covering mac2pw for every device; later tests use a command name, an address or
    // a hex string.
    tools.answer("mac2pw.exe", QString(), "KXQP7RMV2HTAWD4C\n");
    // Both key replies carry an "NMK:" line, which lets the tests check that such lines never
    // reach the log.
    tools.answer("l2command.exe", "set_npw", "set_npw() NMK: 50:D3:E4\nset_npw() Done.\n");
    tools.answer("l2command.exe", "apcm_authorize", "apcm_authorize() NMK: 50:D3:E4\napcm_authorize() Done.\n");
}

// One line of discovery output for a device at the given port, address in upper case;
// scannedWindow is fed these lines as its scan's output.
QString discoverLine(const QString &address, const QString &port)
{
    return QStringLiteral("discover_list() device %1 at %2 interface 1 hfid: Home_PX-B600_FW1.10_FWDate:Dec 24 2016\n")
        .arg(address.toUpper(), port);
}

} // namespace

void TestAutoLock::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_workingDir.path()));
}

void TestAutoLock::cleanup()
{
    removeSettingsFiles();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestAutoLock::order_data()
{
    // Each entry is in the short form that device() reads.
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("local"); // short name of the local tile's device
    // Expected shortSteps of the runner after the whole lockNetwork call.
    QTest::addColumn<QStringList>("steps");
    // Each remote key call starts as soon as its device password is known, without waiting for the
    // ones before; the local adapter comes after all of them have been collected, alone.
    QTest::newRow("local first in the list")
        << QStringList { "L1 brcm", "R2 brcm", "R3 qca plc", "R4 qca amp" } << "L1"
        << QStringList { "start set_npw 02", "run mac2pw 0a504c00a003", "start apcm_authorize 03",
               "run mac2pw 0a504c00a004", "start apcm_authorize 04", "collect set_npw 02", "collect apcm_authorize 03",
               "collect apcm_authorize 04", "start set_npw 01", "collect set_npw 01" };
    // The local adapter is not brcm here, so it too needs mac2pw and then apcm_authorize, and all
    // of that comes after both remote set_npw calls are collected.
    QTest::newRow("local in the middle, not Broadcom")
        << QStringList { "R2 brcm", "L1 qca plc", "R3 brcm" } << "L1"
        << QStringList { "start set_npw 02", "start set_npw 03", "collect set_npw 02", "collect set_npw 03",
               "run mac2pw 0a504c00a001", "start apcm_authorize 01", "collect apcm_authorize 01" };
    QTest::newRow("only the local device")
        << QStringList { "L1 brcm" } << "L1" << QStringList { "start set_npw 01", "collect set_npw 01" };
    QTest::newRow("only the local device, not Broadcom")
        << QStringList { "L1 qca amp" } << "L1"
        << QStringList { "run mac2pw 0a504c00a001", "start apcm_authorize 01", "collect apcm_authorize 01" };
    // No entry has address 09, so no local step follows the remotes. The tag "BRCM" differs from
    // "brcm" in case, so R3 takes the mac2pw and apcm_authorize path.
    QTest::newRow("no device has the local address, BRCM is not brcm")
        << QStringList { "R2 brcm", "R3 BRCM" } << "L9"
        << QStringList { "start set_npw 02", "run mac2pw 0a504c00a003", "start apcm_authorize 03", "collect set_npw 02",
               "collect apcm_authorize 03" };
    // order() passes an empty local address for this row.
    QTest::newRow("empty local tile") << QStringList { "R2 brcm" } << ""
                                      << QStringList { "start set_npw 02", "collect set_npw 02" };
    // Both entries with address 01 are held back as local, and only one set_npw 01 runs, after R2.
    QTest::newRow("two entries with the local address")
        << QStringList { "L1 brcm", "R2 brcm", "L1 brcm" } << "L1"
        << QStringList { "start set_npw 02", "collect set_npw 02", "start set_npw 01", "collect set_npw 01" };
    // No devices, no steps.
    QTest::newRow("empty list") << QStringList {} << "L1" << QStringList {};
}

void TestAutoLock::order()
{
    // Rows list devices by short entry; the local device is named only by its short name.
    QFETCH(QStringList, devices);
    QFETCH(QString, local);
    // Built in the order of the row, which decides the order in which remote calls start.
    DeviceList list;
    for (const QString &entry : devices)
        list << device(entry);
    // Captures the log only to keep the run quiet; nothing is checked in it.
    LogCapture quiet;
    ScriptedToolRunner tools;
    answerSuccess(tools);
    ChipMakerBackend backend(&tools);
    const AutoLockOutcome outcome
        = lockNetwork(backend, list, local.isEmpty() ? QString() : device(local + " brcm").address, linked, npw);
    QTEST(shortSteps(tools), "steps");
    // Every tool answers with success, so no adapter may be left unkeyed in any row.
    QVERIFY(outcome.unkeyed.isEmpty());
}

void TestAutoLock::everyKeyCallCarriesTheOnePassword()
{
    LogCapture log;
    ScriptedToolRunner tools;
    // The leading space and newline, and the missing newline in the next answer, must not reach
    // the key calls, which expect "DPW-TWO" and "DPW-THREE" exactly.
    tools.answer("mac2pw.exe", "0a504c00a002", " DPW-TWO\n");
    tools.answer("mac2pw.exe", "0a504c00a003", "DPW-THREE");
    tools.answer("l2command.exe", "apcm_authorize", "apcm_authorize() NMK: 11:22\napcm_authorize() Done.\n");
    // A confirmation without a key line is still accepted.
    tools.answer("l2command.exe", "set_npw", "set_npw() Done.\n");
    ChipMakerBackend backend(&tools);
    lockNetwork(backend, { device("L1 brcm"), device("R2 qca plc"), device("R3 qca amp") }, device("L1 brcm").address,
        linked, npw);

    const QList<ToolCall> calls = tools.calls();
    // Five calls in the order they were issued: mac2pw for R2, its authorize call, mac2pw for R3,
    // its authorize call, then the local set_npw.
    QCOMPARE(calls.size(), 5);
    // authorizeCall and broadcomKeyCall build the exact calls expected, so each argument,
    // including npw, is compared.
    QCOMPARE(calls.at(1), authorizeCall(interfaceAddress, device("R2").address, "DPW-TWO", npw));
    QCOMPARE(calls.at(3), authorizeCall(interfaceAddress, device("R3").address, "DPW-THREE", npw));
    // Only the program is checked for the second mac2pw call.
    QCOMPARE(calls.at(2).program, QStringLiteral("mac2pw.exe"));
    QCOMPARE(calls.at(4), broadcomKeyCall(interfaceAddress, npw, device("L1").address));
    // The outputs are logged, without the key lines; the device passwords are not.
    QCOMPARE(log.text().count("apcm_authorize() Done."), 2);
    QVERIFY(!log.text().contains("NMK:"));
    QVERIFY(!log.text().contains("DPW-"));
}

void TestAutoLock::unkeyedAdapters_data()
{
    // R2 is the only remote; L1 brcm is always the local adapter.
    QTest::addColumn<QString>("family"); // of the remote adapter R2
    QTest::addColumn<QString>("program"); // whose call for R2 is answered
    // The scripted result of R2's call for that program; the helpers build finished, crashed,
    // timed-out, cut and not-started results.
    QTest::addColumn<ToolResult>("result");
    // Otherwise the exact reason quoted after "was not locked: ".
    QTest::addColumn<QString>("reason"); // empty: R2 was keyed

    // A complete set_npw confirmation with its key line, reused below to show which endings still
    // fail.
    const QString done = "set_npw() NMK: 50:D3:E4\nset_npw() Done.\n";
    QTest::newRow("brcm keyed") << "brcm"
                                << "l2command.exe" << finishedResult(done) << "";
    QTest::newRow("brcm not started") << "brcm"
                                      << "l2command.exe" << notStartedResult() << "l2command.exe could not be started.";
    // A crash fails the call even though the confirmation was printed in full.
    QTest::newRow("brcm crashed after its confirmation")
        << "brcm"
        << "l2command.exe" << resultWith(ToolStatus::Crashed, done) << "l2command.exe crashed.";
    // Output of only whitespace counts as no answer, so the reason reads "did not answer" where
    // the next rows read "did not finish".
    QTest::newRow("brcm silent until its time-out")
        << "brcm"
        << "l2command.exe" << resultWith(ToolStatus::TimedOut, " \n") << "l2command.exe did not answer within 30 s.";
    // Stopped at its time-out, a call confirms nothing, whatever it printed.
    QTest::newRow("brcm timed out after its confirmation")
        << "brcm"
        << "l2command.exe" << resultWith(ToolStatus::TimedOut, done) << "l2command.exe did not finish within 30 s.";
    QTest::newRow("brcm timed out before its confirmation")
        << "brcm"
        << "l2command.exe" << resultWith(ToolStatus::TimedOut, "set_npw() sending\n")
        << "l2command.exe did not finish within 30 s.";
    QTest::newRow("qca timed out after a line")
        << "qca plc"
        << "l2command.exe" << resultWith(ToolStatus::TimedOut, "apcm_authorize() sending\n")
        << "l2command.exe did not finish within 30 s.";
    // 50 MB and then its refusal: what was kept holds no "Error", but how it ended is unknown.
    QTest::newRow("qca cut before its end")
        << "qca plc"
        << "l2command.exe" << cutResult("apcm_authorize() sending\n", 46000000)
        << "l2command.exe printed 46000000 bytes more than the 4194304 kept, so how it ended is unknown.";
    // An exit code of 1 with a "no response" error gives "did not answer:" with the line quoted,
    // trailing newline dropped.
    QTest::newRow("brcm no response") << "brcm"
                                      << "l2command.exe"
                                      << finishedResult("set_npw() Error: no response from 0A:50:4C:00:A0:02.\n", 1)
                                      << "did not answer: set_npw() Error: no response from 0A:50:4C:00:A0:02.";
    // A brcm call that finishes without output is a failure; compare "qca keyed without a word"
    // below.
    QTest::newRow("brcm silent") << "brcm"
                                 << "l2command.exe" << finishedResult("") << "l2command.exe printed nothing.";
    // Output matching no known form is quoted as a refusal, control character included.
    QTest::newRow("brcm garbage") << "brcm"
                                  << "l2command.exe" << finishedResult("\x01%%garbage") << "refused: \x01%%garbage";
    // The key line is left out of the quoted refusal, only the error line remains.
    QTest::newRow("brcm refusal without its key line")
        << "brcm"
        << "l2command.exe" << finishedResult("set_npw() NMK: 11:22\nset_npw() Error: password too short.\n")
        << "refused: set_npw() Error: password too short.";
    // An apcm_authorize call that finishes silently counts as keyed, unlike set_npw.
    QTest::newRow("qca keyed without a word") << "qca plc"
                                              << "l2command.exe" << finishedResult("") << "";
    QTest::newRow("qca refused") << "qca plc"
                                 << "l2command.exe"
                                 << finishedResult("apcm_authorize() Error: authorization refused by "
                                                   "0A:50:4C:00:A0:02: wrong device password.\n")
                                 << "refused: apcm_authorize() Error: authorization refused by 0A:50:4C:00:A0:02: "
                                    "wrong device password.";
    // A box grows with its text: a few lines of the tool's words on the adapter's line.
    QTest::newRow("qca refused at length")
        << "qca plc"
        << "l2command.exe" << finishedResult("apcm_authorize() Error: " + QString(400, 'x') + "\n")
        << "refused: apcm_authorize() Error: " + QString(276, 'x') + "...";
    // At most three lines are quoted, joined by single spaces with the tab dropped, and "..."
    // marks that more followed.
    QTest::newRow("qca refused in many lines")
        << "qca plc"
        << "l2command.exe" << finishedResult("apcm_authorize() Error: one\ntwo\n\tthree\nfour\n")
        << "refused: apcm_authorize() Error: one two three...";
    QTest::newRow("qca crashed silently")
        << "qca amp"
        << "l2command.exe" << resultWith(ToolStatus::Crashed) << "l2command.exe crashed.";
    QTest::newRow("qca silent until its time-out")
        << "qca plc"
        << "l2command.exe" << resultWith(ToolStatus::TimedOut) << "l2command.exe did not answer within 30 s.";
    // Reasons for a mac2pw failure carry the "its device password could not be derived:" prefix,
    // and even partial output does not save a crashed run.
    QTest::newRow("device password tool crashed") << "qca plc"
                                                  << "mac2pw.exe" << resultWith(ToolStatus::Crashed, "KXQP")
                                                  << "its device password could not be derived: mac2pw.exe crashed.";
    // mac2pw is given 3 s where l2command.exe gets 30 s.
    QTest::newRow("device password tool silent")
        << "qca plc"
        << "mac2pw.exe" << resultWith(ToolStatus::TimedOut)
        << "its device password could not be derived: mac2pw.exe did not answer within 3 s.";
    // A whole password line printed before the time-out still yields no password.
    QTest::newRow("device password tool stopped after its line")
        << "qca plc"
        << "mac2pw.exe" << resultWith(ToolStatus::TimedOut, "KXQP7RMV2HTAWD4C\n")
        << "its device password could not be derived: mac2pw.exe did not finish within 3 s.";
    // 100 characters exceed the 64 allowed; unlike a refusal, this output is quoted in full and in
    // quotes.
    QTest::newRow("device password garbage")
        << "qca amp"
        << "mac2pw.exe" << finishedResult(QString(100, 'K') + "\n")
        << "its device password could not be derived: mac2pw.exe printed no device password (one line of at most 64 "
           "printable characters): \""
            + QString(100, 'K') + "\"";
    // A line holding only a newline counts as printing nothing.
    QTest::newRow("no device password") << "qca plc"
                                        << "mac2pw.exe" << finishedResult("\n")
                                        << "its device password could not be derived: mac2pw.exe printed nothing.";
}

void TestAutoLock::unkeyedAdapters()
{
    QFETCH(QString, family);
    QFETCH(QString, program);
    QFETCH(ToolResult, result);
    QFETCH(QString, reason);
    LogCapture log;
    ScriptedToolRunner tools;
    answerSuccess(tools);
    const Device remote = device("R2 " + family);
    // Overrides answerSuccess for R2 alone: l2command.exe answers are keyed by the address with
    // colons, mac2pw ones by the same address without them, e.g. "0a504c00a002".
    tools.answer(program, program == "mac2pw.exe" ? QString(remote.address).remove(':') : remote.address, result);
    ChipMakerBackend backend(&tools);
    const AutoLockOutcome outcome
        = lockNetwork(backend, { device("L1 brcm"), remote }, device("L1").address, linked, npw);

    // On failure two lines follow DONE: R2's reason, then why L1 keeps its old key.
    const QString unkeyed = reason.isEmpty() ? QString()
                                             : "\nPX-B600 (0a:50:4c:00:a0:02) was not locked: " + reason
            + "\nPX-B600 (0a:50:4c:00:a0:01), the adapter cabled to this PC, keeps its old key, because no other "
              "adapter took the new one and the PC would otherwise lose its network.";
    QCOMPARE(autoLockText(outcome), QStringLiteral("==== DONE ====") + unkeyed);
    // The box reports success exactly when R2 was keyed.
    QCOMPARE(autoLockBox(outcome).succeeded, reason.isEmpty());
    // The only remote adapter not keyed, the local one is not asked either: with the new key it would
    // leave the PC alone. Keyed, it comes after the remote call was collected, and stopped should it
    // still run.
    const QList<ScriptedToolRunner::Step> steps = tools.steps();
    // A step is local when its arguments hold L1's address with colons; L1 is brcm, so it has no
    // mac2pw step that could be missed.
    const auto isLocal
        = [](const ScriptedToolRunner::Step &step) { return step.call.arguments.contains(device("L1").address); };
    // Index of the first local step, or steps.size() when there is none.
    const int localFirst = int(std::find_if(steps.cbegin(), steps.cend(), isLocal) - steps.cbegin());
    const bool localAsked = localFirst < steps.size();
    QCOMPARE(localAsked, reason.isEmpty());
    // localKept is set exactly when the local adapter was never asked.
    QCOMPARE(outcome.localKept, !reason.isEmpty());
    // Once the local call begins, no step of the remote follows it.
    if (localAsked)
        QVERIFY(std::all_of(steps.cbegin() + localFirst, steps.cend(), isLocal));
    // When R2's call was started rather than run (the brcm rows), the step just before the local
    // one, or the last step when the local is never asked, must be a Release.
    if (steps.first().kind == ScriptedToolRunner::Step::Start)
        QCOMPARE(steps.at(localFirst - 1).kind, ScriptedToolRunner::Step::Release);
    // Holds for every row, including the failing replies that printed a key line.
    QVERIFY(!log.text().contains("NMK:"));
}

void TestAutoLock::unkeyedAreListedInListOrder()
{
    // Stored in the settings files that cleanup removes; it replaces the model name in R2's line
    // of the text.
    QVERIFY(setDeviceDisplayName(device("R2 brcm"), "Living room").stored);
    LogCapture quiet;
    ScriptedToolRunner tools;
    answerSuccess(tools);
    // L1 fails too, yet is asked, because R4 took the new key; its crash is still listed first
    // although it ran last.
    tools.answer("l2command.exe", "0a:50:4c:00:a0:01", resultWith(ToolStatus::Crashed));
    tools.answer("l2command.exe", "0a:50:4c:00:a0:02", notStartedResult());
    // R3 is qca, so its key call depends on this mac2pw run.
    tools.answer("mac2pw.exe", "0a504c00a003", notStartedResult());
    // R5 times out without output, so its reason reads "did not answer".
    tools.answer("l2command.exe", "0a:50:4c:00:a0:05", resultWith(ToolStatus::TimedOut));
    ChipMakerBackend backend(&tools);
    const AutoLockOutcome outcome = lockNetwork(backend,
        { device("L1 brcm"), device("R2 brcm"), device("R3 qca plc"), device("R4 brcm"), device("R5 brcm") },
        device("L1").address, linked, npw);

    // Without its device password, R3 gets no key call at all.
    QCOMPARE(shortSteps(tools),
        (QStringList { "start set_npw 02", "run mac2pw 0a504c00a003", "start set_npw 04", "start set_npw 05",
            "collect set_npw 02", "collect set_npw 04", "collect set_npw 05", "start set_npw 01",
            "collect set_npw 01" }));
    // In the order of the list, whichever step failed and whenever; the address tells apart two
    // adapters of one model.
    QCOMPARE(autoLockText(outcome),
        QStringLiteral("==== DONE ====\n"
                       "PX-B600 (0a:50:4c:00:a0:01) was not locked: l2command.exe crashed.\n"
                       "Living room (0a:50:4c:00:a0:02) was not locked: l2command.exe could not be started.\n"
                       "PX-B600 (0a:50:4c:00:a0:03) was not locked: its device password could not be derived: "
                       "mac2pw.exe could not be started.\n"
                       "PX-B600 (0a:50:4c:00:a0:05) was not locked: l2command.exe did not answer within 30 s."));
}

// A refusal of the most a call keeps: a few of its words in the box, all of them in the log.
void TestAutoLock::longRefusalQuotedInBrief()
{
    // 120000 lines of 32 characters, 3,840,000 in all, come before the line naming the real cause.
    QString output = QStringLiteral("set_npw() Error: busy, retrying\n").repeated(120000);
    output += "set_npw() Error: password too short.\n";
    LogCapture log;
    ScriptedToolRunner tools;
    answerSuccess(tools);
    tools.answer("l2command.exe", device("R2").address, output);
    ChipMakerBackend backend(&tools);
    const AutoLockOutcome outcome = lockNetwork(
        backend, { device("L1 brcm"), device("R2 brcm"), device("R3 brcm") }, device("L1").address, linked, npw);

    // The box quotes only the first three lines, ending in "...".
    QCOMPARE(autoLockText(outcome),
        QStringLiteral("==== DONE ====\nPX-B600 (0a:50:4c:00:a0:02) was not locked: refused: set_npw() Error: "
                       "busy, retrying set_npw() Error: busy, retrying set_npw() Error: busy, retrying..."));
    // The last line, which the box leaves out, is still in the log.
    QVERIFY(log.text().contains("set_npw() Error: password too short."));
}

// QTest::addColumn and QFETCH need the status type registered as a metatype to be used as a
// column.
Q_DECLARE_METATYPE(AdapterReply::Status)

namespace {

// The chip makers' backend, but every key gets the one reply given.
class RepliedKeys : public ChipMakerBackend
{
public:
    // The runner goes to the base class, whose other calls are unchanged; only the key call is
    // replaced.
    explicit RepliedKeys(const AdapterReply &reply, ToolRunner *runner)
        : ChipMakerBackend(runner)
        , m_reply(reply)
    { }

    // Ignores interface, device and password and starts no tool; each call returns a new pending
    // reply holding a copy of the stored reply.
    std::unique_ptr<PendingReply> startNetworkKey(const HostInterface &, const Device &, const QString &) override
    {
        // A pending reply that is already done.
        class Known : public PendingReply
        {
        public:
            explicit Known(const AdapterReply &reply)
                : m_reply(reply)
            { }
            // Returns the same copy each time it is asked.
            AdapterReply finish() override { return m_reply; }

        private:
            AdapterReply m_reply;
        };
        return std::make_unique<Known>(m_reply);
    }

private:
    // The reply every device gets; set once in the constructor.
    AdapterReply m_reply;
};

} // namespace

void TestAutoLock::reasonFollowsTheReply_data()
{
    // Uses the metatype declared above.
    QTest::addColumn<AdapterReply::Status>("status");
    QTest::addColumn<QString>("words");
    // Which of words and line shows up in the reason depends on the status, as the rows show.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason"); // empty: any

    using Status = AdapterReply::Status;
    // Another backend's words need not be the chip makers': the status alone tells a silence from a no.
    QTest::newRow("unanswered in other words") << Status::Unanswered << "Read timeout or network error\n"
                                               << ""
                                               << "did not answer: Read timeout or network error";
    // Words that look like silence still give "refused:" when the status is Refused.
    QTest::newRow("refused, whatever its words") << Status::Refused << "no response expected\n"
                                                 << ""
                                                 << "refused: no response expected";
    // A fault ignores the words and gives the line unchanged.
    QTest::newRow("fault: its line alone") << Status::Faulted << "half a line"
                                           << "plctool crashed."
                                           << "plctool crashed.";
    // Blank words under Refused fall back to the line.
    QTest::newRow("refused without words") << Status::Refused << " \n"
                                           << "plctool printed nothing."
                                           << "plctool printed nothing.";
    // NotAsked is worded like a mac2pw failure, with the line after the prefix.
    QTest::newRow("not asked") << Status::NotAsked << ""
                               << "mac2pw.exe crashed."
                               << "its device password could not be derived: mac2pw.exe crashed.";
    // A reply that says nothing at all is still no key.
    QTest::newRow("refused, nothing said") << Status::Refused << ""
                                           << ""
                                           << "";
}

void TestAutoLock::reasonFollowsTheReply()
{
    QFETCH(AdapterReply::Status, status);
    QFETCH(QString, words);
    QFETCH(QString, line);
    ScriptedToolRunner tools;
    AdapterReply reply;
    reply.status = status;
    reply.words = words;
    reply.line = line;
    RepliedKeys backend(reply, &tools);
    // No local address and a single qca remote, so this reply alone decides the outcome.
    const AutoLockOutcome outcome = lockNetwork(backend, { device("R2 qca plc") }, QString(), linked, npw);
    QCOMPARE(outcome.unkeyed.size(), 1);
    QFETCH(QString, reason); // empty: any words
    // Checked on every row, so even a reply with no status words and no line yields some reason.
    QVERIFY(!outcome.unkeyed.first().reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(outcome.unkeyed.first().reason, reason);
}

void TestAutoLock::emptyNetworkLocksNothing()
{
    ScriptedToolRunner tools;
    ChipMakerBackend backend(&tools);
    // No devices and no local address.
    const AutoLockOutcome outcome = lockNetwork(backend, {}, QString(), linked, npw);
    QVERIFY(tools.calls().isEmpty());
    // The empty case has its own text instead of "==== DONE ====".
    QCOMPARE(autoLockText(outcome), QStringLiteral("No powerline adapter was found, so nothing was locked."));
}

void TestAutoLock::answeringNoRunsNothing()
{
    LogCapture quiet;
    ScriptedToolRunner tools;
    // A window after a scan that found one adapter, using the given runner for its tools; the
    // result is null if that failed.
    const auto window = scannedWindow(tools, interfaceAddress, discoverLine("0a:50:4c:00:a0:01", "mii0"));
    QVERIFY(window);
    // queueYes(false) makes the next question answered with No.
    ScriptedPrompter prompts;
    prompts.queueYes(false);
    auto *button = window->findChild<QToolButton *>("buttonAutoLock");
    button->click();

    QCOMPARE(prompts.prompts().size(), 1);
    // The question is asked as a destructive one.
    QCOMPARE(prompts.prompts().first().kind, ScriptedPrompter::Kind::Destructive);
    QCOMPARE(prompts.prompts().first().caption, QStringLiteral("Orvane PLC Utility"));
    QCOMPARE(prompts.prompts().first().text,
        QStringLiteral("Auto lock secures your entire Powerline network by randomly generating an encryption key "
                       "and applying it to all of your Powerline devices automatically\n\nThe new key replaces "
                       "the key of every adapter the last scan found (1 in all)."));
    QVERIFY(tools.calls().isEmpty());
    // A refused question leaves the button's text and enabled state as they were.
    QCOMPARE(button->text(), QStringLiteral("&Auto Lock"));
    QVERIFY(button->isEnabled());
}

// The real question: a warning whose default is No, for every adapter found and naming none of them.
void TestAutoLock::enterOnTheQuestionRunsNothing()
{
    LogCapture quiet;
    ScriptedToolRunner tools;
    // Two adapters, so the count in the question must read 2.
    const auto window = scannedWindow(
        tools, interfaceAddress, discoverLine("0a:50:4c:00:a0:01", "mii0") + discoverLine("0a:50:4c:00:a0:02", "PLC"));
    QVERIFY(window);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton *defaultButton = nullptr;
    QMessageBox::StandardButton defaultAnswer = QMessageBox::NoButton;
    // Runs on the modal box once it opens: records its icon and default button, then presses
    // Return, which picks the default.
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        icon = box->icon();
        defaultButton = box->defaultButton();
        // Which standard answer that default button stands for.
        defaultAnswer = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    window->findChild<QToolButton *>("buttonAutoLock")->click();

    // Fails if no modal appeared, so the checks below would not be reached by chance.
    QVERIFY(answerer.answered());
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(defaultButton);
    QCOMPARE(defaultAnswer, QMessageBox::No);
    QVERIFY2(answerer.text().endsWith("every adapter the last scan found (2 in all)."), qPrintable(answerer.text()));
    // The text gives a count, never an address.
    QVERIFY(!answerer.text().contains("0a:50:4c", Qt::CaseInsensitive));
    QVERIFY(tools.calls().isEmpty());
    // The box is closed after Return.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAutoLock::runFromTheWindow()
{
    LogCapture log;
    ButtonWatcher watcher;
    // The watcher serves as runner and prompter; it also records the button's texts. The scan
    // lists the mii0 adapter, 01, between the two PLC ones.
    const auto window = scannedWindow(watcher, interfaceAddress,
        discoverLine("0a:50:4c:00:a0:02", "PLC") + discoverLine("0a:50:4c:00:a0:01", "mii0")
            + discoverLine("0a:50:4c:00:a0:03", "PLC"));
    QVERIFY(window);
    // Only set_npw is answered; all three adapters here go through it.
    watcher.answer("l2command.exe", "set_npw", "set_npw() NMK: 50:D3:E4\nset_npw() Done.\n");
    auto *button = window->findChild<QToolButton *>("buttonAutoLock");
    // A custom text checks that the button is restored to what it was before the run.
    button->setText("Lock it"); // restored to what it was, not to a fixed text
    // Lets the watcher record the button's text during the run.
    watcher.button = button;
    watcher.queueYes();
    button->click();

    // Remote 02 and 03 overlap, and 01, on mii0, comes last on its own.
    QCOMPARE(shortSteps(watcher),
        (QStringList { "start set_npw 02", "start set_npw 03", "collect set_npw 02", "collect set_npw 03",
            "start set_npw 01", "collect set_npw 01" }));
    const QList<ToolCall> calls = watcher.calls();
    for (const ToolCall &call : calls)
        QCOMPARE(call.arguments.first(), interfaceAddress);
    // For set_npw, argument 2 carries the network password.
    const QString password = calls.first().arguments.at(2);
    QCOMPARE(password.size(), 24);
    // The local call uses the same password as the first remote call.
    QCOMPARE(calls.last().arguments.at(2), password);

    // The button shows a running text while the run lasts, then goes back to the custom text.
    QCOMPARE(watcher.buttonTexts, (QStringList { "Lock it", "Running... (off)", "Lock it" }));
    QCOMPARE(watcher.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== DONE ====" });
    QCOMPARE(watcher.prompts().last().caption, QStringLiteral("Orvane PLC Utility"));
    // The generated password must never reach the log.
    QVERIFY(!log.text().contains(password));
    QVERIFY(!log.text().contains("NMK:"));
    // One confirmation logged per adapter.
    QCOMPARE(log.text().count("set_npw() Done."), 3);

    // A new password on every run.
    watcher.clearCalls();
    watcher.queueYes();
    button->click();
    // The first call of the new run carries a different password.
    QVERIFY(watcher.calls().first().arguments.at(2) != password);
}

// Creates the application, runs every private slot of the test class, and returns the result from
// main.
QTEST_MAIN(TestAutoLock)
#include "TestAutoLock.moc"
