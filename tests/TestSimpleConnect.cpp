/*
 * Runs simpleConnect through a ChipMakerBackend whose tool runner is scripted, so each row fixes
 * what the new-key call of l2command.exe returns. The test then checks both the text simpleConnect
 * returns and the exact list of tool calls it made. Where the new-key call finished, one
 * start-pairing call follows and the start's success line is what is shown. Where it timed out,
 * crashed or never started, no pairing call is made and the returned text names that failure
 * instead.
 */
#include "chipmakers/ChipMakerBackend.h"
#include "security/KeyCalls.h"
#include "security/SimpleConnect.h"

#include "helpers/LogCapture.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

// How the new-key call that opens Simple Connect decides whether pairing is tried at all.
class TestSimpleConnect : public QObject
{
    Q_OBJECT

private slots:
    void newKeyCall_data();
    void newKeyCall();
};

namespace {

const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
const QString deviceAddress = QStringLiteral("0a:50:4c:00:a0:02");
const QString started = QStringLiteral("[apcm_uke_cmd] action SUCCESS.\n");

Device adapterAt(const QString &address)
{
    Device device;
    device.address = address;
    return device;
}

} // namespace

// Each row gives the scripted result of the new-key call, how many start-pairing calls must follow
// it, and the exact text simpleConnect must return.
void TestSimpleConnect::newKeyCall_data()
{
    QTest::addColumn<ToolResult>("newKey");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("shown");

    // The new key's words are not judged, and never shown.
    QTest::newRow("answered") << finishedResult("randomized\n") << 1 << started;
    QTest::newRow("answered with an error") << finishedResult("[apcm_uke_cmd] Error: busy\n") << 1 << started;
    // Nothing to pair through: no attempt, only the call's own line.
    QTest::newRow("stopped after a line")
        << resultWith(ToolStatus::TimedOut, "randomizing\n") << 0 << "l2command.exe did not finish within 30 s.";
    // Blank output counts as silence: this row and the next both expect "did not answer", unlike
    // the timed-out row above that printed a word and expects "did not finish".
    QTest::newRow("silent") << resultWith(ToolStatus::TimedOut) << 0 << "l2command.exe did not answer within 30 s.";
    QTest::newRow("blanks only") << resultWith(ToolStatus::TimedOut, " \n") << 0
                                 << "l2command.exe did not answer within 30 s.";
    QTest::newRow("crashed after a line")
        << resultWith(ToolStatus::Crashed, "randomizing\n") << 0 << "l2command.exe crashed.";
    QTest::newRow("not started") << notStartedResult() << 0 << "l2command.exe could not be started.";
}

void TestSimpleConnect::newKeyCall()
{
    QFETCH(ToolResult, newKey);
    QFETCH(int, attempts);
    LogCapture log;
    ScriptedToolRunner tools;
    // Only the randomize and start subcommands are scripted, and the start answer is the success
    // line that the answered rows expect to see.
    tools.answer("l2command.exe", "randomize", newKey);
    tools.answer("l2command.exe", "start", started);

    ChipMakerBackend backend(&tools);

    QTEST(simpleConnect(backend, HostInterface(interfaceAddress, QString(), QString(), true), adapterAt(deviceAddress)),
        "shown");
    // The new-key call comes first in every row; pairing calls are appended only for rows that
    // expect an attempt.
    QList<ToolCall> expected { newPairingKeyCall(interfaceAddress, deviceAddress) };
    for (int i = 0; i < attempts; ++i)
        expected << startPairingCall(interfaceAddress, deviceAddress);
    QCOMPARE(tools.calls(), expected);
}

QTEST_GUILESS_MAIN(TestSimpleConnect)
#include "TestSimpleConnect.moc"
