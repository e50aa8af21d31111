#include "app/MessageHandler.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class TestMessageHandler : public QObject
{
    Q_OBJECT

private slots:
    void writesOneLineWithoutPrefix();
};

void TestMessageHandler::writesOneLineWithoutPrefix()
{
#ifndef Q_OS_UNIX
    QSKIP("standard error is redirected with POSIX calls");
#else
    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);

    qInstallMessageHandler(messageHandler);
    qDebug("first line");
    qWarning("warning with \xc3\xa9 accent");
    qCritical("%s", "");
    qInstallMessageHandler(nullptr);

    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    capture.seek(0);
    QCOMPARE(capture.readAll(), QByteArray("first line\nwarning with \xc3\xa9 accent\n\n"));
#endif
}

QTEST_GUILESS_MAIN(TestMessageHandler)
#include "TestMessageHandler.moc"
