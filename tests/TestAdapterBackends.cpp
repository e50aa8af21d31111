// One contract, two ways of reaching adapters: each row is a verb and an outcome, told once in the
// chip makers' programs' words and once in Debian's toolkit's, and the one verdict both backends must
// give. The backends' own tests go into the detail of each; here they are held to the same meaning.
#include "helpers/LogCapture.h"
#include "helpers/ScriptedToolRunner.h"

#include "chipmakers/ChipMakerBackend.h"
#include "toolkit/ToolkitBackend.h"
#include "tools/ToolCall.h"
#include "tools/ToolWait.h"

#include <QtTest>

#include <memory>

namespace {

// Addresses are upper case in plcinit's and plctool's lines, but lower case in the Device rows and
// in l2command's authorize output, so the backends must match them regardless of case.
const QString localMac = QStringLiteral("0A:50:4C:00:20:01");
const QString remoteMac = QStringLiteral("0A:50:4C:00:20:03");
const QString brcmMac = QStringLiteral("0a:50:4c:00:a0:02");
// Each key appears both bare and colon-separated, because tools print both forms; the secrets list
// below lets contract check that neither form leaks.
const QString networkPassword = QStringLiteral("NPW-Secret-1");
const QString devicePassword = QStringLiteral("ZWLNWUTBEHGOIPLAEYHOKEHYH");
const QString dakBare = QStringLiteral("F778F8C090441BBC9212FB8FA9837846");
const QString dak = QStringLiteral("F7:78:F8:C0:90:44:1B:BC:92:12:FB:8F:A9:83:78:46");
const QString oldNmkBare = QStringLiteral("50D3E4933F855B7040784DF815AA8DB7");
const QString oldNmk = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7");
const QString newNmkBare = QStringLiteral("14287289621F277F9FD8473C1BC8FA19");
const QString newNmk = QStringLiteral("14:28:72:89:62:1F:27:7F:9F:D8:47:3C:1B:C8:FA:19");
// Every secret a row hands a backend or has its tools print.
const QStringList secrets = { networkPassword, devicePassword, dakBare, dak, oldNmkBare, oldNmk, newNmkBare, newNmk };

// The one PC interface through which every verb reaches an adapter.
const HostInterface linked(QStringLiteral("02:00:00:00:00:01"), QStringLiteral("pc0"), QStringLiteral("1"), true);
// The remote carries oldNmk, the same key the toolkit rows' dumps show before a key change;
// broadcom is the target of every Broadcom-only verb.
const Device remote(remoteMac.toLower(), "PLC", "Home", QString(), chipFamilyQcaPlc, QString(), oldNmk, QString());
const Device broadcom(brcmMac, "PLC", "Home", QString(), chipFamilyBroadcom, QString(), QString(), QString());

// One scripted answer to the next call of `program` whose arguments hold `word` (any call of it when
// empty); a row's answers are used once each, in order. Calls nobody scripted print nothing.
struct Answer
{
    QString program;
    QString word;
    ToolResult result;
};
using Answers = QList<Answer>;

// A finished call with this output; exit code 0 unless a row says otherwise, and the refusing rows
// pass 1.
Answer said(const QString &program, const QString &word, const QString &output, int exitCode = 0)
{
    return { program, word, finishedResult(output, exitCode) };
}

// Printed more than a call keeps: what was kept may end in a confirmation, which then confirms nothing.
Answer cut(const QString &program, const QString &word, const QString &output)
{
    // Rows built from this expect Faulted for a reply and NotFound for a value, even when the kept
    // text ends in success.
    return { program, word, cutResult(output) };
}

// The call never finishes; a row using it expects Faulted, not Unanswered.
Answer silentUntilTimeout(const QString &program, const QString &word)
{
    return { program, word, resultWith(ToolStatus::TimedOut) };
}

// An adapter's parameters as the chip makers' init programs dump them, and as the toolkit's managers do.
QString chipMakerDump(const QString &mac, const QString &nmk)
{
    // Only the address and the NMK vary; the networkKey rows give the local adapter's dump first,
    // so a backend must pick the remote's by address.
    return QStringLiteral("PIB 0-0 16352 bytes\nMAC %1\nDAK %2\nNMK %3\nNET Home_PX-P500_FW1.04\nUSR PX-P500_AV\n")
        .arg(mac, dak, nmk);
}

QString toolkitDump(const QString &mac, const QString &nmk)
{
    // The same fields as the chip makers' dump, each line tab-indented.
    return QStringLiteral("\tPIB 0-0 16352 bytes\n\tMAC %1\n\tDAK %2\n\tNMK %3\n\tNET Home_PX-P500_FW1.04\n"
                          "\tUSR PX-P500_AV\n")
        .arg(mac, dak, nmk);
}

// The toolkit's own line about an adapter: "pc0 0A:50:4C:00:20:03 Restoring ...".
QString toolkitLine(const QString &mac, const QString &text)
{
    return QStringLiteral("pc0 %1 %2\n").arg(mac, text);
}

// Appended to a toolkit line in the "no answer" rows: the adapter saw the request start, then
// nothing came back.
const QString readTimeout = QStringLiteral("plctool: Read timeout or network error\n");

enum class Verb {
    StartNetworkKey,
    FactoryReset,
    Flash,
    WriteParameter,
    DevicePassword,
    AccessKey,
    NetworkKey,
    NetworkIdentification,
    WriteImage,
    DeviceIdentification,
    SetUserIdentification,
    PriorityParameter,
    WritePriorityParameter,
    NewPairingKey,
    StartPairing,
};

// Verbs answered with a value (Found or NotFound) rather than a reply status; contract uses this
// to turn a BroadcomOnly verdict into one of those two or into Confirmed or NotAsked.
bool givesValue(Verb verb)
{
    switch (verb) {
    case Verb::DevicePassword:
    case Verb::AccessKey:
    case Verb::NetworkKey:
    case Verb::NetworkIdentification:
    case Verb::DeviceIdentification:
    case Verb::PriorityParameter:
        return true;
    default:
        return false;
    }
}

// What a backend made of a request: a reply's status, or whether a value was found.
enum class Verdict {
    Confirmed,
    Refused,
    Unanswered,
    Faulted,
    NotAsked,
    Found,
    NotFound,
    // A Broadcom verb: the chip makers' backend confirms it (or finds the value); the toolkit, which
    // has no tool for it, asks nothing.
    BroadcomOnly,
};

// Indexed by the enum's value, so the names must stay in the Verdict order: Verdict::NotAsked is 4
// and gives names[4], "NotAsked".
const char *nameOf(Verdict verdict)
{
    static const char *const names[]
        = { "Confirmed", "Refused", "Unanswered", "Faulted", "NotAsked", "Found", "NotFound", "BroadcomOnly" };
    return names[int(verdict)];
}

enum class Backend {
    ChipMakers,
    Toolkit,
};

// What a verb gave: its verdict and every text it carries.
struct Outcome
{
    Verdict verdict;
    QStringList texts; // words, line and report; or the value's failure
};

// Starts at Faulted, so a status not handled by the switch counts as a fault; the texts are kept
// so that contract can search them for secrets.
Outcome outcomeOf(const AdapterReply &reply)
{
    Verdict verdict = Verdict::Faulted;
    switch (reply.status) {
    case AdapterReply::Status::Confirmed:
        verdict = Verdict::Confirmed;
        break;
    case AdapterReply::Status::Refused:
        verdict = Verdict::Refused;
        break;
    case AdapterReply::Status::Unanswered:
        verdict = Verdict::Unanswered;
        break;
    case AdapterReply::Status::Faulted:
        verdict = Verdict::Faulted;
        break;
    case AdapterReply::Status::NotAsked:
        verdict = Verdict::NotAsked;
        break;
    }
    return { verdict, { reply.words, reply.line, reply.report } };
}

// A value has no refusal or silence of its own: any miss is NotFound, and only the failure text is
// kept.
Outcome outcomeOf(const AdapterValue &value)
{
    return { value.found() ? Verdict::Found : Verdict::NotFound, { value.failure } };
}

// Each verb gets fixed arguments: the QCA verbs go to remote, the Broadcom verbs to broadcom, and
// WriteParameter and AccessKey touch no adapter; startNetworkKey's result is finished at once.
Outcome perform(AdapterBackend &backend, Verb verb)
{
    switch (verb) {
    case Verb::StartNetworkKey:
        return outcomeOf(backend.startNetworkKey(linked, remote, networkPassword)->finish());
    case Verb::FactoryReset:
        return outcomeOf(backend.factoryReset(linked, remote));
    case Verb::Flash:
        return outcomeOf(
            backend.flash(linked, remote, FlashImages { "/f/a.nvm", "/f/a.pib", dak, { devicePassword, newNmk } }));
    case Verb::WriteParameter:
        return outcomeOf(backend.writeParameter(ParameterField::AccessKey, dak, "/f/a.pib"));
    case Verb::DevicePassword:
        return outcomeOf(backend.devicePassword(remote));
    case Verb::AccessKey:
        return outcomeOf(backend.accessKey(devicePassword));
    case Verb::NetworkKey:
        return outcomeOf(backend.networkKey(linked, remote));
    case Verb::NetworkIdentification:
        return outcomeOf(backend.networkIdentification(linked));
    case Verb::WriteImage:
        return outcomeOf(backend.writeImage(linked, broadcom, "/f/b.ggl", {}));
    case Verb::DeviceIdentification:
        return outcomeOf(backend.deviceIdentification(linked, broadcom));
    case Verb::SetUserIdentification:
        return outcomeOf(backend.setUserIdentification(linked, broadcom, "Kitchen"));
    case Verb::PriorityParameter:
        return outcomeOf(backend.priorityParameter(linked, broadcom));
    case Verb::WritePriorityParameter:
        return outcomeOf(backend.writePriorityParameter(linked, broadcom, "0102"));
    case Verb::NewPairingKey:
        return outcomeOf(backend.newPairingKey(linked, broadcom));
    case Verb::StartPairing:
        return outcomeOf(backend.startPairing(linked, broadcom));
    }
    return {};
}

} // namespace

