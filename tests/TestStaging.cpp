/*
 * These cases test how the tool payloads are staged into a folder under Qt's temporary path.
 * stageTools writes each tool into a private folder, stagingDir and stagedToolPath report where,
 * and removeStagedTools deletes the staged files again. init points the temporary path at a new
 * QTemporaryDir, so every case works in a tree of its own, and cleanup removes staged tools before
 * restoring the path. Cases set up folders with chosen modes, owners, links or leftover files,
 * then check which folder is used, what is logged and what survives. Started with
 * otherInstanceArgument, main acts as a second instance instead of running tests, so OtherInstance
 * can hold a staging folder from another process.
 */
#include "tools/Staging.h"

#include "helpers/LogCapture.h"
#include "helpers/TemporaryDirectory.h"

#include <QtTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// main compares argv[1] against this to choose between the tests and the other-instance role.
const char otherInstanceArgument[] = "--other-instance";

// Another instance of the program: this test executable started again with otherInstanceArgument. It
// stages the tools and runs until it is killed, which leaves its folder behind as a crash does.
class OtherInstance
{
public:
    // The constructor waits until the child has printed one whole line, its staging folder. It
    // stops early if 30000 ms pass without new output or the child ends, and m_dir then holds
    // whatever was read, possibly nothing.
    OtherInstance()
    {
        // The child's stderr is discarded, so only its stdout path line matters.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(otherInstanceArgument) });
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) { }
        m_dir = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // The destructor kills the child, so it never outlives the case, even when a check returns
    // early.
    ~OtherInstance() { kill(); }
    OtherInstance(const OtherInstance &) = delete;
    OtherInstance &operator=(const OtherInstance &) = delete;

    QString dir() const { return m_dir; }

    // kill gives the child no chance to clean up, so its folder stays behind as after a crash.
    // Waiting for the finish ensures the process is gone before the caller goes on.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    QString m_dir;
};

// The other instance's side: stages, says where, and runs until its input ends or it is killed.
int runOtherInstance()
{
    // All Qt messages are dropped in this process, so stdout carries only the path line.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    stageTools();
    // The flush is needed because stdout to a pipe is buffered. Without it, the parent would wait
    // its full 30000 ms for the line.
    std::fputs(qPrintable(stagingDir() + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    // The child blocks on stdin. The parent never closes it, so the child runs, with its staging
    // folder in place, until it is killed.
    while (std::fgetc(stdin) != EOF) { }
    return 0;
}

// A failing QVERIFY2 here returns only from this helper. The failure is recorded, but the calling
// slot keeps running.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

} // namespace

// Every case stages into a temporary directory of its own, never the machine's shared one.
class TestStaging : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStartCreatesPrivateFolderWithExecutableTools();
    void laterStartKeepsExistingFiles();
    void halfWrittenToolIsNeverUsed();
    void exitRemovesToolsAndKeepsFolder();
    void stagingAgainWritesThePayloadWhole();
    void unsafeFolderIsNotUsed_data();
    void unsafeFolderIsNotUsed();
    void abandonedFallbackFoldersAreRemoved();
    void foldersNotOursAreLeft_data();
    void foldersNotOursAreLeft();
    void foldersOfOtherNamesAreLeft_data();
    void foldersOfOtherNamesAreLeft();
    void noPrivateFolderStagesNothing();

private:
    // The primary staging folder that stageTools should use inside this case's temporary
    // directory.
    QString orvaneDir() const { return m_temp->path() + QStringLiteral("/Orvane"); }
    QStringList fallbackFolders() const;

    // Made anew in init. Resetting it in cleanup deletes the whole tree, including any fallback
    // folders.
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_previousTemp;
};

void TestStaging::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_previousTemp = QDir::tempPath();
    setTemporaryDirectory(m_temp->path());
    // Later path comparisons rely on Qt reporting the new temporary path in this canonical form.
    QCOMPARE(QDir::tempPath(), QDir(m_temp->path()).canonicalPath());
}

