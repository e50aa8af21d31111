// The simulator's wire face against the real Qualcomm Atheros toolkit (Debian's plc-utils): each
// row writes a network, starts "plcsim wire" on one end of a veth pair in a private network
// namespace, runs the toolkit's programs on the other end and checks what they print and what the
// state file holds afterwards.
#include "helpers/NetworkNamespace.h"
#include "helpers/SimulatedNetwork.h"

#include "tools/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The interface name given both to every toolkit command and to the wire simulator.
const QString pcInterface = QStringLiteral("pc0");
// These addresses of the adapters network() builds are looked for in the printed output and in the
// state file.
const QString localPlc = QStringLiteral("0A:50:4C:00:20:01");
const QString remotePlc = QStringLiteral("0A:50:4C:00:20:03");
const QString remoteAmp = QStringLiteral("0A:50:4C:00:30:04");
const QString neighbour = QStringLiteral("0A:50:4C:00:20:05");
// The key the identity rows expect from the local adapter before any key is set.
const QString factoryNmk = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7");
// The device passwords the network gives its Qualcomm Atheros adapters, in address order.
const QStringList devicePasswords = { "ABCDEFGHJKLMNPQR", "BCDEFGHJKLMNPQRS", "CDEFGHJKLMNPQRST", "DEFGHJKLMNPQRSTU" };

// Builds one adapter through simulatedAdapter and adds its firmware version and date. The rows
// expect the two joined in version strings: e.g. 1.04b11 and Nov 23 2016 read back as
// ...-1.04b11-20161123-....
QJsonObject adapter(
    const QString &mac, const QString &family, const QString &model, const QString &firmware, const QString &date)
{
    return withFields(simulatedAdapter(mac, family, model), { { "firmware", firmware }, { "firmwareDate", date } });
}

// The local PX-P500 at pc0, a remote PX-P500 and PX-A1200, a Broadcom member and a neighbour's adapter.
QJsonObject network(const QJsonArray &faults)
{
    QJsonObject local = adapter(localPlc, "qca plc", "PX-P500", "1.04b11", "Nov 23 2016");
    // Same address as pc0 gets in addVethPair, which ties this adapter to the PC. The topology row
    // expects it as LOC with 02:00:00:00:00:01 beside it.
    local.insert("interface", "02:00:00:00:00:01");
    // dpw index i matches the key {dak i} that initTestCase derives. So {dak1} is the right key
    // for remotePlc, and {dak0} a wrong one.
    local.insert("dpw", devicePasswords.at(0));
    QJsonObject plc = adapter(remotePlc, "qca plc", "PX-P500", "1.02b07", "Aug 30 2016");
    plc.insert("dpw", devicePasswords.at(1));
    plc.insert("userHfid", "Kitchen");
    QJsonObject amp = adapter(remoteAmp, "qca amp", "PX-A1200", "2.02b01", "Feb 08 2018");
    amp.insert("dpw", devicePasswords.at(2));
    QJsonObject other = adapter(neighbour, "qca plc", "PX-P500", "1.02b07", "Aug 30 2016");
    // A password of its own puts this adapter outside the home network; the version, topology and
    // rate rows expect it absent.
    other.insert("npw", "Neighbour-2016");
    other.insert("dpw", devicePasswords.at(3));
    const QJsonArray adapters { local, plc, amp,
        adapter("0A:50:4C:00:10:02", "brcm", "PX-W610", "1.20b02", "Jun 14 2017"), other };
    // Only the local and remote adapters are linked, at 187 from local to remote and 172 back.
    // plcrate prints these as TX 187 and RX 172, and plcstat as 187 172.
    const QJsonArray links { QJsonObject { { "from", localPlc }, { "to", remotePlc }, { "rate", 187 } },
        QJsonObject { { "from", remotePlc }, { "to", localPlc }, { "rate", 172 } } };
    return QJsonObject { { "adapters", adapters }, { "links", links }, { "faults", faults } };
}

// One fault for the wire simulator: message names the command, mac the adapter, and field with
// value what goes wrong, e.g. delayMs 400 or exitCode 1.
QJsonObject fault(const QString &message, const QString &mac, const QString &field, const QJsonValue &value)
{
    return QJsonObject { { "tool", "wire" }, { "command", message }, { "argument", mac }, { field, value } };
}

} // namespace

using Commands = QList<QStringList>;
// Address, state field, value it must have afterwards ("" for a field the adapter does not have: "nmk"
// only appears for a key that came without a password).
using StateChecks = QList<QStringList>;

class TestWireToolkit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toolkitAgainstTheWire_data();
    void toolkitAgainstTheWire();

