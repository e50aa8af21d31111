// l2command against the simulated network: each command line the program composes, answered in the
// form it parses, with its effect visible in the next query.
#include "helpers/SimulatedNetwork.h"

#include "discovery/BroadcomAdapters.h"
#include "discovery/Hfid.h"

#include <QtTest>

class TestSimulatorBroadcom : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot, so every test starts from a freshly written demo network.
    void init();

    void discoverListsTheBroadcomMembers();
    void discoverThroughAnotherInterfaceFindsNothing();
    void networkStatsListEveryMember();
    void keyChangeMovesAnAdapterOutAndBack();
    void refusedKeys_data();
    void refusedKeys();
    void authorizeWithTheDevicePasswordJoinsANeighbour();
    void factoryResetRestoresTheFactorySettings();
    void maintenanceCommandsRefuseOtherFamilies_data();
    void maintenanceCommandsRefuseOtherFamilies();
    void connectionDataRoundTrip();
    void upgradeChangesTheReportedFirmware();
    void upgradeOfAnotherModelIsRefused();
    void pairingCommands();

private:
    // Prefixes the arguments with the bed's interface MAC, so each l2command line below is
    // addressed through that interface.
    QStringList l2(const QStringList &arguments) const;
    QString run(const QStringList &arguments) const;
    QString dpw(const QString &mac) const;
    QString writeImage(const QString &model, const QString &firmware) const;

    // Replaced in init for each test, which destroys the previous bed together with its temporary
    // directory and state file.
    std::unique_ptr<SimulatorBed> bed;
};

// A machine without an interface MAC skips rather than fails, because every l2command line here is
// addressed through that MAC.
void TestSimulatorBroadcom::init()
{
    bed = std::make_unique<SimulatorBed>();
    QVERIFY(bed->isReady());
    if (bed->interfaceMac.isEmpty())
        QSKIP("no interface with a hardware address");
    bed->writeDemo();
}

QStringList TestSimulatorBroadcom::l2(const QStringList &arguments) const
{
    // For example, {"apcm_nw_stats"} becomes {interfaceMac, "apcm_nw_stats"}.
    return QStringList { bed->interfaceMac } + arguments;
}

QString TestSimulatorBroadcom::run(const QStringList &arguments) const
{
    return bed->output(QStringLiteral("l2command"), l2(arguments));
}

QString TestSimulatorBroadcom::dpw(const QString &mac) const
{
    // mac2pw gets the address without colons, so "0a:50:4c:00:20:03" is passed as "0a504c002003";
    // trimming drops the newline so the password can go straight onto an l2command line.
    return bed->output(QStringLiteral("mac2pw"), { "-q", QString(mac).remove(':') }).trimmed();
}

// Writes a small text firmware image into the bed's directory, named after the model, and returns
// its path; the upgrade tests vary only the model and firmware lines.
QString TestSimulatorBroadcom::writeImage(const QString &model, const QString &firmware) const
{
    const QString path = bed->filePath(model + QStringLiteral("_FW200EU_20190115.ggl"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("PLCSIM-GGL 1\nmodel=%1\nfirmware=%2\ndate=Jan 15 2019\nregion=EU\n")
                       .arg(model, firmware)
                       .toUtf8());
    return path;
}

void TestSimulatorBroadcom::discoverListsTheBroadcomMembers()
{
    // The expected order and linked interfaces come from the demo network: the cabled adapter on
    // mii0 first, then the Wi-Fi model reached over PLC.
    const QString output = run({ "discover_list", "-t", "1" });
    const DeviceList found = parseBroadcomAdapters(output);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).address, Demo::localBrcm);
    QCOMPARE(found.at(0).linkedInterface, QStringLiteral("mii0"));
    QCOMPARE(found.at(1).address, Demo::wifiBrcm);
    QCOMPARE(found.at(1).linkedInterface, QStringLiteral("PLC"));
    const Device wifi = found.at(1);
    // modelName, firmwareVersion and firmwareDate read the adapter exactly as
    // parseBroadcomAdapters left it, so these checks tie the simulator's answer to the program's
    // own reading.
    QCOMPARE(modelName(wifi), QStringLiteral("PX-W610"));
    QVERIFY(isWifiModel(wifi));
    QCOMPARE(firmwareVersion(wifi), QStringLiteral("1.20"));
    QCOMPARE(firmwareDate(wifi), QStringLiteral("Jun 14 2017"));
    QVERIFY(output.trimmed().endsWith(QStringLiteral("discover_list() Done.")));
}