void TestStaging::cleanup()
{
    // Staged tools are removed while the temporary path still points at this case's tree, and only
    // then is the old path restored.
    removeStagedTools();
    setTemporaryDirectory(m_previousTemp);
    m_temp.reset();
}

QStringList TestStaging::fallbackFolders() const
{
    QStringList paths;
    const QDir temp(QDir::tempPath());
    // Every entry of any kind matching "Orvane-*" is listed, including links and other system
    // entries. The list is sorted so comparisons do not depend on directory order.
    for (const QString &name : temp.entryList({ QStringLiteral("Orvane-*") }, QDir::AllEntries | QDir::System))
        paths << temp.filePath(name);
    paths.sort();
    return paths;
}

void TestStaging::firstStartCreatesPrivateFolderWithExecutableTools()
{
    QVERIFY(!QFileInfo::exists(orvaneDir()));
    stageTools();

    QCOMPARE(stagingDir(), QDir::tempPath() + QStringLiteral("/Orvane"));
    QVERIFY(QFileInfo(orvaneDir()).isDir());
    // Eleven tools are staged. The folder must hold exactly their files and nothing else.
    QCOMPARE(toolNames.size(), 11);
    QStringList expectedFiles = toolNames;
    expectedFiles.sort();
    QCOMPARE(QDir(orvaneDir()).entryList(QDir::Files, QDir::Name), expectedFiles);
    for (const QString &name : toolNames) {
        const QFileInfo staged(stagedToolPath(name));
        QVERIFY2(staged.isExecutable(), qPrintable(name));
        QCOMPARE(staged.size(), QFileInfo(toolPayloadPath(name)).size());
    }
#ifdef Q_OS_UNIX
    QCOMPARE(QFileInfo(orvaneDir()).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
        QFile::Permissions());
#endif
}

void TestStaging::laterStartKeepsExistingFiles()
{
    QVERIFY(QDir().mkdir(orvaneDir()));
    // The existing folder is owner-only, so it counts as private and is reused.
    QFile::setPermissions(orvaneDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile leftOver(orvaneDir() + QStringLiteral("/plcinit.exe"));
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("left by an earlier run");
    leftOver.close();

    stageTools();

    QCOMPARE(stagingDir(), QDir::tempPath() + QStringLiteral("/Orvane"));
    QVERIFY(leftOver.open(QIODevice::ReadOnly));
    QCOMPARE(leftOver.readAll(), QByteArray("left by an earlier run"));
    // The leftover file keeps its content but is made executable, and the missing tools are staged
    // beside it.
    QVERIFY(QFileInfo(leftOver.fileName()).isExecutable());
    QVERIFY(QFileInfo::exists(stagedToolPath(QStringLiteral("l2command.exe"))));
}

void TestStaging::halfWrittenToolIsNeverUsed()
{
    // A crash while writing leaves the partial file, never a tool under its real name.
    QVERIFY(QDir().mkdir(orvaneDir()));
    QFile::setPermissions(orvaneDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A ".part" file with partial content stands for an interrupted write. After staging,
    // plcinit.exe has the full payload size and the ".part" file is gone.
    writeFile(orvaneDir() + QStringLiteral("/plcinit.exe.part"), "half a tool");

    stageTools();

    const QString plcinit = stagedToolPath(QStringLiteral("plcinit.exe"));
    QCOMPARE(QFileInfo(plcinit).size(), QFileInfo(toolPayloadPath(QStringLiteral("plcinit.exe"))).size());
    QVERIFY(!QFileInfo::exists(plcinit + QStringLiteral(".part")));
}

// Staging gives back the pages the payload was read from; a second staging in the same process reads
// them again from the program file.
void TestStaging::stagingAgainWritesThePayloadWhole()
{
    // Two rounds each stage, compare every staged file with the resource's uncompressed data, and
    // remove the tools again.
    for (int round = 0; round < 2; ++round) {
        stageTools();
        for (const QString &name : toolNames) {
            QFile staged(stagedToolPath(name));
            QVERIFY2(staged.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY2(staged.readAll() == QResource(toolPayloadPath(name)).uncompressedData(), qPrintable(name));
        }
        removeStagedTools();
    }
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
    // Each row gives a mode and owner that makes the primary folder not private to this user.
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
        // Changing a folder's owner needs root, so the case is skipped otherwise.
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(orvaneDir()).constData(), 65534, 65534), 0);
    }

    LogCapture log;
    stageTools();

    // Staging falls back to an "Orvane-" folder, and the unsafe primary receives no files. Exactly
    // one log line names both folders.
    QVERIFY(stagingDir() != orvaneDir());
    QVERIFY(stagingDir().startsWith(QDir::tempPath() + QStringLiteral("/Orvane-")));
    QCOMPARE(QDir(orvaneDir()).entryList(QDir::Files), QStringList());
    QVERIFY(QFileInfo(stagedToolPath(QStringLiteral("pcapdevs.exe"))).isExecutable());
    QCOMPARE(QFileInfo(stagingDir()).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    QCOMPARE(log.lines().size(), 1);
    const QString line = log.lines().first();
    QVERIFY2(
        line.startsWith(QDir::tempPath() + QStringLiteral("/Orvane exists but is not a private folder of this user")),
        qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("the tools are staged in ") + stagingDir() + QStringLiteral(" instead")),
        qPrintable(line));

    const QString fresh = stagingDir();
    removeStagedTools();
    // Unlike the primary folder, the fallback folder itself is deleted along with its tools.
    QVERIFY(!QFileInfo::exists(fresh));
    QVERIFY(QFileInfo(orvaneDir()).isDir());
#endif
}