// Lets QTest columns and QFETCH carry these types.
Q_DECLARE_METATYPE(Verb)
Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(Verdict)

class TestAdapterBackends : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void contract_data();
    void contract();
};

void TestAdapterBackends::init()
{
    // The toolkit's read-backs wait between reads; here the adapters' answers are scripted.
    setPauseLimitForTests(0);
}

// Runs after every row, whether it passed or failed, undoing init's setting.
void TestAdapterBackends::cleanup()
{
    setPauseLimitForTests(-1);
}

// Each row holds a verb, the scripted calls for the chip makers' backend, those for the toolkit's
// backend, and the verdict both must reach; answers are consumed in the order listed.
void TestAdapterBackends::contract_data()
{
    QTest::addColumn<Verb>("verb");
    QTest::addColumn<Answers>("chipMakerTools");
    QTest::addColumn<Answers>("toolkitTools");
    QTest::addColumn<Verdict>("verdict");

    // A remote adapter's key. The chip makers' tool authorizes it with its device password; the
    // toolkit derives the keys, reads the local and the remote adapter, keys the remote one through
    // the local one, and reads it back on the new network (the local adapter visits it and returns).
    const Answer devicePasswordDerived = said("mac2pw.exe", "-q", devicePassword + "\n");
    const QString authorized = "apcm_authorize() NMK: " + newNmk + "\napcm_authorize() " + remoteMac.toLower()
        + " authorized\napcm_authorize() Done.\n";
    // The toolkit's derivations in order: the NMK from the network password (-M), the device
    // password, then the DAK.
    const Answers derived = { said("hpavkey", "-M", newNmkBare + "\n"), said("mac2pw", "-q", devicePassword + "\n"),
        said("hpavkey", "-D", dakBare + "\n") };
    // Both adapters are read with the old key before anything is sent.
    const Answers bothRead = derived
        + Answers { said("plctool", "-I", toolkitDump(localMac, oldNmk)),
              said("plctool", "-I", toolkitDump(remoteMac, oldNmk)) };
    const QString keySet
        = toolkitLine(localMac, "Set Remote Network Membership Key") + toolkitLine(localMac, "Setting ...");
    const QString localSet = toolkitLine(localMac, "Setting ...");
    // An empty first read stands for the remote not yet answering; then the local adapter joins
    // the new network (-M), reads the remote with newNmk, and rejoins and reads itself back on
    // oldNmk.
    const Answers readBack = { said("plctool", "-I", ""), said("plctool", "-M", localSet),
        said("plctool", "-I", toolkitDump(remoteMac, newNmk)), said("plctool", "-M", localSet),
        said("plctool", "-I", toolkitDump(localMac, oldNmk)) };
    QTest::newRow("startNetworkKey: confirmed")
        << Verb::StartNetworkKey
        << Answers { devicePasswordDerived, said("l2command.exe", "apcm_authorize", authorized) }
        << bothRead + Answers { said("plctool", "-J", keySet) } + readBack << Verdict::Confirmed;
    // The refusal quotes a secret; contract's secret checks require that the backend keep it out
    // of the outcome's texts and the log.
    QTest::newRow("startNetworkKey: refused, in words that quote a secret")
        << Verb::StartNetworkKey
        << Answers { devicePasswordDerived,
               said("l2command.exe", "apcm_authorize",
                   "apcm_authorize() Error: authorization refused by " + remoteMac.toLower()
                       + ": wrong device password " + devicePassword + ".\n",
                   1) }
        << bothRead
            + Answers { said("plctool", "-J", toolkitLine(localMac, "Failure (0x01): key " + newNmkBare + " refused")) }
        << Verdict::Refused;
    // The toolkit reads the remote adapter before its key, and keys none that does not answer.
    QTest::newRow("startNetworkKey: no answer")
        << Verb::StartNetworkKey
        << Answers { devicePasswordDerived,
               said("l2command.exe", "apcm_authorize",
                   "apcm_authorize() Error: no response from " + remoteMac.toLower() + ".\n", 1) }
        << derived + Answers { said("plctool", "-I", toolkitDump(localMac, oldNmk)) } << Verdict::Unanswered;
    // Both tools' output ends in success but was cut, so the verdict is Faulted, not Confirmed.
    QTest::newRow("startNetworkKey: cut after its confirmation")
        << Verb::StartNetworkKey
        << Answers { devicePasswordDerived, cut("l2command.exe", "apcm_authorize", authorized) }
        << bothRead + Answers { cut("plctool", "-J", keySet) } + readBack << Verdict::Faulted;
    // The device password cannot be had, so nothing may reach an adapter: the toolkit ran only
    // hpavkey -M and mac2pw, both of which print secrets, and contract checks exactly that.
    QTest::newRow("startNetworkKey: no device password, nothing sent")
        << Verb::StartNetworkKey << Answers { said("mac2pw.exe", "-q", "mac2pw: bad address\n", 1) }
        << Answers { said("hpavkey", "-M", newNmkBare + "\n"), said("mac2pw", "-q", "mac2pw: bad address\n", 1) }
        << Verdict::NotAsked;

    const QString chipMakerReset
        = "pc0 " + remoteMac + " Restore Factory Defaults\npc0 " + remoteMac + " Reset Device\n";
    const QString toolkitReset
        = toolkitLine(remoteMac, "Restore Factory Defaults") + toolkitLine(remoteMac, "Restoring ...");
    // The toolkit's confirmation is its "Restoring ..." line, where the chip makers' is the reset
    // line.
    QTest::newRow("factoryReset: confirmed")
        << Verb::FactoryReset << Answers { said("plcinit.exe", "-T", chipMakerReset) }
        << Answers { said("plctool", "-T", toolkitReset) } << Verdict::Confirmed;
    QTest::newRow("factoryReset: refused")
        << Verb::FactoryReset
        << Answers { said("plcinit.exe", "-T", "pc0 " + remoteMac + " Error: not a qca plc device\n", 1) }
        << Answers { said("plctool", "-T", toolkitLine(remoteMac, "Failure (0x01): Device refused request")) }
        << Verdict::Refused;
    // The toolkit printed the request line, then the read time-out, which must count as Unanswered
    // rather than Faulted.
    QTest::newRow("factoryReset: no answer")
        << Verb::FactoryReset << Answers { said("plcinit.exe", "-T", "pc0 " + remoteMac + " Error: no response\n", 1) }
        << Answers { said("plctool", "-T", toolkitLine(remoteMac, "Restore Factory Defaults") + readTimeout) }
        << Verdict::Unanswered;
    QTest::newRow("factoryReset: cut after its confirmation")
        << Verb::FactoryReset << Answers { cut("plcinit.exe", "-T", chipMakerReset) }
        << Answers { cut("plctool", "-T", toolkitReset) } << Verdict::Faulted;

    // The chip makers' init program writes, commits and resets in one call; the toolkit writes and
    // commits, resets, and reads the adapter once it answers again.
    const QString chipMakerFlash = "pc0 " + remoteMac + " Write firmware PX-P500 1.05\npc0 " + remoteMac
        + " Start firmware\npc0 " + remoteMac + " Reset Device\n";
    // The toolkit's write ends when the session closes; restarted follows it with a reset and a
    // read once the adapter answers again.
    const QString committed = toolkitLine(remoteMac, "Flash /f/a.nvm") + toolkitLine(remoteMac, "Close Session");
    const Answers restarted
        = { said("plctool", "-R", toolkitLine(remoteMac, "Reset Device") + toolkitLine(remoteMac, "Resetting ...")),
              said("plctool", "-I", toolkitDump(remoteMac, oldNmk)) };
    QTest::newRow("flash: confirmed") << Verb::Flash << Answers { said("plcinit.exe", "-FF", chipMakerFlash) }
                                      << Answers { said("plctool", "-FF", committed) } + restarted
                                      << Verdict::Confirmed;
    QTest::newRow("flash: refused, in words that quote a secret")
        << Verb::Flash
        << Answers { said("plcinit.exe", "-FF", "pc0 " + remoteMac + " Device refused request (DAK " + dak + ")\n", 1) }
        << Answers { said("plctool", "-FF", toolkitLine(remoteMac, "Failure (0x01): DAK " + dakBare + " refused")) }
        << Verdict::Refused;
    // The time-out comes right after the write session starts.
    QTest::newRow("flash: no answer")
        << Verb::Flash << Answers { said("plcinit.exe", "-FF", "pc0 " + remoteMac + " Error: no response\n", 1) }
        << Answers { said("plctool", "-FF", toolkitLine(remoteMac, "Start Module Write Session") + readTimeout) }
        << Verdict::Unanswered;
    // The toolkit row still scripts the restart, in case the backend goes on after the cut output.
    QTest::newRow("flash: cut after its confirmation")
        << Verb::Flash << Answers { cut("plcinit.exe", "-FF", chipMakerFlash) }
        << Answers { cut("plctool", "-FF", committed) } + restarted << Verdict::Faulted;

    // A parameter file lies on the PC: no adapter is asked, so none can be silent. A modpib silent
    // until its time-out is the nearest: nothing is known of the file.
    QTest::newRow("writeParameter: confirmed") << Verb::WriteParameter << Answers { said("modpib.exe", "-D", "") }
                                               << Answers { said("modpib", "-D", "") } << Verdict::Confirmed;
    // Both tools' errors quote the DAK, which must not reach the outcome.
    QTest::newRow("writeParameter: refused, in words that quote the key")
        << Verb::WriteParameter << Answers { said("modpib.exe", "-D", "Error: bad key " + dak + "\n", 1) }
        << Answers { said("modpib", "-D", "modpib: can't use key " + dak + " in /f/a.pib\n", 1) } << Verdict::Refused;
    // No adapter is involved, so a time-out is a fault, not an unanswered request.
    QTest::newRow("writeParameter: silent until its time-out")
        << Verb::WriteParameter << Answers { silentUntilTimeout("modpib.exe", "-D") }
        << Answers { silentUntilTimeout("modpib", "-D") } << Verdict::Faulted;
    QTest::newRow("writeParameter: cut") << Verb::WriteParameter << Answers { cut("modpib.exe", "-D", "") }
                                         << Answers { cut("modpib", "-D", "") } << Verdict::Faulted;

    // The secrets are derived on the PC: a tool that printed nothing is the nearest to no answer.
    QTest::newRow("devicePassword: found")
        << Verb::DevicePassword << Answers { said("mac2pw.exe", "-q", devicePassword + "\n") }
        << Answers { said("mac2pw", "-q", devicePassword + "\n") } << Verdict::Found;
    // A password printed before a non-zero exit does not count: the value is NotFound.
    QTest::newRow("devicePassword: refused after printing the password")
        << Verb::DevicePassword
        << Answers { said("mac2pw.exe", "-q", devicePassword + "\nmac2pw: too many addresses\n", 1) }
        << Answers { said("mac2pw", "-q", devicePassword + "\nmac2pw: too many addresses\n", 1) } << Verdict::NotFound;
    QTest::newRow("devicePassword: printed nothing") << Verb::DevicePassword << Answers { said("mac2pw.exe", "-q", "") }
                                                     << Answers { said("mac2pw", "-q", "") } << Verdict::NotFound;
    // Output from a cut call is not trusted, even if it is complete.
    QTest::newRow("devicePassword: cut") << Verb::DevicePassword
                                         << Answers { cut("mac2pw.exe", "-q", devicePassword + "\n") }
                                         << Answers { cut("mac2pw", "-q", devicePassword + "\n") } << Verdict::NotFound;

    QTest::newRow("accessKey: found") << Verb::AccessKey << Answers { said("hpavkey.exe", "-D", dakBare + "\n") }
                                      << Answers { said("hpavkey", "-D", dakBare + "\n") } << Verdict::Found;
    // A value's failure text must not quote the password that the tool printed.
    QTest::newRow("accessKey: refused, in words that quote the password")
        << Verb::AccessKey << Answers { said("hpavkey.exe", "-D", "hpavkey: " + devicePassword + ": bad phrase\n", 1) }
        << Answers { said("hpavkey", "-D", "hpavkey: " + devicePassword + ": bad phrase\n", 1) } << Verdict::NotFound;
    QTest::newRow("accessKey: printed nothing") << Verb::AccessKey << Answers { said("hpavkey.exe", "-D", "") }
                                                << Answers { said("hpavkey", "-D", "") } << Verdict::NotFound;
    QTest::newRow("accessKey: cut") << Verb::AccessKey << Answers { cut("hpavkey.exe", "-D", dakBare + "\n") }
                                    << Answers { cut("hpavkey", "-D", dakBare + "\n") } << Verdict::NotFound;

    const QString chipMakerDumps = chipMakerDump(localMac, newNmk) + chipMakerDump(remoteMac, oldNmk);
    QTest::newRow("networkKey: found") << Verb::NetworkKey << Answers { said("plcinit.exe", "-I", chipMakerDumps) }
                                       << Answers { said("plctool", "-I", toolkitDump(remoteMac, oldNmk)) }
                                       << Verdict::Found;
    // Values have no Refused verdict: any answer other than a readable dump is NotFound.
    QTest::newRow("networkKey: refused")
        << Verb::NetworkKey << Answers { said("plcinit.exe", "-I", "plcinit: Error: device refused request\n", 1) }
        << Answers { said("plctool", "-I", toolkitLine(remoteMac, "Failure (0x01): Device refused request")) }
        << Verdict::NotFound;
    QTest::newRow("networkKey: no answer")
        << Verb::NetworkKey
        << Answers { said("plcinit.exe", "-I", "plcinit: no qca plc device answered on interface 1\n", 1) }
        << Answers { said("plctool", "-I", readTimeout) } << Verdict::NotFound;
    // A cut dump yields no key, even though the remote's NMK line is in it.
    QTest::newRow("networkKey: cut") << Verb::NetworkKey << Answers { cut("plcinit.exe", "-I", chipMakerDumps) }
                                     << Answers { cut("plctool", "-I", toolkitDump(remoteMac, oldNmk)) }
                                     << Verdict::NotFound;

    // Broadcom adapters answer the chip maker's l2command only.
    QTest::newRow("networkIdentification: Broadcom only")
        << Verb::NetworkIdentification
        << Answers { said("l2command.exe", "get_hfid", "hfid: Home_PX-B600_FW1.10EU_FWDate:Dec 24 2016\n") }
        << Answers() << Verdict::BroadcomOnly;
    // The upgrade output names the Broadcom adapter's address; the toolkit's script is empty
    // because it must run no tool.
    QTest::newRow("writeImage: Broadcom only")
        << Verb::WriteImage
        << Answers { said("l2command.exe", "upgrade_ggl",
               "upgrade_ggl() writing PX-B600 firmware 1.11 to " + brcmMac + "\nupgrade_ggl() Done.\n") }
        << Answers() << Verdict::BroadcomOnly;
    QTest::newRow("deviceIdentification: Broadcom only")
        << Verb::DeviceIdentification << Answers { said("l2command.exe", "get_hfid", "hfid: Home_PX-B600_FW1.10\n") }
        << Answers() << Verdict::BroadcomOnly;
    QTest::newRow("setUserIdentification: Broadcom only")
        << Verb::SetUserIdentification << Answers { said("l2command.exe", "set_hfid", "set_hfid() Done.\n") }
        << Answers() << Verdict::BroadcomOnly;
    // The parameter's value appears only as a hex line inside l2command's output.
    QTest::newRow("priorityParameter: Broadcom only")
        << Verb::PriorityParameter
        << Answers { said("l2command.exe", "apfw_get_param",
               "apfw_get_param() connectionmgr_connection_data of " + brcmMac
                   + ", 2 bytes\nValues (hex): 0x0102\napfw_get_param() Done.\n") }
        << Answers() << Verdict::BroadcomOnly;
    QTest::newRow("writePriorityParameter: Broadcom only")
        << Verb::WritePriorityParameter
        << Answers { said("l2command.exe", "set_param_array",
               "[set_param_array_common] connectionmgr_connection_data written to " + brcmMac
                   + "\n[set_param_array_common] Done.\n") }
        << Answers() << Verdict::BroadcomOnly;
    QTest::newRow("newPairingKey: Broadcom only")
        << Verb::NewPairingKey
        << Answers { said("l2command.exe", "randomize",
               "[apcm_uke_cmd] randomize on " + brcmMac + "\n[apcm_uke_cmd] action SUCCESS.\n") }
        << Answers() << Verdict::BroadcomOnly;
    // In this row and the one before, success is the "action SUCCESS" line that follows the echoed
    // command.
    QTest::newRow("startPairing: Broadcom only")
        << Verb::StartPairing
        << Answers { said(
               "l2command.exe", "start", "[apcm_uke_cmd] start on " + brcmMac + "\n[apcm_uke_cmd] action SUCCESS.\n") }
        << Answers() << Verdict::BroadcomOnly;
}

