// The simulator's own machinery: keys, interfaces, the state file, faults, call log and bad input;
// answered in the test's process, and as child processes where the process itself is the matter.
#include "helpers/SimulatedNetwork.h"

#include "tools/ToolProcess.h"
#include "simulator/ToolRun.h"

#include "helpers/TemporaryDirectory.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>

#include <QtTest>

// Each private slot checks one behaviour of the simulator. Qt Test calls init before every test
// function and every data row, so each case gets a newly made SimulatorBed.
class TestSimulatorState : public QObject
{
    Q_OBJECT

private slots:
    // Builds the bed that the case uses. A bed that is not ready fails the case before its body
    // runs.
    void init();

    void keyDerivations_data();
    void keyDerivations();
    void devicePasswordFollowsTheAddress();
    void pcapdevsNumbersTheInterfaces();
    void firstRunWritesTheDemoNetwork();
    void managementCommands();
    void faults_data();
    void faults();
    void countedFaultWearsOff();
    void badInputLeavesTheStateAlone_data();
    void badInputLeavesTheStateAlone();
    void unreadableStateFileIsRefused();
    void defaultStateFolderMustBePrivate();

    // The process: its name, exit codes, what it prints where, locking, hangs and crashes.
    void programNamePicksTheTool_data();
    void programNamePicksTheTool();
    void exitCodes_data();
    void exitCodes();
    void nulAndStandardErrorFaults();
    void concurrentKeyCallsLoseNothing();
    void callLogRecordsEveryCall();
    void hangPrintsThenWaitsToBeKilled();
    void delayBeyondTheWait();
    void crashPrintsThenDies();

private:
    // The bed is replaced on every init. The answer, output, run, call and path helpers below all
    // go through it.
    std::unique_ptr<SimulatorBed> bed;
};

void TestSimulatorState::init()
{
    bed = std::make_unique<SimulatorBed>();
    QVERIFY(bed->isReady());
}

// Each row gives an hpavkey option, a password and the key the tool must print. "-D" and "-M"
// select the two derivations named by the row titles.
void TestSimulatorState::keyDerivations_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("key");
    QTest::newRow("DAK") << "-D"
                         << "HomePlugAV"
                         << "68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30";
    QTest::newRow("NMK") << "-M"
                         << "HomePlugAV"
                         << "50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7";
}

void TestSimulatorState::keyDerivations()
{
    QFETCH(QString, option);
    QFETCH(QString, password);
    QFETCH(QString, key);
    // answer gives the tool's outcome inside this process. Here only stdout and the exit code are
    // checked.
    const ToolOutcome result = bed->answer(QStringLiteral("hpavkey"), { option, password });
    // trimmed drops the trailing newline the tool prints. faults_data shows that the untrimmed
    // output ends in "\n".
    QCOMPARE(result.out.trimmed(), key);
    QCOMPARE(result.exitCode, 0);
}

void TestSimulatorState::devicePasswordFollowsTheAddress()
{
    // The address is passed as 12 hex digits without colons. The password must be at least 16
    // upper-case letters or digits. The next two calls show that the result ignores the case of
    // the hex digits but changes when the last byte goes from 03 to 05.
    const QString first = bed->output(QStringLiteral("mac2pw"), { "-q", "0a504c002003" }).trimmed();
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z0-9]{16,}$")).match(first).hasMatch(), qPrintable(first));
    QCOMPARE(bed->output(QStringLiteral("mac2pw"), { "-q", "0A504C002003" }).trimmed(), first);
    QVERIFY(bed->output(QStringLiteral("mac2pw"), { "-q", "0a504c002005" }).trimmed() != first);
}

