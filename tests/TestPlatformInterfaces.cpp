#include "discovery/HostInterfaces.h"

#include "helpers/NetworkNamespace.h"

#include <QNetworkInterface>
#include <QtTest>

// The interfaces the scan starts from are read through the platform's cheapest call; they are the
// records Qt Network gives.
class TestPlatformInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtNetwork();
};

void TestPlatformInterfaces::sameAsQtNetwork()
{
    // In a namespace of its own: links of several kinds, among them one without a link address. Elsewhere
    // the machine's own interfaces, whatever they are.
    if (NetworkNamespace::isInside()) {
        QVERIFY(NetworkNamespace::addVethPair("listA", "02:0E:0E:00:1A:01", "listA-peer", "02:0E:0E:00:1A:02"));
        QProcess tun;
        tun.start(QStringLiteral("ip"), { "tuntap", "add", "dev", "listTun", "mode", "tun" });
        if (!tun.waitForFinished() || tun.exitCode() != 0)
            qWarning("no tun device here: the list has no link without an address");
    }

    QStringList fromQt;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces())
        fromQt << networkInterface.humanReadableName() + QLatin1Char(' ') + networkInterface.hardwareAddress();
    QStringList listed;
    for (const PlatformInterface &platformInterface : platformInterfaces())
        listed << platformInterface.name + QLatin1Char(' ') + platformInterface.hardwareAddress;

    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed, fromQt);
    if (NetworkNamespace::isInside())
        QVERIFY2(listed.contains(QStringLiteral("listA 02:0E:0E:00:1A:01")), qPrintable(listed.join(", ")));
}

NETWORK_NAMESPACE_TEST_MAIN(TestPlatformInterfaces, QCoreApplication)
#include "TestPlatformInterfaces.moc"