void TestSimulatorBroadcom::discoverThroughAnotherInterfaceFindsNothing()
{
    // Moving the cabled adapter to another interface address leaves nothing reachable through the
    // bed's interface, so discovery must report that no nodes were found rather than fail.
    setSimulatedAdapterField(Demo::localBrcm, QStringLiteral("interface"), QStringLiteral("02:00:00:00:00:99"));
    const QString output = run({ "discover_list", "-t", "1" });
    QVERIFY(parseBroadcomAdapters(output).isEmpty());
    QVERIFY(output.contains(QStringLiteral("discover_list() Nodes not found.")));
}

void TestSimulatorBroadcom::networkStatsListEveryMember()
{
    const auto rates = peerRates(run({ "apcm_nw_stats" }));
    // The keys are lower-case addresses in map order; the neighbour is absent because it is not a
    // member of the network.
    QCOMPARE(rates.keys(), (QStringList { Demo::wifiBrcm, Demo::qcaPlc, Demo::qcaAmp }));
    // The pair is (transmit, receive) as text, compared without any conversion to numbers.
    QCOMPARE(rates.value(Demo::qcaPlc), qMakePair(QStringLiteral("187"), QStringLiteral("172")));
}

void TestSimulatorBroadcom::keyChangeMovesAnAdapterOutAndBack()
{
    const QString password = QStringLiteral("Kitchen-Network-7");
    // One command line sets the network password and pushes the key to one adapter with -m; the
    // Wi-Fi model then leaves the network, so it drops out of the peer rates and discovery finds
    // only the cabled adapter.
    QString output = run({ "set_npw", password, "simple", "set_key", "-m", Demo::wifiBrcm });
    QVERIFY2(output.contains(QStringLiteral("set_npw() Done.")) && !output.contains("Error"), qPrintable(output));
    QVERIFY(!peerRates(run({ "apcm_nw_stats" })).contains(Demo::wifiBrcm));
    QCOMPARE(parseBroadcomAdapters(run({ "discover_list", "-t", "1" })).size(), 1);

    // The local adapter follows: now it shares the key with the Wi-Fi model only.
    output = run({ "set_npw", password, "simple", "set_key", "-m", Demo::localBrcm });
    QVERIFY(output.contains(QStringLiteral("set_npw() Done.")));
    QCOMPARE(peerRates(run({ "apcm_nw_stats" })).keys(), QStringList { Demo::wifiBrcm });
}

// Each row is an l2command line that must be refused, with a fragment of the expected error text;
// the words WIFI and DPW are replaced in refusedKeys, because the device password comes from
// running mac2pw on the bed.
void TestSimulatorBroadcom::refusedKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("words");
    QTest::newRow("short network password") << QStringList { "set_npw", "Short7", "simple", "set_key", "-m", "WIFI" }
                                            << "set_npw() Error: the network password must have 8 to 64";
    // 65 characters is one more than the limit of 64 named in the row above; only the error prefix
    // is checked.
    QTest::newRow("long network password")
        << QStringList { "set_npw", QString(65, 'x'), "simple", "set_key", "-m", "WIFI" } << "set_npw() Error";
    // The neighbour does not answer as a member, so the error names its address in upper case.
    QTest::newRow("not a network member") << QStringList { "set_npw", "Password-123", "simple", "set_key", "-m",
        Demo::neighbour } << "set_npw() Error: no response from 0A:50:4C:00:20:05";
    QTest::newRow("wrong device password")
        << QStringList { "apcm_authorize", "simple", Demo::qcaPlc, "ABCDEFGHJKLMNPQR", "2", "Password-123" }
        << "apcm_authorize() Error: authorization refused by 0A:50:4C:00:20:03: wrong device password.";
    // The device password is right here, so the refusal can only come from the seven-character
    // network password.
    QTest::newRow("short password with the right device password")
        << QStringList { "apcm_authorize", "simple", Demo::qcaPlc, "DPW", "2", "1234567" } << "apcm_authorize() Error";
}