void TestSimulatorState::pcapdevsNumbersTheInterfaces()
{
    // The expected listing comes from Qt's own interface list. Only hardware addresses of exactly
    // 17 characters (six colon-separated byte pairs) count. They are numbered from 1,
    // right-justified to width 2, then followed by a space and the upper-cased address. For
    // example, the tenth qualifying interface reads "10 " and then its address.
    QStringList expected;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const QString mac = interface.hardwareAddress().trimmed();
        if (mac.size() == 17)
            expected << QString::number(expected.size() + 1).rightJustified(2) + QLatin1Char(' ') + mac.toUpper();
    }
    // SkipEmptyParts drops the piece after the final newline. If no interface qualifies, the tool
    // must print no lines at all.
    QCOMPARE(bed->output(QStringLiteral("pcapdevs"), {}).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

void TestSimulatorState::firstRunWritesTheDemoNetwork()
{
    // No state file may exist before the first call, so the demo network checked below is the one
    // that call wrote.
    QVERIFY(!QFile::exists(bed->statePath()));
    QVERIFY(bed->answer(QStringLiteral("mac2pw"), { "-q", "0a504c002003" }).exitCode == 0);
    // simulatedState reads the state file back as JSON. The demo must hold at least five adapters
    // of the three families checked below.
    const QJsonArray adapters = simulatedState().value(QStringLiteral("adapters")).toArray();
    QVERIFY(adapters.size() >= 5);
    QStringList families;
    QStringList passwords;
    int cabled = 0;
    bool wifi = false;
    for (const QJsonValue &value : adapters) {
        const QJsonObject adapter = value.toObject();
        families << adapter.value(QStringLiteral("family")).toString();
        passwords << adapter.value(QStringLiteral("npw")).toString();
        cabled += adapter.contains(QStringLiteral("interface")) ? 1 : 0;
        // An adapter counts as wireless when the fourth character of its model is "W". For
        // example, "PX-W610" gives mid(3, 1) == "W".
        wifi = wifi || adapter.value(QStringLiteral("model")).toString().mid(3, 1) == QLatin1String("W");
    }
    QVERIFY(families.contains("brcm") && families.contains("qca plc") && families.contains("qca amp"));
    // Exactly one adapter has an interface entry: the one tied to a local network interface.
    QCOMPARE(cabled, 1);
    QVERIFY(wifi);
    // Every adapter but one has "HomePlugAV" as its npw, so exactly one neighbour uses another
    // password.
    QCOMPARE(passwords.count(QStringLiteral("HomePlugAV")), adapters.size() - 1); // one neighbour
}

void TestSimulatorState::managementCommands()
{
    // "path" prints the state file that the bed's calls read and write.
    QCOMPARE(bed->output(QStringLiteral("plcsim"), { "path" }).trimmed(), bed->statePath());
    bed->writeDemo();
    // After writeDemo, the local adapter is tied to the bed's interface MAC, stored upper-cased.
    QCOMPARE(simulatedAdapterWithMac(Demo::localBrcm).value(QStringLiteral("interface")).toString(),
        bed->interfaceMac.toUpper());

    // Plain "show" lists models but hides passwords. Only "--secrets" prints them.
    const QString plain = bed->output(QStringLiteral("plcsim"), { "show" });
    QVERIFY(plain.contains(QStringLiteral("PX-W610")));
    QVERIFY(!plain.contains(QStringLiteral("HomePlugAV")));
    QVERIFY(bed->output(QStringLiteral("plcsim"), { "show", "--secrets" }).contains(QStringLiteral("HomePlugAV")));

    // "reset" exits 0 and deletes the state file. An unknown management command must exit
    // non-zero.
    QCOMPARE(bed->answer(QStringLiteral("plcsim"), { "reset" }).exitCode, 0);
    QVERIFY(!QFile::exists(bed->statePath()));
    QVERIFY(bed->answer(QStringLiteral("plcsim"), { "frobnicate" }).exitCode != 0);
}

void TestSimulatorState::faults_data()
{
    // Each row is one fault object, the call made after it, and the exact stdout and exit code the
    // call must give. An exitCode field changes only the exit code and keeps the normal output.
    // "output" with skipCommand replaces the output, even when the fault names the tool with
    // ".exe". "append" adds text after the normal output. A command or argument field that does
    // not match the call leaves the call untouched.
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("exit code") << QJsonObject { { "tool", "hpavkey" }, { "exitCode", 7 } } << "hpavkey"
                               << QStringList { "-M", "HomePlugAV" }
                               << "50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n"
                               << 7;
    QTest::newRow("replaced output") << QJsonObject { { "tool", "hpavkey.exe" }, { "output", "garbled" },
        { "skipCommand", true } } << "hpavkey"
                                     << QStringList { "-M", "HomePlugAV" } << "garbled" << 0;
    QTest::newRow("appended output") << QJsonObject { { "tool", "hpavkey" }, { "command", "-M" }, { "append", "+" } }
                                     << "hpavkey" << QStringList { "-M", "HomePlugAV" }
                                     << "50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n+" << 0;
    QTest::newRow("other command untouched")
        << QJsonObject { { "tool", "hpavkey" }, { "command", "-D" }, { "output", "x" } } << "hpavkey"
        << QStringList { "-M", "HomePlugAV" } << "50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n"
        << 0;
    QTest::newRow("other argument untouched")
        << QJsonObject { { "tool", "hpavkey" }, { "argument", "Other-Password" }, { "output", "x" } } << "hpavkey"
        << QStringList { "-M", "HomePlugAV" } << "50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n"
        << 0;
}

void TestSimulatorState::faults()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    // The fault is added to the demo network's state, so the call runs against a full network.
    bed->writeDemo();
    addSimulatedFault(fault);
    const ToolOutcome result = bed->answer(tool, arguments);
    // Output is compared untrimmed, so a missing or extra newline, or appended text, counts as a
    // difference.
    QCOMPARE(result.out, output);
    QCOMPARE(result.exitCode, exitCode);
}

