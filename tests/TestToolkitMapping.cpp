// Debian's toolkit as the program's adapter backend: which toolkit calls each verb makes, and what it
// makes of the toolkit's answers, failures included. No process runs: the toolkit's answers are scripted.
#include "helpers/LogCapture.h"
#include "helpers/ScriptedToolRunner.h"

#include "toolkit/DiagnosticReport.h"
#include "toolkit/ToolChoice.h"
#include "toolkit/ToolkitBackend.h"
#include "toolkit/ToolkitCalls.h"
#include "tools/ToolCall.h"
#include "tools/ToolWait.h"

#include <QtTest>

namespace {

// The station addresses. localMac is the adapter cabled to pc0, remoteMac a station reached
// through it, and ampMac a station of the older chip family. Expected calls name them lower-cased
// through toLower(), except the scan rows, which pass on the case the topology printed.
const QString localMac = QStringLiteral("0A:50:4C:00:20:01");
const QString remoteMac = QStringLiteral("0A:50:4C:00:20:03");
const QString ampMac = QStringLiteral("0A:50:4C:00:30:04");
// The key an adapter holds before it is keyed, in the colon form that identity() prints.
// oldNmkBare is the same key with the colons removed, which is the form the local adapter's return
// call passes after "-K".
const QString oldNmk = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7");
const QString oldNmkBare = QString(oldNmk).remove(':');
// newNmkBare is what the scripted hpavkey -M prints. newNmk is its colon form, which identity()
// shows once an adapter has taken the new key. readings checks that colonKey turns the first into
// the second.
const QString newNmkBare = QStringLiteral("14287289621F277F9FD8473C1BC8FA19");
const QString newNmk = QStringLiteral("14:28:72:89:62:1F:27:7F:9F:D8:47:3C:1B:C8:FA:19");
// dakBare is what the scripted hpavkey -D prints. dak is its colon form, which is handed to flash
// in FlashImages and which modpib -D expects as its argument.
const QString dakBare = QStringLiteral("F778F8C090441BBC9212FB8FA9837846");
const QString dak = QStringLiteral("F7:78:F8:C0:90:44:1B:BC:92:12:FB:8F:A9:83:78:46");
// devicePassword is what the scripted mac2pw prints and what hpavkey -D is then given.
// networkPassword is what startNetworkKey receives. Both are among the values the secret checks
// look for in reports, logs and notices.
const QString devicePassword = QStringLiteral("ZWLNWUTBEHGOIPLAEYHOKEHYH");
const QString networkPassword = QStringLiteral("NPW-Secret-1");

// Builds the indented block that an identity read (-I) prints. Only the MAC and NMK lines vary, so
// a row decides which adapter answered and which key it holds. The NET value is the hfid that
// scan_data expects every found device to carry.
QString identity(const QString &mac, const QString &nmk)
{
    return QStringLiteral("\tPIB 0-0 16352 bytes\n\tMAC %1\n\tDAK 10:D6:C1:8F:00:A6:89:4F:1C:7E:EE:E2:BC:20:DA:D8\n"
                          "\tNMK %2\n\tNET Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016\n\tUSR PX-P500_PIBv01EUP01_AV\n")
        .arg(mac, nmk);
}

// The complaint plctool prints when no adapter answers. Rows use it as the no-answer case, and the
// backend quotes it in verdicts, notices and failures.
const QString timeout = QStringLiteral("plctool: Read timeout or network error\n");
// The line that confirms a local key set (-M). It answers both the join of the new network and the
// return to the old key.
const QString setting = QStringLiteral("pc0 ") + localMac + QStringLiteral(" Setting ...\n");

// The interface every verb is run through, so each expected call carries "-i pc0". Its address is
// the one the scan topology lists for the local adapter.
const HostInterface pc0(QStringLiteral("02:00:00:00:00:01"), QStringLiteral("pc0"), QString(), true);

// "mii" is the linked interface that scan reports for the adapter cabled to the PC, and "PLC" is
// the one for stations reached over the line. The default family selects plctool; chipFamilyQcaAmp
// switches the expected calls to amptool.
Device localDevice(const QString &family = chipFamilyQcaPlc)
{
    return Device(localMac, "mii", "Home", QString(), family, QString(), oldNmk, QString());
}

Device remoteDevice(const QString &mac = remoteMac, const QString &family = chipFamilyQcaPlc)
{
    return Device(mac, "PLC", "Home", QString(), family, QString(), oldNmk, QString());
}

// The same call repeated count times, for rows where a read is retried a fixed number of times,
// usually readBacks() or the size of the restart pauses.
QStringList times(const QString &call, int count)
{
    QStringList calls;
    for (int i = 0; i < count; ++i)
        calls << call;
    return calls;
}

// `count` reads of `word` that hear nothing.
QList<QStringList> silent(const QString &word, int count)
{
    QList<QStringList> answers;
    for (int i = 0; i < count; ++i)
        answers << QStringList { "plctool", word, "" };
    return answers;
}

// How many reads a read-back makes before it gives up.
int readBacks()
{
    // The count follows the backend's own pause list, so the rows and readBacksWaitUntilSettled
    // keep to whatever schedule it sets instead of a fixed number. Each pause stands for one more
    // read.
    return ToolkitBackend::readBackPausesMs().size();
}

} // namespace

// One scripted toolkit answer: program, a word its arguments hold, its output, optionally how the call
// ended ("timed out", "crashed", "cut", "exit 1", "not started"), and "always" for an answer to every
// such call; the others are used once, in order. Calls nobody scripted print nothing.
using Answers = QList<QStringList>;

// These declarations let QTest::addColumn and QFETCH carry the program's own types in data rows.
Q_DECLARE_METATYPE(ToolSource)
Q_DECLARE_METATYPE(AdapterReply::Status)
using Status = AdapterReply::Status;
Q_DECLARE_METATYPE(Device)

// A verb of the backend as a table row names it.
enum class Verb {
    FactoryReset,
    Flash,
    WriteAddress,
    WriteAccessKey,
    // The only verb that returns an operation: checkReply calls finish() on it at once, while the
    // other verbs return their reply directly.
    Key,
};
Q_DECLARE_METATYPE(Verb)

class TestToolkitMapping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void keys_data();
    void keys();
    void noAnswerIsToldInEveryLanguage_data();
    void noAnswerIsToldInEveryLanguage();
    void readBacksWaitUntilSettled_data();
    void readBacksWaitUntilSettled();
    void waitsLetTheWindowPaint();
    void strandedLocalAdapterIsANotice();
    void secretsStayOutOfLogAndWords();
    void scan_data();
    void scan();
    void stationWithoutIdentityKeepsItsPlace();
    void broadcomNeedsItsTool();
    void nothingIsAskedWithoutAnInterface();
    void privilegeIsReportedOnce();
    void secrets_data();
    void secrets();
    void values_data();
    void values();
    void rates_data();
    void rates();
    void readings();
    void choice_data();
    void choice();
    void diagnosticReportNamesTheToolkit();

private:
    static void addReplyColumns();
    // Runs the row's verb against its scripted answers, and checks the calls and the reply.
    void checkReply();

    // m_scripted owns the runner. m_toolkit is the plain pointer handed to the backend. cleanup
    // destroys the backend before the runner it points to.
    std::unique_ptr<ScriptedToolRunner> m_scripted;
    ScriptedToolRunner *m_toolkit = nullptr;
    std::unique_ptr<ToolkitBackend> m_backend;
    // Every text the backend's wait notice has passed, in order. An empty string marks the end of
    // a wait, and readBacksWaitUntilSettled and waitsLetTheWindowPaint check that it comes last.
    QStringList m_waits;
    // Each recorded call as its program followed by its arguments, joined by single spaces, so
    // rows can compare plain strings such as "plctool -e -i pc0 -T 0a:…".
    QStringList made() const;
    // Turns each Answers row into a once-only rule or a standing rule on m_toolkit. It must run
    // before the verb, because calls that no rule answers print nothing.
    void script(const Answers &answers);
};

void TestToolkitMapping::init()
{
    // Every test its own script: rules left by another would answer its calls.
    m_scripted = std::make_unique<ScriptedToolRunner>();
    m_toolkit = m_scripted.get();
    // The second argument returns every program name unchanged, so the recorded calls carry the
    // bare names the rows expect.
    m_backend = std::make_unique<ToolkitBackend>(m_toolkit, [](const QString &name) { return name; });
    m_waits.clear();
    m_backend->setWaitNotice([this](const QString &text) { m_waits << text; });
    // With the pause limit at 0, retries and read-backs run their full count without waiting.
    // waitsLetTheWindowPaint raises it to 20 so that its timer has time to fire.
    setPauseLimitForTests(0);
}

