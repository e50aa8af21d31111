#include "discovery/HostInterfaces.h"

#include "helpers/NetworkNamespace.h"

#include <QNetworkInterface>
#include <QtTest>

#include <algorithm>

// The interfaces the scan starts from are read through the platform's cheapest call; they are the
// records Qt Network gives.
class TestPlatformInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtNetwork();
};

static bool ipCommand(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    return ip.waitForFinished() && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}

// Names are decoded as local 8-bit here and as Latin-1 by Qt Network: the two agree on ASCII names only.
static bool isAscii(const QString &name)
{
    return std::all_of(name.begin(), name.end(), [](QChar character) { return character.unicode() < 0x80; });
}

void TestPlatformInterfaces::sameAsQtNetwork()
{
    // In a namespace of its own: links of several kinds, among them one without a link address, and one
    // link with addresses of both families and a labelled alias, each of which the system lists as an
    // entry of its own. Elsewhere the machine's own interfaces, whatever they are.
    if (NetworkNamespace::isInside()) {
        QVERIFY(ipCommand({ "link", "set", "lo", "up" }));
        QVERIFY(NetworkNamespace::addVethPair("listA", "02:0E:0E:00:1A:01", "listA-peer", "02:0E:0E:00:1A:02"));
        QVERIFY(ipCommand({ "address", "add", "10.77.0.1/24", "dev", "listA" }));
        QVERIFY(ipCommand({ "address", "add", "fd77::1/64", "dev", "listA" }));
        QVERIFY(ipCommand({ "address", "add", "10.77.1.1/24", "dev", "listA", "label", "listA:1" }));
        QVERIFY2(ipCommand({ "tuntap", "add", "dev", "listTun", "mode", "tun" }), "no tun device in the namespace");
    }

    QStringList fromQt;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        if (isAscii(networkInterface.humanReadableName()))
            fromQt << networkInterface.humanReadableName() + QLatin1Char(' ') + networkInterface.hardwareAddress();
    }
    QStringList listed;
    for (const PlatformInterface &platformInterface : platformInterfaces()) {
        if (isAscii(platformInterface.name))
            listed << platformInterface.name + QLatin1Char(' ') + platformInterface.hardwareAddress;
    }

    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed, fromQt);
    if (NetworkNamespace::isInside()) {
        QVERIFY2(listed.contains(QStringLiteral("listA 02:0E:0E:00:1A:01")), qPrintable(listed.join(", ")));
        QVERIFY2(listed.contains(QStringLiteral("listTun ")), qPrintable(listed.join(", ")));
        QCOMPARE(listed.filter(QStringLiteral("listA")).size(), 2); // listA and its peer, once each
    }
}

NETWORK_NAMESPACE_TEST_MAIN(TestPlatformInterfaces, QCoreApplication)
#include "TestPlatformInterfaces.moc"