void TestSimulatorState::countedFaultWearsOff()
{
    bed->writeDemo();
    // With "remaining" set to 1, the fault serves one matching call only. The first call gets
    // "busy" with no newline, and the second gets the real key again.
    addSimulatedFault({ { "tool", "hpavkey" }, { "output", "busy" }, { "skipCommand", true }, { "remaining", 1 } });
    QCOMPARE(bed->output(QStringLiteral("hpavkey"), { "-D", "HomePlugAV" }), QStringLiteral("busy"));
    QCOMPARE(bed->output(QStringLiteral("hpavkey"), { "-D", "HomePlugAV" }).trimmed(),
        QStringLiteral("68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30"));
}

void TestSimulatorState::badInputLeavesTheStateAlone_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // Rows hold the IFACE placeholder because the interface MAC is known only from the bed. The
    // test body swaps in bed->interfaceMac.
    const QString iface = QStringLiteral("IFACE");
    QTest::newRow("unknown command") << "l2command" << QStringList { iface, "apcm_frobnicate" };
    QTest::newRow("unknown interface address") << "l2command" << QStringList { "02:00:DE:AD:BE:EF", "discover_list" };
    QTest::newRow("empty interface address") << "l2command" << QStringList { "", "apcm_nw_stats" };
    QTest::newRow("key call lacks its address")
        << "l2command" << QStringList { iface, "set_npw", "Password-123", "simple", "set_key", "-m" };
    // The device address has five bytes instead of six.
    QTest::newRow("malformed device address")
        << "l2command" << QStringList { iface, "apfw_factory_reset", "-m", "0a:50:4c:00:10" };
    // "0xabc" has an odd number of hex digits, so it does not split into whole bytes.
    QTest::newRow("odd hex value") << "l2command"
                                   << QStringList { iface, "set_param_array", "connectionmgr_connection_data", "0xabc",
                                          "-m", Demo::localBrcm };
    QTest::newRow("unknown interface number") << "plcinit" << QStringList { "-e", "-i", "99", "-I", "local" };
    QTest::newRow("empty interface number") << "ampinit" << QStringList { "-e", "-i", "", "-I", "all" };
    QTest::newRow("unknown scope") << "plcinit" << QStringList { "-e", "-i", "1", "-I", "some" };
    QTest::newRow("unknown option") << "plcinit" << QStringList { "-e", "-i", "1", "-X", "local" };
    // plcrate is called with no arguments at all, so no interface is given.
    QTest::newRow("rate without interface") << "plcrate" << QStringList {};
    QTest::newRow("password of nothing") << "mac2pw" << QStringList { "-q", "xyz" };
    QTest::newRow("key of nothing") << "hpavkey" << QStringList { "-D" };
    QTest::newRow("modpib without file") << "modpib" << QStringList { "-M", Demo::qcaPlc, "missing.pib" };
}