void TestToolkitMapping::cleanup()
{
    // The limit is put back first so that no later test inherits the zero. The backend is then
    // destroyed before the runner it still points to.
    setPauseLimitForTests(-1);
    m_backend.reset();
    m_scripted.reset();
}

QStringList TestToolkitMapping::made() const
{
    QStringList calls;
    for (const ToolCall &call : m_toolkit->calls())
        calls << (QStringList { call.program } + call.arguments).join(' ');
    return calls;
}

void TestToolkitMapping::script(const Answers &answers)
{
    for (const QStringList &answer : answers) {
        // By default an answer is a normal finish that prints field 2. Field 3 replaces how the
        // call ended: "not started" gives a default ToolResult, which the rows expect to be told
        // as "could not be started".
        ToolResult result = finishedResult(answer.at(2));
        const QString ending = answer.value(3);
        if (ending == "timed out")
            result = resultWith(ToolStatus::TimedOut, answer.at(2));
        else if (ending == "crashed")
            result = resultWith(ToolStatus::Crashed, answer.at(2));
        else if (ending == "cut")
            result = cutResult(answer.at(2));
        else if (ending == "exit 1")
            result = finishedResult(answer.at(2), 1);
        else if (ending == "not started")
            result = ToolResult();
        // A standing rule answers every matching call. Once-only rules are used first and in the
        // order scripted: readBacksWaitUntilSettled relies on this, since its three timeouts come
        // before the standing identity, for four reads in all.
        if (answer.value(4) == "always")
            m_toolkit->answer(answer.at(0), answer.at(1), result);
        else
            m_toolkit->answerOnce(answer.at(0), answer.at(1), result);
    }
}

// The columns shared by replies and keys, so that both tables run through checkReply.
void TestToolkitMapping::addReplyColumns()
{
    QTest::addColumn<Verb>("verb");
    QTest::addColumn<Device>("device");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("toolkitCalls");
    QTest::addColumn<AdapterReply::Status>("status");
    QTest::addColumn<QString>("words"); // a part of the reply's words
    // A part of why it is not confirmed, which a refusal or a silence says first in its words (a list
    // of failures quotes their beginning), a fault or a request not sent in its line; empty: confirmed.
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("nowhere"); // in neither
}

void TestToolkitMapping::checkReply()
{
    QFETCH(Verb, verb);
    QFETCH(Device, device);
    QFETCH(Answers, answers);
    QFETCH(QStringList, toolkitCalls);
    QFETCH(AdapterReply::Status, status);
    QFETCH(QString, words);
    QFETCH(QString, verdict);
    QFETCH(QStringList, nowhere);
    // The answers are scripted before the verb runs. Their order must match the order of the
    // calls, or a once-only answer meets the wrong read.
    script(answers);

    AdapterReply reply;
    switch (verb) {
    case Verb::FactoryReset:
        reply = m_backend->factoryReset(pc0, device);
        break;
    case Verb::Flash:
        // The images are the firmware file, the parameter file, the access key in colon form and a
        // list of device passwords. The rows check that none of the secrets reaches the report.
        reply = m_backend->flash(pc0, device, FlashImages { "/f/a.nvm", "/f/a.pib", dak, { devicePassword } });
        break;
    case Verb::WriteAddress:
        // A parameter write needs no interface: it runs modpib on the file, using -M for the
        // address and -D for the access key.
        reply = m_backend->writeParameter(ParameterField::Address, device.address, "/f/a.pib");
        break;
    case Verb::WriteAccessKey:
        reply = m_backend->writeParameter(ParameterField::AccessKey, dak, "/f/a.pib");
        break;
    case Verb::Key:
        reply = m_backend->startNetworkKey(pc0, device, networkPassword)->finish();
        break;
    }

    // The calls are compared exactly, in order, so an extra retry, a missing reset or a call to
    // the wrong tool fails the row.
    QCOMPARE(made(), toolkitCalls);
    const QString shown = reply.words + "\n--\n" + reply.line;
    QVERIFY2(reply.status == status, qPrintable(QString::number(int(reply.status)) + ": " + shown));
    QVERIFY2(reply.words.contains(words), qPrintable(QStringLiteral("\"%1\" missing from:\n%2").arg(words, shown)));
    // Only faulted and not-asked replies carry a line. Every other status must leave the line
    // empty, apart from parameter writes, which are judged by their report.
    const bool inLine = status == Status::Faulted || status == Status::NotAsked;
    // A parameter file's write is judged and told as the chip makers' modpib is: the step that failed,
    // then the tool's words from its first complaint on, then the line of its exit or fault.
    const bool parameter = verb == Verb::WriteAddress || verb == Verb::WriteAccessKey;
    QVERIFY2(parameter || inLine || reply.line.isEmpty(), qPrintable(shown));
    // The verdict is looked for where each kind of reply states it. A parameter write states it in
    // the report, a fault or a request not sent in the line, and every other reply in the first
    // line of its words.
    const QString said = parameter ? reply.report : inLine ? reply.line : reply.words.section('\n', 0, 0);
    // This ties verdict and status together: a row with an empty verdict must be confirmed, and
    // any other row must name something that was not.
    QVERIFY2(verdict.isEmpty() == (status == Status::Confirmed), "a verdict for every reply not confirmed");
    QVERIFY2(said.contains(verdict), qPrintable(QStringLiteral("\"%1\" missing from:\n%2").arg(verdict, shown)));
    for (const QString &text : nowhere)
        QVERIFY2(!reply.report.contains(text), qPrintable(QStringLiteral("\"%1\" in:\n%2").arg(text, reply.report)));
    // The words and the line, with empty parts dropped (the "." pattern keeps only non-empty
    // strings), joined by a newline. A confirmed reply reports exactly this. A failed parameter
    // write must begin with "Writing " and end with this text.
    const QString wordsAndLine = QStringList({ reply.words, reply.line }).filter(QRegularExpression(".")).join('\n');
    if (parameter && status != Status::Confirmed)
        QVERIFY2(reply.report.startsWith("Writing ") && reply.report.endsWith(wordsAndLine), qPrintable(reply.report));
    else
        QCOMPARE(reply.report, wordsAndLine);
}

