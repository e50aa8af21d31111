// The Qualcomm Atheros programs against the simulated network: identity dumps, rates, reset, PIB
// preparation and flashing, answered in the form the program parses.
#include "helpers/SimulatedNetwork.h"

#include "tools/ToolProcess.h"
#include "discovery/Hfid.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>

class TestSimulatorQca : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void allQueriesListTheMembersOfTheirFamily();
    void localQueryAnswersForTheCabledAdapter();
    void plcrateReportsEveryLinkDirection();
    void resetRestoresTheFactoryKey();
    void resetRefusesAnotherFamily();
    void flashInstallsTheRelease();
    void flashRefusals_data();
    void flashRefusals();
    void usageOnlyTools();

private:
    QString dump(const QString &tool, const QString &scope) const;
    QString run(const QString &tool, const QStringList &arguments) const;
    void cableQcaAdapter() const;
    // Prepares the release's PIB for the adapter the way a firmware upgrade does; returns NVM and PIB paths.
    QStringList prepareRelease(const QString &mac) const;

    std::unique_ptr<SimulatorBed> bed;
};

// A fresh bed and demo network for every test; without an interface MAC the test is skipped.
void TestSimulatorQca::init()
{
    bed = std::make_unique<SimulatorBed>();
    QVERIFY(bed->isReady());
    if (bed->interfaceMac.isEmpty())
        QSKIP("no interface with a hardware address");
    bed->writeDemo();
}

QString TestSimulatorQca::run(const QString &tool, const QStringList &arguments) const
{
    return bed->output(tool, arguments);
}

QString TestSimulatorQca::dump(const QString &tool, const QString &scope) const
{
    // The identity dump form: -e, then -i with the bed's interface number and -I with the scope,
    // "local" or "all".
    return run(tool, { "-e", "-i", bed->interfaceNumber, "-I", scope });
}

// Takes the interface field away from the Broadcom adapter and gives qcaPlc the bed's MAC, so that
// local queries answer for qcaPlc.
void TestSimulatorQca::cableQcaAdapter() const
{
    setSimulatedAdapterField(Demo::localBrcm, QStringLiteral("interface"), QJsonValue::Undefined);
    setSimulatedAdapterField(Demo::qcaPlc, QStringLiteral("interface"), bed->interfaceMac);
}

// Any failed step returns an empty list, which the callers' size check of 3 then reports.
QStringList TestSimulatorQca::prepareRelease(const QString &mac) const
{
    // The release is a password-protected archive, as real ones are; Info-ZIP's unzip opens it.
    const QString folder = bed->filePath(QStringLiteral("release"));
    const QString unpacked = bed->filePath(QStringLiteral("unpacked"));
    run(QStringLiteral("plcsim"), { "firmware", folder });
    QDir().mkpath(unpacked);
    ToolCall unzip;
    // When unzip is not found the program path is empty and no list is returned.
    unzip.program = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    unzip.arguments = QStringList { "-P", "k.7qzr2", folder + QStringLiteral("/PX-P500_FW105_20190115.zip") };
    unzip.workingDirectory = unpacked;
    if (unzip.program.isEmpty() || runTool(unzip).exitCode != 0)
        return {};
    QFile list(unpacked + QStringLiteral("/nlist"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    // nlist's first line names the NVM file; PIB names are searched from the third line on.
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    // One PIB per region; the adapter's is the EU one.
    const QStringList pibs = lines.mid(2).filter(QStringLiteral("_PIBv01EU"));
    // Exactly one EU PIB is required; none or several returns an empty list.
    if (pibs.size() != 1)
        return {};
    const QString nvm = unpacked + QLatin1Char('/') + lines.value(0).trimmed();
    const QString pib = unpacked + QLatin1Char('/') + pibs.first().trimmed();
    // The DAK is derived with hpavkey from the device password that mac2pw gives for the address,
    // and modpib writes the MAC and that DAK into the PIB.
    const QString dpw = run(QStringLiteral("mac2pw"), { "-q", QString(mac).remove(':') }).trimmed();
    const QString dak = run(QStringLiteral("hpavkey"), { "-D", dpw }).trimmed();
    run(QStringLiteral("modpib"), { "-M", mac, pib });
    run(QStringLiteral("modpib"), { "-D", dak, pib });
    // Callers index this list: 0 is the NVM, 1 the PIB and 2 the DAK.
    return { nvm, pib, dak };
}

void TestSimulatorQca::allQueriesListTheMembersOfTheirFamily()
{
    // No Qualcomm adapter is cabled in the demo network, so the local plcinit dump is empty while
    // the "all" dumps find members.
    QVERIFY(identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("local"))).isEmpty());
    QCOMPARE(identityMacs(dump(QStringLiteral("ampinit"), QStringLiteral("all"))), QStringList { Demo::qcaAmp });

    const QList<IdentityBlock> blocks = identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("all")));
    QCOMPARE(blocks.size(), 1); // the neighbour's adapter is not a member
    const IdentityBlock block = blocks.first();
    QCOMPARE(block.mac.toLower(), Demo::qcaPlc);
    // The NMK must be the one hpavkey derives from HomePlugAV, and the DAK the one derived from
    // the device password.
    QCOMPARE(block.nmk, run(QStringLiteral("hpavkey"), { "-M", "HomePlugAV" }).trimmed());
    const QString dpw = run(QStringLiteral("mac2pw"), { "-q", QString(Demo::qcaPlc).remove(':') }).trimmed();
    QCOMPARE(block.dak, run(QStringLiteral("hpavkey"), { "-D", dpw }).trimmed());
    // 16 bytes written as hex pairs with colons: 16 × 2 + 15 = 47.
    QCOMPARE(block.dak.size(), 47);
    const Device device(block.mac, "PLC", block.net, QString(), "qca plc", block.usr, block.nmk, block.dak);
    QCOMPARE(modelName(device), QStringLiteral("PX-P500"));
    QCOMPARE(firmwareVersion(device), QStringLiteral("1.04"));
    // The PIB key of the user HFID: from "_PIB" + 7 characters to the last "_AV".
    const int pib = block.usr.indexOf(QStringLiteral("_PIB"));
    // pib > 0, and a last "_AV" more than seven characters past it, so the key between them is not
    // empty.
    QVERIFY(pib > 0 && block.usr.lastIndexOf(QStringLiteral("_AV")) > pib + 7);
}

