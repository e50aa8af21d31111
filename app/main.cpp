#include "app/MessageHandler.h"
#include "app/QuitOnSignal.h"
#include "tools/Staging.h"
#include "ui/Widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    holdTerminationSignals();
    // Installed before staging, so that what staging has to say reaches standard error like the rest.
    qInstallMessageHandler(messageHandler);
    stageTools();
    // Plain widgets: raster surfaces only, so the platform need not load its OpenGL stack.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    int exitCode = 0;
    {
        QApplication application(argc, argv);
        quitEventLoopOnTerminationSignals();
        Widget window;
        window.show();
        exitCode = application.exec();
        removeStagedTools();
    }
    return exitCode;
}
