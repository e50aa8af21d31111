/*
 * Tests the builders of key and pairing tool calls, the readers of their output, deriveSecret and
 * the random network password, using only plain data or a ScriptedToolRunner. callShapes checks
 * each builder's program, argument order, time-out and hidden positions. successTests and
 * keyLinesLeftOut fix which output words mean success, refusal or no answer, and which lines
 * scrubSecrets drops. derivedSecrets runs scripted results for a device password or a key through
 * deriveSecret and expects exactly one of a value or a failure message. The password tests check
 * alphabet and length, uniqueness, even spread and the redrawing of unfair random values.
 */
#include "security/KeyCalls.h"
#include "security/NetworkPassword.h"
#include "tools/SecretScrubber.h"
#include "tools/ToolNames.h"
#include "tools/ToolProcess.h"

#include "helpers/LogCapture.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

#include <QSet>

// The key and pairing calls, the readings of their outputs and the network password, without any
// process or window.
class TestSecurityCalls : public QObject
{
    Q_OBJECT

private slots:
    void callShapes_data();
    void callShapes();
    void broadcomPathByExactTag_data();
    void broadcomPathByExactTag();
    void successTests_data();
    void successTests();
    void keyLinesLeftOut_data();
    void keyLinesLeftOut();
    void derivedSecrets_data();
    void derivedSecrets();
    void passwordShape();
    void passwordsDiffer();
    void passwordCharactersEquallyLikely();
    void unfairValuesAreDrawnAgain();
};

namespace {

const QString iface = QStringLiteral("02:0E:0E:00:0A:01");
// Lower case with colons; devicePasswordCall strips the colons for its argument.
const QString device = QStringLiteral("0a:50:4c:00:a0:02");

} // namespace

// Lets ToolCall serve as a column type in callShapes_data.
Q_DECLARE_METATYPE(ToolCall)

void TestSecurityCalls::callShapes_data()
{
    QTest::addColumn<ToolCall>("call");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("timeoutMs");
    // Zero-based positions in the argument list that reports must never show.
    QTest::addColumn<QList<int>>("hidden");
    // Position 2 holds the network password passed to set_npw.
    QTest::newRow("Broadcom key") << broadcomKeyCall(iface, "npw secret", device) << "l2command.exe"
                                  << QStringList { iface, "set_npw", "npw secret", "simple", "set_key", "-m", device }
                                  << 30000 << QList<int> { 2 };
    // mac2pw gets -q and the address with its colons stripped, with a 3000 ms limit instead of
    // 30000.
    QTest::newRow("device password") << devicePasswordCall(device) << "mac2pw.exe"
                                     << QStringList { "-q", "0a504c00a002" } << 3000 << QList<int> {};
    // Positions 4 and 6 hold the device password and the network password.
    QTest::newRow("authorize") << authorizeCall(iface, device, "dpw secret", "npw secret") << "l2command.exe"
                               << QStringList { iface, "apcm_authorize", "simple", device, "dpw secret", "2",
                                      "npw secret" }
                               << 30000 << QList<int> { 4, 6 };
    QTest::newRow("new pairing key") << newPairingKeyCall(iface, device) << "l2command.exe"
                                     << QStringList { iface, "apcm_uke_cmd", "randomize", "-m", device } << 30000
                                     << QList<int> {};
    QTest::newRow("start pairing") << startPairingCall(iface, device) << "l2command.exe"
                                   << QStringList { iface, "apcm_uke_cmd", "start", "-m", device } << 30000
                                   << QList<int> {};
    // No linked interface: the calls go out with an empty first argument.
    QTest::newRow("no interface") << broadcomKeyCall(QString(), "x", device) << "l2command.exe"
                                  << QStringList { "", "set_npw", "x", "simple", "set_key", "-m", device } << 30000
                                  << QList<int> { 2 };
}

void TestSecurityCalls::callShapes()
{
    QFETCH(ToolCall, call);
    QTEST(call.program, "program");
    QTEST(call.arguments, "arguments");
    QTEST(call.timeoutMs, "timeoutMs");
    QTEST(call.hiddenArguments, "hidden");
    QVERIFY(call.workingDirectory.isEmpty());
}

