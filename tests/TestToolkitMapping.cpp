// The program's tool calls as Debian's toolkit serves them: which toolkit calls each becomes, and what
// the operation reads from the toolkit's answers, failures included. No process runs: the toolkit's
// answers are scripted.
#include "helpers/LogCapture.h"
#include "helpers/ScriptedToolRunner.h"

#include "discovery/Discovery.h"
#include "security/KeyCalls.h"
#include "toolkit/DiagnosticReport.h"
#include "toolkit/ToolChoice.h"
#include "toolkit/ToolkitCalls.h"
#include "toolkit/ToolkitRunner.h"
#include "tools/ToolCall.h"

#include <QtTest>

namespace {

const QString localMac = QStringLiteral("0A:50:4C:00:20:01");
const QString remoteMac = QStringLiteral("0A:50:4C:00:20:03");
const QString oldNmk = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7");
const QString newNmkBare = QStringLiteral("14287289621F277F9FD8473C1BC8FA19");
const QString newNmk = QStringLiteral("14:28:72:89:62:1F:27:7F:9F:D8:47:3C:1B:C8:FA:19");
const QString dakBare = QStringLiteral("F778F8C090441BBC9212FB8FA9837846");

QString identity(const QString &mac, const QString &nmk)
{
    return QStringLiteral("\tPIB 0-0 16352 bytes\n\tMAC %1\n\tDAK 10:D6:C1:8F:00:A6:89:4F:1C:7E:EE:E2:BC:20:DA:D8\n"
                          "\tNMK %2\n\tNET Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016\n\tUSR PX-P500_PIBv01EUP01_AV\n")
        .arg(mac, nmk);
}

const QString timeout = QStringLiteral("plctool: Read timeout or network error\n");

} // namespace

Q_DECLARE_METATYPE(ToolSource)

// One scripted toolkit answer: program, a word its arguments hold, its output; each is used once, in order.
using Answers = QList<QStringList>;

class TestToolkitMapping : public QObject
{
    Q_OBJECT

private slots:
    void contractCalls_data();
    void contractCalls();
    void noAnswerIsToldInEveryLanguage_data();
    void noAnswerIsToldInEveryLanguage();
    void keyReadBacksRetry_data();
    void keyReadBacksRetry();
    void stationWithoutIdentityKeepsItsPlace();
    void privilegeIsReportedOnce();
    void secretFailuresAreTold_data();
    void secretFailuresAreTold();
    void failures_data();
    void failures();
    void rates_data();
    void rates();
    void readings();
    void choice_data();
    void choice();
    void diagnosticReportNamesTheToolkit();

private:
    // The columns of a table of the program's calls, checked by checkContractCall().
    static void addContractCallColumns()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("toolkitCalls");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("notPrinted");
    }
    // One row of a table of the program's calls, served with these read-back pauses.
    void checkContractCall(const QList<int> &readBackPauses);
};

