#include "tools/ChildProcess.h"
#include "tools/SpawnedChild.h"
#include "tools/Staging.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRunner.h"
#include "tools/ToolWait.h"

#include "helpers/LogCapture.h"
#include "helpers/TemporaryDirectory.h"

#include <QtTest>

#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Gone, or dead and only waiting to be reaped by whoever adopted it.
bool processGone(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}
#endif

qint64 pidAfter(const QString &word, const QString &output)
{
    const QStringList words = output.split(QRegularExpression("\\s+"));
    return words.value(words.indexOf(word) + 1).toLongLong();
}

} // namespace

// The children are real programs (tests/helpers/ToolChild.cpp), started by their explicit path.
class TestToolRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputAndExitCode_data();
    void outputAndExitCode();
    void statusTellsHowTheCallEnded_data();
    void statusTellsHowTheCallEnded();
    void standardInputIsClosed();
    void nothingStagedMeansNotStarted();
    void argumentsArriveOneEach();
    void toolStartsWithDefaultSignals();
    void logLeavesOutSecrets();
    void timeOutReturnsOutputAndLeavesNoChild();
    void timeOutStopsWhatTheToolStarted();
    void hungBatchEndsWithinItsLongestTimeOut();
    void hungCallIsStoppedAtItsOwnDeadline();
    void talkativeCallBehindAHungOneIsReadMeanwhile();
    void callCollectedLateEndedInTime();
    void outputBeyondTheLimitIsDropped();
    void groupSignalLetsTheStepFinish();
    void missingProgramGivesEmptyOutput();
    void workingDirectory();
    void togetherRunsConcurrentlyAndKeepsOrder();
    void oneProcessObjectRunsSeveralCalls();
    void bareNameIsAStagedTool();
    void keepPaintingWaitsInTheEventLoop();
    void endNoticedWithoutPidfd();
    void keepPaintingToTheEnd_data();
    void keepPaintingToTheEnd();
    void afterKeepPaintingWaitsForTheOperation();
    void quitWaitsForTheToolAndThePause();

private:
    static ToolCall child(const QStringList &arguments, int timeoutMs = 30000)
    {
        ToolCall call;
        call.program = QStringLiteral(TOOL_CHILD);
        call.arguments = arguments;
        call.timeoutMs = timeoutMs;
        return call;
    }
};

void TestToolRunner::initTestCase()
{
    // A second run of these tests, on the kind of child the other platforms use.
    ChildProcess::useQProcessForTests(qEnvironmentVariableIsSet("TOOL_RUNNER_QPROCESS"));
}

void TestToolRunner::outputAndExitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("readsErrorOutput");
    QTest::newRow("prints") << QStringList { "print", "hello\nworld" } << "hello\nworld" << 0 << false;
    QTest::newRow("prints nothing") << QStringList { "print", "" } << "" << 0 << false;
    QTest::newRow("exit code") << QStringList { "print", "x", "3" } << "x" << 3 << false;
    QTest::newRow("cut at NUL") << QStringList { "nul" } << "before" << 0 << false;
    QTest::newRow("UTF-8") << QStringList { "print", "Gr\u00fc\u00dfe \u5fae" } << "Gr\u00fc\u00dfe \u5fae" << 0
                           << false;
    QTest::newRow("standard error only") << QStringList { "stderr" } << "" << 0 << false;
    QTest::newRow("standard error read") << QStringList { "stderr" } << "only on standard error\n" << 0 << true;
}

void TestToolRunner::outputAndExitCode()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, readsErrorOutput);
    ToolCall call = child(arguments);
    call.readsErrorOutput = readsErrorOutput;
    const ToolResult result = runTool(call);
    QTEST(result.output, "output");
    QTEST(result.exitCode, "exitCode");
}

void TestToolRunner::statusTellsHowTheCallEnded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    const QString child = QStringLiteral(TOOL_CHILD);
    QTest::newRow("finished") << child << QStringList { "print", "x", "3" } << int(ToolStatus::Finished);
    QTest::newRow("missing file") << "./no-such-tool.exe" << QStringList() << int(ToolStatus::NotStarted);
    QTest::newRow("crashed") << child << QStringList { "crash" } << int(ToolStatus::Crashed);
    QTest::newRow("timed out") << child << QStringList { "hang" } << int(ToolStatus::TimedOut);
}

