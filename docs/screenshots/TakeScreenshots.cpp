// Renders the pictures of the README: the program on the simulator's demo network, its settings
// dialog, its diagnostic report, its QoS dialog, and the window after a scan that found no adapter.
// Run it under Xvfb through docs/take-screenshots.sh.
#include "discovery/Hfid.h"
#include "tools/Staging.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"
#include "ui/qos/QosDialog.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

bool save(QWidget *widget, const QString &path)
{
    QTest::qWait(200); // let the window manager-less server map and paint it
    const bool saved = widget->grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    return saved;
}

// Runs the QoS operation of `window` once: message boxes are accepted, its dialog goes to `handle`.
void answerQosRun(Widget &window, const std::function<void(QosDialog &)> &handle)
{
    bool handled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&handled, &handle] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->accept();
        else if (auto *dialog = qobject_cast<QosDialog *>(modal); dialog && !handled) {
            handled = true;
            handle(*dialog);
        }
    });
    poll.start(50);
    // The QoS button is hidden, so it is clicked the way its shortcut cannot.
    window.findChild<QToolButton *>(QStringLiteral("buttonQos"))->click();
}

// Moves the demo network's adapters out of Low as a user would by dragging.
void arrangePriorities(QosDialog &dialog)
{
    const QList<QPair<QString, const char *>> arrangement {
        { QStringLiteral("0a:50:4c:00:10:02"), "listHighest" },
        { QStringLiteral("0a:50:4c:00:30:04"), "listHigh" },
        { QStringLiteral("0a:50:4c:00:20:03"), "listMed" },
    };
    auto *low = dialog.findChild<QListWidget *>(QStringLiteral("listLow"));
    for (const auto &[address, listName] : arrangement) {
        for (int row = 0; row < low->count(); ++row) {
            if (low->item(row)->data(16).toString() == address) {
                dialog.findChild<QListWidget *>(QLatin1String(listName))->addItem(low->takeItem(row));
                break;
            }
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    stageTools();
    // As the program draws itself.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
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
        if (report)
            report->close();

        // The QoS dialog as it reads back priorities that a first run wrote to the local adapter.
        answerQosRun(window, [](QosDialog &dialog) {
            arrangePriorities(dialog);
            dialog.findChild<QPushButton *>(QStringLiteral("buttonOK"))->click();
        });
        answerQosRun(window, [&failures, &outputDir](QosDialog &dialog) {
            failures += !save(&dialog, outputDir + QStringLiteral("/qos-dialog.png"));
            dialog.reject();
        });

        // A scan that finds no adapter: the PC shows it no network interface.
        window.setInterfaceSource([] { return QList<PlatformInterface>(); });
        window.findChild<QToolButton *>(QStringLiteral("buttonRefresh"))->click();
        failures += !save(&window, outputDir + QStringLiteral("/empty-network.png"));
    }
    removeStagedTools();
    return failures;
}
