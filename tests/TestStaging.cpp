#include "app/Staging.h"

#include "helpers/LogCapture.h"
#include "helpers/TemporaryDirectory.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Every case stages into a temporary directory of its own, never the machine's shared one.
class TestStaging : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStartCreatesPrivateFolderWithExecutableTools();
    void laterStartKeepsExistingFiles();
    void exitRemovesToolsAndKeepsFolder();
    void unsafeFolderIsNotUsed_data();
    void unsafeFolderIsNotUsed();

private:
    QString orvaneDir() const { return m_temp->path() + QStringLiteral("/Orvane"); }

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_previousTemp;
};

void TestStaging::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_previousTemp = QDir::tempPath();
    setTemporaryDirectory(m_temp->path());
    QCOMPARE(QDir::tempPath(), QDir(m_temp->path()).canonicalPath());
}

void TestStaging::cleanup()
{
    removeStagedTools();
    setTemporaryDirectory(m_previousTemp);
    m_temp.reset();
}

void TestStaging::firstStartCreatesPrivateFolderWithExecutableTools()
{
    QVERIFY(!QFileInfo::exists(orvaneDir()));
    stageTools();

    QCOMPARE(stagingDir(), QDir::tempPath() + QStringLiteral("/Orvane"));
    QVERIFY(QFileInfo(orvaneDir()).isDir());
    QCOMPARE(toolNames.size(), 11);
    QStringList expectedFiles = toolNames;
    expectedFiles.sort();
    QCOMPARE(QDir(orvaneDir()).entryList(QDir::Files, QDir::Name), expectedFiles);
    for (const QString &name : toolNames) {
        const QFileInfo staged(stagedToolPath(name));
        QVERIFY2(staged.isExecutable(), qPrintable(name));
        QCOMPARE(staged.size(), QFileInfo(QStringLiteral(":/") + name).size());
    }
#ifdef Q_OS_UNIX
    QCOMPARE(QFileInfo(orvaneDir()).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
        QFile::Permissions());
#endif
}

void TestStaging::laterStartKeepsExistingFiles()
{
    QVERIFY(QDir().mkdir(orvaneDir()));
    QFile::setPermissions(orvaneDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile leftOver(orvaneDir() + QStringLiteral("/plcinit.exe"));
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("left by an earlier run");
    leftOver.close();

    stageTools();

    QCOMPARE(stagingDir(), QDir::tempPath() + QStringLiteral("/Orvane"));
    QVERIFY(leftOver.open(QIODevice::ReadOnly));
    QCOMPARE(leftOver.readAll(), QByteArray("left by an earlier run"));
    QVERIFY(QFileInfo(leftOver.fileName()).isExecutable());
    QVERIFY(QFileInfo::exists(stagedToolPath(QStringLiteral("l2command.exe"))));
}

void TestStaging::exitRemovesToolsAndKeepsFolder()
{
    stageTools();
    // A file made read-only is still removed.
    QFile::setPermissions(stagedToolPath(QStringLiteral("mac2pw.exe")), QFile::ReadOwner);
    removeStagedTools();
    QVERIFY(QFileInfo(orvaneDir()).isDir());
    QCOMPARE(QDir(orvaneDir()).entryList(QDir::Files), QStringList());
}

void TestStaging::unsafeFolderIsNotUsed_data()
{
    QTest::addColumn<bool>("foreignOwner");
    QTest::addColumn<int>("permissions");
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QTest::newRow("world-writable") << false << int(owner | QFile::WriteOther | QFile::ExeOther | QFile::ReadOther);
    QTest::newRow("group-writable") << false << int(owner | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadGroup);
    QTest::newRow("owned by another user") << true << int(owner);
}

void TestStaging::unsafeFolderIsNotUsed()
{
#ifndef Q_OS_UNIX
    QSKIP("folder ownership and modes are POSIX matters");
#else
    QFETCH(bool, foreignOwner);
    QFETCH(int, permissions);
    QVERIFY(QDir().mkdir(orvaneDir()));
    QVERIFY(QFile::setPermissions(orvaneDir(), QFile::Permissions(permissions)));
    if (foreignOwner) {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(orvaneDir()).constData(), 65534, 65534), 0);
    }

    LogCapture log;
    stageTools();

    QVERIFY(stagingDir() != orvaneDir());
    QVERIFY(stagingDir().startsWith(QDir::tempPath() + QStringLiteral("/Orvane-")));
    QCOMPARE(QDir(orvaneDir()).entryList(QDir::Files), QStringList());
    QVERIFY(QFileInfo(stagedToolPath(QStringLiteral("pcapdevs.exe"))).isExecutable());
    QCOMPARE(QFileInfo(stagingDir()).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.lines().first().contains(stagingDir()));

    const QString fresh = stagingDir();
    removeStagedTools();
    QVERIFY(!QFileInfo::exists(fresh));
    QVERIFY(QFileInfo(orvaneDir()).isDir());
#endif
}

QTEST_GUILESS_MAIN(TestStaging)
#include "TestStaging.moc"
