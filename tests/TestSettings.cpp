/*
 * Checks where device display names and the firmware folder are stored, how they read back, and
 * how a failed write is reported. init gives each test a fresh temporary folder, makes its "work"
 * subfolder current and points XDG_CONFIG_HOME at a "config" path beside it. cleanup first
 * restores the write permissions that some rows remove, then the environment and the working
 * folder, and finally deletes the temporary folder. location is data-driven: each row prepares the
 * folders, makes one storeDeviceName call, and checks whether the call stored, the reported
 * problem, and that only the expected file holds the name.
 */
#include "base/Settings.h"
#include "discovery/Device.h"
#include "discovery/DeviceNaming.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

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
    void location_data();
    void location();

private:
    // Deleted by the reset in cleanup, taking all of the test's files with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDirectory;
    QByteArray m_previousConfigHome;
};

// deviceDisplayName falls back to QX-W500 for these devices, as the first test shows. The chip
// family varies so that a name can be shown to follow the address alone.
static Device device(const QString &address, const QString &chipFamily = QStringLiteral("qca plc"))
{
    return Device(address, QStringLiteral("PLC"), QStringLiteral("Home_QX-W500_FW1.02b03_FWDate:Mar 05 2016"),
        QString(), chipFamily, QString(), QString(), QString());
}

// Each test works in a folder of its own, with a configuration folder of its own beside it.
#ifdef Q_OS_UNIX
// While it lives, no file of this process may grow beyond `bytes`, root's included: a longer write fails
// as it would on a full disk.
class FileSizeLimit
{
public:
    // The current limits and SIGXFSZ handler are saved first. SIGXFSZ is ignored because by
    // default it ends the process; a write past the limit then fails with an error instead. The
    // hard limit is kept, so only the soft limit changes.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { bytes, m_previous.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the size limit, then the signal handler, so writes after the object dies run
    // unlimited again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Not copyable, so the saved limits are restored exactly once.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
};
#endif

void TestSettings::init()
{
    // The configuration folder is named after the application, which gives the
    // config/orvane-plc-utility paths that the location rows expect.
    QCoreApplication::setApplicationName(QStringLiteral("orvane-plc-utility"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("work")));
    m_previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->filePath(QStringLiteral("work"))));
    m_previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    // With this, the user's file falls below the test's folder, at
    // <dir>/config/orvane-plc-utility/config.ini.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
}

void TestSettings::cleanup()
{
    // Some location rows make these read-only. Without write access back, deleting the temporary
    // folder could fail.
    QFile::setPermissions(
        m_dir->filePath(QStringLiteral("work")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(m_dir->filePath(QStringLiteral("work/config.ini")), QFile::ReadOwner | QFile::WriteOwner);
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
    QDir::setCurrent(m_previousDirectory);
    m_dir.reset();
}

void TestSettings::displayNameFallsBackToModelName()
{
    const Device adapter = device(QStringLiteral("00:0b:52:00:00:01"));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("QX-W500"));

    QVERIFY(setDeviceDisplayName(adapter, QStringLiteral("Living room")).stored);
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("Living room"));

    // Spaces are kept as typed and not trimmed; only an empty name falls back to the model name.
    QVERIFY(setDeviceDisplayName(adapter, QStringLiteral("   ")).stored);
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("   "));

    QVERIFY(setDeviceDisplayName(adapter, QString()).stored);
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("QX-W500"));
    // The emptied name keeps its key in the file.
    QSettings file(settingsFilePath(), QSettings::IniFormat);
    // The key stays in the file even though its name was emptied.
    QVERIFY(file.contains(adapter.address));
}

void TestSettings::nameFollowsTheAddressAcrossRecords()
{
    // Stored under an upper-case address and a qca plc record.
    QVERIFY(setDeviceDisplayName(
        device(QStringLiteral("00:0B:52:00:00:02"), QStringLiteral("qca plc")), QStringLiteral("Office"))
                .stored);
    // Found again by a later scan through another family's tools, the upper-case text lower-cased.
    QCOMPARE(deviceDisplayName(device(QStringLiteral("00:0b:52:00:00:02"), QStringLiteral("brcm"))),
        QStringLiteral("Office"));
    // A different address gets no name and falls back.
    QCOMPARE(deviceDisplayName(device(QStringLiteral("00:0b:52:00:00:03"))), QStringLiteral("QX-W500"));
    QVERIFY(QFile::exists(settingsFilePath()));
}

// A config.ini in the working folder keeps the names of that folder; elsewhere the user's own file
// serves, whatever the folder.
void TestSettings::nameIsPerWorkingDirectory()
{
    const Device adapter = device(QStringLiteral("00:0b:52:00:00:04"));
    QVERIFY(setDeviceDisplayName(adapter, QStringLiteral("Attic")).stored);
    QTemporaryDir withOwnFile;
    // An empty config.ini is enough to make this folder use its own file, in which the name is
    // unknown.
    QFile ownFile(QDir(withOwnFile.path()).filePath(QStringLiteral("config.ini")));
    QVERIFY(ownFile.open(QIODevice::WriteOnly));
    ownFile.close();
    QVERIFY(QDir::setCurrent(withOwnFile.path()));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("QX-W500"));
#ifdef Q_OS_UNIX
    // A folder without a config.ini falls back to the user's file, which holds Attic.
    QTemporaryDir withoutFile;
    QVERIFY(QDir::setCurrent(withoutFile.path()));
    QCOMPARE(deviceDisplayName(adapter), QStringLiteral("Attic"));
#endif
}