// Each row runs against both backends, each with a fresh scripted runner and log capture, so no
// call or log line carries over from one backend to the other.
void TestAdapterBackends::contract()
{
    QFETCH(Verb, verb);
    QFETCH(Answers, chipMakerTools);
    QFETCH(Answers, toolkitTools);
    QFETCH(Verdict, verdict);

    for (const Backend kind : { Backend::ChipMakers, Backend::Toolkit }) {
        const bool toolkit = kind == Backend::Toolkit;
        const char *name = toolkit ? "toolkit" : "chip makers";
        LogCapture log;
        ScriptedToolRunner tools;
        for (const Answer &answer : toolkit ? toolkitTools : chipMakerTools)
            tools.answerOnce(answer.program, answer.word, answer.result);
        std::unique_ptr<AdapterBackend> backend;
        // Program names are passed through unchanged, so the runner sees the bare names the rows
        // script ("plctool").
        if (toolkit)
            backend = std::make_unique<ToolkitBackend>(&tools, [](const QString &program) { return program; });
        else
            backend = std::make_unique<ChipMakerBackend>(&tools);

        const Outcome outcome = perform(*backend, verb);

        // For WriteImage, BroadcomOnly becomes Confirmed for the chip makers and NotAsked for the
        // toolkit; for PriorityParameter it becomes Found and NotFound.
        Verdict expected = verdict;
        if (verdict == Verdict::BroadcomOnly) {
            if (givesValue(verb))
                expected = toolkit ? Verdict::NotFound : Verdict::Found;
            else
                expected = toolkit ? Verdict::NotAsked : Verdict::Confirmed;
        }
        // Joined with a visible separator, used both for the failure message and for the secret
        // search.
        const QString texts = outcome.texts.join("\n--\n");
        QVERIFY2(outcome.verdict == expected,
            qPrintable(
                QStringLiteral("%1: %2, not %3:\n%4").arg(name, nameOf(outcome.verdict), nameOf(expected), texts)));
        // Every failure says what failed.
        if (outcome.verdict != Verdict::Confirmed && outcome.verdict != Verdict::Found)
            QVERIFY2(!outcome.texts.join(QString()).trimmed().isEmpty(), name);
        // The toolkit has no tool for a Broadcom verb: it runs none.
        if (toolkit && verdict == Verdict::BroadcomOnly)
            QVERIFY2(tools.calls().isEmpty(), qPrintable(tools.calls().value(0).program));
        // Nothing is sent to an adapter on an input that could not be had: only secrets were derived.
        if (outcome.verdict == Verdict::NotAsked) {
            // Every call made before a NotAsked outcome must be one that prints a secret, meaning
            // a derivation, never a call that reaches an adapter.
            for (const ToolCall &call : tools.calls())
                QVERIFY2(printsSecret(call), qPrintable(QStringLiteral("%1: %2 ran").arg(name, call.program)));
        }
        // Checked in both the outcome's texts and the captured log, including rows whose tools
        // quoted the secret themselves.
        for (const QString &secret : secrets) {
            QVERIFY2(
                !texts.contains(secret), qPrintable(QStringLiteral("%1: \"%2\" in:\n%3").arg(name, secret, texts)));
            QVERIFY2(!log.text().contains(secret), qPrintable(QStringLiteral("%1: \"%2\" logged").arg(name, secret)));
        }
    }
}

// Runs the tests with a console application object and no GUI.
QTEST_GUILESS_MAIN(TestAdapterBackends)
#include "TestAdapterBackends.moc"