void TestToolRunner::statusTellsHowTheCallEnded()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    ToolCall call = child(arguments, 2000);
    call.program = program;
    const ToolResult result = runTool(call);
    QTEST(int(result.status), "status");
    QCOMPARE(result.started(), result.status != ToolStatus::NotStarted);
}

void TestToolRunner::standardInputIsClosed()
{
    // With an open input the child would wait out the whole time-out.
    const ToolResult result = runTool(child({ "stdin" }, 10000));
    QCOMPARE(result.status, ToolStatus::Finished);
    QCOMPARE(result.output, QStringLiteral("end of input"));
}

void TestToolRunner::nothingStagedMeansNotStarted()
{
    // Nothing can be made inside a file, so nothing is staged and no tool has a path.
    QTemporaryDir dir;
    QFile notAFolder(dir.filePath("not-a-folder"));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const QString savedTemp = QDir::tempPath();
    setTemporaryDirectory(notAFolder.fileName());
    {
        LogCapture quiet;
        stageTools();
    }
    setTemporaryDirectory(savedTemp);
    QVERIFY(stagedToolPath("plcinit.exe").isEmpty());

    LogCapture log;
    ToolCall call;
    call.program = QStringLiteral("plcinit.exe");
    const ToolResult result = runTool(call);
    QCOMPARE(result.status, ToolStatus::NotStarted);
    QCOMPARE(result.output, QString());
    QCOMPARE(log.lines(), QStringList { "Not starting plcinit.exe: the tools are not staged" });
    QCOMPARE(notStartedLine(call), QStringLiteral("plcinit.exe could not be started."));
    {
        LogCapture quiet;
        stageTools(); // back to the test's own staging folder
    }
    removeStagedTools();
}

void TestToolRunner::argumentsArriveOneEach()
{
    const QStringList arguments { "two words", "", "\"quoted\"", "$HOME", "a;b|c", "*" };
    const ToolResult result = runTool(child(QStringList { "args" } + arguments));
    QCOMPARE(result.output, arguments.join('\n') + '\n');
}

// The program blocks termination signals while it starts and may ignore others: a tool never inherits
// that, or it could not be interrupted the usual way.
void TestToolRunner::toolStartsWithDefaultSignals()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the child's signal masks from /proc");
#else
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t saved;
    QCOMPARE(::pthread_sigmask(SIG_BLOCK, &blocked, &saved), 0);
    const auto savedPipe = ::signal(SIGPIPE, SIG_IGN);
    const ToolResult result = runTool(child({ "signals" }));
    ::signal(SIGPIPE, savedPipe);
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    const QStringList lines = result.output.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The C library's own real-time signals (from 32 on) are its business.
    const quint64 classic = (quint64(1) << 31) - 1;
    QCOMPARE(lines.at(0).section(' ', 1).toULongLong(nullptr, 16) & classic, quint64(0));
    QCOMPARE(lines.at(1).section(' ', 1).toULongLong(nullptr, 16) & classic, quint64(0));
#endif
}

