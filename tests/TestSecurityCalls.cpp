#include "security/KeyCalls.h"
#include "security/NetworkPassword.h"
#include "tools/SecretScrubber.h"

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
    void passwordShape();
    void passwordsDiffer();
    void passwordCharactersEquallyLikely();
    void unfairValuesAreDrawnAgain();
};

namespace {

const QString iface = QStringLiteral("02:0E:0E:00:0A:01");
const QString device = QStringLiteral("0a:50:4c:00:a0:02");

} // namespace

Q_DECLARE_METATYPE(ToolCall)

void TestSecurityCalls::callShapes_data()
{
    QTest::addColumn<ToolCall>("call");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QList<int>>("hidden");
    QTest::newRow("Broadcom key") << broadcomKeyCall(iface, "npw secret", device) << "l2command.exe"
                                  << QStringList { iface, "set_npw", "npw secret", "simple", "set_key", "-m", device }
                                  << 30000 << QList<int> { 2 };
    QTest::newRow("device password") << devicePasswordCall(device) << "mac2pw.exe"
                                     << QStringList { "-q", "0a504c00a002" } << 3000 << QList<int> {};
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

void TestSecurityCalls::successTests_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("broadcomKey");
    QTest::addColumn<bool>("authorize");
    QTest::addColumn<bool>("pairing");
    QTest::newRow("empty") << "" << false << true << false;
    QTest::newRow("set_npw done") << "set_npw() NMK: 01:02\nset_npw() Done.\n" << true << true << false;
    QTest::newRow("done and Error") << "set_npw() Error: too short\nset_npw() Done.\n" << false << false << false;
    QTest::newRow("done in other case") << "set_npw() done.\n" << false << true << false;
    QTest::newRow("error in other case") << "set_npw() Done. error\n" << true << true << false;
    QTest::newRow("authorize done") << "apcm_authorize() Done.\n" << false << true << false;
    QTest::newRow("authorize refused") << "apcm_authorize() Error: wrong device password.\n" << false << false << false;
    QTest::newRow("pairing started") << "[apcm_uke_cmd] start on x\n[apcm_uke_cmd] action SUCCESS.\n"
                                     << false << true << true;
    QTest::newRow("pairing in other case") << "[apcm_uke_cmd] action success.\n" << false << true << false;
}

void TestSecurityCalls::successTests()
{
    QFETCH(QString, output);
    QTEST(broadcomKeySucceeded(output), "broadcomKey");
    QTEST(authorizeSucceeded(output), "authorize");
    QTEST(pairingStarted(output), "pairing");
}

void TestSecurityCalls::keyLinesLeftOut_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no key line") << "a\nb\n"
                                 << "a\nb\n";
    QTest::newRow("key lines anywhere") << "NMK: 01\nset_npw() NMK: 02\nDone.\nx NMK:"
                                        << "Done.\n";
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

void TestSecurityCalls::passwordShape()
{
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
    const QString password = networkPasswordFrom([&] { return values.value(drawn++); });
    QCOMPARE(password, QStringLiteral("z0123456789ABCDEFGHIJKLM"));
    QCOMPARE(drawn, values.size());
}

QTEST_GUILESS_MAIN(TestSecurityCalls)
#include "TestSecurityCalls.moc"
