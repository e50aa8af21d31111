// Stands in for the program for the log tests: logs two lines, runs one tool call (cat of the file its
// standard error goes to, so the tool says what the file held when it started), logs what the tool
// saw, then ends as its argument says: "exit", "fatal" (qFatal), "warning" (qWarning), "critical"
// (qCritical), "abort" or "crash" (SIGSEGV). A warning or a critical message ends it only when the
// environment makes them fatal. When it ends by itself, one more line is logged while the statics are
// destroyed, after the log's own.
// Arguments: the end, the file its standard error goes to.
#include "base/MessageHandler.h"
#include "tools/ToolProcess.h"

#include <QCoreApplication>
#include <QDebug>

#include <csignal>
#include <cstdlib>

namespace {

// Built before the log's statics, so destroyed after them.
struct LogsWhenDestroyed
{
    ~LogsWhenDestroyed() { qDebug("logged while the statics are destroyed"); }
} logsWhenDestroyed;

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(messageHandler);
    QCoreApplication application(argc, argv);
    const QString end = application.arguments().value(1);
    qDebug("before the call 1");
    qDebug("before the call 2");
    const ToolResult seen = runTool(toolCall(QStringLiteral("/bin/cat"), { application.arguments().value(2) }, 30000));
    qDebug().noquote() << QStringLiteral("the tool saw %1 lines").arg(seen.output.count(QLatin1Char('\n')));
    if (end == QLatin1String("fatal"))
        qFatal("fatal end");
    if (end == QLatin1String("warning"))
        qWarning("warning end");
    if (end == QLatin1String("critical"))
        qCritical("critical end");
    if (end == QLatin1String("abort"))
        std::abort();
    if (end == QLatin1String("crash"))
        std::raise(SIGSEGV);
    return 0;
}