void TestToolkitMapping::contractCalls_data()
{
    addContractCallColumns();

    const QStringList noCalls;
    QTest::newRow("interfaces by name") << "pcapdevs.exe" << QStringList() << Answers() << noCalls
                                        << QStringList { "lo 00:00:00:00:00:00\npc0 02:00:00:00:00:01\n" }
                                        << QStringList { "tun0" };
    QTest::newRow("local identity") << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "local" }
                                    << Answers { { "plctool", "-I", identity(localMac, oldNmk) } }
                                    << QStringList { "plctool -e -i pc0 -I" } << QStringList { "MAC " + localMac }
                                    << QStringList();
    QTest::newRow("local identity stopped after printing: none of it read")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "local" }
        << Answers { { "plctool", "-I", identity(localMac, oldNmk), "timed out" } }
        << QStringList { "plctool -e -i pc0 -I" } << QStringList { "Error: plctool did not finish within 30 s." }
        << QStringList { "MAC " };
    QTest::newRow("local identity, older chips")
        << "ampinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "local" } << Answers()
        << QStringList { "amptool -e -i pc0 -I" } << QStringList() << QStringList();
    QTest::newRow("every identity, older chips")
        << "ampinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "all" }
        << Answers { { "amptool", "all", "pc0 FF:FF:FF:FF:FF:FF Device Identity\n" + identity(remoteMac, oldNmk) } }
        << QStringList { "amptool -e -i pc0 -I all" } << QStringList { "MAC " + remoteMac } << QStringList();
    QTest::newRow("every identity, by the topology")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "all" }
        << Answers { { "plcstat", "-t",
                         " LOC CCO 001 " + localMac + " 02:00:00:00:00:01 n/a n/a QCA7420 MAC\n REM STA 002 "
                             + remoteMac
                             + " 00:00:00:00:00:00 299 120 QCA7420 MAC\n REM STA 003 0A:50:4C:00:30:04 "
                               "00:00:00:00:00:00 096 238  AR7400 MAC\n" },
               { "plctool", remoteMac, identity(remoteMac, oldNmk) }, { "plctool", "0A:50:4C:00:30:04", timeout },
               { "amptool", "0A:50:4C:00:30:04", identity("0A:50:4C:00:30:04", oldNmk) } }
        << QStringList { "plcstat -e -i pc0 -t", "plctool -e -i pc0 -I " + remoteMac,
               "plctool -e -i pc0 -I 0A:50:4C:00:30:04", "amptool -e -i pc0 -I 0A:50:4C:00:30:04" }
        << QStringList { "MAC " + remoteMac }
        << QStringList { "timeout", "MAC " + localMac, "MAC 0A:50:4C:00:30:04", "ERR" };
    // Listed by the network, silent to both tools: kept by its address, with the toolkit's words.
    const QString listed = " REM STA 002 " + remoteMac + " 00:00:00:00:00:00 299 120\n";
    const QStringList readListed
        = { "plcstat -e -i pc0 -t", "plctool -e -i pc0 -I " + remoteMac, "amptool -e -i pc0 -I " + remoteMac };
    QTest::newRow("every identity: a station that gives none keeps its place")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "all" }
        << Answers { { "plcstat", "-t", listed }, { "plctool", remoteMac, timeout },
               { "amptool", remoteMac, "pc0 " + remoteMac + " Device Identity\n" } }
        << readListed << QStringList { "\tMAC " + remoteMac + "\n\tERR plctool: Read timeout or network error\n" }
        << QStringList { "NET " };
    QTest::newRow("every identity: a read stopped after printing confirms nothing")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "all" }
        << Answers { { "plcstat", "-t", listed }, { "plctool", remoteMac, identity(remoteMac, oldNmk), "timed out" } }
        << readListed << QStringList { "\tMAC " + remoteMac + "\n\tERR plctool did not finish within 30 s.\n" }
        << QStringList { "NET ", "DAK " };
    QTest::newRow("every identity: a station cut short in a list stopped after printing")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-I", "all" }
        << Answers { { "plcstat", "-t", listed + " REM STA 003 0A:50:4C:0", "timed out" },
               { "plctool", remoteMac, identity(remoteMac, oldNmk) } }
        << QStringList { "plcstat -e -i pc0 -t", "plctool -e -i pc0 -I " + remoteMac }
        << QStringList { "MAC " + remoteMac } << QStringList { "0A:50:4C:0\n", "ERR" };
    QTest::newRow("rates") << "plcrate.exe" << QStringList { "-i", "pc0" }
                           << Answers { { "plcrate", "pc0",
                                  "pc0 " + localMac + " " + remoteMac + " TX 096 mbps Primary\n" } }
                           << QStringList { "plcrate -e -i pc0" }
                           << QStringList { "pc0 " + localMac + " " + remoteMac + " TX 96 mbps Primary\n" }
                           << QStringList { "096" };
    QTest::newRow("rates stopped inside a line: the whole lines")
        << "plcrate.exe" << QStringList { "-i", "pc0" }
        << Answers { { "plcrate", "pc0",
               "pc0 " + localMac + " " + remoteMac + " TX 096 mbps Primary\npc0 " + localMac + " " + remoteMac
                   + " RX 1",
               "timed out" } }
        << QStringList { "plcrate -e -i pc0" }
        << QStringList { "pc0 " + localMac + " " + remoteMac + " TX 96 mbps Primary\n" } << QStringList { "RX" };
    QTest::newRow("device password from the address")
        << "mac2pw.exe" << QStringList { "-q", "0A504C002003" }
        << Answers { { "mac2pw", "-q", "ZWLNWUTBEHGOIPLAEYHOKEHYH\n" } } << QStringList { "mac2pw -m -q 0A504C002003" }
        << QStringList { "ZWLNWUTBEHGOIPLAEYHOKEHYH\n" } << QStringList();
    QTest::newRow("device access key, colon form")
        << "hpavkey.exe" << QStringList { "-D", "ZWLNWUTBEHGOIPLAEYHOKEHYH" }
        << Answers { { "hpavkey", "-D", dakBare + "\n" } } << QStringList { "hpavkey -D -- ZWLNWUTBEHGOIPLAEYHOKEHYH" }
        << QStringList { "F7:78:F8:C0:90:44:1B:BC:92:12:FB:8F:A9:83:78:46\n" } << QStringList();
    QTest::newRow("key not derived: nothing")
        << "hpavkey.exe" << QStringList { "-D", "x" } << Answers { { "hpavkey", "-D", "hpavkey: can't open\n" } }
        << QStringList { "hpavkey -D -- x" } << QStringList() << QStringList { "can't" };
    QTest::newRow("a password that begins with -")
        << "hpavkey.exe" << QStringList { "-D", "-M-not-an-option" } << Answers { { "hpavkey", "-D", dakBare + "\n" } }
        << QStringList { "hpavkey -D -- -M-not-an-option" }
        << QStringList { "F7:78:F8:C0:90:44:1B:BC:92:12:FB:8F:A9:83:78:46\n" } << QStringList();
    QTest::newRow("parameter file") << "modpib.exe" << QStringList { "-N", newNmk, "/tmp/a.pib" } << Answers()
                                    << QStringList { "modpib -N " + newNmk + " /tmp/a.pib" } << QStringList()
                                    << QStringList();
    QTest::newRow("factory reset, confirmed")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-T", remoteMac }
        << Answers { { "plctool", "-T",
               "pc0 " + remoteMac + " Restore Factory Defaults\npc0 " + remoteMac + " Restoring ...\n" } }
        << QStringList { "plctool -e -i pc0 -T " + remoteMac } << QStringList { "Restoring ..." }
        << QStringList { "Error" };
    QTest::newRow("factory reset, no answer")
        << "ampinit.exe" << QStringList { "-e", "-i", "pc0", "-T", remoteMac }
        << Answers { { "amptool", "-T", "pc0 " + remoteMac + " Restore Factory Defaults\n" } }
        << QStringList { "amptool -e -i pc0 -T " + remoteMac } << QStringList { "Error: amptool did not confirm" }
        << QStringList();
    QTest::newRow("factory reset, timeout")
        << "plcinit.exe" << QStringList { "-e", "-i", "pc0", "-T", remoteMac }
        << Answers { { "plctool", "-T", timeout } } << QStringList { "plctool -e -i pc0 -T " + remoteMac }
        << QStringList { "Error: plctool: Read timeout or network error" } << QStringList();
    const QStringList flash = { "-e", "-i", "pc0", "-D", "AA", "-N", "/f/a.nvm", "-P", "/f/a.pib", "-FF", "-R" };
    const QString plcFlash = "plctool -e -i pc0 -N /f/a.nvm -P /f/a.pib -FF " + localMac;
    const QString plcReset = "plctool -e -i pc0 -R " + localMac;
    const QString plcRestarted = "plctool -e -i pc0 -I " + localMac;
    const QString committed = "pc0 " + localMac + " Flash /f/a.nvm\nMOD_OP 0x11\npc0 " + localMac + " Close Session\n";
    const QString reset = "pc0 " + localMac + " Reset Device\npc0 " + localMac + " Resetting ...\n";
    const Answers restarted = { { "plctool", "-I", identity(localMac, oldNmk) } };
    QTest::newRow("flash, written, reset, answers again")
        << "plcinit.exe" << flash + QStringList { localMac }
        << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", reset } } + restarted
        << QStringList { plcFlash, plcReset, plcRestarted }
        << QStringList { "Close Session\npc0 " + localMac + " Reset Device\npc0 " + localMac + " Resetting ...\n" }
        << QStringList { "Error", "MOD_OP", "AA" };
    QTest::newRow("flash, reset, then silent")
        << "plcinit.exe" << flash + QStringList { localMac }
        << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", reset }, { "plctool", "-I", timeout } }
        << QStringList { plcFlash, plcReset, plcRestarted, "amptool -e -i pc0 -I " + localMac }
        << QStringList { "Error: " + localMac + " did not answer after its reset: plctool: Read timeout" }
        << QStringList();
    QTest::newRow("flash, refused: no reset")
        << "plcinit.exe" << flash + QStringList { localMac }
        << Answers { { "plctool", "-FF",
               "pc0 " + localMac + " Close Session\npc0 " + localMac + " Failure (0x01): Device refused request\n" } }
        << QStringList { plcFlash }
        << QStringList { "Close Session", "Error: pc0 " + localMac + " Failure (0x01): Device refused request" }
        << QStringList { "Reset Device" };
    QTest::newRow("flash, no answer: the toolkit's complaint kept")
        << "plcinit.exe" << flash + QStringList { localMac }
        << Answers { { "plctool", "-FF", "pc0 " + localMac + " Start Module Write Session\n" + timeout } }
        << QStringList { plcFlash } << QStringList { timeout + "Error: plctool: Read timeout or network error" }
        << QStringList { "Reset Device" };
    // Its last request printed, the answer not awaited: nothing says the write was committed.
    QTest::newRow("flash, timed out after its last request: no reset")
        << "plcinit.exe" << flash + QStringList { localMac } << Answers { { "plctool", "-FF", committed, "timed out" } }
        << QStringList { plcFlash } << QStringList { "Close Session\nError: plctool did not finish within 30 s." }
        << QStringList { "Reset Device" };
    QTest::newRow("flash, written, reset not confirmed")
        << "plcinit.exe" << flash + QStringList { localMac }
        << Answers { { "plctool", "-FF", committed }, { "plctool", "-R", "pc0 " + localMac + " Reset Device\n" } }
        << QStringList { plcFlash, plcReset } << QStringList { "Error: plctool did not confirm" } << QStringList();
    // The older chips' tool uploads, commits and resets in calls of their own, each after a clean one.
    const QString ampUpload = "amptool -e -i pc0 -N /f/a.nvm -P /f/a.pib " + remoteMac;
    const QString ampCommit = "amptool -e -i pc0 -F " + remoteMac;
    const QString ampReset = "amptool -e -i pc0 -R " + remoteMac;
    const QString uploaded
        = "pc0 " + remoteMac + " Write /f/a.nvm to scratch\npc0 " + remoteMac + " Write /f/a.pib to scratch\n";
    const Answers ampCommitted
        = { { "amptool", "-N", uploaded }, { "amptool", "-F", "pc0 " + remoteMac + " Flash device\n" } };
    QTest::newRow("flash, older chips") << "ampinit.exe" << flash + QStringList { remoteMac }
                                        << ampCommitted
            + Answers { { "amptool", "-R",
                            "pc0 " + remoteMac + " Reset Device\npc0 " + remoteMac + " Resetting ...\n" },
                  { "plctool", "-I", identity(remoteMac, oldNmk) } }
                                        << QStringList { ampUpload, ampCommit, ampReset,
                                               "plctool -e -i pc0 -I " + remoteMac }
                                        << QStringList { "to scratch\npc0 " + remoteMac + " Flash device\npc0 "
                                               + remoteMac + " Reset Device" }
                                        << QStringList { "Error" };
    QTest::newRow("flash, older chips: upload refused, nothing committed")
        << "ampinit.exe" << flash + QStringList { remoteMac }
        << Answers { { "amptool", "-N",
               "pc0 " + remoteMac + " Write /f/a.nvm to scratch\npc0 " + remoteMac
                   + " Failure (0x01): Device refused request\npc0 " + remoteMac + " Write /f/a.pib to scratch\n" } }
        << QStringList { ampUpload } << QStringList { "Error: pc0 " + remoteMac + " Failure (0x01)" }
        << QStringList { "Flash device", "Reset" };
    QTest::newRow("flash, older chips: upload timed out, nothing committed")
        << "ampinit.exe" << flash + QStringList { remoteMac } << Answers { { "amptool", "-N", uploaded, "timed out" } }
        << QStringList { ampUpload } << QStringList { "Error: amptool did not finish" }
        << QStringList { "Flash device", "Reset" };
    QTest::newRow("flash, older chips: commit refused, no reset")
        << "ampinit.exe" << flash + QStringList { remoteMac }
        << Answers { { "amptool", "-N", uploaded },
               { "amptool", "-F",
                   "pc0 " + remoteMac + " Flash device\npc0 " + remoteMac
                       + " Failure (0x01): Device refused request\n" } }
        << QStringList { ampUpload, ampCommit } << QStringList { "Error: pc0 " + remoteMac + " Failure (0x01)" }
        << QStringList { "Reset" };
    QTest::newRow("Broadcom discovery: none")
        << "l2command.exe" << QStringList { "02:00:00:00:00:01", "discover_list", "-t", "1" } << Answers() << noCalls
        << QStringList { "discover_list() Nodes not found." } << QStringList();
    QTest::newRow("Broadcom key: no tool")
        << "l2command.exe" << QStringList { "02:00:00:00:00:01", "set_npw", "pw", "simple", "set_key", "-m", remoteMac }
        << Answers() << noCalls << QStringList { "set_npw() Error" } << QStringList();

    const QStringList authorize = { "02:00:00:00:00:01", "apcm_authorize", "simple", remoteMac, "DPW-1", "2", "NPW-1" };
    const Answers keys = { { "hpavkey", "-D", dakBare }, { "hpavkey", "-M", newNmkBare } };
    const QStringList keyCalls = { "hpavkey -D -- DPW-1", "hpavkey -M -- NPW-1", "plctool -e -i pc0 -I" };
    const QString oldNmkBare = QString(oldNmk).remove(':');
    // The remote adapter before its key, then its key.
    const Answers keyed = keys
        + Answers { { "plctool", "-I", identity(localMac, oldNmk) }, { "plctool", "-I", identity(remoteMac, oldNmk) },
              { "plctool", "-J",
                  "pc0 " + localMac + " Set Remote Network Membership Key\npc0 " + localMac + " Setting ...\n" } };
    const QStringList keyedCalls = keyCalls
        + QStringList { "plctool -e -i pc0 -I " + remoteMac,
              "plctool -e -i pc0 -J " + remoteMac + " -K " + newNmkBare + " -D " + dakBare };
    const Answers gone = { { "plctool", "-I", "" }, { "amptool", "-I", "" } };
    const QStringList readRemote = { "plctool -e -i pc0 -I " + remoteMac, "amptool -e -i pc0 -I " + remoteMac };
    // The local adapter joins the new network for the read-back, and returns to its own key.
    const QStringList visit = { "plctool -e -i pc0 -M -K " + newNmkBare, "plctool -e -i pc0 -I " + remoteMac };
    const QStringList back = { "plctool -e -i pc0 -M -K " + oldNmkBare, "plctool -e -i pc0 -I" };
    const Answers joined = { { "plctool", "-M", "pc0 " + localMac + " Setting ...\n" } };
    const Answers returned = { { "plctool", "-M", "pc0 " + localMac + " Setting ...\n" },
        { "plctool", "-I", identity(localMac, oldNmk) } };
    QTest::newRow("remote key, read back on the new network")
        << "l2command.exe" << authorize
        << keyed + gone + joined + Answers { { "plctool", "-I", identity(remoteMac, newNmk) } } + returned
        << keyedCalls + readRemote + visit + back << QStringList { "apcm_authorize() Done." }
        << QStringList { "Error" };
    QTest::newRow("remote key confirmed, then gone")
        << "l2command.exe" << authorize << keyed + gone + joined + gone + returned
        << keyedCalls + readRemote + visit + QStringList { "amptool -e -i pc0 -I " + remoteMac } + back
        << QStringList { "apcm_authorize() Error: " + remoteMac + " confirmed the key, then did not answer on it" }
        << QStringList { "Done", "did not return" };
    QTest::newRow("remote key read back, local adapter not back: keyed all the same")
        << "l2command.exe" << authorize
        << keyed + gone + joined + Answers { { "plctool", "-I", identity(remoteMac, newNmk) } }
            + Answers { { "plctool", "-M", timeout } }
        << keyedCalls + readRemote + visit + QStringList { "plctool -e -i pc0 -M -K " + oldNmkBare }
        << QStringList { "apcm_authorize() Done.\nThe adapter cabled to pc0 did not return to its own key (plctool: "
                         "Read timeout" }
        << QStringList { "Error" };
    QTest::newRow("remote key confirmed, but not taken")
        << "l2command.exe" << authorize << keyed + Answers { { "plctool", "-I", identity(remoteMac, oldNmk) } }
        << keyedCalls + QStringList { "plctool -e -i pc0 -I " + remoteMac }
        << QStringList { "apcm_authorize() Error: " + remoteMac + " still answers with its old key" }
        << QStringList { "Done" };
    // No answer at all is told apart from a refusal, in the words the key calls' readers know.
    QTest::newRow("remote adapter silent before its key")
        << "l2command.exe" << authorize << keys + Answers { { "plctool", "-I", identity(localMac, oldNmk) } } + gone
        << keyCalls + readRemote
        << QStringList { "apcm_authorize() Error: no response: " + remoteMac
               + " does not answer through the adapter cabled to pc0, so it was not keyed: plctool did not confirm" }
        << QStringList { "Done" };
    QTest::newRow("remote adapter silent before its key: the toolkit's words")
        << "l2command.exe" << authorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) }, { "plctool", "-I", timeout },
                  { "amptool", "-I", "pc0 " + remoteMac + " Device Identity\n" } }
        << keyCalls + readRemote
        << QStringList { "apcm_authorize() Error: no response: " + remoteMac
               + " does not answer through the adapter cabled to pc0, so it was not keyed: plctool: Read timeout or "
                 "network error" }
        << QStringList { "Done" };
    QTest::newRow("remote adapter not read before its key: no silence")
        << "l2command.exe" << authorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", "plctool: pc0: No such device\n" }, { "amptool", "-I", "" } }
        << keyCalls + readRemote
        << QStringList { "apcm_authorize() Error: " + remoteMac
               + " could not be read through the adapter cabled to pc0, so it was not keyed: plctool: pc0: No such "
                 "device" }
        << QStringList { "Done", "no response" };
    QTest::newRow("remote identity stopped after printing: not keyed")
        << "l2command.exe" << authorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", identity(remoteMac, oldNmk), "timed out" }, { "amptool", "-I", "" } }
        << keyCalls + readRemote
        << QStringList { "apcm_authorize() Error: " + remoteMac
               + " could not be read through the adapter cabled to pc0, so it was not keyed: plctool did not finish "
                 "within 30 s." }
        << QStringList { "Done", "no response" };
    QTest::newRow("remote key refused") << "l2command.exe" << authorize
                                        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", identity(remoteMac, oldNmk) },
                  { "plctool", "-J", "pc0 " + localMac + " Failure (0x01): Device refused request\n" } }
                                        << keyedCalls
                                        << QStringList { "apcm_authorize() Error: pc0 " + localMac
                                               + " Failure (0x01): Device refused request" }
                                        << QStringList { "Done" };
    QTest::newRow("remote key refused, in words that quote the key")
        << "l2command.exe" << authorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", identity(remoteMac, oldNmk) },
                  { "plctool", "-J", "pc0 " + localMac + " Failure (0x01): key " + newNmkBare + " refused\n" } }
        << keyedCalls << QStringList { "apcm_authorize() Error: pc0 " + localMac + " Failure (0x01): key *** refused" }
        << QStringList { "Done", newNmkBare };
    QTest::newRow("remote key not confirmed: the toolkit's words")
        << "l2command.exe" << authorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-I", identity(remoteMac, oldNmk) },
                  { "plctool", "-J", "pc0 " + localMac + " Set Remote Network Membership Key\n" } }
        << keyedCalls
        << QStringList { "apcm_authorize() Error: plctool did not confirm the request. (pc0 " + localMac
               + " Set Remote Network Membership Key)" }
        << QStringList { "Done", newNmkBare, dakBare };
    QTest::newRow("keys not derived: the toolkit's words")
        << "l2command.exe" << authorize << Answers { { "hpavkey", "-D", "hpavkey: DPW-1: bad password\n" } }
        << QStringList { "hpavkey -D -- DPW-1", "hpavkey -M -- NPW-1" }
        << QStringList { "apcm_authorize() Error: the keys could not be derived: hpavkey: ***: bad password" }
        << QStringList { "DPW-1" };
    QStringList localAuthorize = authorize;
    localAuthorize[3] = localMac.toLower();
    QTest::newRow("local key, read back")
        << "l2command.exe" << localAuthorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-M", "pc0 " + localMac + " Setting ...\n" },
                  { "plctool", "-I", identity(localMac, newNmk) } }
        << keyCalls + QStringList { "plctool -e -i pc0 -M -K " + newNmkBare, "plctool -e -i pc0 -I" }
        << QStringList { "apcm_authorize() Done." } << QStringList { "Error" };
    QTest::newRow("local key not taken") << "l2command.exe" << localAuthorize
                                         << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-M", "pc0 " + localMac + " Setting ...\n" },
                  { "plctool", "-I", identity(localMac, oldNmk) } }
                                         << keyCalls
            + QStringList { "plctool -e -i pc0 -M -K " + newNmkBare, "plctool -e -i pc0 -I" }
                                         << QStringList { "apcm_authorize() Error: " + localMac
                                                + " did not take the new key." }
                                         << QStringList { "Done" };
    QTest::newRow("local key read back by a read stopped after printing: no confirmation")
        << "l2command.exe" << localAuthorize
        << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) },
                  { "plctool", "-M", "pc0 " + localMac + " Setting ...\n" },
                  { "plctool", "-I", identity(localMac, newNmk), "timed out" } }
        << keyCalls
            + QStringList { "plctool -e -i pc0 -M -K " + newNmkBare, "plctool -e -i pc0 -I", "amptool -e -i pc0 -I" }
        << QStringList { "apcm_authorize() Error: the adapter cabled to pc0 confirmed the key, then did not answer: "
                         "plctool did not finish within 30 s." }
        << QStringList { "Done" };
    QTest::newRow("no local adapter")
        << "l2command.exe" << authorize << keys + Answers { { "plctool", "-I", timeout }, { "amptool", "-I", timeout } }
        << keyCalls + QStringList { "amptool -e -i pc0 -I" }
        << QStringList { "apcm_authorize() Error: no response: the adapter cabled to pc0 does not answer: plctool: "
                         "Read timeout" }
        << QStringList();
    QTest::newRow("unknown interface") << "l2command.exe"
                                       << QStringList { "02:00:00:00:00:09", "apcm_authorize", "simple", remoteMac, "D",
                                              "2", "N" }
                                       << Answers() << noCalls
                                       << QStringList { "apcm_authorize() Error: no network interface" }
                                       << QStringList();
}