private:
    QString run(const QStringList &command) const;
    QString expand(QString argument) const;

    QTemporaryDir m_dir { inMemoryFolderTemplate() };
    // Empty when the toolkit can be used. Otherwise initTestCase stops early and every row skips
    // with this text.
    QString m_skipReason;
    QHash<QString, QString> m_values; // what {name} stands for in a command
};

void TestWireToolkit::initTestCase()
{
    m_skipReason = NetworkNamespace::toolkitUnavailableReason(
        { "plctool", "amptool", "plcstat", "plcrate", "hpavkey", "modpib", "chkpib" });
    if (!m_skipReason.isEmpty())
        return;
    QVERIFY(m_dir.isValid());
    // Both ends get fixed addresses; the first must equal the local adapter's interface field in
    // network().
    QVERIFY(NetworkNamespace::addVethPair(pcInterface, "02:00:00:00:00:01", "pc0-wire", "02:00:00:00:00:02"));
    useSimulatorFilesIn(m_dir.path());

    // Keys as the toolkit derives them; the release's images prepared with its modpib.
    m_values.insert("nmk", run({ "hpavkey", "-M", "NewSecret-123" }).trimmed());
    // dak0 to dak3 follow devicePasswords in order. trimmed strips surrounding whitespace, so only
    // the key itself is substituted into commands.
    for (int i = 0; i < devicePasswords.size(); ++i)
        m_values.insert(QStringLiteral("dak%1").arg(i), run({ "hpavkey", "-D", devicePasswords.at(i) }).trimmed());
    // Guards the derivation here, so a bad key fails at this point instead of later in every key
    // row.
    QCOMPARE(m_values.value("nmk").size(), 32);
    // A fault-free network is written before PLCSIM firmware writes the release images into the
    // release folder.
    writeSimulatedState(network({}));
    const QString release = m_dir.filePath("release");
    run({ PLCSIM, "firmware", release });
    // The rows use the local adapter's pib and both nvm images; all four must exist.
    const QStringList images = { "PX-P500_FW105_20190115.pib", "PX-P500_FW105_20190115.nvm",
        "PX-A1200_FW203_20190115.pib", "PX-A1200_FW203_20190115.nvm" };
    for (const QString &image : images)
        QVERIFY2(QFile::exists(release + '/' + image), qPrintable(image));
    // release-pib stays as released, while pib and amp-pib are copies stamped below. The row "PIB
    // of another adapter" relies on that difference.
    m_values.insert("release-pib", release + "/PX-P500_FW105_20190115.pib");
    m_values.insert("nvm", release + "/PX-P500_FW105_20190115.nvm");
    m_values.insert("amp-nvm", release + "/PX-A1200_FW203_20190115.nvm");
    m_values.insert("pib", m_dir.filePath("local.pib"));
    m_values.insert("amp-pib", m_dir.filePath("amp.pib"));
    QVERIFY(QFile::copy(release + "/PX-P500_FW105_20190115.pib", m_values.value("pib")));
    QVERIFY(QFile::copy(release + "/PX-A1200_FW203_20190115.pib", m_values.value("amp-pib")));
    // The local copy gets the local address, the key from the first password and the derived
    // network key. The amplifier copy gets only its address and the key from the third password.
    run({ "modpib", "-M", localPlc, "-D", m_values.value("dak0"), "-N", m_values.value("nmk"), m_values.value("pib") });
    run({ "modpib", "-M", remoteAmp, "-D", m_values.value("dak2"), m_values.value("amp-pib") });
    // Confirms the local copy now carries the local address.
    QVERIFY(run({ "chkpib", "-v", m_values.value("pib") }).contains("MAC " + localPlc));
}

// Replaces each {name} in the argument with its value from m_values, e.g. {pib} with the path of
// local.pib. Names not in m_values stay as written.
QString TestWireToolkit::expand(QString argument) const
{
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        argument.replace('{' + it.key() + '}', it.value());
    return argument;
}

QString TestWireToolkit::run(const QStringList &command) const
{
    QStringList arguments;
    QList<int> keys;
    // Key positions are taken before the argument is appended, so they index the expanded list.
    // For plctool -e -i pc0 -J mac -K {nmk} -D {dak1} they are 6 and 8, and the positions go along
    // with the call.
    for (const QString &argument : command.mid(1)) {
        if (argument.startsWith(QLatin1String("{dak")) || argument == QLatin1String("{nmk}"))
            keys << arguments.size();
        arguments << expand(argument);
    }
    // A name containing a slash, like PLCSIM, is used as given; a bare name is looked up on the
    // executable search path.
    const QString program
        = command.first().contains('/') ? command.first() : QStandardPaths::findExecutable(command.first());
    // Returns only the tool's output; the rows judge each command by the text it printed.
    return runTool(toolCall(program, arguments, 30000, keys)).output;
}