void TestSecurityCalls::broadcomPathByExactTag_data()
{
    QTest::addColumn<QString>("chipFamily");
    QTest::addColumn<bool>("broadcom");
    // Tags are compared exactly: capitals or an empty tag do not count as brcm.
    QTest::newRow("brcm") << "brcm" << true;
    QTest::newRow("BRCM") << "BRCM" << false;
    QTest::newRow("qca plc") << "qca plc" << false;
    QTest::newRow("qca amp") << "qca amp" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSecurityCalls::broadcomPathByExactTag()
{
    QFETCH(QString, chipFamily);
    Device adapter;
    adapter.chipFamily = chipFamily;
    QTEST(isBroadcom(adapter), "broadcom");
}

// Read across the rows: the set_npw check needs set_npw() Done. and no Error:, both
// case-sensitive. The authorize check fails exactly on the rows holding Error:, so empty output
// passes. Pairing needs SUCCESS in capitals, and both no response rows count as unanswered.
void TestSecurityCalls::successTests_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("broadcomKey");
    QTest::addColumn<bool>("authorize");
    QTest::addColumn<bool>("pairing");
    QTest::addColumn<bool>("unanswered");
    QTest::newRow("empty") << "" << false << true << false << false;
    QTest::newRow("set_npw done") << "set_npw() NMK: 01:02\nset_npw() Done.\n" << true << true << false << false;
    QTest::newRow("done and Error") << "set_npw() Error: too short\nset_npw() Done.\n"
                                    << false << false << false << false;
    QTest::newRow("done in other case") << "set_npw() done.\n" << false << true << false << false;
    QTest::newRow("error in other case") << "set_npw() Done. error\n" << true << true << false << false;
    QTest::newRow("authorize done") << "apcm_authorize() Done.\n" << false << true << false << false;
    QTest::newRow("authorize refused") << "apcm_authorize() Error: wrong device password.\n"
                                       << false << false << false << false;
    QTest::newRow("pairing started") << "[apcm_uke_cmd] start on x\n[apcm_uke_cmd] action SUCCESS.\n"
                                     << false << true << true << false;
    QTest::newRow("pairing in other case") << "[apcm_uke_cmd] action success.\n" << false << true << false << false;
    // The Broadcom tool's words for an adapter that does not answer, and the toolkit's stand-in's.
    QTest::newRow("no response") << "set_npw() Error: no response from 0A:50:4C:00:A0:02.\n"
                                 << false << false << false << true;
    QTest::newRow("toolkit, no response")
        << "apcm_authorize() Error: no response: 0A:50:4C:00:A0:02 does not answer through the adapter cabled to pc0, "
           "so it was not keyed: plctool: Read timeout or network error\n"
        << false << false << false << true;
}

void TestSecurityCalls::successTests()
{
    QFETCH(QString, output);
    QTEST(broadcomKeySucceeded(output), "broadcomKey");
    QTEST(authorizeSucceeded(output), "authorize");
    QTEST(pairingStarted(output), "pairing");
    QTEST(keyCallUnanswered(output), "unanswered");
}

void TestSecurityCalls::keyLinesLeftOut_data()
{
    // With no secrets, scrubSecrets drops every line that holds NMK: in capitals, wherever it sits
    // and even with no line end; lower-case nmk: stays.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no key line") << "a\nb\n"
                                 << "a\nb\n";
    QTest::newRow("key lines anywhere") << "NMK: 01\nset_npw() NMK: 02\nDone.\nx NMK:"
                                        << "Done.\n";
    // Dropping a key line leaves the unbroken last line after it untouched.
    QTest::newRow("last line without break") << "set_npw() Error: x\nNMK: 01\ntail"
                                             << "set_npw() Error: x\ntail";
    QTest::newRow("CRLF endings") << "a\r\nNMK: 01\r\nb\r\n"
                                  << "a\r\nb\r\n";
    QTest::newRow("other case stays") << "nmk: 01\n"
                                      << "nmk: 01\n";
}