// Tools echo their arguments and print keys: the log shows neither.
void TestToolRunner::logLeavesOutSecrets()
{
    LogCapture log;
    ToolCall call = child({ "args", "-i", "2", "SECRET-NPW", "simple", "SECRET-DPW" });
    call.hiddenArguments = { 3, 5 };
    const ToolResult result = runTool(call);
    QVERIFY(result.output.contains("SECRET-NPW")); // the child still gets it, and the caller reads it

    ToolCall keys = child({ "print", "set_npw() NMK: 50:D3\nchecked SECRET-DAK\nset_npw() Done.\n" });
    keys.secrets = QStringList { "SECRET-DAK" };
    runTool(keys);

    // A tool whose output is a device password is not logged at all.
    QTemporaryDir dir;
    const QString devicePasswordTool = dir.filePath("mac2pw.exe");
    QVERIFY(QFile::copy(QStringLiteral(TOOL_CHILD), devicePasswordTool));
    QCOMPARE(runTool(toolCall(devicePasswordTool, { "print", "SECRET-PRINTED" }, 30000)).output,
        QStringLiteral("SECRET-PRINTED"));

    const QString emitting = QStringLiteral("Emitting \"" TOOL_CHILD "\" ");
    QCOMPARE(log.lines(),
        (QStringList { emitting + "(\"args\", \"-i\", \"2\", \"simple\")", "-i\n2\n***\nsimple\n***",
            emitting + "(\"print\", \"set_npw() NMK: 50:D3\nchecked ***\nset_npw() Done.\n\")",
            "checked ***\nset_npw() Done.",
            "Emitting \"" + devicePasswordTool + "\" (\"print\", \"SECRET-PRINTED\")" }));
    QCOMPARE(emittingLine("/t/x.exe", { "-i", "2" }, {}), QStringLiteral("Emitting \"/t/x.exe\" (\"-i\", \"2\")"));
}

void TestToolRunner::timeOutReturnsOutputAndLeavesNoChild()
{
    const ToolResult result = runTool(child({ "hang" }, 3000));
    QVERIFY2(result.output.startsWith("started "), qPrintable(result.output));
    QCOMPARE(result.exitCode, -1);
#ifdef Q_OS_UNIX
    const pid_t pid = result.output.mid(8).trimmed().toInt();
    QVERIFY(pid > 0);
    // Killed and reaped when the process object was released.
    QCOMPARE(::kill(pid, 0), -1);
    QCOMPARE(errno, ESRCH);
#endif
}

// A tool's own child goes with it: it is in the tool's process group.
void TestToolRunner::timeOutStopsWhatTheToolStarted()
{
#ifndef Q_OS_UNIX
    QSKIP("process groups are POSIX");
#else
    const ToolResult result = runTool(child({ "spawn" }, 1500));
    QCOMPARE(int(result.status), int(ToolStatus::TimedOut));
    const qint64 grandchild = pidAfter("grandchild", result.output);
    QVERIFY2(grandchild > 0, qPrintable(result.output));
    QTRY_VERIFY_WITH_TIMEOUT(processGone(grandchild), 2000);
#endif
}