void TestWireToolkit::toolkitAgainstTheWire_data()
{
    QTest::addColumn<QJsonArray>("faults");
    QTest::addColumn<Commands>("commands");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");
    QTest::addColumn<StateChecks>("state");

    // Base commands: each row's own options follow -e and -i pc0.
    const QStringList plctool = { "plctool", "-e", "-i", pcInterface };
    const QStringList amptool = { "amptool", "-e", "-i", pcInterface };
    const QString localVersion = localPlc + " QCA7420 MAC-QCA7420-1.04b11-20161123-CS";

    // Without a target, -r is expected to answer for the local adapter alone, so remotePlc must
    // not appear.
    QTest::newRow("version, local") << QJsonArray() << Commands { plctool + QStringList { "-r" } }
                                    << QStringList { localVersion } << QStringList { remotePlc } << StateChecks();
    // all reaches the home network's adapters, and the amplifier is listed with its own version
    // line. The neighbour and the brcm adapter must stay out.
    QTest::newRow("version, the whole network")
        << QJsonArray() << Commands { plctool + QStringList { "-r", "all" } }
        << QStringList { localVersion, remotePlc + " QCA7420 MAC-QCA7420-1.02b07-20160830-CS",
               remoteAmp + "  AR7400 MAC-AR7400-2.02b01-20180208-FINAL" }
        << QStringList { neighbour, "0A:50:4C:00:10:02" } << StateChecks();
    QTest::newRow("identity, local") << QJsonArray() << Commands { plctool + QStringList { "-I" } }
                                     << QStringList { "MAC " + localPlc,
                                            "DAK 66:1D:6C:00:50:5E:0F:86:F4:A9:BD:15:E6:62:5B:02", "NMK " + factoryNmk,
                                            "NET Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016",
                                            "USR PX-P500_PIBv01EUP01_AV" }
                                     << QStringList() << StateChecks();
    // A remote identity shows the userHfid given in network(), Kitchen.
    QTest::newRow("identity, remote") << QJsonArray() << Commands { plctool + QStringList { "-I", remotePlc } }
                                      << QStringList { "MAC " + remotePlc, "USR Kitchen" }
                                      << QStringList { "MAC " + localPlc } << StateChecks();
    // amptool with all is expected to list only the amplifier, none of the other home adapters.
    QTest::newRow("identity, older chips")
        << QJsonArray() << Commands { amptool + QStringList { "-I", "all" } }
        << QStringList { "MAC " + remoteAmp, "NET Home_PX-A1200_FW2.02b01_FWDate:Feb 08 2018" }
        << QStringList { "MAC " + localPlc, "MAC " + remotePlc } << StateChecks();
    QTest::newRow("topology") << QJsonArray() << Commands { { "plcstat", "-i", pcInterface, "-t" } }
                              << QStringList { " LOC CCO 001 " + localPlc + " 02:00:00:00:00:01 n/a n/a QCA7420",
                                     " REM STA 002 " + remotePlc
                                         + " 00:00:00:00:00:00 187 172 QCA7420 MAC-QCA7420-1.02b07" }
                              << QStringList { neighbour } << StateChecks();
    QTest::newRow("rates") << QJsonArray() << Commands { { "plcrate", "-i", pcInterface } }
                           << QStringList { localPlc + " " + remotePlc + " TX 187 mbps",
                                  localPlc + " " + remotePlc + " RX 172 mbps", localPlc + " " + remoteAmp + " TX" }
                           << QStringList { neighbour } << StateChecks();
    // {dak1} is remotePlc's own key, so it takes the new network key, and the local adapter keeps
    // no nmk field.
    QTest::newRow("remote key, right DAK")
        << QJsonArray() << Commands { plctool + QStringList { "-J", remotePlc, "-K", "{nmk}", "-D", "{dak1}" } }
        << QStringList { localPlc + " Setting ..." } << QStringList { "refused" }
        << StateChecks { { remotePlc, "nmk", "A9:7E:09:CC:DB:70:2B:AB:2B:45:DD:0D:C7:F9:5F:5D" },
               { localPlc, "nmk", "" } };
    // {dak0} is the local adapter's key, so remotePlc refuses and keeps no nmk field.
    QTest::newRow("remote key, wrong DAK")
        << QJsonArray() << Commands { plctool + QStringList { "-J", remotePlc, "-K", "{nmk}", "-D", "{dak0}" } }
        << QStringList { "Device refused request" } << QStringList { "Setting" }
        << StateChecks { { remotePlc, "nmk", "" } };
    // As real adapters do: the local adapter confirms, the adapter it was for misreads the key and leaves.
    QTest::newRow("remote key confirmed, not taken")
        << QJsonArray { fault("VS_SET_KEY", remotePlc, "skipCommand", true) }
        << Commands { plctool + QStringList { "-J", remotePlc, "-K", "{nmk}", "-D", "{dak0}" },
               plctool + QStringList { "-I", remotePlc } }
        << QStringList { localPlc + " Setting ...", "Read timeout or network error" }
        << QStringList { "refused", "MAC " + remotePlc }
        << StateChecks { { remotePlc, "nmk", "56:81:F6:33:24:8F:D4:54:D4:BA:22:F2:38:06:A0:A2" },
               { localPlc, "nmk", "" } };
    // Pairing: the key goes over the wiring, encrypted with the adapter's own key.
    QTest::newRow("remote key to an adapter of another network")
        << QJsonArray() << Commands { plctool + QStringList { "-J", neighbour, "-K", "{nmk}", "-D", "{dak3}" } }
        << QStringList { localPlc + " Setting ..." } << QStringList()
        << StateChecks { { neighbour, "nmk", "A9:7E:09:CC:DB:70:2B:AB:2B:45:DD:0D:C7:F9:5F:5D" } };
    // Once only the local adapter holds the new key, plcrate no longer reaches remotePlc.
    QTest::newRow("local key, then the network is gone")
        << QJsonArray() << Commands { plctool + QStringList { "-M", "-K", "{nmk}" }, { "plcrate", "-i", pcInterface } }
        << QStringList { localPlc + " Setting ..." } << QStringList { remotePlc }
        << StateChecks { { localPlc, "nmk", "A9:7E:09:CC:DB:70:2B:AB:2B:45:DD:0D:C7:F9:5F:5D" } };
    // Factory defaults replace the name Kitchen with the PIB's default name.
    QTest::newRow("factory defaults") << QJsonArray() << Commands { plctool + QStringList { "-T", remotePlc } }
                                      << QStringList { remotePlc + " Restoring ..." } << QStringList()
                                      << StateChecks { { remotePlc, "userHfid", "PX-P500_PIBv01EUP01_AV" } };
    // A reset leaves the firmware version as it was.
    QTest::newRow("reset") << QJsonArray() << Commands { amptool + QStringList { "-R", remoteAmp } }
                           << QStringList { remoteAmp + " Resetting ..." } << QStringList()
                           << StateChecks { { remoteAmp, "firmware", "2.02b01" } };
    // Writing the stamped copy gives the local adapter the network key that modpib put in, which
    // -I reads back, and the PIB's default name; the firmware stays.
    QTest::newRow("PIB write") << QJsonArray()
                               << Commands { plctool + QStringList { "-P", "{pib}", "-FF" },
                                      plctool + QStringList { "-I" } }
                               << QStringList { "Close Session", "NMK A9:7E:09:CC:DB:70:2B:AB:2B:45:DD:0D:C7:F9:5F:5D" }
                               << QStringList { "refused" }
                               << StateChecks { { localPlc, "userHfid", "PX-P500_PIBv01EUP01_AV" },
                                      { localPlc, "firmware", "1.04b11" } };
    // The release image was never passed through modpib, so the local adapter refuses it and gets
    // no key.
    QTest::newRow("PIB of another adapter")
        << QJsonArray() << Commands { plctool + QStringList { "-P", "{release-pib}", "-FF" } }
        << QStringList { "Device refused request" } << QStringList() << StateChecks { { localPlc, "nmk", "" } };
    // With an nvm image as well, the firmware version and date change, and -r then reads the new
    // version.
    QTest::newRow("firmware write") << QJsonArray()
                                    << Commands { plctool + QStringList { "-P", "{pib}", "-N", "{nvm}", "-FF" },
                                           plctool + QStringList { "-r" } }
                                    << QStringList { localPlc + " QCA7420 MAC-QCA7420-1.05b01-20190115-CS" }
                                    << QStringList { "refused" }
                                    << StateChecks { { localPlc, "firmware", "1.05b01" },
                                           { localPlc, "firmwareDate", "Jan 15 2019" } };
    // -R resets the amplifier after the write; neither a refusal nor a timeout may be printed.
    QTest::newRow("firmware write, older chips")
        << QJsonArray()
        << Commands { amptool + QStringList { "-P", "{amp-pib}", "-N", "{amp-nvm}", "-FF", "-R", remoteAmp },
               amptool + QStringList { "-r", remoteAmp } }
        << QStringList { remoteAmp + " Resetting ...", "MAC-AR7400-2.03b01-20190115-FINAL" }
        << QStringList { "refused", "timeout" } << StateChecks { { remoteAmp, "firmware", "2.03b01" } };
    // The local adapter never answers this message, so -I ends in a read timeout with no identity
    // line.
    QTest::newRow("no answer") << QJsonArray { fault("VS_MODULE_OPERATION", localPlc, "hang", true) }
                               << Commands { plctool + QStringList { "-I" } }
                               << QStringList { "Read timeout or network error" } << QStringList { "MAC " }
                               << StateChecks();
    // Without a message named, the adapter answers nothing; the adapter cabled to the PC still lists it.
    QTest::newRow("silent station, listed all the same")
        << QJsonArray { QJsonObject { { "tool", "wire" }, { "argument", remotePlc }, { "hang", true } } }
        << Commands { { "plcstat", "-i", pcInterface, "-t" }, { "plcrate", "-i", pcInterface },
               plctool + QStringList { "-I", remotePlc }, amptool + QStringList { "-I", remotePlc } }
        << QStringList { " REM STA 002 " + remotePlc + " 00:00:00:00:00:00 187 172\n",
               localPlc + " " + remotePlc + " TX 187 mbps", "Read timeout or network error" }
        << QStringList { "MAC " + remotePlc, "MAC-QCA7420-1.02b07" } << StateChecks();
    // The rows expect plain -r to give up on a 400 ms delay, and -t 2000 in the next row to wait
    // it out.
    QTest::newRow("late answer, given up")
        << QJsonArray { fault("VS_SW_VER", localPlc, "delayMs", 400) } << Commands { plctool + QStringList { "-r" } }
        << QStringList() << QStringList { "QCA7420" } << StateChecks();
    QTest::newRow("late answer, waited for") << QJsonArray { fault("VS_SW_VER", localPlc, "delayMs", 400) }
                                             << Commands { plctool + QStringList { "-t", "2000", "-r" } }
                                             << QStringList { localVersion } << QStringList() << StateChecks();
    // exitCode 1 makes remotePlc refuse factory defaults, so its name stays Kitchen.
    QTest::newRow("refusal") << QJsonArray { fault("VS_FAC_DEFAULTS", remotePlc, "exitCode", 1) }
                             << Commands { plctool + QStringList { "-T", remotePlc } }
                             << QStringList { "Device refused request" } << QStringList { "Restoring" }
                             << StateChecks { { remotePlc, "userHfid", "Kitchen" } };
}

