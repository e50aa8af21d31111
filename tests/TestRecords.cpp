/*
 * Table-driven checks of the plain record helpers: what modelName, firmwareVersion, firmwareDate,
 * statedFirmwareVersion and isWifiModel derive from a Device's hfid alone, which fields the Device
 * and HostInterface constructors change, and which interface pickLinkedInterface returns. Each
 * _data function lists inputs with expected results, and its partner fetches one row, builds the
 * record and compares.
 */
#include "discovery/Device.h"
#include "discovery/Hfid.h"
#include "discovery/HostInterface.h"

#include <QtTest>

// QTest data columns need types known to Qt's meta-type system, and this declares HostInterface to
// it.
Q_DECLARE_METATYPE(HostInterface)

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void derivations_data();
    void derivations();
    void wifiModel_data();
    void wifiModel();
    void deviceLowerCasesOnlyItsAddress();
    void pickLinkedInterface_data();
    void pickLinkedInterface();
};

// Only hfid is set, so every derived result below comes from that string.
static Device withHfid(const QString &hfid)
{
    return Device(QString(), QString(), hfid, QString(), QString(), QString(), QString(), QString());
}

void TestRecords::derivations_data()
{
    QTest::addColumn<QString>("hfid");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("statedVersion"); // what a question says the adapter runs; empty: unknown

    // Home_ is dropped from the model, and the version stops before the lower-case b, so b03
    // belongs to no result.
    QTest::newRow("colon separator") << "Home_QX-W500_FW1.02b03_FWDate:Mar 05 2016"
                                     << "QX-W500"
                                     << "1.02"
                                     << "Mar 05 2016"
                                     << "1.02";
    QTest::newRow("no vendor prefix") << "QX500_FW2.0_FWDate=Jan 12 2017"
                                      << "QX500"
                                      << "2.0"
                                      << "Jan 12 2017"
                                      << "2.0";
    // Without a lower-case b the B07 suffix stays in the version, and the date keeps its 11
    // characters, dropping the trailing text.
    QTest::newRow("no lower-case b, trailing text") << "Net_A_B-C200_FW1.10B07_FWDate Dec 24 2016 extra"
                                                    << "B-C200"
                                                    << "1.10B07"
                                                    << "Dec 24 2016"
                                                    << "1.10B07";
    // Even with no _FWDate the date is still cut from the string, giving .0b1.
    QTest::newRow("no _FWDate") << "ABC_FW1.0b1"
                                << "ABC"
                                << "1.0"
                                << ".0b1"
                                << "1.0";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("no _FW at all") << "PLAIN"
                                   << "PLAIN"
                                   << "AIN"
                                   << ""
                                   << "";
    // A date of the Jan 12 2017 form is 11 characters, so the time after it is dropped.
    QTest::newRow("date cut at 11 characters") << "X_FW1_FWDate:Jan 12 2017 12:00"
                                               << "X"
                                               << "1"
                                               << "Jan 12 2017"
                                               << "1";
    QTest::newRow("last _FWDate wins") << "A_FWDate:x_FW3.1_FWDate:Feb 01 2020"
                                       << "FWDate:x"
                                       << "3.1"
                                       << "Feb 01 2020"
                                       << "3.1";
    // Adapters that do not follow the usual layout: the derivations read pieces of their words.
    QTest::newRow("no tag at all, the adapter's own words") << "Qualcomm Atheros HomePlug AV Device"
                                                            << "Qualcomm Atheros HomePlug AV Device"
                                                            << "alcomm Atheros HomePlug AV Device"
                                                            << "m Atheros H"
                                                            << "";
    // As in the two tagless rows above, statedVersion is empty although firmwareVersion returns
    // text; a date tag alone gives no stated version.
    QTest::newRow("a date but no version tag") << "HomePlug AV_FWDate:Jan 12 2017"
                                               << "HomePlug AV"
                                               << "mePlug AV"
                                               << "Jan 12 2017"
                                               << "";
}

void TestRecords::derivations()
{
    QFETCH(QString, hfid);
    const Device device = withHfid(hfid);
    QTEST(modelName(device), "model");
    QTEST(firmwareVersion(device), "version");
    QTEST(firmwareDate(device), "date");
    QTEST(statedFirmwareVersion(device), "statedVersion");
}

