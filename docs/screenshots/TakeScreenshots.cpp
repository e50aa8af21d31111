// Renders the pictures of the README: the program on the simulator's demo network, its settings dialog
// and its diagnostic report. Run it under Xvfb through docs/take-screenshots.sh.
#include "app/Staging.h"
#include "discovery/Hfid.h"
#include "maintenance/ConfigureDialog.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

namespace {

bool save(QWidget *widget, const QString &path)
{
    QTest::qWait(200); // let the window manager-less server map and paint it
    const bool saved = widget->grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    stageTools();
    int failures = 0;
    {
        QApplication application(argc, argv);
        const QString outputDir = application.arguments().value(1, QStringLiteral("."));

        Widget window;
        window.show();
        // The first scan starts on its own; it ends when the devices page is back.
        if (!QTest::qWaitFor([&window] { return !window.deviceTab().isEmpty(); }, 30000)) {
            QTextStream(stderr) << "no adapter found" << Qt::endl;
            return 1;
        }
        failures += !save(&window, outputDir + QStringLiteral("/main-window.png"));

        // The settings of the first remote adapter that is not a Wi-Fi model: all its buttons show.
        for (SubWidget *tile : window.findChildren<SubWidget *>()) {
            if (isWifiModel(tile->device()))
                continue;
            tile->findChild<QToolButton *>(QStringLiteral("buttonConfigure"))->click();
            auto *dialog = tile->findChild<ConfigureDialog *>();
            failures += !dialog || !save(dialog, outputDir + QStringLiteral("/settings-dialog.png"));
            if (dialog)
                dialog->close();
            break;
        }

        window.findChild<QToolButton *>(QStringLiteral("buttonDiag"))->click();
        auto *report = window.findChild<DialogDeviceInfo *>();
        failures += !report || !save(report, outputDir + QStringLiteral("/diagnostic-report.png"));
    }
    removeStagedTools();
    return failures;
}