void TestStaging::abandonedFallbackFoldersAreRemoved()
{
    // Both other instances stage into a fallback folder.
    QVERIFY(QDir().mkdir(orvaneDir()));
    // A primary folder writable by others forces both other instances into fallback folders of
    // their own.
    QVERIFY(QFile::setPermissions(orvaneDir(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
            | QFile::ExeOther));
    OtherInstance crashed;
    OtherInstance running;
    QVERIFY(crashed.dir().startsWith(QDir::tempPath() + QStringLiteral("/Orvane-")));
    QVERIFY(running.dir().startsWith(QDir::tempPath() + QStringLiteral("/Orvane-")));
    QVERIFY(crashed.dir() != running.dir());
    // After the kill, the crashed instance's fallback folder is left behind while the running
    // instance keeps its own.
    crashed.kill();
    // An earlier version took no lock at all.
    const QString older = QDir::tempPath() + QStringLiteral("/Orvane-older1");
    QVERIFY(QDir().mkdir(older));
    QVERIFY(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeFile(older + QStringLiteral("/plcinit.exe"), "left by an earlier version");

    LogCapture log;
    stageTools();

    // Only the running instance's folder and this stage's new fallback remain. The killed
    // instance's folder and "Orvane-older1" are cleared, and the running one keeps its tools.
    QStringList expected = { running.dir(), stagingDir() };
    expected.sort();
    QCOMPARE(fallbackFolders(), expected);
    QVERIFY(QFileInfo(running.dir() + QStringLiteral("/l2command.exe")).isExecutable());
    QCOMPARE(log.lines().size(), 1);
}

void TestStaging::foldersOfOtherNamesAreLeft_data()
{
    QTest::addColumn<QString>("name");
    // Fallback names carry six characters after "Orvane-", as "older1" does. The rows use seven
    // and five characters, and another prefix, so none of them matches.
    QTest::newRow("one character more") << "Orvane-abcdefg";
    QTest::newRow("one character fewer") << "Orvane-abcde";
    QTest::newRow("another prefix") << "Orvanes-abcde";
}

// Private folders of this user with tools in them, but not named as fallback folders are.
void TestStaging::foldersOfOtherNamesAreLeft()
{
    QFETCH(QString, name);
    const QString folder = QDir::tempPath() + QLatin1Char('/') + name;
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeFile(folder + QStringLiteral("/plcinit.exe"), "not a fallback folder");

    stageTools();

    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/plcinit.exe")));
}

void TestStaging::foldersNotOursAreLeft_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("link to a folder") << "link";
    QTest::newRow("group-writable") << "group-writable";
    QTest::newRow("owned by another user") << "other user";
}

// Looks like an abandoned fallback folder, but is not one this user may clear.
void TestStaging::foldersNotOursAreLeft()
{
#ifndef Q_OS_UNIX
    QSKIP("folder ownership, modes and links are POSIX matters");
#else
    QFETCH(QString, setup);
    const QString candidate = QDir::tempPath() + QStringLiteral("/Orvane-notour");
    // For the link row, the real folder lies outside the temporary path and the candidate name is
    // a link to it.
    const QString target = setup == QStringLiteral("link") ? m_temp->path() + QStringLiteral("/elsewhere") : candidate;
    QVERIFY(QDir().mkdir(target));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString tool = target + QStringLiteral("/plcinit.exe");
    writeFile(tool, "not ours to remove");
    if (setup == QStringLiteral("link")) {
        QVERIFY(QFile::link(target, candidate));
    } else if (setup == QStringLiteral("group-writable")) {
        QVERIFY(QFile::setPermissions(
            target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup | QFile::ExeGroup));
    } else {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(tool).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    }

    stageTools();

    // The primary folder is usable here, so it is used. The candidate entry stays and its target
    // keeps its only file. Hidden entries are listed too, so any extra file left there would show.
    QCOMPARE(stagingDir(), QDir::tempPath() + QStringLiteral("/Orvane"));
    QCOMPARE(fallbackFolders(), QStringList { candidate });
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("plcinit.exe") });
#endif
}