void TestRecords::wifiModel_data()
{
    QTest::addColumn<QString>("hfid");
    QTest::addColumn<bool>("wifi");
    // Only an upper-case W as the fourth character of the model counts: QX-W500 is true, while
    // QX-w500, WWW500 and QXW500 are false.
    QTest::newRow("fourth character W") << "Home_QX-W500_FW1.02b03_FWDate:Mar 05 2016" << true;
    QTest::newRow("fourth character lower-case w") << "Home_QX-w500_FW1.02_FWDate:Mar 05 2016" << false;
    QTest::newRow("W but not fourth") << "WWW500_FW1.0_FWDate:Mar 05 2016" << false;
    QTest::newRow("W third") << "QXW500_FW1.0_FWDate:Mar 05 2016" << false;
    // QXW has no fourth character and the empty hfid has no model, so both are false.
    QTest::newRow("model shorter than four") << "QXW_FW1.0_FWDate:Mar 05 2016" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRecords::wifiModel()
{
    QFETCH(QString, hfid);
    QTEST(isWifiModel(withHfid(hfid)), "wifi");
}

void TestRecords::deviceLowerCasesOnlyItsAddress()
{
    // Fields are given in upper or mixed case, so the checks below show which ones the constructor
    // changes.
    const Device device(QStringLiteral("AA:BB:CC:DD:EE:0F"), QStringLiteral("PLC"), QStringLiteral("HF_ID"),
        QStringLiteral("12"), QStringLiteral("qca plc"), QStringLiteral("USER"), QStringLiteral("AB:CD"),
        QStringLiteral("EF:01"));
    // Only the address is lower-cased; linkedInterface, hfid, userHfid, nmk and dak keep their
    // case.
    QCOMPARE(device.address, QStringLiteral("aa:bb:cc:dd:ee:0f"));
    QCOMPARE(device.linkedInterface, QStringLiteral("PLC"));
    QCOMPARE(device.hfid, QStringLiteral("HF_ID"));
    QCOMPARE(device.userHfid, QStringLiteral("USER"));
    QCOMPARE(device.nmk, QStringLiteral("AB:CD"));
    QCOMPARE(device.dak, QStringLiteral("EF:01"));

    const HostInterface hostInterface(QStringLiteral("AA:BB:CC:DD:EE:0F"), QStringLiteral("eth0"), QString(), false);
    QCOMPARE(hostInterface.address, QStringLiteral("AA:BB:CC:DD:EE:0F"));
    // HostInterface keeps the case, so the same address given to both constructors no longer
    // compares equal.
    QVERIFY(hostInterface.address != device.address);

    // A default Device equals one built from eight empty strings.
    QVERIFY(Device() == Device(QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString()));
}

void TestRecords::pickLinkedInterface_data()
{
    QTest::addColumn<HostInterfaceList>("interfaces");
    QTest::addColumn<QString>("expectedName");

    const HostInterface a(QStringLiteral("00:11:22:33:44:01"), QStringLiteral("a"), QStringLiteral("1"), false);
    const HostInterface b(QStringLiteral("00:11:22:33:44:02"), QStringLiteral("b"), QStringLiteral("2"), true);
    const HostInterface c(QStringLiteral("00:11:22:33:44:03"), QStringLiteral("c"), QStringLiteral("3"), true);
    QTest::newRow("none") << HostInterfaceList {} << QString();
    QTest::newRow("none linked") << HostInterfaceList { a } << QString();
    // b and c are both linked; the first in list order is picked.
    QTest::newRow("first linked wins") << HostInterfaceList { a, b, c } << QStringLiteral("b");
    // Reversed, c comes first and is picked.
    QTest::newRow("order decides") << HostInterfaceList { c, b } << QStringLiteral("c");
}

void TestRecords::pickLinkedInterface()
{
    QFETCH(HostInterfaceList, interfaces);
    QFETCH(QString, expectedName);
    const HostInterface picked = ::pickLinkedInterface(interfaces);
    QCOMPARE(picked.name, expectedName);
    // With no linked interface, the result is a default HostInterface: no address, no pcapIndex,
    // not linked.
    if (expectedName.isEmpty()) {
        QCOMPARE(picked, HostInterface());
        QVERIFY(picked.address.isEmpty() && picked.pcapIndex.isEmpty() && !picked.linked);
    }
}

// Runs without a GUI, since nothing here creates widgets.
QTEST_GUILESS_MAIN(TestRecords)
#include "TestRecords.moc"