// answer returns the exit code as well as the output; each refusal must fail with a non-zero code
// and leave the simulated state byte for byte as before.
void TestSimulatorBroadcom::refusedKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, words);
    arguments.replaceInStrings(QStringLiteral("WIFI"), Demo::wifiBrcm);
    arguments.replaceInStrings(QStringLiteral("DPW"), dpw(Demo::qcaPlc));
    const QByteArray before = simulatedStateBytes();
    const ToolOutcome result = bed->answer(QStringLiteral("l2command"), l2(arguments));
    QVERIFY2(result.out.contains(words), qPrintable(result.out));
    QVERIFY(result.exitCode != 0);
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorBroadcom::authorizeWithTheDevicePasswordJoinsANeighbour()
{
    // A plcinit dump of all members must lack the neighbour before the authorize and list it
    // afterwards, and the Broadcom peer rates must show it too.
    QVERIFY(!identityMacs(bed->output("plcinit", { "-e", "-i", bed->interfaceNumber, "-I", "all" }))
                 .contains(Demo::neighbour));
    const QString output
        = run({ "apcm_authorize", "simple", Demo::neighbour, dpw(Demo::neighbour), "2", "HomePlugAV" });
    QVERIFY2(!output.contains(QStringLiteral("Error")), qPrintable(output));
    QVERIFY(identityMacs(bed->output("plcinit", { "-e", "-i", bed->interfaceNumber, "-I", "all" }))
                .contains(Demo::neighbour));
    QVERIFY(peerRates(run({ "apcm_nw_stats" })).contains(Demo::neighbour));
}

void TestSimulatorBroadcom::factoryResetRestoresTheFactorySettings()
{
    // The cabled adapter stays reachable whatever its key.
    run({ "set_hfid", "user", "Living room", "-m", Demo::localBrcm });
    run({ "set_npw", "Password-123", "simple", "set_key", "-m", Demo::localBrcm });
    QCOMPARE(run({ "get_hfid", "user", "-m", Demo::localBrcm }), QStringLiteral("hfid: Living room\n"));
    // With its new key the cabled adapter has no peers left, while its new user HFID is still read
    // back.
    QVERIFY(peerRates(run({ "apcm_nw_stats" })).isEmpty());

    const QString output = run({ "apfw_factory_reset", "-m", Demo::localBrcm });
    QVERIFY2(output.contains(QStringLiteral("apfw_factory_reset() Done.")), qPrintable(output));
    // After the reset all three peers are back and the user HFID is the model name again, so both
    // the key and the name have returned to their factory values.
    QCOMPARE(peerRates(run({ "apcm_nw_stats" })).size(), 3);
    QCOMPARE(run({ "get_hfid", "user", "-m", Demo::localBrcm }), QStringLiteral("hfid: PX-B600\n"));
}

void TestSimulatorBroadcom::maintenanceCommandsRefuseOtherFamilies_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row aims a Broadcom maintenance command at an adapter of the other family, qcaPlc or
    // qcaAmp.
    QTest::newRow("reset") << QStringList { "apfw_factory_reset", "-m", Demo::qcaPlc };
    QTest::newRow("parameter") << QStringList { "apfw_get_param", "connectionmgr_connection_data", "-m", Demo::qcaAmp };
    QTest::newRow("hfid") << QStringList { "get_hfid", "manufacturer", "-m", Demo::qcaPlc };
    QTest::newRow("user hfid") << QStringList { "set_hfid", "user", "Name", "-m", Demo::qcaPlc };
}