void TestStaging::noPrivateFolderStagesNothing()
{
    // Nothing can be made inside a file, root or not. (A missing temporary directory would not do: Qt
    // takes an empty path for it, which is the root folder.)
    const QString notAFolder = m_temp->path() + QStringLiteral("/not-a-folder");
    writeFile(notAFolder, QByteArray());
    setTemporaryDirectory(notAFolder);
    // Qt reports the plain file as the temporary path, in canonical form.
    QCOMPARE(QDir::tempPath(), QFileInfo(notAFolder).canonicalFilePath());
    // A path made of the empty folder and a tool name must not reach files in the working directory.
    const QString workingDir = QDir::currentPath();
    // The working directory is moved to a tree holding a decoy plcinit.exe.
    QVERIFY(QDir::setCurrent(m_temp->path()));
    writeFile(m_temp->path() + QStringLiteral("/plcinit.exe"), "not a staged tool");

    LogCapture stagingLog;
    stageTools();
    QCOMPARE(stagingLog.lines(),
        QStringList { QDir::tempPath()
            + QStringLiteral("/Orvane could not be created; no other private folder could be made either: the tools "
                             "are not staged") });
    // When nothing is staged, both the folder and every tool path are empty strings.
    QCOMPARE(stagingDir(), QString());
    QCOMPARE(stagedToolPath(QStringLiteral("plcinit.exe")), QString());

    LogCapture exitLog;
    removeStagedTools();
    // Removing with nothing staged logs nothing and leaves the decoy in the working directory
    // untouched.
    QCOMPARE(exitLog.lines(), QStringList());
    QVERIFY(QDir::setCurrent(workingDir));
    QVERIFY(QFileInfo::exists(m_temp->path() + QStringLiteral("/plcinit.exe")));
}

int main(int argc, char *argv[])
{
    // This check happens before any QCoreApplication is made, so the other instance skips the test
    // setup entirely.
    if (argc == 2 && qstrcmp(argv[1], otherInstanceArgument) == 0)
        return runOtherInstance();
    QCoreApplication application(argc, argv);
    TestStaging test;
    // Qt Test macro recording the source path that QFINDTESTDATA uses.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestStaging.moc"
