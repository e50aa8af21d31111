/*
 * Checks how a ToolResult is judged and worded. callSucceeded confirms a call only when it
 * finished by itself with its whole output kept and its words pass the given check. callReport
 * follows the words with a line naming how the call ended. quotedWords trims and caps a tool's
 * words for a message box, and reportText caps a whole report. Each data slot fills rows that its
 * test slot reads back through QFETCH and QTEST.
 */
#include "helpers/ScriptedToolRunner.h"

#include "base/BoundedText.h"
#include "tools/CallFault.h"
#include "tools/ToolCall.h"
#include "tools/ToolProcess.h"

#include <QtTest>

// What a call's result confirms, and how much of a tool's words a box or a report shows.
class TestCallOutcome : public QObject
{
    Q_OBJECT

private slots:
    void onlyAWholeFinishedCallConfirms_data();
    void onlyAWholeFinishedCallConfirms();
    void quotedWordsAreBounded_data();
    void quotedWordsAreBounded();
    void aReportHoldsAtMost64KiB();
};

void TestCallOutcome::onlyAWholeFinishedCallConfirms_data()
{
    QTest::addColumn<ToolResult>("result");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<QString>("report");
    const QString done = "set_npw() Done.\n";
    QTest::newRow("finished") << finishedResult(done) << true << done;
    QTest::newRow("not started") << notStartedResult() << false << "l2command.exe could not be started.";
    QTest::newRow("crashed after the words")
        << resultWith(ToolStatus::Crashed, done) << false << done + "l2command.exe crashed.";
    // Output of only blanks counts as no answer, so the line says "did not answer" rather than
    // "did not finish", yet the blanks are still quoted before it.
    QTest::newRow("silent") << resultWith(ToolStatus::TimedOut, " \n") << false
                            << " \nl2command.exe did not answer within 30 s.";
    // Its last words may still have been on their way: "Error" after "Done." is unknown.
    QTest::newRow("stopped after the words")
        << resultWith(ToolStatus::TimedOut, done) << false << done + "l2command.exe did not finish within 30 s.";
    // The expected line builds the kept size from toolOutputLimit, so the row follows that
    // constant; "Done." in the kept words does not confirm a cut call.
    QTest::newRow("cut at the bound") << cutResult(done, 5000) << false
                                      << done + "l2command.exe printed 5000 bytes more than the "
            + QString::number(toolOutputLimit) + " kept, so how it ended is unknown.";
}

void TestCallOutcome::onlyAWholeFinishedCallConfirms()
{
    QFETCH(ToolResult, result);
    const ToolCall call = toolCall("l2command.exe", { "02:00:00:00:00:01", "set_npw" }, 30000);
    // This check sees only the words; every row but "finished" fails through its status or its
    // cut, never through the words.
    const auto said = [](const QString &output) { return output.contains("Done."); };
    QTEST(callSucceeded(result, said), "confirms");
    QTEST(callReport(call, result), "report");
}

void TestCallOutcome::quotedWordsAreBounded_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("short") << "  Error: no answer.\n"
                           << "Error: no answer.";
    QTest::newRow("three lines") << "a\nb\nc\n"
                                 << "a\nb\nc";
    QTest::newRow("four lines") << "a\nb\nc\nd"
                                << "a\nb\nc...";
    QTest::newRow("a long line") << QString(301, 'x') << QString(300, 'x') + "...";
    // The cap of 300 counts the line break too: 200 x's, one break and 99 y's make 300, then "..."
    // follows.
    QTest::newRow("long lines together") << QString(200, 'x') + "\n" + QString(200, 'y')
                                         << QString(200, 'x') + "\n" + QString(99, 'y') + "...";
    QTest::newRow("exactly the bound") << QString(300, 'x') << QString(300, 'x');
    QTest::newRow("megabytes on one line") << QString(8 * 1024 * 1024, 'z') << QString(300, 'z') + "...";
}

void TestCallOutcome::quotedWordsAreBounded()
{
    QFETCH(QString, words);
    QTEST(quotedWords(words), "quoted");
}

void TestCallOutcome::aReportHoldsAtMost64KiB()
{
    const QString small = "==== ERROR ====\nshort";
    QCOMPARE(reportText(small), small);
    const QString faultLine = "\nl2command.exe did not finish within 30 s.";
    const QString large = "==== ERROR ====\n" + QString(200 * 1024, 'q') + faultLine;
    const QString shown = reportText(large);
    QVERIFY(shown.size() < reportTextLimit + 200);
    QVERIFY(shown.startsWith("==== ERROR ====\nqqq"));
    // How the tool ended is what the reader looks for.
    QVERIFY(shown.endsWith(faultLine));
    // The notice counts the characters dropped: the size of the whole report minus
    // reportTextLimit.
    const QString left = QString::number(large.size() - reportTextLimit);
    QVERIFY2(shown.contains("\n... " + left + " more characters are not shown here; the log holds them. ...\n"),
        qPrintable(shown.mid(reportTextLimit - 5000, 200)));
}

// No widget is used, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(TestCallOutcome)
#include "TestCallOutcome.moc"