void TestToolkitMapping::replies_data()
{
    addReplyColumns();
    const Device remote = remoteDevice();
    const Device amp = remoteDevice(ampMac, chipFamilyQcaAmp);
    // A factory reset is a single -T call that names the station in lower case; no read follows
    // it.
    const QString reset = "plctool -e -i pc0 -T " + remoteMac.toLower();

    QTest::newRow("factory reset, confirmed")
        << Verb::FactoryReset << remote
        << Answers { { "plctool", "-T",
               "pc0 " + remoteMac + " Restore Factory Defaults\npc0 " + remoteMac + " Restoring ...\n" } }
        << QStringList { reset } << Status::Confirmed << "Restoring ..." << QString() << QStringList();
    QTest::newRow("factory reset, older chips: their own tool")
        << Verb::FactoryReset << amp << Answers { { "amptool", "-T", "pc0 " + ampMac + " Restoring ...\n" } }
        << QStringList { "amptool -e -i pc0 -T " + ampMac.toLower() } << Status::Confirmed << "Restoring ..."
        << QString() << QStringList();
    // Only the request line is printed, with no "Restoring ..." after it, so the reply is
    // Unanswered and its verdict says the request was not confirmed.
    QTest::newRow("factory reset, asked and never answered")
        << Verb::FactoryReset << remote
        << Answers { { "plctool", "-T", "pc0 " + remoteMac + " Restore Factory Defaults\n" } } << QStringList { reset }
        << Status::Unanswered << "Restore Factory Defaults"
        << "plctool did not confirm the request." << QStringList();
    QTest::newRow("factory reset, read timeout")
        << Verb::FactoryReset << remote << Answers { { "plctool", "-T", timeout } } << QStringList { reset }
        << Status::Unanswered << "plctool: Read timeout"
        << "plctool: Read timeout or network error" << QStringList();
    // A Failure line decides the reply as Refused even though "Restoring ..." follows it. The
    // verdict quotes that failure line whole.
    QTest::newRow("factory reset, refused")
        << Verb::FactoryReset << remote
        << Answers { { "plctool", "-T",
               "pc0 " + remoteMac + " Failure (0x01): Device refused request\npc0 " + remoteMac + " Restoring ...\n" } }
        << QStringList { reset } << Status::Refused << QString()
        << "pc0 " + remoteMac + " Failure (0x01): Device refused request" << QStringList();
    // Even with its confirmation printed, a call that timed out proves nothing, so the reply is
    // Faulted and names the 30 s limit.
    QTest::newRow("factory reset, stopped after its confirmation: nothing known")
        << Verb::FactoryReset << remote
        << Answers { { "plctool", "-T", "pc0 " + remoteMac + " Restoring ...\n", "timed out" } }
        << QStringList { reset } << Status::Faulted << QString() << "plctool did not finish within 30 s."
        << QStringList();
    QTest::newRow("factory reset, never started")
        << Verb::FactoryReset << remote << Answers { { "plctool", "-T", "", "not started" } } << QStringList { reset }
        << Status::Faulted << QString() << "plctool could not be started." << QStringList();

    // The newer chips' flash is one -FF call carrying both images, then a reset (-R), then
    // identity reads (-I) until the adapter answers again.
    const QString plcFlash = "plctool -e -i pc0 -N /f/a.nvm -P /f/a.pib -FF " + localMac.toLower();
    const QString plcReset = "plctool -e -i pc0 -R " + localMac.toLower();
    const QString plcRestarted = "plctool -e -i pc0 -I " + localMac.toLower();
    // The MOD_OP line sits between the session lines. The confirmed row lists it in nowhere, so
    // the report must leave it out while keeping the words from Close Session on.
    const QString committed = "pc0 " + localMac + " Flash /f/a.nvm\nMOD_OP 0x11\npc0 " + localMac + " Close Session\n";
    const QString resetDone = "pc0 " + localMac + " Reset Device\npc0 " + localMac + " Resetting ...\n";
    const Device local = localDevice();
    QTest::newRow("flash, written, reset, answers again")
        << Verb::Flash << local
        << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", resetDone },
               { "plctool", "-I", identity(localMac, oldNmk) } }
        << QStringList { plcFlash, plcReset, plcRestarted } << Status::Confirmed
        << "Close Session\npc0 " + localMac + " Reset Device\npc0 " + localMac + " Resetting ..." << QString()
        << QStringList { "MOD_OP", dak, dakBare };
    // The first read times out and the second prints nothing, so the adapter answers only at the
    // third read, giving three -I calls.
    QTest::newRow("flash, answers again at the third read")
        << Verb::Flash << local
        << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", resetDone }, { "plctool", "-I", timeout },
               { "plctool", "-I", "" }, { "plctool", "-I", identity(localMac, oldNmk) } }
        << QStringList { plcFlash, plcReset } + times(plcRestarted, 3) << Status::Confirmed << "Resetting ..."
        << QString() << QStringList();
    // With no -I answer scripted, every read prints nothing. The reads stop after one per restart
    // pause and the reply is Unanswered.
    QTest::newRow("flash, reset, then silent")
        << Verb::Flash << local << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", resetDone } }
        << QStringList { plcFlash, plcReset } + times(plcRestarted, ToolkitBackend::restartPausesMs().size())
        << Status::Unanswered << "Resetting ..." << localMac.toLower() + " did not answer after its reset"
        << QStringList();
    // A Failure line in the -FF output stops the verb before the reset: only plcFlash is made, and
    // "Reset Device" must not appear in the report.
    QTest::newRow("flash, refused: no reset")
        << Verb::Flash << local
        << Answers { { "plctool", "-FF",
               "pc0 " + localMac + " Close Session\npc0 " + localMac + " Failure (0x01): Device refused request\n" } }
        << QStringList { plcFlash } << Status::Refused << "Close Session"
        << "pc0 " + localMac + " Failure (0x01): Device refused request" << QStringList { "Reset Device" };
    QTest::newRow("flash, no answer: the toolkit's complaint kept")
        << Verb::Flash << local
        << Answers { { "plctool", "-FF", "pc0 " + localMac + " Start Module Write Session\n" + timeout } }
        << QStringList { plcFlash } << Status::Unanswered << "plctool: Read timeout or network error"
        << "plctool: Read timeout or network error" << QStringList { "Reset Device" };
    // Its last request printed, the answer not awaited: nothing says the write was committed.
    QTest::newRow("flash, timed out after its last request: no reset")
        << Verb::Flash << local << Answers { { "plctool", "-FF", committed, "timed out" } } << QStringList { plcFlash }
        << Status::Faulted << "Close Session"
        << "plctool did not finish within 180 s." << QStringList { "Reset Device" };
    // A cut call is Faulted because its ending is unknown. No reset follows, even though the
    // output printed Close Session.
    QTest::newRow("flash, cut: no reset") << Verb::Flash << local << Answers { { "plctool", "-FF", committed, "cut" } }
                                          << QStringList { plcFlash } << Status::Faulted << "Close Session"
                                          << "so how it ended is unknown" << QStringList { "Reset Device" };
    // The reset printed its request but not "Resetting ...", so the flash is Unanswered after two
    // calls and no read follows.
    QTest::newRow("flash, written, reset not confirmed")
        << Verb::Flash << local
        << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", "pc0 " + localMac + " Reset Device\n" } }
        << QStringList { plcFlash, plcReset } << Status::Unanswered << "Reset Device"
        << "plctool did not confirm" << QStringList();
    // Both the access key and the device password are echoed by the tool. The words show each one
    // as "***", and the report keeps neither.
    QTest::newRow("flash, words quoting a secret")
        << Verb::Flash << local
        << Answers { { "plctool", "-FF", "pc0 " + localMac + " key " + dakBare + " " + devicePassword + " refused\n" } }
        << QStringList { plcFlash } << Status::Unanswered << "pc0 " + localMac + " key *** *** refused"
        << "plctool did not confirm the request." << QStringList { dakBare, devicePassword };
    // The older chips' tool uploads, commits and resets in calls of their own, each after a clean one.
    const QString ampUpload = "amptool -e -i pc0 -N /f/a.nvm -P /f/a.pib " + ampMac.toLower();
    // The commit (-F) is made only after a clean upload, and the reset only after a clean commit.
    // The rows below check each stop.
    const QString ampCommit = "amptool -e -i pc0 -F " + ampMac.toLower();
    const QString ampReset = "amptool -e -i pc0 -R " + ampMac.toLower();
    const QString uploaded
        = "pc0 " + ampMac + " Write /f/a.nvm to scratch\npc0 " + ampMac + " Write /f/a.pib to scratch\n";
    // Four calls in order: upload, commit, reset and one identity read. The words run from the
    // upload through the reset lines.
    QTest::newRow("flash, older chips")
        << Verb::Flash << amp
        << Answers { { "amptool", "-N", uploaded }, { "amptool", "-F", "pc0 " + ampMac + " Flash device\n" },
               { "amptool", "-R", "pc0 " + ampMac + " Reset Device\npc0 " + ampMac + " Resetting ...\n" },
               { "amptool", "-I", identity(ampMac, oldNmk) } }
        << QStringList { ampUpload, ampCommit, ampReset, "amptool -e -i pc0 -I " + ampMac.toLower() }
        << Status::Confirmed << "to scratch\npc0 " + ampMac + " Flash device\npc0 " + ampMac + " Reset Device"
        << QString() << QStringList();
    // A Failure line in the upload ends the verb there. The commit is never sent, so "Flash
    // device" is absent from the report.
    QTest::newRow("flash, older chips: upload refused, nothing committed")
        << Verb::Flash << amp
        << Answers { { "amptool", "-N",
               "pc0 " + ampMac + " Write /f/a.nvm to scratch\npc0 " + ampMac
                   + " Failure (0x01): Device refused request\npc0 " + ampMac + " Write /f/a.pib to scratch\n" } }
        << QStringList { ampUpload } << Status::Refused << "to scratch"
        << "pc0 " + ampMac + " Failure (0x01)" << QStringList { "Flash device" };
    QTest::newRow("flash, older chips: upload timed out, nothing committed")
        << Verb::Flash << amp << Answers { { "amptool", "-N", uploaded, "timed out" } } << QStringList { ampUpload }
        << Status::Faulted << "to scratch"
        << "amptool did not finish" << QStringList { "Flash device" };
    QTest::newRow("flash, older chips: commit refused, no reset")
        << Verb::Flash << amp
        << Answers { { "amptool", "-N", uploaded },
               { "amptool", "-F",
                   "pc0 " + ampMac + " Flash device\npc0 " + ampMac + " Failure (0x01): Device refused request\n" } }
        << QStringList { ampUpload, ampCommit } << Status::Refused << "Flash device"
        << "pc0 " + ampMac + " Failure (0x01)" << QStringList { "Reset" };

    // Nothing is scripted, so modpib prints nothing and ends normally, and that counts as a
    // confirmed write with an empty report.
    QTest::newRow("parameter: address written")
        << Verb::WriteAddress << local << Answers() << QStringList { "modpib -M " + localMac.toLower() + " /f/a.pib" }
        << Status::Confirmed << QString() << QString() << QStringList();
    // Exit status 1 makes the write Refused. The report tells the failing step, then the
    // complaint, then "modpib ended with exit status 1.", and the colon-form key stays out of it.
    QTest::newRow("parameter: complaint")
        << Verb::WriteAccessKey << local
        << Answers { { "modpib", "-D", "modpib: can't open /f/a.pib: Permission denied\n", "exit 1" } }
        << QStringList { "modpib -D " + dak + " /f/a.pib" } << Status::Refused << "Permission denied"
        << "modpib ended with exit status 1." << QStringList { dak };
    // Exit status 0 still counts as Refused once modpib complains. The key quoted in the complaint
    // is masked in both words and report.
    QTest::newRow("parameter: complaint with status 0")
        << Verb::WriteAccessKey << local << Answers { { "modpib", "-D", "modpib: bad key " + dak + "\n" } }
        << QStringList { "modpib -D " + dak + " /f/a.pib" } << Status::Refused << "modpib: bad key ***"
        << "modpib: bad key ***" << QStringList { dak };
    // A crash makes the write Faulted, with no words and the line "modpib crashed.".
    QTest::newRow("parameter: crashed") << Verb::WriteAddress << local << Answers { { "modpib", "-M", "", "crashed" } }
                                        << QStringList { "modpib -M " + localMac.toLower() + " /f/a.pib" }
                                        << Status::Faulted << QString() << "modpib crashed." << QStringList();
}