void TestToolkitMapping::contractCalls()
{
    checkContractCall({ 0 });
}

// The network forms again a little after a key: a read that fails is made again after a pause.
namespace {

// Every text in capitals: as unlike its source as a translation, its placeholders kept.
class ShoutingTranslator : public QTranslator
{
public:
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
    const Answers keys = { { "hpavkey", "-D", dakBare }, { "hpavkey", "-M", newNmkBare } };
    QTest::newRow("local adapter silent")
        << keys + Answers { { "plctool", "-I", timeout }, { "amptool", "-I", timeout } };
    QTest::newRow("remote adapter silent") << keys
            + Answers { { "plctool", "-I", identity(localMac, oldNmk) }, { "plctool", "-I", "" },
                  { "amptool", "-I", "" } };
}

// The operations tell an adapter that gave no answer by the words the toolkit serves, whatever the
// user's language.
void TestToolkitMapping::noAnswerIsToldInEveryLanguage()
{
    QFETCH(Answers, answers);
    ShoutingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ScriptedToolRunner toolkit;
    for (const QStringList &answer : answers)
        toolkit.answerOnce(answer.at(0), answer.at(1), finishedResult(answer.at(2)));
    const QList<PlatformInterface> interfaces = { { "02:00:00:00:00:01", "pc0" } };
    ToolkitRunner runner(
        &toolkit, [&interfaces] { return interfaces; }, [](const QString &name) { return name; });
    runner.setReadBackPauses({ 0 });
    const QString output
        = runner
              .run(toolCall("l2command.exe",
                  { "02:00:00:00:00:01", "apcm_authorize", "simple", remoteMac, "DPW-1", "2", "NPW-1" }, 30000))
              .output;
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(output.contains("DOES NOT ANSWER"), qPrintable(output));
    QVERIFY2(keyCallUnanswered(output), qPrintable(output));
}

void TestToolkitMapping::keyReadBacksRetry_data()
{
    addContractCallColumns();

    const QStringList authorize = { "02:00:00:00:00:01", "apcm_authorize", "simple", remoteMac, "DPW-1", "2", "NPW-1" };
    const QString oldNmkBare = QString(oldNmk).remove(':');
    const QString setting = "pc0 " + localMac + " Setting ...\n";
    const Answers start = { { "hpavkey", "-D", dakBare }, { "hpavkey", "-M", newNmkBare },
        { "plctool", "-I", identity(localMac, oldNmk) } };
    const QStringList startCalls = { "hpavkey -D -- DPW-1", "hpavkey -M -- NPW-1", "plctool -e -i pc0 -I" };
    const QStringList readRemote = { "plctool -e -i pc0 -I " + remoteMac, "amptool -e -i pc0 -I " + remoteMac };
    const QString keyCall = "plctool -e -i pc0 -J " + remoteMac + " -K " + newNmkBare + " -D " + dakBare;
    const QString join = "plctool -e -i pc0 -M -K " + newNmkBare;
    const QString back = "plctool -e -i pc0 -M -K " + oldNmkBare;
    // Keyed, gone from the old network, there on the new one.
    const Answers keyed = { { "plctool", "-J", setting }, { "plctool", "-I", "" }, { "amptool", "-I", "" },
        { "plctool", "-M", setting }, { "plctool", "-I", identity(remoteMac, newNmk) } };
    const QStringList keyedCalls = QStringList { keyCall } + readRemote + QStringList { join, readRemote.first() };

    QTest::newRow("remote adapter answers on the second read before its key")
        << "l2command.exe" << authorize
        << start + Answers { { "plctool", "-I", timeout }, { "plctool", "-I", identity(remoteMac, oldNmk) } } + keyed
            + Answers { { "plctool", "-M", setting }, { "plctool", "-I", identity(localMac, oldNmk) } }
        << startCalls + readRemote + QStringList { readRemote.first() } + keyedCalls
            + QStringList { back, "plctool -e -i pc0 -I" }
        << QStringList { "apcm_authorize() Done.\n" } << QStringList { "Error", "did not return" };
    QTest::newRow("local adapter back on its own key at the second try")
        << "l2command.exe" << authorize
        << start + Answers { { "plctool", "-I", identity(remoteMac, oldNmk) } } + keyed
            + Answers { { "plctool", "-M", timeout }, { "plctool", "-M", setting },
                  { "plctool", "-I", identity(localMac, oldNmk) } }
        << startCalls + QStringList { readRemote.first() } + keyedCalls
            + QStringList { back, back, "plctool -e -i pc0 -I" }
        << QStringList { "apcm_authorize() Done.\n" } << QStringList { "Error", "did not return" };
    QTest::newRow("local adapter never back: the remote adapter keyed all the same")
        << "l2command.exe" << authorize
        << start + Answers { { "plctool", "-I", identity(remoteMac, oldNmk) } } + keyed
            + Answers { { "plctool", "-M", setting }, { "plctool", "-I", identity(localMac, newNmk) },
                  { "plctool", "-M", timeout } }
        << startCalls + QStringList { readRemote.first() } + keyedCalls
            + QStringList { back, "plctool -e -i pc0 -I", back }
        << QStringList { "apcm_authorize() Done.\nThe adapter cabled to pc0 did not return to its own key (plctool: "
                         "Read "
                         "timeout or network error): it is on the new network now" }
        << QStringList { "Error" };
}

void TestToolkitMapping::keyReadBacksRetry()
{
    checkContractCall({ 0, 0 });
}

// A member of the network whose identity cannot be read is found all the same: by its address, of
// unknown model, and the log says why. One of the older chips, which only their own tool reads, is not
// taken for it.
void TestToolkitMapping::stationWithoutIdentityKeepsItsPlace()
{
    const QString ampMac = QStringLiteral("0A:50:4C:00:30:04");
    ScriptedToolRunner toolkit;
    toolkit.answer("plctool", "-I", identity(localMac, oldNmk));
    toolkit.answer("plctool", remoteMac, timeout);
    toolkit.answer("plctool", ampMac, timeout);
    toolkit.answer("amptool", "-I", "");
    toolkit.answer("amptool", ampMac, identity(ampMac, oldNmk));
    toolkit.answer("amptool", "all", identity(ampMac, oldNmk));
    toolkit.answer("plcstat", "-t",
        " REM STA 002 " + remoteMac + " 00:00:00:00:00:00 299 120\n REM STA 003 " + ampMac
            + " 00:00:00:00:00:00 096 238  AR7400 MAC-AR7400\n");
    ToolkitRunner runner(
        &toolkit,
        [] {
            return QList<PlatformInterface> { { "02:00:00:00:00:01", "pc0" } };
        },
        [](const QString &name) { return name; });
    HostInterfaceList interfaces { HostInterface("02:00:00:00:00:01", "pc0", "pc0", false) };
    DeviceList devices;
    LogCapture log;

    discoverQcaDevices(runner, interfaces, devices);

    QCOMPARE(devices.size(), 3);
    QCOMPARE(devices.at(0).address, localMac.toLower());
    QCOMPARE(devices.at(1), Device(remoteMac, "PLC", QString(), QString(), "qca plc", QString(), QString(), QString()));
    QCOMPARE(devices.at(2).address, ampMac.toLower());
    QCOMPARE(devices.at(2).chipFamily, QStringLiteral("qca amp"));
    const QStringList said = log.lines().filter("is in the station list");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(remoteMac) && said.first().contains("plctool: Read timeout or network error"),
        qPrintable(said.first()));
}