void TestSecurityCalls::keyLinesLeftOut()
{
    QFETCH(QString, output);
    QTEST(scrubSecrets(output, {}), "kept");
}

void TestSecurityCalls::derivedSecrets_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<ToolResult>("result");
    QTest::addColumn<QString>("value"); // empty: none derived
    QTest::addColumn<QString>("failure");

    const QString dpw = "KXQP7RMV2HTAWD4C";
    const QString noPassword
        = "mac2pw.exe printed no device password (one line of at most 64 printable characters): \"%1\"";
    // 63 printable characters plus ~, the last printable ASCII character: 64 in all, the longest
    // line accepted.
    const QString longest = QString(63, 'p') + '~';
    // The leading space and the CRLF are trimmed before the shape is judged.
    QTest::newRow("password") << Tool::mac2pw << finishedResult(" " + dpw + "\r\n") << dpw << "";
    // Spaces inside the line are allowed and count among the 64.
    QTest::newRow("password, 64 printable with spaces")
        << Tool::mac2pw << finishedResult("a b" + longest.mid(3) + "\n") << "a b" + longest.mid(3) << "";
    // One more, 65 characters, fails, and the whole line is quoted.
    QTest::newRow("password, 65 characters")
        << Tool::mac2pw << finishedResult(longest + "x\n") << "" << noPassword.arg(longest + "x");
    QTest::newRow("password, control character")
        << Tool::mac2pw << finishedResult("KXQP\tRMV\n") << "" << noPassword.arg("KXQP\tRMV");
    QTest::newRow("password, not ASCII") << Tool::mac2pw << finishedResult("KXQP\u00e9RMV\n") << ""
                                         << noPassword.arg("KXQP\u00e9RMV");
    QTest::newRow("password, garbage") << Tool::mac2pw << finishedResult("\x01%%garbage\n") << ""
                                       << noPassword.arg("\x01%%garbage");
    // A line of only spaces and a line end counts as nothing printed.
    QTest::newRow("password, nothing") << Tool::mac2pw << finishedResult(" \r\n") << ""
                                       << "mac2pw.exe printed nothing.";
    // Only the first line is quoted; a first line that could be the password is not quoted at all.
    const QString usage = "usage: mac2pw [-q] [-b bunch] address [address] [...], where -q prints the password alone";
    // The usage line is longer than 64, so it is quoted, and the password on a later line is not
    // taken.
    QTest::newRow("password, usage text")
        << Tool::mac2pw << finishedResult(usage + "\n  -q " + dpw + "\n") << "" << noPassword.arg(usage);
    // A refusal in the password's shape on standard output: the exit status tells.
    QTest::newRow("password, refusal with exit status 1")
        << Tool::mac2pw << finishedResult("mac2pw: Bad MAC Address: zz: Invalid argument\n", 1) << ""
        << "mac2pw.exe ended with exit status 1.";
    // A valid first line followed by more output fails, with nothing quoted, because that first
    // line could be the password.
    QTest::newRow("password, then more lines") << Tool::mac2pw << finishedResult(dpw + "\nwarning: " + dpw + "\n") << ""
                                               << "mac2pw.exe printed more than the one line of a device password.";
    // 4 << 20 = 4194304 characters on one line; the quote keeps the first 200 and adds ....
    QTest::newRow("password, 4 MiB on one line")
        << Tool::mac2pw << finishedResult(QString(4 << 20, 'A')) << "" << noPassword.arg(QString(200, 'A') + "...");
    // 50 MB printed: what was kept is the start, so whatever came after is unknown.
    QTest::newRow("password, 50 MB") << Tool::mac2pw
                                     << cutResult(QString(int(toolOutputLimit), 'A'), 50000000 - toolOutputLimit) << ""
                                     << QStringLiteral("mac2pw.exe printed %1 bytes more than the 4194304 kept, so how "
                                                       "it ended is unknown.")
                                            .arg(50000000 - toolOutputLimit);
    // A timed-out call fails even after printing a valid password; the 3 s comes from
    // devicePasswordCall's 3000 ms limit.
    QTest::newRow("password, stopped after its line")
        << Tool::mac2pw << resultWith(ToolStatus::TimedOut, dpw + "\n") << ""
        << "mac2pw.exe did not finish within 3 s.";
    // Crashing after the line fails the same way.
    QTest::newRow("password, crashed after its line")
        << Tool::mac2pw << resultWith(ToolStatus::Crashed, dpw + "\n") << ""
        << "mac2pw.exe crashed.";

    const QString key = "F7:78:F8:C0:90:44:1B:BC:92:12:5E:3D:0A:4B:77:E1";
    const QString noKey = "hpavkey.exe printed no key (16 hex bytes): \"%1\"";
    // 16 hex bytes are accepted with colons, or without colons in lower case.
    QTest::newRow("key with colons") << Tool::hpavkey << finishedResult(key + "\n") << key << "";
    QTest::newRow("key without colons, lower case")
        << Tool::hpavkey << finishedResult(QString(key).remove(':').toLower()) << QString(key).remove(':').toLower()
        << "";
    // left(44) is exactly 15 bytes with their colons (15 × 2 + 14 = 44) and holds no whole key, so
    // the quote shows it in full.
    QTest::newRow("key, 15 bytes") << Tool::hpavkey << finishedResult(key.left(44) + "\n") << ""
                                   << noKey.arg(key.left(44));
    // When the rejected line still holds the whole key, the quote stars it and only :00 is left
    // readable.
    QTest::newRow("key, 17 bytes") << Tool::hpavkey << finishedResult(key + ":00\n") << "" << noKey.arg("***:00");
    QTest::newRow("key, separators mixed")
        << Tool::hpavkey << finishedResult(QString(key).remove(2, 1) + "0\n") << "" << noKey.arg("***0");
    QTest::newRow("key, other separator")
        << Tool::hpavkey << finishedResult(QString(key).replace(':', '-')) << "" << noKey.arg("***");
    // With G7 the line no longer holds the key, so nothing is starred.
    QTest::newRow("key, not hex") << Tool::hpavkey << finishedResult(QString(key).replace("F7", "G7")) << ""
                                  << noKey.arg(QString(key).replace("F7", "G7"));
    QTest::newRow("key, then more lines") << Tool::hpavkey << finishedResult(key + "\n" + key + "\n") << ""
                                          << "hpavkey.exe printed more than the one line of a key.";
    QTest::newRow("key, nothing") << Tool::hpavkey << finishedResult("") << ""
                                  << "hpavkey.exe printed nothing.";
    // The key beside its phrase, the call's hidden argument: neither is quoted.
    QTest::newRow("key and phrase on one line")
        << Tool::hpavkey << finishedResult(QString(key).remove(':') + " DPW-PHRASE\n") << "" << noKey.arg("*** ***");
    // An exit status of 1 quotes the output, with the phrase and the key starred.
    QTest::newRow("key refused, exit status 1")
        << Tool::hpavkey << finishedResult("hpavkey: phrase DPW-PHRASE too short, key " + key + "\n", 1) << ""
        << "hpavkey.exe ended with exit status 1. \"hpavkey: phrase *** too short, key ***\"";
    // Debian's toolkit path tells why in its own words, apart from the output.
    ToolResult complaint = finishedResult(QString(), 1);
    complaint.complaint = "hpavkey: ***: too long";
    QTest::newRow("key, complaint") << Tool::hpavkey << complaint << ""
                                    << "hpavkey.exe failed: hpavkey: ***: too long";
    complaint.complaint = "hpavkey: " + QString(5000, 'x');
    // The 9 characters of hpavkey: plus 191 x make 200, the same cut as the 4 MiB quote, followed
    // by ....
    QTest::newRow("key, long complaint") << Tool::hpavkey << complaint << ""
                                         << "hpavkey.exe failed: hpavkey: " + QString(191, 'x') + "...";
}