void TestSimulatorQca::localQueryAnswersForTheCabledAdapter()
{
    cableQcaAdapter();
    QCOMPARE(identityMacs(dump(QStringLiteral("plcinit"), QStringLiteral("local"))), QStringList { Demo::qcaPlc });
    QVERIFY(identityBlocks(dump(QStringLiteral("ampinit"), QStringLiteral("local"))).isEmpty());
    QCOMPARE(identityMacs(dump(QStringLiteral("ampinit"), QStringLiteral("all"))), QStringList { Demo::qcaAmp });
}

void TestSimulatorQca::plcrateReportsEveryLinkDirection()
{
    cableQcaAdapter();
    QJsonObject state = simulatedState();
    QJsonArray links = state.value(QStringLiteral("links")).toArray();
    // A link from qcaPlc to qcaAmp at rate 222 is written straight into the state, so plcrate must
    // report it.
    links << QJsonObject { { "from", Demo::qcaPlc }, { "to", Demo::qcaAmp }, { "rate", 222 } };
    state.insert(QStringLiteral("links"), links);
    writeSimulatedState(state);

    const QStringList lines
        = run(QStringLiteral("plcrate"), { "-i", bed->interfaceNumber }).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6); // two directions to each of three members
    QMap<QString, int> best;
    for (const QString &line : lines) {
        // Fields split on single spaces: 1 is the cabled adapter, 2 the peer, 4 the rate. For the
        // line checked below, "TX 0A:50:4C:00:20:03 0A:50:4C:00:30:04 phy 222 Mbps", the rate is
        // 222. The highest rate per peer is kept, so each peer is listed once even though it
        // appears for both directions.
        const QStringList fields = line.trimmed().split(QLatin1Char(' '));
        QVERIFY2(fields.size() >= 5, qPrintable(line));
        QCOMPARE(fields.at(1).toLower(), Demo::qcaPlc);
        bool numeric = false;
        const int rate = fields.at(4).toInt(&numeric);
        QVERIFY(numeric && rate > 0);
        best[fields.at(2).toLower()] = qMax(best.value(fields.at(2).toLower()), rate);
    }
    QCOMPARE(best.keys(), (QStringList { Demo::localBrcm, Demo::wifiBrcm, Demo::qcaAmp }));
    QVERIFY(lines.contains(QStringLiteral("TX 0A:50:4C:00:20:03 0A:50:4C:00:30:04 phy 222 Mbps")));
}

void TestSimulatorQca::resetRestoresTheFactoryKey()
{
    cableQcaAdapter();
    // The key read before any change serves as the factory key.
    const QString factoryNmk = identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("local"))).first().nmk;
    const QString dpw = run(QStringLiteral("mac2pw"), { "-q", QString(Demo::qcaPlc).remove(':') }).trimmed();
    // Authorizing with a new network password changes the cabled adapter's key, which the next
    // dump must show.
    run(QStringLiteral("l2command"),
        { bed->interfaceMac, "apcm_authorize", "simple", Demo::qcaPlc, dpw, "2", "Password-123" });
    QVERIFY(identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("local"))).first().nmk != factoryNmk);

    const ToolOutcome reset
        = bed->answer(QStringLiteral("plcinit"), { "-e", "-i", bed->interfaceNumber, "-T", Demo::qcaPlc });
    QVERIFY2(!reset.out.contains(QStringLiteral("Error")) && reset.exitCode == 0, qPrintable(reset.out));
    QCOMPARE(identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("local"))).first().nmk, factoryNmk);
}