void TestToolkitMapping::replies()
{
    checkReply();
}

// The key: derived, set, read back. A remote adapter through the local one, which joins the new
// network for the read-back and returns to its own key.
void TestToolkitMapping::keys_data()
{
    addReplyColumns();
    const Device remote = remoteDevice();
    const Device local = localDevice();
    // Three derivations: the network key from the network password, the device password from the
    // remote address without colons ("0A504C002003"), and the access key from that device
    // password. "--" keeps a password that begins with "-" from being read as an option.
    const Answers derived
        = { { "hpavkey", "-M", newNmkBare }, { "mac2pw", "-q", devicePassword }, { "hpavkey", "-D", dakBare } };
    const QStringList deriving
        = { "hpavkey -M -- " + networkPassword, "mac2pw -m -q 0A504C002003", "hpavkey -D -- " + devicePassword };
    // Without an address the read is answered by whichever adapter is cabled to pc0. With one it
    // goes through that adapter to the station.
    const QString readLocal = "plctool -e -i pc0 -I";
    const QString readRemote = "plctool -e -i pc0 -I " + remoteMac.toLower();
    // The remote key call sends through the local adapter (-J) the new key (-K) and the remote
    // station's access key (-D), both bare.
    const QString keyCall = "plctool -e -i pc0 -J " + remoteMac.toLower() + " -K " + newNmkBare + " -D " + dakBare;
    // The join moves the local adapter onto the new key, and back returns it to the old key, given
    // bare.
    const QString join = "plctool -e -i pc0 -M -K " + newNmkBare;
    const QString back = "plctool -e -i pc0 -M -K " + oldNmkBare;
    // Each remote keying first reads the local adapter, to learn its key, and then reads the
    // remote station, before the key call is made.
    const Answers before = derived
        + Answers { { "plctool", "-I", identity(localMac, oldNmk) }, { "plctool", "-I", identity(remoteMac, oldNmk) } };
    const Answers set = { { "plctool", "-J",
        "pc0 " + localMac + " Set Remote Network Membership Key\npc0 " + localMac + " Setting ...\n" } };
    const QStringList setCalls = deriving + QStringList { readLocal, readRemote, keyCall };
    // Gone from the old network, the local adapter joins the new one.
    const Answers gone = { { "plctool", "-I", "" }, { "plctool", "-M", setting } };
    // After the key the remote is read once, answers nothing, and only then does the local adapter
    // join the new network and read the remote again.
    const QStringList visit = { readRemote, join, readRemote };
    const Answers returned = { { "plctool", "-M", setting }, { "plctool", "-I", identity(localMac, oldNmk) } };
    const QStringList returning = { back, readLocal };

    QTest::newRow("remote, read back on the new network")
        << Verb::Key << remote
        << before + set + gone + Answers { { "plctool", "-I", identity(remoteMac, newNmk) } } + returned
        << setCalls + visit + returning << Status::Confirmed << "Setting ..." << QString() << QStringList();
    // The remote never answers on the new key, so after readBacks() reads it counts as not keyed
    // (Refused). The local adapter still returned, so "did not return" must not appear.
    QTest::newRow("remote, confirmed, then gone: not keyed, local adapter back")
        << Verb::Key << remote << before + set + gone + silent(remoteMac.toLower(), readBacks()) + returned
        << setCalls + QStringList { readRemote, join } + times(readRemote, readBacks())
            + QStringList { back, readLocal }
        << Status::Refused << "Setting ..."
        << remoteMac.toLower() + " confirmed the key, then did not answer on it: it is not keyed"
        << QStringList { "did not return" };
    // The standing answer keeps showing the old key, so the local adapter never joins or returns:
    // every read-back is made without leaving the old network.
    QTest::newRow("remote, confirmed, not taken: still there with its old key")
        << Verb::Key << remote
        << before + set + Answers { { "plctool", "-I", identity(remoteMac, oldNmk), "", "always" } }
        << setCalls + times(readRemote, readBacks()) << Status::Refused << "Setting ..."
        << remoteMac.toLower() + " still answers with its old key" << QStringList();
    QTest::newRow("remote, refused") << Verb::Key << remote
                                     << before
            + Answers { { "plctool", "-J", "pc0 " + localMac + " Failure (0x01): Device refused request\n" } }
                                     << setCalls << Status::Refused << QString()
                                     << "pc0 " + localMac + " Failure (0x01): Device refused request" << QStringList();
    QTest::newRow("remote, refused in words that quote the key")
        << Verb::Key << remote
        << before
            + Answers { { "plctool", "-J", "pc0 " + localMac + " Failure (0x01): key " + newNmkBare + " refused\n" } }
        << setCalls << Status::Refused << QString() << "Failure (0x01): key *** refused" << QStringList { newNmkBare };
    // The key call printed only its request, so the reply is Unanswered. Neither the network key
    // nor the access key passed in that call may appear in the report.
    QTest::newRow("remote, not confirmed: no answer")
        << Verb::Key << remote
        << before + Answers { { "plctool", "-J", "pc0 " + localMac + " Set Remote Network Membership Key\n" } }
        << setCalls << Status::Unanswered << "Set Remote Network Membership Key"
        << "plctool did not confirm the request." << QStringList { newNmkBare, dakBare };
    QTest::newRow("remote, key call stopped: nothing known")
        << Verb::Key << remote << before + Answers { { "plctool", "-J", setting, "timed out" } } << setCalls
        << Status::Faulted << QString() << "plctool did not finish" << QStringList();
    // The remote is never heard before its key, so the key call is never made: readBacks() reads
    // of the remote, then Unanswered.
    QTest::newRow("remote, silent before its key: not keyed, no answer")
        << Verb::Key << remote << derived + Answers { { "plctool", "-I", identity(localMac, oldNmk) } }
        << deriving + QStringList { readLocal } + times(readRemote, readBacks()) << Status::Unanswered << QString()
        << remoteMac.toLower() + " does not answer through the adapter cabled to pc0, so it was not keyed"
        << QStringList();
    // setCalls.mid(4) skips the three derivations and the local read, leaving readRemote and
    // keyCall. The remote is read twice before its key, because the first read finds "No such
    // device".
    QTest::newRow("remote, answers at the second read before its key")
        << Verb::Key << remote
        << derived
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", "plctool: pc0: No such device\n" },
                  { "plctool", "-I", identity(remoteMac, oldNmk) } }
            + set + gone + Answers { { "plctool", "-I", identity(remoteMac, newNmk) } } + returned
        << deriving + QStringList { readLocal, readRemote } + QStringList(setCalls.mid(4)) + visit + returning
        << Status::Confirmed << "Setting ..." << QString() << QStringList();
    // Every read of the remote printed its identity but timed out, so nothing read counts. The
    // reply is Faulted with the 30 s limit, and no key call is made.
    QTest::newRow("remote, identity stopped after printing: not keyed")
        << Verb::Key << remote
        << derived
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", identity(remoteMac, oldNmk), "timed out", "always" } }
        << deriving + QStringList { readLocal } + times(readRemote, readBacks()) << Status::Faulted << QString()
        << remoteMac.toLower()
            + " could not be read through the adapter cabled to pc0, so it was not keyed: "
              "plctool did not finish within 30 s."
        << QStringList();
    // Every read finds "No such device", which is a complaint rather than silence, so the reply is
    // Refused instead of Unanswered.
    QTest::newRow("remote, never read before its key: no silence")
        << Verb::Key << remote
        << derived
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", "plctool: pc0: No such device\n", "", "always" } }
        << deriving + QStringList { readLocal } + times(readRemote, readBacks()) << Status::Refused << QString()
        << remoteMac.toLower()
            + " could not be read through the adapter cabled to pc0, so it was not keyed: plctool: pc0: No such device"
        << QStringList();
    // The local adapter already holds the new key, so there is no join and no return: one read of
    // the remote confirms it.
    QTest::newRow("remote, the local adapter already on the new network")
        << Verb::Key << remote
        << derived
            + Answers { { "plctool", "-I", identity(localMac, newNmk) },
                  { "plctool", "-I", identity(remoteMac, oldNmk) } }
            + set + Answers { { "plctool", "-I", identity(remoteMac, newNmk) } }
        << setCalls + QStringList { readRemote } << Status::Confirmed << "Setting ..." << QString() << QStringList();
    // Neither plctool nor amptool hears an adapter on pc0. Nothing further is asked, and the
    // verdict quotes plctool's timeout.
    QTest::newRow("no local adapter") << Verb::Key << remote
                                      << derived
            + Answers { { "plctool", "-I", timeout }, { "amptool", "-I", timeout } }
                                      << deriving + QStringList { readLocal, "amptool -e -i pc0 -I" }
                                      << Status::Unanswered << QString()
                                      << "The adapter cabled to pc0 does not answer: plctool: Read timeout"
                                      << QStringList();
    // The network key is derived first. When hpavkey refuses, no other call follows, and the
    // password is masked in the verdict.
    QTest::newRow("network key not derived: hpavkey's refusal, nothing asked of an adapter")
        << Verb::Key << remote
        << Answers { { "hpavkey", "-M", "hpavkey: " + networkPassword + ": bad password\n", "exit 1" } }
        << QStringList { "hpavkey -M -- " + networkPassword } << Status::Refused
        << "The network key could not be derived from the network password"
        << "hpavkey: ***: bad password" << QStringList { networkPassword };
    // Without a device password no adapter is asked: the reply is NotAsked after the two
    // derivation calls, and its line quotes mac2pw.
    QTest::newRow("no device password: nothing asked")
        << Verb::Key << remote
        << Answers { { "hpavkey", "-M", newNmkBare }, { "mac2pw", "-q", "mac2pw: bad address\n", "exit 1" } }
        << QStringList(deriving.mid(0, 2)) << Status::NotAsked << QString() << "mac2pw: bad address" << QStringList();

    // The local adapter: set and read back, with the tool of its family; no access key is needed.
    const Answers localKey = { { "hpavkey", "-M", newNmkBare }, { "plctool", "-M", setting } };
    const QStringList localCalls = { "hpavkey -M -- " + networkPassword, join };
    // The local adapter is keyed by a join followed by one read; no access key or device password
    // is derived for it.
    QTest::newRow("local, read back") << Verb::Key << local
                                      << localKey + Answers { { "plctool", "-I", identity(localMac, newNmk) } }
                                      << localCalls + QStringList { readLocal } << Status::Confirmed << "Setting ..."
                                      << QString() << QStringList();
    // The older family uses amptool for both the join and the read, while hpavkey stays the same.
    QTest::newRow("local, older chips") << Verb::Key << localDevice(chipFamilyQcaAmp)
                                        << Answers { { "hpavkey", "-M", newNmkBare }, { "amptool", "-M", setting },
                                               { "amptool", "-I", identity(localMac, newNmk) } }
                                        << QStringList { localCalls.first(), "amptool -e -i pc0 -M -K " + newNmkBare,
                                               "amptool -e -i pc0 -I" }
                                        << Status::Confirmed << "Setting ..." << QString() << QStringList();
    // The local adapter keeps answering with its old key on every read-back, so after readBacks()
    // reads the reply is Refused.
    QTest::newRow("local, not taken") << Verb::Key << local
                                      << localKey
            + Answers { { "plctool", "-I", identity(localMac, oldNmk), "", "always" } }
                                      << localCalls + times(readLocal, readBacks()) << Status::Refused << "Setting ..."
                                      << localMac.toLower() + " did not take the new key." << QStringList();
    // The key shows in the output, but every read timed out, so nothing confirms it and the reply
    // is Faulted.
    QTest::newRow("local, read back by a read stopped after printing: no confirmation")
        << Verb::Key << local
        << localKey + Answers { { "plctool", "-I", identity(localMac, newNmk), "timed out", "always" } }
        << localCalls + times(readLocal, readBacks()) << Status::Faulted << "Setting ..."
        << "The adapter cabled to pc0 confirmed the key, then did not answer: plctool did not finish within 30 s."
        << QStringList();
    QTest::newRow("local, refused") << Verb::Key << local
                                    << Answers { { "hpavkey", "-M", newNmkBare },
                                           { "plctool", "-M", "pc0 " + localMac + " Failure (0x01): bad\n" } }
                                    << localCalls << Status::Refused << QString() << "Failure (0x01): bad"
                                    << QStringList();
}

