#include "app/FontConfigWarmUp.h"
#include "base/LogBuffer.h"
#include "base/MessageHandler.h"
#include "base/QuitOnSignal.h"
#include "base/Settings.h"
#include "base/Translations.h"
#include "toolkit/ToolChoice.h"
#include "toolkit/ToolkitBackend.h"
#include "tools/Staging.h"
#include "ui/BackendInUse.h"
#include "ui/Widget.h"

#include <QApplication>
#include <QDebug>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // At most two malloc arenas for all threads: the few besides the GUI thread (the start-up workers,
    // Qt's X and D-Bus readers) are brief or mostly idle, and an arena each would keep pages of its own.
    // A limit the user set, in either of the two ways glibc reads one, stays.
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX")
        && !qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.arena_max"))
        mallopt(M_ARENA_MAX, 2);
#endif
    holdTerminationSignals();
    // Installed before staging, so that what staging has to say reaches standard error like the rest.
    qInstallMessageHandler(messageHandler);
    // Started once the signals are held, which its thread then holds too.
    FontConfigWarmUp fontConfig;
    stageTools();
    // Plain widgets: raster surfaces only, so the platform need not load its OpenGL stack.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // Names the settings' folder on Linux (~/.config/orvane-plc-utility/), however the program file is named.
    QCoreApplication::setApplicationName(QStringLiteral("orvane-plc-utility"));
    // On a high-density screen the window scales as a whole, and images come from their "@2x" forms.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    int exitCode = 0;
    {
        QApplication application(argc, argv);
        const auto translations = installTranslations(QLocale());
        flushLogWhenIdle();
        quitEventLoopOnTerminationSignals();
        QString problem;
        const ToolSource source = chooseToolSource(application.arguments(), toolsSetting(), &problem);
        if (!problem.isEmpty())
            qWarning().noquote() << problem;
        setToolSourceInUse(source);
        ToolkitBackend toolkit;
        if (source == ToolSource::Toolkit)
            setAdapterBackend(&toolkit);
        fontConfig.wait();
        Widget window;
        if (source == ToolSource::Toolkit)
            window.setWindowTitle(window.windowTitle() + QStringLiteral(" - ") + toolSourceName(source));
        window.show();
        exitCode = application.exec();
        setAdapterBackend(nullptr);
        removeStagedTools();
    }
    return exitCode;
}