void TestSettings::firmwareDirectoryRoundTrip()
{
    // Before any write the value is empty.
    QCOMPARE(firmwareDirectory(), QString());
    // A path with a space and a file name comes back unchanged.
    QVERIFY(setFirmwareDirectory(QStringLiteral("/home/me/fw/image 1.ggl")).stored);
    QCOMPARE(firmwareDirectory(), QStringLiteral("/home/me/fw/image 1.ggl"));
}

void TestSettings::location_data()
{
    QTest::addColumn<QString>("setUp"); // what is there before the write
    QTest::addColumn<QString>("file"); // where the name is stored, below the test's folder; empty: nowhere
    QTest::addColumn<QString>("problem"); // how the user is told, with <dir> for the test's folder
    const QString inConfig = QStringLiteral("config/orvane-plc-utility/config.ini");
    QTest::newRow("no config.ini in the working folder") << "" << inConfig << "";
    QTest::newRow("config.ini in the working folder") << "work/config.ini"
                                                      << "work/config.ini"
                                                      << "";
    // A folder named config.ini is not taken as the working folder's file, so the user's file is
    // used.
    QTest::newRow("a folder called config.ini in the working folder") << "work/config.ini/" << inConfig << "";
    // As root the folder stays writable; either way the file is not put there.
    QTest::newRow("working folder read-only") << "read-only work" << inConfig << "";
    // A plain file called config blocks the creation of the configuration folder.
    QTest::newRow("configuration folder cannot be made")
        << "file config"
        << ""
        << "the folder <dir>/config/orvane-plc-utility cannot be created";
    // A folder sitting at the settings file's path cannot be written as a file.
    QTest::newRow("settings file cannot be written")
        << "config/orvane-plc-utility/config.ini/"
        << ""
        << "the file <dir>/config/orvane-plc-utility/config.ini cannot be written";
    QTest::newRow("config.ini in the working folder on a full disk")
        << "full work/config.ini"
        << ""
        << "the file <dir>/work/config.ini cannot be written";
    QTest::newRow("read-only config.ini in the working folder") << "read-only work/config.ini"
                                                                << ""
                                                                << "the file <dir>/work/config.ini cannot be written";
}

void TestSettings::location()
{
#ifndef Q_OS_UNIX
    QSKIP("the configuration folder is used on Unix only");
#else
    QFETCH(QString, setUp);
    QFETCH(QString, file);
    QFETCH(QString, problem);
    const QDir root(m_dir->path());
    const QString address = QStringLiteral("00:0b:52:00:00:05");
    // The last space-separated word is the path to prepare. For example, "read-only
    // work/config.ini" gives work/config.ini and "read-only work" gives work; an empty setUp gives
    // an empty name.
    const QString name = setUp.section(' ', -1);
    const bool readOnly = setUp.startsWith(QStringLiteral("read-only"));
    if (setUp == QStringLiteral("file config")) {
        QFile blocker(root.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (name.endsWith('/')) {
        QVERIFY(root.mkpath(name));
    } else if (name.endsWith(QStringLiteral("config.ini"))) {
        // The temporary QSettings writes a "Before" entry to the file when it is destroyed at the
        // end of the statement.
        QSettings(root.filePath(name), QSettings::IniFormat).setValue(address, QStringLiteral("Before"));
    }
    if (readOnly) {
        // Removing the owner's write bit.
        QVERIFY(QFile::setPermissions(root.filePath(name), QFile::ReadOwner | QFile::ExeOwner));
        // For the work folder the probe tries to create a file inside it; for a file it tries to
        // append. A row that expects failure is skipped if the probe succeeds. Rows that expect
        // success go on either way.
        QFile probe(root.filePath(name == QStringLiteral("work") ? QStringLiteral("work/probe") : name));
        if (file.isEmpty() && probe.open(QIODevice::Append))
            QSKIP("permissions do not stop this user's writes (root)");
    }
    // Kept so that a failed write can be shown to leave the stored name untouched.
    const QString before = storedDeviceName(address);

    std::optional<FileSizeLimit> fullDisk;
    if (setUp.startsWith(QStringLiteral("full")))
        fullDisk.emplace(QFileInfo(root.filePath(name)).size() / 2);
    const SettingsWrite write = storeDeviceName(address, QStringLiteral("Attic"));
    // The limit is lifted before the checks, so the reads and writes that follow are not cut
    // short.
    fullDisk.reset();

    QCOMPARE(write.stored, !file.isEmpty());
    // <dir> in the expected text stands for the test's temporary folder.
    QCOMPARE(write.problem, QString(problem).replace(QStringLiteral("<dir>"), m_dir->path()));
    if (file.isEmpty()) {
        // Nothing pretends the write happened, not even in this run.
        QCOMPARE(storedDeviceName(address), before);
        return;
    }
    // On success the settings file is exactly the row's file, and both a direct read of it and
    // storedDeviceName give the new name.
    QCOMPARE(settingsFilePath(), root.filePath(file));
    QCOMPARE(QSettings(root.filePath(file), QSettings::IniFormat).value(address).toString(), QStringLiteral("Attic"));
    QCOMPARE(storedDeviceName(address), QStringLiteral("Attic"));
    // The one place is the only place.
    QCOMPARE(
        QFileInfo(root.filePath(QStringLiteral("work/config.ini"))).isFile(), file.startsWith(QStringLiteral("work")));
    QCOMPARE(QFile::exists(root.filePath(QStringLiteral("config"))), file.startsWith(QStringLiteral("config")));
#endif
}

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
