#include "base/LogBuffer.h"
#include "base/MessageHandler.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>

namespace {

// Standard error goes to a file while it lives; what the file holds can be read at any time.
class StandardErrorToFile
{
public:
    StandardErrorToFile()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorToFile()
    {
        flushLog();
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QString path() const { return m_file.fileName(); }
    QByteArray written()
    {
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace
#endif

class TestMessageHandler : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qInstallMessageHandler(nullptr); }
    void writesOneLineWithoutPrefix();
    void flushedWhenTheEventLoopWaits();
    void linesBeforeAToolCallAreWrittenWhenItStarts_data();
    void linesBeforeAToolCallAreWrittenWhenItStarts();
};

void TestMessageHandler::writesOneLineWithoutPrefix()
{
#ifndef Q_OS_UNIX
    QSKIP("standard error is redirected with POSIX calls");
#else
    StandardErrorToFile capture;
    qInstallMessageHandler(messageHandler);
    qDebug("first line");
    qWarning("warning with \xc3\xa9 accent");
    qCritical("%s", "");
    flushLog();
    QCOMPARE(capture.written(), QByteArray("first line\nwarning with \xc3\xa9 accent\n\n"));
#endif
}

void TestMessageHandler::flushedWhenTheEventLoopWaits()
{
#ifndef Q_OS_UNIX
    QSKIP("standard error is redirected with POSIX calls");
#else
    StandardErrorToFile capture;
    qInstallMessageHandler(messageHandler);
    flushLogWhenIdle();
    qDebug("held until the loop waits");
    QCOMPARE(capture.written(), QByteArray());
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(capture.written(), QByteArray("held until the loop waits\n"));
#endif
}

// A program that logs, runs a tool and then ends, well or badly: the lines logged before the call were
// in its log when the tool started (the tool, cat of the log file, counts them) and are there whatever
// the end; the lines after the call are there when the program ended by itself or through a message
// Qt ends it with (qFatal, or a warning or a critical one the environment makes fatal).
void TestMessageHandler::linesBeforeAToolCallAreWrittenWhenItStarts_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("fatalVariable");
    QTest::addColumn<QStringList>("linesAfterTheCall");
    QTest::newRow("exit") << "exit" << QString()
                          << QStringList { "the tool saw 3 lines", "logged while the statics are destroyed" };
    QTest::newRow("qFatal") << "fatal" << QString() << QStringList { "the tool saw 3 lines", "fatal end" };
    QTest::newRow("fatal warning") << "warning"
                                   << "QT_FATAL_WARNINGS" << QStringList { "the tool saw 3 lines", "warning end" };
    QTest::newRow("fatal critical") << "critical"
                                    << "QT_FATAL_CRITICALS" << QStringList { "the tool saw 3 lines", "critical end" };
    QTest::newRow("abort") << "abort" << QString() << QStringList();
    QTest::newRow("crash") << "crash" << QString() << QStringList();
}

void TestMessageHandler::linesBeforeAToolCallAreWrittenWhenItStarts()
{
#ifndef Q_OS_UNIX
    QSKIP("the tool is cat");
#else
    QFETCH(QString, end);
    QFETCH(QString, fatalVariable);
    QFETCH(QStringList, linesAfterTheCall);
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("log"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_FATAL_WARNINGS"));
    environment.remove(QStringLiteral("QT_FATAL_CRITICALS"));
    if (!fatalVariable.isEmpty())
        environment.insert(fatalVariable, QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(dir.path());
    child.setStandardErrorFile(logPath);
    child.start(QStringLiteral(LOG_CHILD), { end, logPath });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus() == QProcess::NormalExit, end == QLatin1String("exit"));

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    const QStringList beforeTheCall { "before the call 1", "before the call 2",
        QStringLiteral("Emitting \"/bin/cat\" (\"%1\")").arg(logPath) };
    QCOMPARE(lines.mid(0, 3), beforeTheCall);
    for (const QString &line : linesAfterTheCall)
        QVERIFY2(lines.contains(line), qPrintable(line));
#endif
}

QTEST_GUILESS_MAIN(TestMessageHandler)
#include "TestMessageHandler.moc"
