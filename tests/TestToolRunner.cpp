#include "app/Staging.h"
#include "app/ToolRunner.h"

#include "helpers/LogCapture.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

// The children are real programs (tests/helpers/ToolChild.cpp), started by their explicit path.
class TestToolRunner : public QObject
{
    Q_OBJECT

private slots:
    void outputAndExitCode_data();
    void outputAndExitCode();
    void argumentsArriveOneEach();
    void logLineLeavesOutHiddenArguments();
    void timeOutReturnsOutputAndLeavesNoChild();
    void missingProgramGivesEmptyOutput();
    void workingDirectory();
    void togetherRunsConcurrentlyAndKeepsOrder();
    void oneProcessObjectRunsSeveralCalls();
    void bareNameIsAStagedTool();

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

void TestToolRunner::outputAndExitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("prints") << QStringList { "print", "hello\nworld" } << "hello\nworld" << 0;
    QTest::newRow("prints nothing") << QStringList { "print", "" } << "" << 0;
    QTest::newRow("exit code") << QStringList { "print", "x", "3" } << "x" << 3;
    QTest::newRow("cut at NUL") << QStringList { "nul" } << "before" << 0;
    QTest::newRow("UTF-8") << QStringList { "print", "Gr\u00fc\u00dfe \u5fae" } << "Gr\u00fc\u00dfe \u5fae" << 0;
    QTest::newRow("standard error only") << QStringList { "stderr" } << "" << 0;
}

void TestToolRunner::outputAndExitCode()
{
    QFETCH(QStringList, arguments);
    const ToolResult result = runTool(child(arguments));
    QTEST(result.output, "output");
    QTEST(result.exitCode, "exitCode");
}

void TestToolRunner::argumentsArriveOneEach()
{
    const QStringList arguments { "two words", "", "\"quoted\"", "$HOME", "a;b|c", "*" };
    const ToolResult result = runTool(child(QStringList { "args" } + arguments));
    QCOMPARE(result.output, arguments.join('\n') + '\n');
}

void TestToolRunner::logLineLeavesOutHiddenArguments()
{
    LogCapture log;
    ToolCall call = child({ "args", "-i", "2", "SECRET-NPW", "simple", "SECRET-DPW" });
    call.hiddenArguments = { 3, 5 };
    const ToolResult result = runTool(call);

    QVERIFY(result.output.contains("SECRET-NPW")); // the child still gets it
    QCOMPARE(log.lines(),
        QStringList { QStringLiteral("Emitting \"" TOOL_CHILD "\" (\"args\", \"-i\", \"2\", \"simple\")") });
    QVERIFY(!log.text().contains("SECRET"));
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

QTEST_GUILESS_MAIN(TestToolRunner)
#include "TestToolRunner.moc"
