/*
 * Table tests for scrubSecrets and callReport, which decide what of a tool's output may reach the
 * log and the reports. scrub checks literal replacement of each secret by ***, including secrets
 * cut by line breaks, and the dropping of key lines even when no secret is given. The callReport
 * pair checks that a report gathers all of a call's secrets before quoting output: hidden
 * arguments, call.secrets and the extra list.
 */
#include "tools/CallFault.h"
#include "tools/SecretScrubber.h"
#include "tools/ToolCall.h"

#include <QtTest>

// What the log and the reports may show of a tool's output.
class TestSecretScrubber : public QObject
{
    Q_OBJECT

private slots:
    void scrub_data();
    void scrub();
    void callReportScrubsEverySecretOfTheCall_data();
    void callReportScrubsEverySecretOfTheCall();
};

void TestSecretScrubber::scrub_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QString>("shown");
    const QStringList npw { "Npw-8hT2qLx9" };
    QTest::newRow("echoed alone") << "Npw-8hT2qLx9\n" << npw << "***\n";
    QTest::newRow("inside a line") << "set_npw(Npw-8hT2qLx9) failed" << npw << "set_npw(***) failed";
    QTest::newRow("twice") << "got Npw-8hT2qLx9, want Npw-8hT2qLx9" << npw << "got ***, want ***";
    QTest::newRow("at a CRLF line end") << "pw Npw-8hT2qLx9\r\nnext\r\n" << npw << "pw ***\r\nnext\r\n";
    // A tool that wraps long lines cuts the secret in two; the lines stay lines.
    QTest::newRow("split by CRLF") << "pw Npw-8hT2\r\nqLx9 ok\r\n" << npw << "pw ***\r\n ok\r\n";
    QTest::newRow("split by LF") << "pw Npw-8hT2q\nLx9 ok" << npw << "pw ***\n ok";
    // Three pieces across a CRLF and then an LF: the whole secret becomes one *** and both breaks
    // remain.
    QTest::newRow("split twice") << "N\r\npw-8hT2\nqLx9" << npw << "***\r\n\n";
    QTest::newRow("a secret that holds a line break") << "pw ab\ncd9 ok" << QStringList { "ab\ncd9" } << "pw ***\n ok";
    // Only line breaks join pieces; a space does not, and matching is case-sensitive, as the next
    // row shows.
    QTest::newRow("split by a space stays") << "Npw-8hT2 qLx9" << npw << "Npw-8hT2 qLx9";
    QTest::newRow("other letter case stays") << "npw-8ht2qlx9" << npw << "npw-8ht2qlx9";
    QTest::newRow("several secrets") << "Error: DPW-77AB rejected for Npw-8hT2qLx9"
                                     << QStringList { "Npw-8hT2qLx9", "DPW-77AB" } << "Error: *** rejected for ***";
    // Longer secrets go first: the other way round, abcd inside abcdefgh would be replaced first
    // and leave ***efgh behind.
    QTest::newRow("the longer secret first") << "abcdefgh abcd" << QStringList { "abcd", "abcdefgh" } << "*** ***";
    // Matching is literal, so the dot does not match the x in the second word.
    QTest::newRow("regular expression characters") << "a.b*(c) axb*(c)" << QStringList { "a.b*(c)" } << "*** axb*(c)";
    // One character anywhere would shred the text: alone it goes, inside a word it stays.
    QTest::newRow("one character") << "password x accepted, index 7x\r\nx" << QStringList { "x" }
                                   << "password *** accepted, index 7x\r\n***";
    // Even a three-character secret is matched across a CRLF.
    QTest::newRow("three characters split") << "key A\r\nb9 set" << QStringList { "Ab9" } << "key ***\r\n set";
    // The tool's own word cannot be told from the secret: both go.
    QTest::newRow("also a plain word") << "set_npw simple simple set_key" << QStringList { "simple" }
                                       << "set_npw *** *** set_key";
    QTest::newRow("empty secret") << "nothing to hide" << QStringList { "" } << "nothing to hide";
    QTest::newRow("no secrets") << "nothing to hide" << QStringList() << "nothing to hide";
    // With no secrets given, key lines still go whole, line end included. The next two rows show
    // that the key words alone elsewhere do not count.
    QTest::newRow("Broadcom key line") << "set_npw() NMK: 50:D3:E4\nset_npw() Done.\n"
                                       << QStringList() << "set_npw() Done.\n";
    QTest::newRow("parameter dump key lines")
        << "MAC 0A:50:4C:00:20:03\r\n  DAK 11:22:33\r\n  NMK 44:55:66\r\nUSR Living room\r\n"
        << QStringList() << "MAC 0A:50:4C:00:20:03\r\nUSR Living room\r\n";
    QTest::newRow("key words elsewhere stay")
        << "NMKs are derived; no DAK yet" << QStringList() << "NMKs are derived; no DAK yet";
    // A key line at the end with no line break is dropped too.
    QTest::newRow("key line without an end") << "ok\nNMK: 50:D3" << QStringList() << "ok\n";
}

void TestSecretScrubber::scrub()
{
    QFETCH(QString, text);
    QFETCH(QStringList, secrets);
    QTEST(scrubSecrets(text, secrets), "shown");
}

void TestSecretScrubber::callReportScrubsEverySecretOfTheCall_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("words");
    QTest::newRow("hidden arguments, the call's and the operation's secrets")
        << "l2command.exe"
        << "Error: NPW-SECRET DPW-SECRET DAK-SECRET ARCHIVE-SECRET 2 simple\nNMK: 11:22\n"
        << "Error: *** *** *** *** 2 simple\n";
    // Whatever it prints is the secret or holds it.
    QTest::newRow("a tool that prints a secret") << "mac2pw.exe"
                                                 << " PRINTED-SECRET\nand more\n"
                                                 << "";
}

void TestSecretScrubber::callReportScrubsEverySecretOfTheCall()
{
    QFETCH(QString, program);
    QFETCH(QString, output);
    // Hidden positions 1 and 3 pick the second and fourth arguments. simple and 2 are not hidden,
    // so they stay in the report where the output prints them.
    ToolCall call = toolCall(program, { "simple", "NPW-SECRET", "2", "DPW-SECRET" }, 30000, { 1, 3 });
    call.secrets = QStringList { "DAK-SECRET" };
    // The third source of secrets is the list passed to callReport; the NMK line is dropped as in
    // scrub.
    QTEST(callReport(call, finishedResult(output), { "ARCHIVE-SECRET" }), "words");

    // A default ToolResult counts as a call that never started and is reported by notStartedLine
    // alone.
    ToolResult notStarted;
    QCOMPARE(callReport(call, notStarted), notStartedLine(call));
}

QTEST_GUILESS_MAIN(TestSecretScrubber)
#include "TestSecretScrubber.moc"