void TestSimulatorState::badInputLeavesTheStateAlone()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    bed->writeDemo();
    arguments.replaceInStrings(QStringLiteral("IFACE"), bed->interfaceMac);
    // Raw bytes are compared, so any rewrite of the state file fails the case, even one with equal
    // content laid out differently.
    const QByteArray before = simulatedStateBytes();
    const ToolOutcome result = bed->answer(tool, arguments);
    // Exit code 2 marks a bad command line, and an explanation must appear on stderr.
    // exitCodes_data uses 1 for a refusal by an adapter.
    QCOMPARE(result.exitCode, 2);
    QVERIFY(!result.err.trimmed().isEmpty());
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorState::unreadableStateFileIsRefused()
{
    QFile file(bed->statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is truncated JSON whose mac is not an address. Both plcrate and "plcsim show" must
    // exit 2, name the state file on stderr, and leave the broken file exactly as written.
    file.write("{ \"adapters\": [ { \"mac\": \"not a mac\" ");
    file.close();
    const QByteArray before = simulatedStateBytes();
    for (const QString &tool : { QStringLiteral("plcrate"), QStringLiteral("plcsim") }) {
        const ToolOutcome result
            = bed->answer(tool, tool == QLatin1String("plcsim") ? QStringList { "show" } : QStringList { "-i", "1" });
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains("state file"));
    }
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorState::defaultStateFolderMustBePrivate()
{
#ifndef Q_OS_UNIX
    QSKIP("folder modes are a POSIX matter");
#else
    QTemporaryDir temp;
    const QString previousTemp = QDir::tempPath();
    // Qt's temporary path is pointed at a private folder and PLCSIM_NETWORK is unset, so plcsim
    // falls back to its default location. That location is expected as a "plcsim-" entry under the
    // canonical form of the new temporary path.
    setTemporaryDirectory(temp.path());
    qunsetenv("PLCSIM_NETWORK");
    const QString defaultPath = bed->output(QStringLiteral("plcsim"), { "path" }).trimmed();
    QVERIFY(defaultPath.startsWith(QDir(temp.path()).canonicalPath() + "/plcsim-"));
    const QString folder = QFileInfo(defaultPath).path();

    // Made private on first use.
    QCOMPARE(bed->answer(QStringLiteral("pcapdevs"), {}).exitCode, 0);
    QVERIFY(QFileInfo::exists(defaultPath));
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
        QFile::Permissions());

    // A folder others can write to is refused and left alone.
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
    // The state file is read before the refused call. If it cannot be read, the result is empty,
    // and the later comparison would flag a file that had become readable with content.
    const QByteArray before = [&] {
        QFile file(defaultPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const ToolOutcome refused = bed->answer(QStringLiteral("pcapdevs"), {});
    QVERIFY(refused.exitCode != 0);
    QVERIFY(refused.out.isEmpty());
    QFile file(defaultPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    // This restores the temporary path and PLCSIM_NETWORK for later cases. It is not reached if a
    // check above fails, because QVERIFY and QCOMPARE return from the slot.
    setTemporaryDirectory(previousTemp);
    qputenv("PLCSIM_NETWORK", bed->statePath().toUtf8());
#endif
}

void TestSimulatorState::programNamePicksTheTool_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    const QString nmk = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n");
    QTest::newRow("tool name") << "hpavkey" << QStringList { "-M", "HomePlugAV" } << 0 << nmk;
    QTest::newRow("tool file name") << "hpavkey.exe" << QStringList { "-M", "HomePlugAV" } << 0 << nmk;
    QTest::newRow("upper-case ending") << "hpavkey.EXE" << QStringList { "-M", "HomePlugAV" } << 0 << nmk;
    // STATE is swapped for the bed's state path in the test body. "another name" shows that a file
    // name other than a tool name, with or without a ".exe" ending in any case, exits 2 and prints
    // nothing.
    QTest::newRow("management command") << "plcsim" << QStringList { "path" } << 0 << "STATE\n";
    QTest::newRow("another name") << "hpavkey2.exe" << QStringList { "-M", "HomePlugAV" } << 2 << "";
}

void TestSimulatorState::programNamePicksTheTool()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    // The simulator binary named by PLCSIM is copied under the row's file name and started as a
    // child process. The name it was started by is what selects the tool.
    const QString program = bed->filePath(fileName);
    QVERIFY(QFile::copy(QStringLiteral(PLCSIM), program));
    const ToolResult result = runTool(toolCall(program, arguments, 20000));
    QCOMPARE(result.status, ToolStatus::Finished);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, QString(output).replace(QStringLiteral("STATE"), bed->statePath()));
}