void TestToolkitMapping::keys()
{
    checkReply();
}

namespace {

// Every text in capitals: as unlike its source as a translation, its placeholders kept.
class ShoutingTranslator : public QTranslator
{
public:
    // Returning false makes the translator count as a real one. Uppercasing leaves placeholders
    // such as %1 unchanged, so the formatted texts still fill in.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QString::fromUtf8(source).toUpper();
    }
};

} // namespace

void TestToolkitMapping::noAnswerIsToldInEveryLanguage_data()
{
    QTest::addColumn<Answers>("answers");
    const Answers derived
        = { { "hpavkey", "-M", newNmkBare }, { "mac2pw", "-q", devicePassword }, { "hpavkey", "-D", dakBare } };
    QTest::newRow("local adapter silent")
        << derived + Answers { { "plctool", "-I", timeout }, { "amptool", "-I", timeout } };
    QTest::newRow("remote adapter silent") << derived + Answers { { "plctool", "-I", identity(localMac, oldNmk) } };
}

// An adapter that gave no answer is told apart from one that refused by what the toolkit printed,
// never by a translated text.
void TestToolkitMapping::noAnswerIsToldInEveryLanguage()
{
    QFETCH(Answers, answers);
    ShoutingTranslator translator;
    // The translator is installed before the verb and removed before the checks, so only the
    // backend's texts pass through it.
    QCoreApplication::installTranslator(&translator);
    script(answers);

    const AdapterReply reply = m_backend->startNetworkKey(pc0, remoteDevice(), networkPassword)->finish();

    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(reply.status, Status::Unanswered);
    // The status still reads Unanswered while the words come out uppercased, which shows the
    // status was chosen from the toolkit's output and not from a translated text.
    QVERIFY2(reply.words.contains("DOES NOT ANSWER"), qPrintable(reply.words));
}

// A network takes from a few seconds up to about half a minute to form again after a key: a read-back
// is made again after each pause until it settles, then stops; the window is told what it waits for.
void TestToolkitMapping::readBacksWaitUntilSettled_data()
{
    QTest::addColumn<int>("silentReads");
    QTest::addColumn<bool>("keyed");
    QTest::newRow("at once") << 0 << true;
    QTest::newRow("after a few") << 3 << true;
    // readBacks() - 1 silent reads leave exactly the last read to answer; the "never" row leaves
    // none.
    QTest::newRow("at the last read") << readBacks() - 1 << true;
    QTest::newRow("never") << readBacks() << false;
}

void TestToolkitMapping::readBacksWaitUntilSettled()
{
    QFETCH(int, silentReads);
    QFETCH(bool, keyed);
    m_toolkit->answer("hpavkey", "-M", newNmkBare);
    m_toolkit->answer("plctool", "-M", setting);
    // These once-only timeouts are used before the standing identity answer, so the adapter is
    // heard at read silentReads + 1.
    for (int i = 0; i < silentReads; ++i)
        m_toolkit->answerOnce("plctool", "-I", finishedResult(timeout));
    m_toolkit->answer("plctool", "-I", identity(localMac, newNmk));

    const AdapterReply reply = m_backend->startNetworkKey(pc0, localDevice(), networkPassword)->finish();

    QCOMPARE(reply.confirmed(), keyed);
    // The reads stop at the first answer, or after readBacks() reads. For example, 3 silent reads
    // give 4 -I calls, and readBacks() silent reads give readBacks().
    QCOMPARE(made().filter("-I").size(), std::min(silentReads + 1, readBacks()));
    // A wait notice is passed only when the first read fails: once with its text and once empty at
    // the end.
    const QStringList told = silentReads > 0
        ? QStringList { "Waiting for " + localMac.toLower() + " to answer on its new key", "" }
        : QStringList();
    QCOMPARE(m_waits, told);
}

