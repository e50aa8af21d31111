// A stand-in child for the tool runner tests. The first argument picks what it does.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

void print(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QByteArray now()
{
    return QByteArray::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString mode = arguments.value(0);

    if (mode == QLatin1String("print")) { // print TEXT [EXITCODE]
        print(arguments.value(1).toUtf8());
        return arguments.value(2).toInt();
    }
    if (mode == QLatin1String("nul")) {
        print(QByteArray("before", 6) + '\0' + QByteArray("after"));
        return 0;
    }
    if (mode == QLatin1String("hang")) { // hang [PIDFILE]: prints its process id, then outlives any time-out
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
        if (arguments.size() > 1) {
            QFile pidFile(arguments.at(1));
            if (pidFile.open(QIODevice::WriteOnly))
                pidFile.write(pid);
        }
        print("started " + pid + '\n');
        QThread::sleep(120);
        return 0;
    }
    if (mode == QLatin1String("spawn")) { // starts a hanging child of its own, names it, then hangs too
        QProcess grandchild;
        grandchild.setStandardOutputFile(QProcess::nullDevice());
        grandchild.start(QCoreApplication::applicationFilePath(), { QStringLiteral("hang") });
        if (!grandchild.waitForStarted())
            return 3;
        print("grandchild " + QByteArray::number(grandchild.processId()) + '\n');
        QThread::sleep(120);
        return 0;
    }
    if (mode == QLatin1String("step")) { // step MS MARKER: marks that it runs, works MS, says it is done
        QFile marker(arguments.value(2));
        if (!marker.open(QIODevice::WriteOnly))
            return 3;
        marker.close();
        QThread::msleep(static_cast<unsigned long>(arguments.value(1).toInt()));
        print("step done");
        return 0;
    }
    if (mode == QLatin1String("flood")) { // flood MIB: prints MIB mebibytes of lines
        const QByteArray line = QByteArray(63, 'x') + '\n';
        QByteArray mebibyte;
        while (mebibyte.size() < 1024 * 1024)
            mebibyte += line;
        for (int i = 0; i < arguments.value(1).toInt(); ++i)
            print(mebibyte);
        return 0;
    }
    if (mode == QLatin1String("args")) {
        for (const QString &argument : arguments.mid(1))
            print(argument.toUtf8() + '\n');
        return 0;
    }
    if (mode == QLatin1String("pwd")) {
        print(QDir::currentPath().toUtf8());
        return 0;
    }
    if (mode == QLatin1String("span")) { // start and end time, some time apart
        const QByteArray start = now();
        QThread::msleep(static_cast<unsigned long>(arguments.value(1).toInt()));
        print(start + ' ' + now());
        return 0;
    }
    if (mode == QLatin1String("stdin")) { // reads standard input to its end
        QFile input;
        input.open(stdin, QIODevice::ReadOnly);
        input.readAll();
        print("end of input");
        return 0;
    }
    if (mode == QLatin1String("crash"))
        std::abort();
    if (mode == QLatin1String("signals")) { // the signals it starts with blocked and ignored (Linux)
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:") || line.startsWith("SigIgn:"))
                print(line.simplified() + '\n');
        }
        return 0;
    }
    if (mode == QLatin1String("stderr")) {
        std::fputs("only on standard error\n", stderr);
        return 0;
    }
    return 2;
}