void TestWireToolkit::toolkitAgainstTheWire()
{
    // Each row skips on its own, using the reason found once in initTestCase.
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(m_skipReason));
    QFETCH(QJsonArray, faults);
    QFETCH(Commands, commands);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);
    QFETCH(StateChecks, state);

    // Each row writes the network with only its own faults before the simulator starts.
    writeSimulatedState(network(faults));

    // The one child that runs alongside the test: it serves until killed.
    QProcess wire;
    wire.start(QStringLiteral(PLCSIM), { "wire", pcInterface });
    // Waits up to 10 seconds for the simulator's first output. It must report serving before any
    // command runs, and its error output is shown if it does not.
    QVERIFY(wire.waitForReadyRead(10000));
    QVERIFY2(wire.readAllStandardOutput().contains("serving"), wire.readAllStandardError().constData());

    QString output;
    // Commands run in order and their outputs are joined. So a printed text may come from any
    // command, and a notPrinted text must come from none.
    for (const QStringList &command : commands)
        output += run(command);
    // The simulator is stopped and waited for before the output and the state file are checked.
    wire.kill();
    wire.waitForFinished(10000);

    for (const QString &text : printed)
        QVERIFY2(output.contains(text), qPrintable(QStringLiteral("\"%1\" missing from:\n%2").arg(text, output)));
    for (const QString &text : notPrinted)
        QVERIFY2(!output.contains(text), qPrintable(QStringLiteral("\"%1\" in:\n%2").arg(text, output)));

    // Each check reads the adapter from the state file. A missing field reads as an empty string,
    // which matches the "" entries.
    for (const QStringList &check : state)
        QCOMPARE(simulatedAdapterWithMac(check.at(0)).value(check.at(1)).toString(), check.at(2));
}

NETWORK_NAMESPACE_TEST_MAIN(TestWireToolkit, QCoreApplication)

#include "TestWireToolkit.moc"