// Every pause runs the event loop while an operation keeps the window painting: a timer fires during
// the wait for an adapter to start again.
void TestToolkitMapping::waitsLetTheWindowPaint()
{
    // The pauses are given real length here so that the 5 ms timer can fire during them.
    setPauseLimitForTests(20);
    m_toolkit->answer("plctool", "-FF", "pc0 " + localMac + " Close Session\n");
    m_toolkit->answer("plctool", "-R", "pc0 " + localMac + " Resetting ...\n");
    // Every read after the reset times out, so the flash ends Unanswered after all the restart
    // pauses.
    m_toolkit->answer("plctool", "-I", timeout);
    QString waitingWhenFired;
    int fired = 0;
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++fired;
        if (waitingWhenFired.isEmpty() && !m_waits.isEmpty())
            waitingWhenFired = m_waits.last();
    });
    // It stays in scope for the whole flash, around the verb's pauses, while the timer counts each
    // time it fires.
    KeepPainting painting;
    timer.start();

    const AdapterReply reply = m_backend->flash(pc0, localDevice(), FlashImages { "/f/a.nvm", "/f/a.pib", dak, {} });

    QCOMPARE(reply.status, Status::Unanswered);
    // At least one timer tick per restart pause, so each pause ran the event loop. The notice seen
    // at the first tick names the wait for the restart.
    QVERIFY2(fired >= ToolkitBackend::restartPausesMs().size(), qPrintable(QString::number(fired)));
    QCOMPARE(waitingWhenFired, "Waiting for " + localMac.toLower() + " to start again");
    QCOMPARE(m_waits.last(), QString());
}

// The local adapter that does not return to its own key after a read-back on the new network is the
// window's to say, once the operation is over; the remote adapter is keyed all the same.
void TestToolkitMapping::strandedLocalAdapterIsANotice()
{
    script({ { "hpavkey", "-M", newNmkBare }, { "mac2pw", "-q", devicePassword }, { "hpavkey", "-D", dakBare },
        { "plctool", "-I", identity(localMac, oldNmk) }, { "plctool", "-I", identity(remoteMac, oldNmk) },
        { "plctool", "-J", setting }, { "plctool", "-I", "" }, { "plctool", "-M", setting },
        { "plctool", "-I", identity(remoteMac, newNmk) } });
    // The join uses the once-only -M answer scripted above. This standing timeout then answers
    // every call that returns to the old key.
    m_toolkit->answer("plctool", "-M", timeout);

    const AdapterReply reply = m_backend->startNetworkKey(pc0, remoteDevice(), networkPassword)->finish();

    QVERIFY2(reply.confirmed(), qPrintable(reply.report));
    const QStringList notices = m_backend->takeNotices();
    // Exactly one notice comes after the operation, and takeNotices empties the list, so a second
    // take finds nothing.
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith("The adapter cabled to pc0 did not return to its own key (plctool: Read "
                                        "timeout or network error): it is on the new network now"),
        qPrintable(notices.first()));
    QVERIFY(m_backend->takeNotices().isEmpty());
    // Tried again over the whole half minute.
    QCOMPARE(made().filter("-M -K " + oldNmkBare).size(), readBacks());
}

// Passwords and keys reach neither the log nor the reply, with or without colons, whatever the toolkit echoes.
void TestToolkitMapping::secretsStayOutOfLogAndWords()
{
    LogCapture log;
    // One line that echoes every secret, with the local address first. It is printed by the key
    // call, by the join and by every return try.
    const QString echo = QStringLiteral("pc0 %1 echo %2 %3 %4 %5 %6\n")
                             .arg(localMac, networkPassword, devicePassword, newNmkBare, dakBare, oldNmkBare);
    script({ { "hpavkey", "-M", newNmkBare }, { "mac2pw", "-q", devicePassword }, { "hpavkey", "-D", dakBare },
        { "plctool", "-I", identity(localMac, oldNmk) }, { "plctool", "-I", identity(remoteMac, oldNmk) },
        { "plctool", "-J", echo + setting }, { "plctool", "-I", "" }, { "plctool", "-M", echo + setting },
        { "plctool", "-I", identity(remoteMac, newNmk) } });
    m_toolkit->answer("plctool", "-M", echo + timeout);

    const AdapterReply reply = m_backend->startNetworkKey(pc0, remoteDevice(), networkPassword)->finish();
    const QString notices = m_backend->takeNotices().join('\n');

    // The five secrets echoed are masked one by one, so the report shows five "***" in place.
    QVERIFY2(reply.report.contains("echo *** *** *** *** ***"), qPrintable(reply.report));
    // Both colon and bare forms, matched without regard to case, are checked in the log, the
    // report and the notices.
    for (const QString &secret :
        { networkPassword, devicePassword, newNmkBare, newNmk, dakBare, dak, oldNmkBare, oldNmk }) {
        QVERIFY2(!log.text().contains(secret, Qt::CaseInsensitive), qPrintable(secret));
        QVERIFY2(!reply.report.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
        QVERIFY2(!notices.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
    }
}

void TestToolkitMapping::scan_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("toolkitCalls");
    QTest::addColumn<QStringList>("found"); // address, port, family, hfid of each device
    QTest::addColumn<bool>("linked");

    // One LOC line for the local adapter and two REM STA lines. The third station is an older
    // chip, and its identity comes only from amptool.
    const QString topology = " LOC CCO 001 " + localMac + " 02:00:00:00:00:01 n/a n/a QCA7420 MAC\n REM STA 002 "
        + remoteMac + " 00:00:00:00:00:00 299 120 QCA7420 MAC\n REM STA 003 " + ampMac
        + " 00:00:00:00:00:00 096 238  AR7400 MAC\n";
    const QString hfid = "Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016";
    const QString local = localMac.toLower() + " mii qca plc " + hfid;
    // The probe order is plctool on lo and pc0, then amptool on lo, and amptool on pc0 is skipped
    // once plctool found an adapter there. Each station is read by address as the topology printed
    // it, ampMac again by amptool after plctool's timeout, and an "all" read by amptool ends the
    // scan.
    QTest::newRow("local adapter and its network, by the topology")
        << Answers { { "plctool", "-I", "" }, { "plctool", "-I", identity(localMac, oldNmk) },
               { "plcstat", "-t", topology }, { "plctool", remoteMac, identity(remoteMac, oldNmk) },
               { "plctool", ampMac, timeout }, { "amptool", ampMac, identity(ampMac, oldNmk) } }
        << QStringList { "plctool -e -i lo -I", "plctool -e -i pc0 -I", "amptool -e -i lo -I", "plcstat -e -i pc0 -t",
               "plctool -e -i pc0 -I " + remoteMac, "plctool -e -i pc0 -I " + ampMac, "amptool -e -i pc0 -I " + ampMac,
               "amptool -e -i pc0 -I all" }
        << QStringList { local, remoteMac.toLower() + " PLC qca plc " + hfid,
               ampMac.toLower() + " PLC qca amp " + hfid }
        << true;
    // plctool finds nothing, so amptool finds the local adapter. plcstat prints nothing, and the
    // "all" read supplies the remaining older-chip station.
    QTest::newRow("local adapter of the older chips, every identity by amptool")
        << Answers { { "amptool", "-I", "" }, { "amptool", "-I", identity(localMac, oldNmk) },
               { "amptool", "all", "pc0 FF:FF:FF:FF:FF:FF Device Identity\n" + identity(ampMac, oldNmk) } }
        << QStringList { "plctool -e -i lo -I", "plctool -e -i pc0 -I", "amptool -e -i lo -I", "amptool -e -i pc0 -I",
               "plcstat -e -i pc0 -t", "amptool -e -i pc0 -I all" }
        << QStringList { localMac.toLower() + " mii qca amp " + hfid, ampMac.toLower() + " PLC qca amp " + hfid }
        << true;
    // An identity that timed out is not used, so no device is found and pc0 stays unlinked.
    QTest::newRow("local identity stopped after printing: none of it read")
        << Answers { { "plctool", "-I", "" }, { "plctool", "-I", identity(localMac, oldNmk), "timed out" } }
        << QStringList { "plctool -e -i lo -I", "plctool -e -i pc0 -I", "amptool -e -i lo -I", "amptool -e -i pc0 -I" }
        << QStringList() << false;
    // The topology timed out in the middle of a line: only its whole lines are used, so the
    // station cut short is never read.
    QTest::newRow("a station cut short in a list stopped after printing")
        << Answers { { "plctool", "-I", "" }, { "plctool", "-I", identity(localMac, oldNmk) },
               { "plcstat", "-t", " REM STA 002 " + remoteMac + " 0 1 2\n REM STA 003 0A:50:4C:0", "timed out" },
               { "plctool", remoteMac, identity(remoteMac, oldNmk) } }
        << QStringList { "plctool -e -i lo -I", "plctool -e -i pc0 -I", "amptool -e -i lo -I", "plcstat -e -i pc0 -t",
               "plctool -e -i pc0 -I " + remoteMac, "amptool -e -i pc0 -I all" }
        << QStringList { local, remoteMac.toLower() + " PLC qca plc " + hfid } << true;
    // After plctool's read times out the station is tried with amptool. It is kept with an empty
    // hfid and its family from the topology.
    QTest::newRow("a station whose read stopped after printing: unknown model")
        << Answers { { "plctool", "-I", "" }, { "plctool", "-I", identity(localMac, oldNmk) },
               { "plcstat", "-t", " REM STA 002 " + remoteMac + " 0 1 2\n" },
               { "plctool", remoteMac, identity(remoteMac, oldNmk), "timed out" } }
        << QStringList { "plctool -e -i lo -I", "plctool -e -i pc0 -I", "amptool -e -i lo -I", "plcstat -e -i pc0 -t",
               "plctool -e -i pc0 -I " + remoteMac, "amptool -e -i pc0 -I " + remoteMac, "amptool -e -i pc0 -I all" }
        << QStringList { local, remoteMac.toLower() + " PLC qca plc " } << true;
    QTest::newRow("nothing behind any interface")
        << Answers()
        << QStringList { "plctool -e -i lo -I", "plctool -e -i pc0 -I", "amptool -e -i lo -I", "amptool -e -i pc0 -I" }
        << QStringList() << false;
}

void TestToolkitMapping::scan()
{
    QFETCH(Answers, answers);
    QFETCH(QStringList, toolkitCalls);
    QFETCH(QStringList, found);
    QFETCH(bool, linked);
    script(answers);
    // Both interfaces start unlinked. readInterfaces runs before findAdapters, and only pc0 has an
    // adapter to link.
    HostInterfaceList interfaces { HostInterface("00:00:00:00:00:00", "lo", QString(), false),
        HostInterface("02:00:00:00:00:01", "pc0", QString(), false) };
    DeviceList devices;

    m_backend->readInterfaces(interfaces);
    m_backend->findAdapters(ChipMaker::QualcommAtheros, interfaces, devices);

    QCOMPARE(made(), toolkitCalls);
    QStringList read;
    for (const Device &device : devices)
        read << QStringList { device.address, device.linkedInterface, device.chipFamily, device.hfid }.join(' ');
    QCOMPARE(read, found);
    QCOMPARE(interfaces.at(1).linked, linked);
    QVERIFY(!interfaces.at(0).linked);
    // Named, not numbered.
    QVERIFY(interfaces.at(1).pcapIndex.isEmpty());
}

// A member of the network whose identity cannot be read is found all the same: by its address, of
// unknown model, and the log says why.
void TestToolkitMapping::stationWithoutIdentityKeepsItsPlace()
{
    m_toolkit->answer("plctool", "-I", identity(localMac, oldNmk));
    m_toolkit->answer("plctool", remoteMac, timeout);
    // amptool prints only a header with no identity block, so neither tool yields an identity.
    m_toolkit->answer("amptool", remoteMac, "pc0 " + remoteMac + " Device Identity\n");
    m_toolkit->answer("plcstat", "-t", " REM STA 002 " + remoteMac + " 00:00:00:00:00:00 299 120\n");
    HostInterfaceList interfaces { HostInterface("02:00:00:00:00:01", "pc0", QString(), false) };
    DeviceList devices { Device(localMac, "mii", "x", QString(), "qca plc", QString(), QString(), QString()) };
    LogCapture log;

    m_backend->findAdapters(ChipMaker::QualcommAtheros, interfaces, devices);

    QCOMPARE(devices.size(), 2);
    // The station is appended after the local adapter with only its address, "PLC" and its family
    // filled in.
    QCOMPARE(devices.at(1), Device(remoteMac, "PLC", QString(), QString(), "qca plc", QString(), QString(), QString()));
    // The station list is logged once, naming the station, the interface and plctool's complaint.
    const QStringList said = log.lines().filter("is in the station list");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(remoteMac + " is in the station list of the adapter cabled to pc0")
            && said.first().contains("plctool: Read timeout or network error"),
        qPrintable(said.first()));
}