void TestToolkitMapping::checkContractCall(const QList<int> &readBackPauses)
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(Answers, answers);
    QFETCH(QStringList, toolkitCalls);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);

    ScriptedToolRunner toolkit;
    for (const QStringList &answer : answers) {
        // A fourth word: the call printed that and ran out of time.
        toolkit.answerOnce(answer.at(0), answer.at(1),
            answer.size() > 3 ? resultWith(ToolStatus::TimedOut, answer.at(2)) : finishedResult(answer.at(2)));
    }
    const QList<PlatformInterface> interfaces
        = { { "00:00:00:00:00:00", "lo" }, { "02:00:00:00:00:01", "pc0" }, { "", "tun0" } };
    ToolkitRunner runner(
        &toolkit, [&interfaces] { return interfaces; }, [](const QString &name) { return name; });
    runner.setReadBackPauses(readBackPauses);
    QStringList notices;
    runner.setNotice([&notices](const QString &text) { notices << text; });

    const QString output = runner.run(toolCall(program, arguments, 30000)).output;

    QStringList made;
    for (const ToolCall &call : toolkit.calls())
        made << (QStringList { call.program } + call.arguments).join(' ');
    QCOMPARE(made, toolkitCalls);
    for (const QString &text : printed)
        QVERIFY2(output.contains(text), qPrintable(QStringLiteral("\"%1\" missing from:\n%2").arg(text, output)));
    for (const QString &text : notPrinted)
        QVERIFY2(!output.contains(text), qPrintable(QStringLiteral("\"%1\" in:\n%2").arg(text, output)));
    // The window hears of the local adapter left on another network, as the output says it.
    QCOMPARE(notices.size(), output.contains("did not return to its own key") ? 1 : 0);
}

