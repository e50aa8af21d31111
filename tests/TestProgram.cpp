/*
 * Runs the built program with its temporary directory pointed at a fresh folder and with the
 * offscreen platform, so no display is needed. It waits up to 20 s for eleven executable tools,
 * among them l2command.exe, to be staged under Orvane. It then stops the program with SIGTERM and
 * expects a normal exit with code 0 and an empty staging folder that still exists.
 */
#include "helpers/TemporaryDirectory.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

// Runs the real program: while it runs the staging folder holds the eleven executable tools; after
// it ends they are gone and the folder stays.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void stagesWhileRunningAndCleansUpAtExit();
};

void TestProgram::stagesWhileRunningAndCleansUpAtExit()
{
#ifndef Q_OS_UNIX
    QSKIP("the program is stopped with SIGTERM");
#else
    QTemporaryDir temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    setTemporaryDirectory(environment, temp.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(temp.path());
    program.start(QStringLiteral(PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());

    const QDir staging(temp.path() + QStringLiteral("/Orvane"));
    QTRY_COMPARE_WITH_TIMEOUT(staging.entryList(QDir::Files).size(), 11, 20000);
    for (const QFileInfo &tool : staging.entryInfoList(QDir::Files))
        QVERIFY2(tool.isExecutable(), qPrintable(tool.fileName()));
    QVERIFY(QFileInfo::exists(staging.filePath(QStringLiteral("l2command.exe"))));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // QProcess reports a process ended by a signal as CrashExit. NormalExit with code 0 therefore
    // means the program handled SIGTERM and exited by itself.
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(staging.exists());
    QCOMPARE(staging.entryList(QDir::Files), QStringList());
#endif
}

QTEST_GUILESS_MAIN(TestProgram)
#include "TestProgram.moc"
