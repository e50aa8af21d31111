/*
 * Checks planTiles and hasBroadcomLocalPort on device lists that differ only in their port names.
 * Each row gives the ports in order and the expected results: the local device index (-1 for
 * none), the remote device indices, the first and last marker indices (-1 when there are no
 * remotes) and whether the local line is shown.
 */
#include "discovery/TilePlan.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<int>)

class TestTilePlan : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

void TestTilePlan::layout_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("broadcom");
    QTest::addColumn<int>("local");
    QTest::addColumn<QList<int>>("remote");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("localLine");

    QTest::newRow("no device") << QStringList {} << false << -1 << QList<int> {} << -1 << -1 << false;
    QTest::newRow("broadcom") << QStringList { "mii0", "PLC", "PLC" } << true << 0 << QList<int> { 1, 2 } << 1 << 2
                              << true;
    QTest::newRow("qualcomm atheros") << QStringList { "mii", "PLC", "PLC", "PLC" } << false << 0
                                      << QList<int> { 1, 2, 3 } << 1 << 3 << true;
    QTest::newRow("one broadcom local") << QStringList { "mii1" } << true << 0 << QList<int> {} << -1 << -1 << false;
    QTest::newRow("one qualcomm atheros local")
        << QStringList { "mii" } << false << 0 << QList<int> {} << -1 << -1 << false;
    QTest::newRow("one remote only") << QStringList { "PLC" } << false << -1 << QList<int> { 0 } << 0 << 0 << false;
    // Traced: "mii0" at 1 sets the flag and becomes local. The second local "mii1" at 4 and the
    // empty port at 2 get no tile. "PLC" at 0 and "SDR" at 3 are remotes, so the markers span
    // indices 0 to 3.
    QTest::newRow("broadcom: SDR counts, empty and second local get none")
        << QStringList { "PLC", "mii0", "", "SDR", "mii1" } << true << 1 << QList<int> { 0, 3 } << 0 << 3 << true;
    // With the flag off, the later "mii" at 3 is local and the one at 1 gets no tile. "SDR" at 0
    // and the empty port at 4 are still remotes, but first and last are both 2, so only the "PLC"
    // tile carries markers.
    QTest::newRow("qualcomm atheros: last mii wins, SDR has a tile but no marker")
        << QStringList { "SDR", "mii", "PLC", "mii", "" } << false << 3 << QList<int> { 0, 2, 4 } << 2 << 2 << true;
    // "mii0" alone sets the flag: index 1 is then local and the plain "mii" at 0 is listed as a
    // remote.
    QTest::newRow("broadcom local after qualcomm atheros local")
        << QStringList { "mii", "mii0", "PLC" } << true << 1 << QList<int> { 0, 2 } << 0 << 2 << true;
}

void TestTilePlan::layout()
{
    QFETCH(QStringList, ports);
    DeviceList devices;
    // Every device gets the same address and empty other fields, so the port name is the only
    // thing that varies the plan.
    for (const QString &port : ports)
        devices << Device(QStringLiteral("00:b0:52:00:00:01"), port, QString(), QString(), QString(), QString(),
            QString(), QString());
    const TilePlan plan = planTiles(devices);
    QTEST(hasBroadcomLocalPort(devices), "broadcom");
    QTEST(plan.localDevice, "local");
    QTEST(plan.remoteDevices, "remote");
    QTEST(plan.first, "first");
    QTEST(plan.last, "last");
    // localLineVisible is checked only when there is a local device, so rows without one carry a
    // false that is never compared.
    if (plan.localDevice >= 0)
        QTEST(plan.localLineVisible, "localLine");
}

QTEST_GUILESS_MAIN(TestTilePlan)
#include "TestTilePlan.moc"