void TestToolkitMapping::privilegeIsReportedOnce()
{
    ScriptedToolRunner toolkit;
    toolkit.answer("plctool", "", "plctool: connect: Operation not permitted\n");
    ToolkitRunner runner(
        &toolkit,
        [] {
            return QList<PlatformInterface> { { "02:00:00:00:00:01", "pc0" } };
        },
        [](const QString &name) { return name; });
    QStringList notices;
    runner.setNotice([&notices](const QString &text) { notices << text; });

    const QString reset = runner.run(toolCall("plcinit.exe", { "-e", "-i", "pc0", "-T", remoteMac }, 30000)).output;
    runner.run(toolCall("plcinit.exe", { "-e", "-i", "pc0", "-I", "local" }, 30000));

    QVERIFY(reset.contains("Error: plctool: connect: Operation not permitted"));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().contains("cap_net_raw"));
    QVERIFY(runner.lacksPrivilege());
}

void TestToolkitMapping::secretFailuresAreTold_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<ToolResult>("answer");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("neverTold");

    QTest::newRow("device password: complaint")
        << "mac2pw.exe" << finishedResult("mac2pw: 0A504C00200: bad address\n", 1)
        << "mac2pw.exe failed: mac2pw: 0A504C00200: bad address" << QString();
    QTest::newRow("key: not a key") << "hpavkey.exe" << finishedResult("F778F8C090441BBC9212\n")
                                    << "hpavkey gave no usable answer."
                                    << "F778F8C090441BBC9212";
    QTest::newRow("key: complaint without the password")
        << "hpavkey.exe" << finishedResult("hpavkey: Secret-Pw: too long\n", 1) << "hpavkey: ***: too long"
        << "Secret-Pw";
    QTest::newRow("key: crashed") << "hpavkey.exe" << resultWith(ToolStatus::Crashed, "F778F8") << "hpavkey crashed."
                                  << "F778F8";
}