void TestSimulatorState::exitCodes_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // Rows expect exit code 1 when an adapter refuses a call (the neighbour's key call) and 2 for
    // a bad command line. They also check that a fault's exitCode, here 7, passes through.
    QTest::addColumn<QJsonObject>("fault"); // none when empty
    QTest::addColumn<int>("exitCode");
    QTest::newRow("refused by an adapter")
        << "l2command" << QStringList { "IFACE", "set_npw", "Password-123", "simple", "set_key", "-m", Demo::neighbour }
        << QJsonObject() << 1;
    QTest::newRow("bad command line") << "hpavkey" << QStringList { "-D" } << QJsonObject() << 2;
    QTest::newRow("from a fault") << "hpavkey" << QStringList { "-M", "HomePlugAV" }
                                  << QJsonObject { { "tool", "hpavkey" }, { "exitCode", 7 } } << 7;
}

void TestSimulatorState::exitCodes()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QJsonObject, fault);
    QFETCH(int, exitCode);
    // The IFACE rows and writeDemo need a real interface address, so the case is skipped when the
    // bed has none.
    if (bed->interfaceMac.isEmpty())
        QSKIP("no interface with a hardware address");
    bed->writeDemo();
    if (!fault.isEmpty())
        addSimulatedFault(fault);
    // run starts the tool as a child process, unlike answer. The status and exit code checked are
    // therefore the real process's.
    const ToolResult result = bed->run(tool, arguments.replaceInStrings(QStringLiteral("IFACE"), bed->interfaceMac));
    QCOMPARE(result.status, ToolStatus::Finished);
    QCOMPARE(result.exitCode, exitCode);
}