void TestSecurityCalls::derivedSecrets()
{
    QFETCH(QString, program);
    QFETCH(ToolResult, result);
    LogCapture log;
    ScriptedToolRunner tools;
    tools.answer(program, QString(), result);
    // The key rows use a call whose second argument, the phrase, is hidden, so the phrase is
    // scrubbed like any of a call's own secrets.
    const ToolCall call
        = program == Tool::mac2pw ? devicePasswordCall(device) : toolCall(program, { "-D", "DPW-PHRASE" }, 3000, { 1 });
    const DerivedSecret secret
        = deriveSecret(tools, call, program == Tool::mac2pw ? SecretShape::DevicePassword : SecretShape::Key);
    QTEST(secret.value, "value");
    QTEST(secret.failure, "failure");
    // On every row exactly one of value and failure is filled.
    QVERIFY(secret.value.isEmpty() != secret.failure.isEmpty());
    // The first four letters of dpw must not reach the log, even on rows whose failure text quotes
    // them.
    QVERIFY(!log.text().contains("KXQP"));
}

void TestSecurityCalls::passwordShape()
{
    // Size alone would let a duplicate through, so the distinct count is checked too.
    QCOMPARE(networkPasswordAlphabet.size(), 62);
    QCOMPARE(QSet<QChar>(networkPasswordAlphabet.cbegin(), networkPasswordAlphabet.cend()).size(), 62);
    for (int run = 0; run < 100; ++run) {
        const QString password = randomNetworkPassword();
        QCOMPARE(password.size(), 24);
        for (const QChar character : password)
            QVERIFY2(networkPasswordAlphabet.contains(character), qPrintable(password));
    }
}