void TestToolkitMapping::broadcomNeedsItsTool()
{
    LogCapture log;
    HostInterfaceList interfaces { pc0 };
    DeviceList devices;
    m_backend->findAdapters(ChipMaker::Broadcom, interfaces, devices);
    // The search runs twice, yet the log line appears only once; reading link rates for this maker
    // adds nothing to the devices.
    m_backend->findAdapters(ChipMaker::Broadcom, interfaces, devices);
    m_backend->readLinkRates(ChipMaker::Broadcom, pc0, devices);
    QVERIFY(devices.isEmpty());
    QCOMPARE(log.lines().filter("Broadcom adapters need the chip maker's tool").size(), 1);

    const Device brcm("0A:50:4C:00:10:02", "PLC", QString(), QString(), "brcm", QString(), QString(), QString());
    const QList<AdapterReply> replies = { m_backend->writeImage(pc0, brcm, "/f/a.ggl", {}),
        m_backend->setUserIdentification(pc0, brcm, "Kitchen"), m_backend->writePriorityParameter(pc0, brcm, "00"),
        m_backend->newPairingKey(pc0, brcm), m_backend->startPairing(pc0, brcm) };
    for (const AdapterReply &reply : replies) {
        QCOMPARE(reply.status, Status::NotAsked);
        QVERIFY2(reply.line.startsWith("Broadcom adapters need the chip maker's tool"), qPrintable(reply.line));
    }
    const QList<AdapterValue> values = { m_backend->networkIdentification(pc0),
        m_backend->deviceIdentification(pc0, brcm), m_backend->priorityParameter(pc0, brcm) };
    for (const AdapterValue &value : values) {
        QVERIFY(!value.found());
        QVERIFY2(value.failure.startsWith("Broadcom adapters need the chip maker's tool"), qPrintable(value.failure));
    }
    // No answer or value came from the toolkit: every one names the missing tool, and no call was
    // recorded.
    QVERIFY(m_toolkit->calls().isEmpty());
}

// The toolkit names the interface: without one it would take its own default ("eth1").
void TestToolkitMapping::nothingIsAskedWithoutAnInterface()
{
    // A default HostInterface has no name. Each verb answers NotAsked with the same line, and
    // networkKey finds nothing.
    const HostInterface none;
    const QList<AdapterReply> replies = { m_backend->factoryReset(none, remoteDevice()),
        m_backend->flash(none, localDevice(), FlashImages { "/f/a.nvm", "/f/a.pib", dak, {} }),
        m_backend->startNetworkKey(none, remoteDevice(), networkPassword)->finish() };
    for (const AdapterReply &reply : replies) {
        QCOMPARE(reply.status, Status::NotAsked);
        QCOMPARE(reply.line, QStringLiteral("No interface of this PC has an adapter cabled to it."));
    }
    QVERIFY(!m_backend->networkKey(none, localDevice()).found());
    QVERIFY(m_toolkit->calls().isEmpty());
}

void TestToolkitMapping::privilegeIsReportedOnce()
{
    // The complaint plctool prints when it is denied the socket it needs.
    m_toolkit->answer("plctool", "", "plctool: connect: Operation not permitted\n");

    const AdapterReply reset = m_backend->factoryReset(pc0, remoteDevice());
    const QStringList first = m_backend->takeNotices();
    m_backend->factoryReset(pc0, remoteDevice());

    QCOMPARE(reset.status, Status::Refused);
    QCOMPARE(reset.words, QStringLiteral("plctool: connect: Operation not permitted"));
    // The first refusal brings a single notice naming cap_net_raw. The second reset adds none, and
    // lacksPrivilege stays set.
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().contains("cap_net_raw"));
    QVERIFY(m_backend->takeNotices().isEmpty());
    QVERIFY(m_backend->lacksPrivilege());
}

void TestToolkitMapping::secrets_data()
{
    QTest::addColumn<bool>("key");
    QTest::addColumn<ToolResult>("answer");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("neverTold");

    QTest::newRow("device password") << false << finishedResult(devicePassword + "\n") << devicePassword << QString()
                                     << QString();
    QTest::newRow("device password: complaint") << false << finishedResult("mac2pw: 0A504C00200: bad address\n", 1)
                                                << QString() << "mac2pw: 0A504C00200: bad address" << QString();
    QTest::newRow("access key, colon form") << true << finishedResult(dakBare + "\n") << dak << QString() << QString();
    // Twenty hex digits are too few for a key, so there is no value, and the digits must not be
    // quoted in the failure.
    QTest::newRow("key: not a key") << true << finishedResult("F778F8C090441BBC9212\n") << QString()
                                    << "hpavkey gave no usable answer."
                                    << "F778F8C090441BBC9212";
    QTest::newRow("key: complaint without the password")
        << true << finishedResult("hpavkey: " + devicePassword + ": too long\n", 1) << QString()
        << "hpavkey: ***: too long" << devicePassword;
    // A crash discards the partial output: the failure is only "hpavkey crashed.", without the
    // printed digits.
    QTest::newRow("key: crashed") << true << resultWith(ToolStatus::Crashed, "F778F8") << QString()
                                  << "hpavkey crashed."
                                  << "F778F8";
    QTest::newRow("key: not started") << true << ToolResult() << QString() << "hpavkey could not be started."
                                      << QString();
}