void TestToolkitMapping::secretFailuresAreTold()
{
    QFETCH(QString, program);
    QFETCH(ToolResult, answer);
    QFETCH(QString, told);
    QFETCH(QString, neverTold);

    ScriptedToolRunner toolkit;
    toolkit.answer(QFileInfo(program).baseName(), "", answer);
    ToolkitRunner runner(
        &toolkit, [] { return QList<PlatformInterface>(); }, [](const QString &name) { return name; });
    const ToolCall call = program == "mac2pw.exe" ? devicePasswordCall("0A:50:4C:00:20:0")
                                                  : toolCall(program, { "-D", "Secret-Pw" }, 3000, { 1 });

    const DerivedSecret secret
        = deriveSecret(runner, call, program == "mac2pw.exe" ? SecretShape::DevicePassword : SecretShape::Key);

    QVERIFY(secret.value.isEmpty());
    QVERIFY2(secret.failure.contains(told), qPrintable(secret.failure));
    if (!neverTold.isEmpty())
        QVERIFY2(!secret.failure.contains(neverTold), qPrintable(secret.failure));
}

void TestToolkitMapping::failures_data()
{
    QTest::addColumn<ToolResult>("result");
    QTest::addColumn<QString>("failure");

    QTest::newRow("confirmed") << finishedResult("pc0 A Restore Factory Defaults\npc0 A Restoring ...\n") << QString();
    QTest::newRow("request only") << finishedResult("pc0 A Restore Factory Defaults\n")
                                  << "plctool did not confirm the request.";
    QTest::newRow("refused") << finishedResult("pc0 A Failure (0x01): Device refused request\npc0 A Restoring ...\n")
                             << "pc0 A Failure (0x01): Device refused request";
    QTest::newRow("no answer") << finishedResult(timeout) << "plctool: Read timeout or network error";
    QTest::newRow("no privilege") << finishedResult("plctool: pc0: Operation not permitted\n")
                                  << "plctool: pc0: Operation not permitted";
    QTest::newRow("never started") << ToolResult() << "plctool could not be started.";
}