void TestSimulatorState::nulAndStandardErrorFaults()
{
    bed->writeDemo();
    // "afterNul" puts text after a NUL byte in stdout, and "stderrOnly" sends the normal output to
    // stderr instead.
    addSimulatedFault({ { "tool", "mac2pw" }, { "afterNul", "hidden" } });
    addSimulatedFault({ { "tool", "hpavkey" }, { "stderrOnly", true } });

    QProcess process;
    // A plain QProcess is used here to see the raw bytes the tool writes, before run processes
    // them.
    process.start(bed->toolPath(QStringLiteral("mac2pw")), { "-q", "0a504c002003" });
    QVERIFY(process.waitForFinished(20000));
    const QByteArray out = process.readAllStandardOutput();
    // The length 8 is needed because the constructor without a size would stop at the NUL. "\n"
    // (1) plus "\0" (1) plus "hidden" (6) is 8 bytes.
    QVERIFY(out.endsWith(QByteArray("\n\0hidden", 8)));
    // run's output drops everything from the NUL on, so "hidden" must not reach it.
    QVERIFY(!bed->run(QStringLiteral("mac2pw"), { "-q", "0a504c002003" }).output.contains(QStringLiteral("hidden")));

    process.start(bed->toolPath(QStringLiteral("hpavkey")), { "-D", "HomePlugAV" });
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(process.readAllStandardOutput().isEmpty());
    // With stderrOnly, stdout stays empty and the key arrives only on stderr.
    QCOMPARE(process.readAllStandardError().trimmed(), QByteArray("68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30"));
}

void TestSimulatorState::concurrentKeyCallsLoseNothing()
{
    if (bed->interfaceMac.isEmpty())
        QSKIP("no interface with a hardware address");
    // A Broadcom adapter at the PC and sixteen others on the wiring, keyed all at once.
    QJsonArray adapters;
    // The local adapter is tied to the interface, and sixteen others are added. Each key call
    // authorises one of them with its own device password. Because the calls run together, any
    // update lost between processes shows in the count of adapters holding the new password.
    adapters << QJsonObject { { "mac", "0A:50:4C:00:00:FF" }, { "family", "brcm" }, { "model", "PX-B600" },
        { "firmware", "1.10b05" }, { "firmwareDate", "Mar 01 2017" }, { "interface", bed->interfaceMac } };
    QList<ToolCall> calls;
    const QString password = QStringLiteral("Sixteen-At-Once");
    for (int i = 0; i < 16; ++i) {
        // The last byte is two hex digits with zero padding. For example, i = 10 gives
        // "0a:50:4c:00:01:0a".
        const QString mac = QStringLiteral("0a:50:4c:00:01:%1").arg(i, 2, 16, QLatin1Char('0'));
        adapters << QJsonObject { { "mac", mac }, { "family", i % 2 ? "qca plc" : "qca amp" }, { "model", "PX-P500" },
            { "firmware", "1.04b11" }, { "firmwareDate", "Nov 23 2016" } };
        // mac2pw takes the address without colons, as in devicePasswordFollowsTheAddress.
        const QString dpw = bed->output(QStringLiteral("mac2pw"), { "-q", QString(mac).remove(':') }).trimmed();
        calls << bed->call(
            QStringLiteral("l2command"), { bed->interfaceMac, "apcm_authorize", "simple", mac, dpw, "2", password });
    }
    // The state is written after the mac2pw calls, which may create the demo state themselves (as
    // firstRunWritesTheDemoNetwork shows). The key calls therefore see exactly these seventeen
    // adapters.
    writeSimulatedState(QJsonObject { { "adapters", adapters } });

    const QList<ToolResult> results = runToolsTogether(calls);
    for (const ToolResult &result : results)
        QVERIFY2(!result.output.contains(QStringLiteral("Error")) && result.exitCode == 0, qPrintable(result.output));
    int keyed = 0;
    for (const QJsonValue &value : simulatedState().value(QStringLiteral("adapters")).toArray())
        keyed += value.toObject().value(QStringLiteral("npw")).toString() == password ? 1 : 0;
    // Exactly 16 are keyed: every target adapter, and not the local one, which no call names.
    QCOMPARE(keyed, 16);
}

