#include "base/Settings.h"
#include "discovery/Device.h"
#include "discovery/DeviceNaming.h"

#include <QtTest>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void displayNameFallsBackToModelName();
    void nameFollowsTheAddressAcrossRecords();
    void nameIsPerWorkingDirectory();
    void firmwareDirectoryRoundTrip();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDirectory;
};

static Device device(const QString &address, const QString &chipFamily = QStringLiteral("qca plc"))
{
    return Device(address, QStringLiteral("PLC"), QStringLiteral("Home_QX-W500_FW1.02b03_FWDate:Mar 05 2016"),
        QString(), chipFamily, QString(), QString(), QString());
}

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestSettings::cleanup()
{
    QDir::setCurrent(m_previousDirectory);
    m_dir.reset();
}

void TestSettings::displayNameFallsBackToModelName()
{
    const Device adapter = device(QStringLiteral("00:0b:52:00:00:01"));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("QX-W500"));

    setDeviceDisplayName(adapter, QStringLiteral("Living room"));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("Living room"));

    setDeviceDisplayName(adapter, QStringLiteral("   "));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("   "));

    setDeviceDisplayName(adapter, QString());
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("QX-W500"));
    // The emptied name keeps its key in the file.
    QSettings file(QStringLiteral("config.ini"), QSettings::IniFormat);
    QVERIFY(file.contains(adapter.address));
}

void TestSettings::nameFollowsTheAddressAcrossRecords()
{
    setDeviceDisplayName(
        device(QStringLiteral("00:0B:52:00:00:02"), QStringLiteral("qca plc")), QStringLiteral("Office"));
    // Found again by a later scan through another family's tools, the upper-case text lower-cased.
    QCOMPARE(deviceDisplayName(device(QStringLiteral("00:0b:52:00:00:02"), QStringLiteral("brcm"))),
        QStringLiteral("Office"));
    QCOMPARE(deviceDisplayName(device(QStringLiteral("00:0b:52:00:00:03"))), QStringLiteral("QX-W500"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("config.ini"))));
}

void TestSettings::nameIsPerWorkingDirectory()
{
    const Device adapter = device(QStringLiteral("00:0b:52:00:00:04"));
    setDeviceDisplayName(adapter, QStringLiteral("Attic"));
    QTemporaryDir other;
    QVERIFY(QDir::setCurrent(other.path()));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("QX-W500"));
}

void TestSettings::firmwareDirectoryRoundTrip()
{
    QCOMPARE(firmwareDirectory(), QString());
    setFirmwareDirectory(QStringLiteral("/home/me/fw/image 1.ggl"));
    QCOMPARE(firmwareDirectory(), QStringLiteral("/home/me/fw/image 1.ggl"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