void TestToolkitMapping::secrets()
{
    QFETCH(bool, key);
    QFETCH(ToolResult, answer);
    QFETCH(QString, value);
    QFETCH(QString, failure);
    QFETCH(QString, neverTold);
    m_toolkit->answer(key ? "hpavkey" : "mac2pw", "", answer);

    const AdapterValue secret = key ? m_backend->accessKey(devicePassword) : m_backend->devicePassword(remoteDevice());

    // Without "-m" Debian's mac2pw draws a random password; "--": a password that begins with "-" is one.
    QCOMPARE(
        made(), QStringList { key ? "hpavkey -D -- " + devicePassword : QStringLiteral("mac2pw -m -q 0A504C002003") });
    // The key comes back in colon form even though hpavkey printed it bare.
    QCOMPARE(secret.value, value);
    QCOMPARE(secret.failure, failure);
    if (!neverTold.isEmpty())
        QVERIFY2(!secret.failure.contains(neverTold), qPrintable(secret.failure));
}

void TestToolkitMapping::values_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("failure");

    QTest::newRow("local adapter's key") << localDevice() << Answers { { "plctool", "-I", identity(localMac, oldNmk) } }
                                         << "plctool -e -i pc0 -I" << oldNmk << QString();
    QTest::newRow("remote adapter's key, older chips")
        << remoteDevice(ampMac, chipFamilyQcaAmp) << Answers { { "amptool", "-I", identity(ampMac, newNmk) } }
        << "amptool -e -i pc0 -I " + ampMac.toLower() << newNmk << QString();
    QTest::newRow("stopped after printing: no key")
        << localDevice() << Answers { { "plctool", "-I", identity(localMac, oldNmk), "timed out" } }
        << "plctool -e -i pc0 -I" << QString() << "plctool did not finish within 30 s.";
    // An identity from another address is not taken as this device's key: the failure names both
    // addresses, lower-cased.
    QTest::newRow("another adapter at the interface")
        << localDevice() << Answers { { "plctool", "-I", identity(remoteMac, oldNmk) } } << "plctool -e -i pc0 -I"
        << QString() << "The adapter cabled to pc0 is " + remoteMac.toLower() + ", not " + localMac.toLower() + ".";
    QTest::newRow("no answer") << localDevice() << Answers { { "plctool", "-I", timeout } } << "plctool -e -i pc0 -I"
                               << QString() << "plctool: Read timeout or network error";
}

void TestToolkitMapping::values()
{
    QFETCH(Device, device);
    QFETCH(Answers, answers);
    QFETCH(QString, call);
    QFETCH(QString, value);
    QFETCH(QString, failure);
    script(answers);

    const AdapterValue key = m_backend->networkKey(pc0, device);

    QCOMPARE(made(), QStringList { call });
    QCOMPARE(key.value, value);
    QCOMPARE(key.failure, failure);
}

void TestToolkitMapping::rates_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("rates"); // the local adapter's, then the remote one's

    const QString link = "pc0 " + localMac + " " + remoteMac;
    // The padded "096" is read as "96". The one link gives both ends the same rate.
    QTest::newRow("padded") << link + " TX 096 mbps Primary\n" << QStringList { "96", "96" };
    // With both a TX and an RX line, the larger number is used: 187 rather than 96.
    QTest::newRow("the larger of both ways") << link + " TX 096 mbps Primary\n" + link + " RX 187 mbps Primary\n"
                                             << QStringList { "187", "187" };
    QTest::newRow("zero") << link + " TX 000 mbps Primary\n" << QStringList { "0", "0" };
    // A link to an address not in the list gives the local adapter its rate, while the remote
    // station keeps an empty rate.
    QTest::newRow("another link") << "pc0 " + localMac + " " + ampMac + " TX 020 mbps Primary\n"
                                  << QStringList { "20", "" };
    QTest::newRow("complaint") << "plcrate: Read timeout or network error\n" << QStringList { "", "" };
    QTest::newRow("no number") << link + " TX n/a mbps Primary\n" << QStringList { "", "" };
}

void TestToolkitMapping::rates()
{
    QFETCH(QString, report);
    QFETCH(QStringList, rates);
    m_toolkit->answer("plcrate", "", report);
    DeviceList devices { localDevice(), remoteDevice() };

    m_backend->readLinkRates(ChipMaker::QualcommAtheros, pc0, devices);

    QCOMPARE(made(), QStringList { "plcrate -e -i pc0" });
    QCOMPARE((QStringList { devices.at(0).rate, devices.at(1).rate }), rates);
}

void TestToolkitMapping::readings()
{
    QCOMPARE(colonKey(newNmkBare + "\n"), newNmk);
    QCOMPARE(colonKey("hpavkey: bad"), QString());
    // Only the addresses of REM STA lines are returned: the header and the LOC line are skipped.
    QCOMPARE(remoteStations(" P/L NET TEI ------ MAC\n LOC CCO 001 A B\n REM STA 002 0A:50:4C:00:20:03 C 187\n"),
        QStringList { remoteMac });
    // Rates stopped inside a line: the whole lines.
    ToolResult stopped = resultWith(ToolStatus::TimedOut, "pc0 A B TX 096 mbps\npc0 A B RX 1");
    QCOMPARE(wholeLines(stopped), QStringLiteral("pc0 A B TX 096 mbps\n"));
    // The secrets of the key calls stay out of the log.
    QCOMPARE(toolkitRemoteKeyCall("plctool", "pc0", remoteMac, "NMK", "DAK").hiddenArguments, (QList<int> { 6, 8 }));
    QCOMPARE(toolkitLocalKeyCall("plctool", "pc0", "NMK").hiddenArguments, QList<int> { 5 });
    QCOMPARE(toolkitParameterCall("-D", "DAK", "f.pib", 3000).hiddenArguments, QList<int> { 1 });
    // Derivation calls print their secret as output, so their output, not their arguments, is what
    // must stay hidden.
    QVERIFY(printsSecret(toolkitKeyDerivationCall("-M", "pw", 3000)));
    QVERIFY(printsSecret(toolkitDevicePasswordCall("0A504C002003")));
}

void TestToolkitMapping::choice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<ToolSource>("source");
    QTest::addColumn<bool>("problem");

    // With no option and no setting the bundled tools are used. An option overrides the setting.
    QTest::newRow("default") << QStringList { "prog" } << "" << ToolSource::Bundled << false;
    QTest::newRow("setting") << QStringList { "prog" } << "toolkit" << ToolSource::Toolkit << false;
    QTest::newRow("option wins") << QStringList { "prog", "--tools=bundled" } << "toolkit" << ToolSource::Bundled
                                 << false;
    QTest::newRow("option") << QStringList { "prog", "--tools=toolkit" } << "" << ToolSource::Toolkit << false;
    // An unknown option falls back to the bundled tools and leaves a problem text in said.
    QTest::newRow("unknown") << QStringList { "prog", "--tools=wine" } << "" << ToolSource::Bundled << true;
}

void TestToolkitMapping::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, setting);
    QFETCH(ToolSource, source);
    QFETCH(bool, problem);
    QString said;
    QCOMPARE(chooseToolSource(arguments, setting, &said), source);
    QCOMPARE(!said.isEmpty(), problem);
}

void TestToolkitMapping::diagnosticReportNamesTheToolkit()
{
    // With the bundled tools the report has no "Tools:" line. The source is set back to Bundled
    // afterwards so that later tests start from the default.
    QVERIFY(!diagnosticReport(diagnosticFacts({}, {}, Device())).contains("Tools:"));
    setToolSourceInUse(ToolSource::Toolkit);
    const QString report = diagnosticReport(diagnosticFacts({}, {}, Device()));
    setToolSourceInUse(ToolSource::Bundled);
    QVERIFY2(report.endsWith("Tools: Debian toolkit (plc-utils)\n"), qPrintable(report));
}

// There is no GUI application, only a core one, which is enough for the translator and for timers.
QTEST_GUILESS_MAIN(TestToolkitMapping)

#include "TestToolkitMapping.moc"