// Made within the same second, as two runs of Auto Lock can be: nothing about the time decides them.
void TestSecurityCalls::passwordsDiffer()
{
    QSet<QString> passwords;
    for (int run = 0; run < 1000; ++run)
        passwords.insert(randomNetworkPassword());
    // 1000 passwords made in a tight loop must all differ.
    QCOMPARE(passwords.size(), 1000);
}

void TestSecurityCalls::passwordCharactersEquallyLikely()
{
    constexpr int passwords = 10000;
    QHash<QChar, int> counts;
    for (int run = 0; run < passwords; ++run) {
        for (const QChar character : randomNetworkPassword())
            ++counts[character];
    }
    QCOMPARE(counts.size(), 62);
    // Chi-square over 61 degrees of freedom; a fair draw exceeds 125 about once in half a million runs,
    // while a skew of a few percent towards some characters lands far above it.
    const double expected = passwords * 24.0 / 62.0;
    double chiSquare = 0;
    for (const int count : qAsConst(counts))
        chiSquare += (count - expected) * (count - expected) / expected;
    QVERIFY2(chiSquare < 125, qPrintable(QString::number(chiSquare)));
}

void TestSecurityCalls::unfairValuesAreDrawnAgain()
{
    // 2^32 = 62 * 69273666 + 4: the top four values would favour "0" to "3".
    QList<quint32> values { 0xFFFFFFFF, 0xFFFFFFFC, 0xFFFFFFFB };
    for (quint32 value = 0; value < 23; ++value)
        values << value;
    int drawn = 0;
    // The lambda returns the listed values in order; QList::value gives 0 once past the end.
    const QString password = networkPasswordFrom([&] { return values.value(drawn++); });
    // 0xFFFFFFFF and 0xFFFFFFFC are at or above 62 × 69273666 = 4294967292, so both are drawn
    // again. 0xFFFFFFFB = 4294967291 gives 4294967291 mod 62 = 61, which is z. 0 to 22 then give
    // 0–9 and A–M.
    QCOMPARE(password, QStringLiteral("z0123456789ABCDEFGHIJKLM"));
    // 26 draws for 24 characters: exactly the two unfair values were skipped.
    QCOMPARE(drawn, values.size());
}

QTEST_GUILESS_MAIN(TestSecurityCalls)
#include "TestSecurityCalls.moc"
