// Opens the QoS dialog of the real main window on the simulator's demo network for
// docs/take-qos-screenshot.sh. A first run sorts the adapters as a user would by dragging and presses
// OK, which writes the priorities to the local adapter; the second run reads them back, and once its
// dialog shows them the preview writes the dialog's window id into the file named by its argument. It
// runs until it is terminated.
#include "app/QuitOnSignal.h"
#include "app/Staging.h"
#include "qos/QosDialog.h"
#include "ui/Widget.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// The demo network's adapters and where they go.
const QList<QPair<QString, const char *>> arrangement {
    { QStringLiteral("0a:50:4c:00:10:02"), "listHighest" },
    { QStringLiteral("0a:50:4c:00:30:04"), "listHigh" },
    { QStringLiteral("0a:50:4c:00:20:03"), "listMed" },
};

void arrange(QosDialog &dialog)
{
    auto *low = dialog.findChild<QListWidget *>("listLow");
    for (const auto &[address, listName] : arrangement) {
        for (int row = 0; row < low->count(); ++row) {
            if (low->item(row)->data(16).toString() == address) {
                dialog.findChild<QListWidget *>(listName)->addItem(low->takeItem(row));
                break;
            }
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    holdTerminationSignals();
    if (argc < 2)
        return 2;
    const QString idFile = QFile::decodeName(argv[1]);
    stageTools();
    int exitCode = 0;
    {
        QApplication application(argc, argv);
        quitEventLoopOnTerminationSignals();
        Widget window;
        window.show();
        auto *qosButton = window.findChild<QToolButton *>("buttonQos");

        int dialogsSeen = 0;
        bool waitingForDialog = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                box->accept();
            } else if (auto *dialog = qobject_cast<QosDialog *>(modal); dialog && waitingForDialog) {
                waitingForDialog = false;
                if (++dialogsSeen == 1) {
                    arrange(*dialog);
                    dialog->findChild<QPushButton *>("buttonOK")->click();
                } else {
                    QFile file(idFile);
                    if (file.open(QIODevice::WriteOnly))
                        file.write(QByteArray::number(dialog->winId()));
                }
            } else if (!modal && dialogsSeen < 2 && !waitingForDialog && window.deviceTab().size() >= 4) {
                // The scan is over; the button is hidden, so click it the way its shortcut cannot.
                waitingForDialog = true;
                QMetaObject::invokeMethod(qosButton, &QToolButton::click, Qt::QueuedConnection);
            }
        });
        poll.start(100);
        exitCode = application.exec();
        removeStagedTools();
    }
    return exitCode;
}