void TestSimulatorState::callLogRecordsEveryCall()
{
    bed->writeDemo();
    const QString logPath = bed->filePath(QStringLiteral("calls.jsonl"));
    // PLCSIM_CALLLOG names a file that gets one JSON line per call, holding pid, start, end, tool
    // and args.
    qputenv("PLCSIM_CALLLOG", logPath.toUtf8());
    QList<ToolCall> calls;
    for (int i = 0; i < 6; ++i)
        calls << bed->call(
            QStringLiteral("mac2pw"), { "-q", QStringLiteral("0a504c0000%1").arg(i, 2, 10, QChar('0')) });
    runToolsTogether(calls);
    // pcapdevs starts only after runToolsTogether returns, so its line must be last. The six
    // concurrent lines may come in any order.
    bed->run(QStringLiteral("pcapdevs"), {});

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 8); // seven lines and the empty rest after the last newline
    QStringList seen;
    for (const QByteArray &line : lines.mid(0, 7)) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        QVERIFY2(!entry.isEmpty(), line.constData());
        QVERIFY(entry.value(QStringLiteral("pid")).toInt() > 0);
        // start must not exceed end in each entry.
        QVERIFY(entry.value(QStringLiteral("start")).toDouble() <= entry.value(QStringLiteral("end")).toDouble());
        const QJsonArray args = entry.value(QStringLiteral("args")).toArray();
        // at(1) is the address after "-q". pcapdevs has no arguments, so at(1) is undefined and
        // converts to an empty string, which gives "pcapdevs ".
        seen << entry.value(QStringLiteral("tool")).toString() + QLatin1Char(' ') + args.at(1).toString();
    }
    QCOMPARE(seen.last(), QStringLiteral("pcapdevs "));
    for (int i = 0; i < 6; ++i)
        QVERIFY(seen.contains(QStringLiteral("mac2pw 0a504c0000%1").arg(i, 2, 10, QChar('0'))));
}

void TestSimulatorState::hangPrintsThenWaitsToBeKilled()
{
    bed->writeDemo();
    // The hanging tool prints "TX partial" and then blocks. Run with a 1500 wait, it must yield
    // that output and exit code -1.
    addSimulatedFault({ { "tool", "plcrate" }, { "hang", true }, { "output", "TX partial" } });
    qputenv("PLCSIM_CALLLOG", bed->filePath(QStringLiteral("calls.jsonl")).toUtf8());
    const ToolResult result = bed->run(QStringLiteral("plcrate"), { "-i", "1" }, 1500);
    QCOMPARE(result.output, QStringLiteral("TX partial"));
    QCOMPARE(result.exitCode, -1);
    QFile log(bed->filePath(QStringLiteral("calls.jsonl")));
    // QTRY_VERIFY polls for a while in case the log file appears only after run has returned.
    QTRY_VERIFY(log.exists());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The entry's end is null because the process was killed before it finished.
    QVERIFY(QJsonDocument::fromJson(log.readLine()).object().value(QStringLiteral("end")).isNull());
}

void TestSimulatorState::delayBeyondTheWait()
{
    bed->writeDemo();
    // A 60000 delay is far beyond the 1500 wait, so the call times out with nothing printed.
    addSimulatedFault({ { "tool", "hpavkey" }, { "delayMs", 60000 } });
    const ToolResult result = bed->run(QStringLiteral("hpavkey"), { "-M", "HomePlugAV" }, 1500);
    QCOMPARE(result.status, ToolStatus::TimedOut);
    QCOMPARE(result.output, QString());
}

void TestSimulatorState::crashPrintsThenDies()
{
    bed->writeDemo();
    // The crash fault lets the tool print its full key line and then die. The status is Crashed,
    // yet the output is complete.
    addSimulatedFault({ { "tool", "hpavkey" }, { "crash", true } });
    const ToolResult result = bed->run(QStringLiteral("hpavkey"), { "-M", "HomePlugAV" });
    QCOMPARE(result.status, ToolStatus::Crashed);
    QCOMPARE(result.output, QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7\n"));
}

// Qt Test entry point with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSimulatorState)
#include "TestSimulatorState.moc"
