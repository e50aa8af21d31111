#include "ui/DialogDeviceInfo.h"
#include "ui/DialogPrompter.h"

#include <QtTest>

#include <QPushButton>

// Reports pile up over a long session (every ERROR report, every diagnostic): a closed one must go.
class TestReportLifetime : public QObject
{
    Q_OBJECT

private slots:
    void closedReportsAreDeleted();
};

void TestReportLifetime::closedReportsAreDeleted()
{
    QWidget window;
    window.show();
    DialogPrompter prompter;
    // Every way a report is closed: its button, Escape, the window's close button.
    const std::function<void(DialogDeviceInfo *)> closings[] = {
        [](DialogDeviceInfo *report) { report->findChild<QPushButton *>("buttonOK")->click(); },
        [](DialogDeviceInfo *report) { report->reject(); },
        [](DialogDeviceInfo *report) { report->close(); },
    };
    for (int i = 0; i < 1000; ++i) {
        prompter.showReport(&window, QStringLiteral("==== ERROR ====\nreport %1").arg(i));
        const QList<DialogDeviceInfo *> open = window.findChildren<DialogDeviceInfo *>();
        QCOMPARE(open.size(), 1);
        closings[i % 3](open.first());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList { &window });
}

QTEST_MAIN(TestReportLifetime)
#include "TestReportLifetime.moc"
