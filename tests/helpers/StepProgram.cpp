// Stands in for the program during a firmware step, for the runner tests: started the way the program
// starts, it runs one long tool call with the window kept painting, logs the call's outcome and exits.
// Arguments: the runner tests' child program, the step's length in ms, the file the step marks.
#include "base/MessageHandler.h"
#include "base/QuitOnSignal.h"
#include "tools/ChildProcess.h"
#include "tools/Staging.h"
#include "tools/ToolProcess.h"
#include "tools/ToolWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString statusName(ToolStatus status)
{
    switch (status) {
    case ToolStatus::Finished:
        return QStringLiteral("finished");
    case ToolStatus::NotStarted:
        return QStringLiteral("not started");
    case ToolStatus::Crashed:
        return QStringLiteral("crashed");
    case ToolStatus::TimedOut:
        return QStringLiteral("timed out");
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // A job of its own, as a terminal's shell starts a program: the tests signal this group.
    ::setpgid(0, 0);
#endif
    holdTerminationSignals();
    ChildProcess::useQProcessForTests(qEnvironmentVariableIsSet("TOOL_RUNNER_QPROCESS"));
    qInstallMessageHandler(messageHandler);
    stageTools();
    int exitCode = 0;
    {
        QCoreApplication application(argc, argv);
        quitEventLoopOnTerminationSignals();
        const QStringList arguments = application.arguments();
        QTimer::singleShot(0, &application, [&arguments] {
            KeepPainting keepPainting;
            const ToolCall step = toolCall(
                arguments.value(1), { QStringLiteral("step"), arguments.value(2), arguments.value(3) }, 30000);
            const ToolResult result = runTool(step);
            qDebug().noquote() << QStringLiteral("Step %1: %2").arg(statusName(result.status), result.output);
        });
        exitCode = application.exec();
        removeStagedTools();
    }
    qDebug().noquote() << QStringLiteral("Exiting with %1").arg(exitCode);
    return exitCode;
}