void TestSimulatorQca::resetRefusesAnotherFamily()
{
    const QByteArray before = simulatedStateBytes();
    // ampinit may not reset a PLC adapter, and plcinit may not reset the neighbour, which is not a
    // member; both must print Error and leave the state unchanged.
    QVERIFY(run(QStringLiteral("ampinit"), { "-e", "-i", bed->interfaceNumber, "-T", Demo::qcaPlc })
                .contains(QStringLiteral("Error")));
    QVERIFY(run(QStringLiteral("plcinit"), { "-e", "-i", bed->interfaceNumber, "-T", Demo::neighbour })
                .contains(QStringLiteral("Error")));
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorQca::flashInstallsTheRelease()
{
    const QStringList release = prepareRelease(Demo::qcaPlc);
    QCOMPARE(release.size(), 3);
    const QString nmk = identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("all"))).first().nmk;
    // The network's current NMK goes into the PIB, so the adapter is still a member after the
    // flash.
    run(QStringLiteral("modpib"), { "-N", nmk, release.at(1) });

    // -D passes the DAK, -N the NVM and -P the PIB, with the adapter's address last; success means
    // "Reset Device" and no Error.
    const QString output = run(QStringLiteral("plcinit"),
        { "-e", "-i", bed->interfaceNumber, "-D", release.at(2), "-N", release.at(0), "-P", release.at(1), "-FF", "-R",
            Demo::qcaPlc });
    QVERIFY2(output.contains(QStringLiteral("Reset Device")) && !output.contains(QStringLiteral("Error")),
        qPrintable(output));
    const QList<IdentityBlock> blocks = identityBlocks(dump(QStringLiteral("plcinit"), QStringLiteral("all")));
    QCOMPARE(blocks.size(), 1); // still a member: the PIB carried its key
    const Device device(blocks.first().mac, "PLC", blocks.first().net, QString(), "qca plc", {}, {}, {});
    // The adapter reported 1.04 before the flash.
    QCOMPARE(firmwareVersion(device), QStringLiteral("1.05"));
    QCOMPARE(firmwareDate(device), QStringLiteral("Jan 15 2019"));
}

void TestSimulatorQca::flashRefusals_data()
{
    // Each row names one part of a prepared release to spoil and a fragment of the expected
    // output.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("words");
    QTest::newRow("wrong DAK") << "dak"
                               << "Device refused request";
    QTest::newRow("missing NVM") << "nvm"
                                 << "Error";
    QTest::newRow("PIB without the device's DAK") << "pib"
                                                  << "Error";
    QTest::newRow("NVM of another model") << "model"
                                          << "Error";
}

void TestSimulatorQca::flashRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, words);
    QStringList release = prepareRelease(Demo::qcaPlc);
    QCOMPARE(release.size(), 3);
    // One change per row: dak swaps in a DAK from another password, nvm deletes the NVM file, pib
    // writes a different DAK into the PIB, and model overwrites the NVM with one made for another
    // model.
    if (change == QLatin1String("dak"))
        release[2] = run(QStringLiteral("hpavkey"), { "-D", "NotTheDevicePassword" }).trimmed();
    if (change == QLatin1String("nvm"))
        QVERIFY(QFile::remove(release.at(0)));
    if (change == QLatin1String("pib"))
        run(QStringLiteral("modpib"), { "-D", QString("00:").repeated(15) + "00", release.at(1) });
    if (change == QLatin1String("model")) {
        QFile nvm(release.at(0));
        QVERIFY(nvm.open(QIODevice::WriteOnly | QIODevice::Truncate));
        nvm.write("PLCSIM-NVM 1\nmodel=PX-A1200\nfirmware=9.99b01\ndate=Jan 15 2019\n");
    }
    // The state is captured after the release files are changed; the refused flash must leave it
    // byte for byte equal and never print "Reset Device".
    const QByteArray before = simulatedStateBytes();
    const QString output = run(QStringLiteral("plcinit"),
        { "-e", "-i", bed->interfaceNumber, "-D", release.at(2), "-N", release.at(0), "-P", release.at(1), "-FF", "-R",
            Demo::qcaPlc });
    QVERIFY2(output.contains(words) && !output.contains(QStringLiteral("Reset Device")), qPrintable(output));
    QCOMPARE(simulatedStateBytes(), before);
}

void TestSimulatorQca::usageOnlyTools()
{
    // Run with no arguments, each tool must begin its output with "usage: " and its own name, such
    // as "usage: amprate".
    for (const QString &tool : { QStringLiteral("amprate"), QStringLiteral("amprule"), QStringLiteral("plcrule") })
        QVERIFY2(run(tool, {}).startsWith(QStringLiteral("usage: ") + tool), qPrintable(tool));
}

QTEST_GUILESS_MAIN(TestSimulatorQca)
#include "TestSimulatorQca.moc"