// Only the word Error and an unchanged state are required; the exact message is not checked.
void TestSimulatorBroadcom::maintenanceCommandsRefuseOtherFamilies()
{
    QFETCH(QStringList, arguments);
    const QByteArray before = simulatedStateBytes();
    const QString output = run(arguments);
    QVERIFY2(output.contains(QStringLiteral("Error")), qPrintable(output));
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorBroadcom::connectionDataRoundTrip()
{
    const QString read = run({ "apfw_get_param", "connectionmgr_connection_data", "-m", Demo::localBrcm });
    QString value;
    // The value comes from the line starting with "Values (hex): 0x", whose 16 characters mid(16)
    // drops; if several such lines appear, the last one wins.
    for (const QString &line : read.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Values (hex): 0x")))
            value = line.mid(16).trimmed();
    }
    // 2600 hex digits; with the 50-digit elements used below, that is 52 elements.
    QCOMPARE(value.size(), 2600);
    QVERIFY(value.endsWith(QString(50, 'f'))); // empty elements at the end
    QVERIFY(!value.startsWith(QString(50, 'f'))); // a non-priority element at the start

    const QString priority = QStringLiteral("003478000100ffffff0a504c001002ffffffffffffffffffff");
    // Keeps the first 150 digits (three elements), puts the new element fourth and pads with f
    // back to the same length: 150 + 50 + 2400 = 2600.
    const QString written = value.left(150) + priority + QString(2600 - 200, 'f');
    QString output = run({ "set_param_array", "connectionmgr_connection_data", "0x" + written, "-m", Demo::localBrcm });
    QVERIFY2(output.contains(QStringLiteral("[set_param_array_common] Done.")), qPrintable(output));
    QVERIFY(run({ "apfw_get_param", "connectionmgr_connection_data", "-m", Demo::localBrcm })
                .contains(QStringLiteral("Values (hex): 0x") + written + QLatin1Char('\n')));

    // Two extra digits make 2602, one byte too many, and the write must be refused with no Done.
    output = run({ "set_param_array", "connectionmgr_connection_data", "0x" + written + "ff", "-m", Demo::localBrcm });
    QVERIFY(output.contains(QStringLiteral("Error")) && !output.contains(QStringLiteral("Done.")));
}

void TestSimulatorBroadcom::upgradeChangesTheReportedFirmware()
{
    const QString image = writeImage(QStringLiteral("PX-W610"), QStringLiteral("2.00b03"));
    const QString output = run({ "upgrade_ggl", image, "-m", Demo::wifiBrcm });
    QVERIFY2(output.contains(QStringLiteral("upgrade_ggl() Done.")), qPrintable(output));

    // The program takes everything after "hfid: " as the new HFID.
    const QString answer = run({ "get_hfid", "manufacturer", "-m", Demo::wifiBrcm });
    // indexOf + 6 skips the six characters of "hfid: ", and trimming drops the newline; the Device
    // is built from that text alone, so firmwareVersion and firmwareDate read exactly what the
    // program would.
    const QString hfid = answer.mid(answer.indexOf(QStringLiteral("hfid: ")) + 6).trimmed();
    const Device device(Demo::wifiBrcm, "PLC", hfid, QString(), "brcm", {}, {}, {});
    QCOMPARE(firmwareVersion(device), QStringLiteral("2.00"));
    QCOMPARE(firmwareDate(device), QStringLiteral("Jan 15 2019"));
    // Discovery lists the Wi-Fi model second, and its HFID must match the one get_hfid returned;
    // the avln form without -m must report it as well.
    QCOMPARE(parseBroadcomAdapters(run({ "discover_list", "-t", "1" })).at(1).hfid, hfid);
    QVERIFY(run({ "get_hfid", "manufacturer", "avln" }).contains(QStringLiteral("hfid: ") + hfid));
}

void TestSimulatorBroadcom::upgradeOfAnotherModelIsRefused()
{
    const QByteArray before = simulatedStateBytes();
    const QString image = writeImage(QStringLiteral("PX-B600"), QStringLiteral("2.00b03"));
    // An image made for PX-B600 is refused by the PX-W610 adapter, and so is a path with no file;
    // neither attempt may change the state.
    QString output = run({ "upgrade_ggl", image, "-m", Demo::wifiBrcm });
    QVERIFY2(output.contains(QStringLiteral("Error")) && !output.contains(QStringLiteral("Done.")), qPrintable(output));
    output = run({ "upgrade_ggl", bed->filePath(QStringLiteral("missing.ggl")), "-m", Demo::wifiBrcm });
    QVERIFY(output.contains(QStringLiteral("Error")) && !output.contains(QStringLiteral("Done.")));
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorBroadcom::pairingCommands()
{
    // start only has to report success; randomize gives the Wi-Fi model a new key, so it drops out
    // of the peer rates.
    QVERIFY(run({ "apcm_uke_cmd", "start", "-m", Demo::localBrcm })
                .contains(QStringLiteral("[apcm_uke_cmd] action SUCCESS.")));
    run({ "apcm_uke_cmd", "randomize", "-m", Demo::wifiBrcm });
    QVERIFY(!peerRates(run({ "apcm_nw_stats" })).contains(Demo::wifiBrcm));
}

QTEST_GUILESS_MAIN(TestSimulatorBroadcom)
#include "TestSimulatorBroadcom.moc"