// Collected in order, each waited for only until its own deadline: the waits do not add up.
void TestToolRunner::hungBatchEndsWithinItsLongestTimeOut()
{
    const QList<int> timeouts { 1000, 400, 1000, 700, 1000, 1000 };
    QList<ToolCall> calls;
    for (int timeout : timeouts)
        calls << child({ "hang" }, timeout);
    QElapsedTimer clock;
    clock.start();
    const QList<ToolResult> results = runToolsTogether(calls);
    const qint64 elapsed = clock.elapsed();
    // One after another they would take 5.1 s.
    QVERIFY2(elapsed < 1000 + 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(results.size(), timeouts.size());
    for (const ToolResult &result : results) {
        QCOMPARE(int(result.status), int(ToolStatus::TimedOut));
        QVERIFY2(result.output.startsWith("started "), qPrintable(result.output));
#ifdef Q_OS_UNIX
        QVERIFY(processGone(pidAfter("started", result.output)));
#endif
    }
}

// A short call behind a long one is stopped at its own deadline, not when collection reaches it.
void TestToolRunner::hungCallIsStoppedAtItsOwnDeadline()
{
#ifndef Q_OS_UNIX
    QSKIP("watches the child by its process id");
#else
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("short.pid");
    std::atomic<qint64> goneAfterMs { -1 };
    std::atomic<bool> batchOver { false };
    QElapsedTimer clock;
    clock.start();
    std::thread watcher([&] {
        qint64 pid = 0;
        while (!batchOver && goneAfterMs < 0) {
            if (pid <= 0) {
                QFile file(pidFile);
                if (file.open(QIODevice::ReadOnly))
                    pid = file.readAll().toLongLong();
            } else if (processGone(pid)) {
                goneAfterMs = clock.elapsed();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const QList<ToolResult> results
        = runToolsTogether({ child({ "hang" }, 3000), child({ "hang", pidFile }, 300), child({ "print", "x" }, 300) });
    batchOver = true;
    watcher.join();
    QCOMPARE(int(results.at(0).status), int(ToolStatus::TimedOut));
    QCOMPARE(int(results.at(1).status), int(ToolStatus::TimedOut));
    QVERIFY2(results.at(1).output.startsWith("started "), qPrintable(results.at(1).output));
    QCOMPARE(results.at(2).output, QStringLiteral("x"));
    QVERIFY2(goneAfterMs >= 300 && goneAfterMs < 1500, qPrintable(QString::number(goneAfterMs)));
#endif
}

// Its output is taken while the call before it is waited for: on a full pipe it would wait until its
// deadline and be stopped half-way.
void TestToolRunner::talkativeCallBehindAHungOneIsReadMeanwhile()
{
    const QList<ToolResult> results = runToolsTogether({ child({ "hang" }, 2500), child({ "flood", "1" }, 1500) });
    QCOMPARE(int(results.at(0).status), int(ToolStatus::TimedOut));
    QCOMPARE(int(results.at(1).status), int(ToolStatus::Finished));
    QCOMPARE(results.at(1).output.size(), 1024 * 1024);
}

// Collected after its deadline, behind a slower call, a call that ended in time ended by itself: an
// authorize call that printed nothing would otherwise count as one that never answered.
void TestToolRunner::callCollectedLateEndedInTime()
{
    ProcessToolRunner runner;
    const std::unique_ptr<StartedTool> slow = runner.start(child({ "hang" }, 800));
    const std::unique_ptr<StartedTool> quick = runner.start(child({ "print", "" }, 300));
    QCOMPARE(int(slow->finish().status), int(ToolStatus::TimedOut));
    QCOMPARE(int(quick->finish().status), int(ToolStatus::Finished));

    const QList<ToolResult> results = runToolsTogether({ child({ "hang" }, 800), child({ "print", "" }, 300) });
    QCOMPARE(int(results.at(0).status), int(ToolStatus::TimedOut));
    QCOMPARE(int(results.at(1).status), int(ToolStatus::Finished));
}

// The child is read to its end, so it ends by itself; the caller gets the first 4 MiB.
void TestToolRunner::outputBeyondTheLimitIsDropped()
{
    LogCapture log;
    const ToolResult result = runTool(child({ "flood", "6" }));
    QCOMPARE(int(result.status), int(ToolStatus::Finished));
    QCOMPARE(result.output.size(), int(toolOutputLimit));
    QVERIFY(result.output.endsWith(QString(63, 'x') + '\n'));
    QCOMPARE(result.droppedBytes, 2 * 1024 * 1024);
    QCOMPARE(log.lines().last(),
        QStringLiteral("%1 printed 2097152 bytes more than the 4194304 bytes kept; they were dropped")
            .arg(QFileInfo(TOOL_CHILD).fileName()));

    const ToolResult small = runTool(child({ "flood", "1" }));
    QCOMPARE(small.output.size(), 1024 * 1024);
    QCOMPARE(small.droppedBytes, 0);
}

// Ctrl+C in a terminal signals the whole process group of the program. The tool runs in a group of
// its own, so the step goes on; the program quits once it has ended and said how.
void TestToolRunner::groupSignalLetsTheStepFinish()
{
#ifndef Q_OS_UNIX
    QSKIP("process groups and signals are POSIX");
#else
    QTemporaryDir temp;
    const QString marker = temp.filePath("step-runs");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    setTemporaryDirectory(environment, temp.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(STEP_PROGRAM), { QStringLiteral(TOOL_CHILD), "1500", marker });
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
    const auto group = static_cast<pid_t>(program.processId());
    QCOMPARE(::getpgid(group), group);
    QCOMPARE(::kill(-group, SIGINT), 0);

    QVERIFY(program.waitForFinished(20000));
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split('\n');
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(lines.contains("Step finished: step done"), qPrintable(lines.join('\n')));
    QVERIFY(lines.indexOf("Step finished: step done") < lines.indexOf("Exiting with 0"));
    QCOMPARE(QDir(temp.filePath("Orvane")).entryList(QDir::Files), QStringList());
#endif
}

void TestToolRunner::missingProgramGivesEmptyOutput()
{
    ToolCall call;
    call.program = QStringLiteral("./no-such-tool.exe");
    const ToolResult result = runTool(call);
    QCOMPARE(result.output, QString());
    QCOMPARE(result.exitCode, -1);
}

void TestToolRunner::workingDirectory()
{
    QTemporaryDir dir;
    ToolCall call = child({ "pwd" });
    call.workingDirectory = dir.path();
    QCOMPARE(QDir(runTool(call).output).canonicalPath(), QDir(dir.path()).canonicalPath());
    QCOMPARE(QDir(runTool(child({ "pwd" })).output).canonicalPath(), QDir::current().canonicalPath());
}

void TestToolRunner::togetherRunsConcurrentlyAndKeepsOrder()
{
    LogCapture log;
    const QList<ToolResult> results = runToolsTogether(
        { child({ "span", "400" }), child({ "print", "second" }), child({ "span", "400" }), child({ "span", "400" }) });
    QCOMPARE(results.size(), 4);
    QCOMPARE(results.at(1).output, QStringLiteral("second"));

    // Every child started before any of them ended: they ran at the same time.
    qint64 latestStart = 0;
    qint64 earliestEnd = std::numeric_limits<qint64>::max();
    for (int i : { 0, 2, 3 }) {
        const QStringList span = results.at(i).output.split(' ');
        QCOMPARE(span.size(), 2);
        latestStart = std::max(latestStart, span.at(0).toLongLong());
        earliestEnd = std::min(earliestEnd, span.at(1).toLongLong());
    }
    QVERIFY2(latestStart < earliestEnd, "the children ran one after another");
    QCOMPARE(log.linesStartingWith("Emitting").size(), 4);
}

void TestToolRunner::oneProcessObjectRunsSeveralCalls()
{
    ToolProcess process;
    QCOMPARE(process.run(child({ "print", "one" })).output, QStringLiteral("one"));
    ToolCall missing;
    missing.program = QStringLiteral("./no-such-tool.exe");
    QCOMPARE(process.run(missing).exitCode, -1);
    const ToolResult last = process.run(child({ "print", "three", "4" }));
    QCOMPARE(last.output, QStringLiteral("three"));
    QCOMPARE(last.exitCode, 4);
    // A call cut by its time-out does not spill into the next one.
    QVERIFY(process.run(child({ "hang" }, 3000)).output.startsWith("started"));
    QCOMPARE(process.run(child({ "print", "after" })).output, QStringLiteral("after"));
}

void TestToolRunner::bareNameIsAStagedTool()
{
    QCOMPARE(resolveToolProgram("plcinit.exe"), stagingDir() + "/plcinit.exe");
    QCOMPARE(resolveToolProgram("./unzip.exe"), QStringLiteral("./unzip.exe"));
    QCOMPARE(resolveToolProgram("/usr/bin/unzip"), QStringLiteral("/usr/bin/unzip"));
}

// A firmware write waits with the event loop running: timers fire meanwhile, and the call ends as a
// blocking wait would have ended it.
void TestToolRunner::keepPaintingWaitsInTheEventLoop()
{
    KeepPainting keepPainting;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);

    QElapsedTimer clock;
    clock.start();
    const ToolResult hung = runTool(child({ "hang" }, 1000));
    QCOMPARE(int(hung.status), int(ToolStatus::TimedOut));
    QVERIFY(hung.output.startsWith("started "));
    QVERIFY(clock.elapsed() >= 1000 && clock.elapsed() < 5000);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));

    // Its end is noticed from the event loop, not at its time-out.
    clock.start();
    const ToolResult printed = runTool(child({ "print", "x", "3" }, 10000));
    QCOMPARE(printed.output, QStringLiteral("x"));
    QCOMPARE(printed.exitCode, 3);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    ToolCall missing = child({});
    missing.program = QStringLiteral("/nonexistent/tool");
    QCOMPARE(int(runTool(missing).status), int(ToolStatus::NotStarted));

    ticks = 0;
    pauseFor(300);
    QVERIFY(ticks >= 3);
}

// Kernels before 5.3 have no pidfd: a child's end is then looked for every few milliseconds.
void TestToolRunner::endNoticedWithoutPidfd()
{
#ifndef Q_OS_LINUX
    QSKIP("pidfds are Linux's");
#else
    if (qEnvironmentVariableIsSet("TOOL_RUNNER_QPROCESS"))
        QSKIP("QProcess watches its children itself");
    SpawnedChild::watchWithoutPidfdForTests(true);
    const auto restore = qScopeGuard([] { SpawnedChild::watchWithoutPidfdForTests(false); });
    QElapsedTimer clock;
    clock.start();
    const ToolResult printed = runTool(child({ "print", "x", "3" }, 10000));
    QCOMPARE(printed.output, QStringLiteral("x"));
    QCOMPARE(printed.exitCode, 3);
    QCOMPARE(int(runTool(child({ "hang" }, 500)).status), int(ToolStatus::TimedOut));
    {
        KeepPainting keepPainting;
        QCOMPARE(runTool(child({ "print", "painted" }, 10000)).output, QStringLiteral("painted"));
    }
    const QList<ToolResult> together
        = runToolsTogether({ child({ "span", "300" }, 10000), child({ "print", "y" }, 10000) });
    QCOMPARE(together.at(1).output, QStringLiteral("y"));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
#endif
}

void TestToolRunner::keepPaintingToTheEnd_data()
{
    QTest::addColumn<bool>("tool"); // false: a pause
    QTest::newRow("tool") << true;
    QTest::newRow("pause") << false;
}

// The event loop runs until the wait's very end. A coarse timer moves the end of a two-second wait to
// a whole second when that is less than 5 % away: started just after one, it would end the loop
// 60 ms or more early.
void TestToolRunner::keepPaintingToTheEnd()
{
    QFETCH(bool, tool);
    KeepPainting keepPainting;
    QElapsedTimer clock;
    for (clock.start(); clock.msecsSinceReference() % 1000 < 60 || clock.msecsSinceReference() % 1000 >= 80;
         clock.start())
        QThread::usleep(1000);
    QObject context;
    bool late = false;
    QTimer::singleShot(2000 - 20, Qt::PreciseTimer, &context, [&late] { late = true; });
    if (tool)
        QCOMPARE(int(runTool(child({ "hang" }, 2000)).status), int(ToolStatus::TimedOut));
    else
        pauseFor(2000);
    QVERIFY2(late, qPrintable(QString::number(clock.elapsed())));
}

// What an operation meets is shown once the operation is over, not from one of its waits, where the
// user's answer would be dropped; and never at once, in the middle of what its caller is doing.
void TestToolRunner::afterKeepPaintingWaitsForTheOperation()
{
    QObject context;
    int calls = 0;
    {
        KeepPainting operation;
        afterKeepPainting(&context, [&calls] { ++calls; });
        pauseFor(100);
        {
            KeepPainting step;
        }
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
    QTRY_COMPARE(calls, 1);
    afterKeepPainting(&context, [&calls] { ++calls; });
    QCOMPARE(calls, 1);
    QTRY_COMPARE(calls, 2);
}

// Asked to quit during a firmware write (Ctrl+C, the session ending), the program lets the tool and
// the pause after it run their course; the quit takes effect when the main loop is back.
void TestToolRunner::quitWaitsForTheToolAndThePause()
{
    KeepPainting keepPainting;
    ToolResult written;
    qint64 paused = -1;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QTimer::singleShot(200, &context, [] { QCoreApplication::quit(); });
        written = runTool(child({ "span", "1000" }));
        QElapsedTimer clock;
        clock.start();
        pauseFor(300);
        paused = clock.elapsed();
    });
    QCoreApplication::exec(); // the program's main loop
    QCOMPARE(int(written.status), int(ToolStatus::Finished));
    QCOMPARE(written.output.split(' ').size(), 2);
    QVERIFY2(paused >= 300, qPrintable(QString::number(paused)));
}

QTEST_GUILESS_MAIN(TestToolRunner)
#include "TestToolRunner.moc"
