/*
 * Checks that DialogDeviceInfo::showReport opens a fresh, visible, window-modal report each time.
 * The report is parented to and titled like the given window, and shows its text as plain,
 * read-only text. Return or the OK button hides it. Each test's parent lives on the stack, so
 * cleanup can require that no top-level widget is left.
 */
#include "ui/DialogDeviceInfo.h"

#include <QtTest>

#include <QPlainTextEdit>
#include <QPushButton>

static QPlainTextEdit *text(DialogDeviceInfo *dialog)
{
    return dialog->findChild<QPlainTextEdit *>("plainTextEdit");
}

class TestReportDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void showsTextReadOnlyTitledLikeItsParent();
    void enterClosesAndNextReportIsNew();
};

void TestReportDialog::cleanup()
{
    // Fails when any window outlives a test, such as a report left unparented after its parent
    // went out of scope.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestReportDialog::showsTextReadOnlyTitledLikeItsParent()
{
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Orvane PLC Utility"));
    parent.show();
    DialogDeviceInfo *report = DialogDeviceInfo::showReport(&parent, QStringLiteral("==== ERROR ====\n<b>out</b>"));
    QVERIFY(report->isVisible());
    QCOMPARE(report->parent(), &parent);
    QCOMPARE(report->windowTitle(), QStringLiteral("Orvane PLC Utility"));
    QCOMPARE(report->windowModality(), Qt::WindowModal);
    QCOMPARE(text(report)->toPlainText(), QStringLiteral("==== ERROR ====\n<b>out</b>"));

    // The text must still be exactly as it was after typing, which is what proves the edit
    // read-only.
    QTest::keyClicks(text(report), QStringLiteral("typed"));
    QCOMPARE(text(report)->toPlainText(), QStringLiteral("==== ERROR ====\n<b>out</b>"));
}

void TestReportDialog::enterClosesAndNextReportIsNew()
{
    QWidget parent;
    parent.show();
    DialogDeviceInfo *first = DialogDeviceInfo::showReport(&parent, QStringLiteral("first"));
    QVERIFY(QTest::qWaitForWindowActive(first));
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(!first->isVisible());

    DialogDeviceInfo *second = DialogDeviceInfo::showReport(&parent, QStringLiteral("second"));
    QVERIFY(second != first);
    QCOMPARE(text(second)->toPlainText(), QStringLiteral("second"));
    second->findChild<QPushButton *>("buttonOK")->click();
    QVERIFY(!second->isVisible());
}

QTEST_MAIN(TestReportDialog)
#include "TestReportDialog.moc"