void TestToolkitMapping::failures()
{
    QFETCH(ToolResult, result);
    QFETCH(QString, failure);
    QCOMPARE(toolkitFailure(toolCall("plctool", {}, 1000), result, factoryResetConfirmation), failure);
}

void TestToolkitMapping::rates_data()
{
    QTest::addColumn<QString>("toolkit");
    QTest::addColumn<QString>("contract");

    QTest::newRow("padded") << "eth0 A B TX 096 mbps Primary\n"
                            << "eth0 A B TX 96 mbps Primary\n";
    QTest::newRow("three digits") << "eth0 A B RX 187 mbps Primary\n"
                                  << "eth0 A B RX 187 mbps Primary\n";
    QTest::newRow("zero") << "eth0 A B TX 000 mbps Primary\n"
                          << "eth0 A B TX 0 mbps Primary\n";
    QTest::newRow("complaint kept") << "plcrate: Read timeout or network error\n"
                                    << "plcrate: Read timeout or network error\n";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestToolkitMapping::rates()
{
    QFETCH(QString, toolkit);
    QFETCH(QString, contract);
    QCOMPARE(unpaddedRateLines(toolkit), contract);
}

void TestToolkitMapping::readings()
{
    QCOMPARE(colonKey(newNmkBare + "\n"), newNmk);
    QCOMPARE(colonKey("hpavkey: bad"), QString());
    QCOMPARE(remoteStations(" P/L NET TEI ------ MAC\n LOC CCO 001 A B\n REM STA 002 0A:50:4C:00:20:03 C 187\n"),
        QStringList { remoteMac });
    // The secrets of the key calls stay out of the log.
    QCOMPARE(toolkitRemoteKeyCall("plctool", "pc0", remoteMac, "NMK", "DAK").hiddenArguments, (QList<int> { 6, 8 }));
    QCOMPARE(toolkitLocalKeyCall("plctool", "pc0", "NMK").hiddenArguments, QList<int> { 5 });
    QCOMPARE(toolkitModpibCall({ "-D", "DAK", "f.pib" }, 3000).hiddenArguments, QList<int> { 1 });
    QVERIFY(printsSecret(toolkitKeyDerivationCall("-M", "pw", 3000)));
    QVERIFY(printsSecret(toolkitDevicePasswordCall("0A504C002003")));
}

void TestToolkitMapping::choice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<ToolSource>("source");
    QTest::addColumn<bool>("problem");

    QTest::newRow("default") << QStringList { "prog" } << "" << ToolSource::Bundled << false;
    QTest::newRow("setting") << QStringList { "prog" } << "toolkit" << ToolSource::Toolkit << false;
    QTest::newRow("option wins") << QStringList { "prog", "--tools=bundled" } << "toolkit" << ToolSource::Bundled
                                 << false;
    QTest::newRow("option") << QStringList { "prog", "--tools=toolkit" } << "" << ToolSource::Toolkit << false;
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
    QVERIFY(!diagnosticReport(diagnosticFacts({}, {}, Device())).contains("Tools:"));
    setToolSourceInUse(ToolSource::Toolkit);
    const QString report = diagnosticReport(diagnosticFacts({}, {}, Device()));
    setToolSourceInUse(ToolSource::Bundled);
    QVERIFY2(report.endsWith("Tools: Debian toolkit (plc-utils)\n"), qPrintable(report));
}

QTEST_GUILESS_MAIN(TestToolkitMapping)

#include "TestToolkitMapping.moc"
