/*
 * Drives DialogPrompter's real modal dialogs through ModalAnswerer, which is handed the dialog as
 * it opens and answers it from a callback so that the blocking prompt call can return. Inside the
 * callback each test records what the dialog showed, such as its buttons, icon, label or echo
 * mode, and it checks these together with the returned answer once the call is back. The title the
 * answerer saw must be the parent window's title. init shows a fresh parent for every row, and
 * cleanup destroys it and verifies that no top-level widget remains.
 */
#include "ui/DialogPrompter.h"

#include "helpers/ModalAnswerer.h"

#include <QtTest>

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// The real dialogs behind the prompts, each driven once.
class TestDialogPrompter : public QObject
{
    Q_OBJECT

private slots:
    // A fresh, visible parent for each row; every dialog is expected to carry its title "Living
    // room", so the title checks prove that dialogs are titled after their parent.
    void init();
    void cleanup();
    void yesNo_data();
    void yesNo();
    void destructive_data();
    void destructive();
    void inform();
    void textInput_data();
    void textInput();

private:
    // Owned here so that cleanup can destroy the parent before it checks that nothing top-level is
    // left.
    std::unique_ptr<QWidget> m_parent;
    DialogPrompter m_prompter;
};

void TestDialogPrompter::init()
{
    m_parent = std::make_unique<QWidget>();
    m_parent->setWindowTitle(QStringLiteral("Living room"));
    m_parent->show();
}

void TestDialogPrompter::cleanup()
{
    m_parent.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestDialogPrompter::yesNo_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
    // NoButton stands for rejecting the box without pressing any button, which must also read as
    // No.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << false;
}

void TestDialogPrompter::yesNo()
{
    QFETCH(int, press);
    QMessageBox::StandardButtons buttons;
    // The callback runs while askYesNo is still blocking, so the captured buttons are filled in
    // before the comparisons below.
    ModalAnswerer answerer([&buttons, press](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        buttons = box->standardButtons();
        if (press == QMessageBox::NoButton)
            box->reject();
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });
    const bool answer = m_prompter.askYesNo(m_parent.get(), QStringLiteral("Reset?"));
    QVERIFY(answerer.answered());
    QTEST(answer, "answer");
    QCOMPARE(answerer.title(), QStringLiteral("Living room"));
    QCOMPARE(answerer.text(), QStringLiteral("Reset?"));
    // Exactly Yes and No are offered, with no Cancel.
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
}

void TestDialogPrompter::destructive_data()
{
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<QString>("press"); // a button: "Yes", "No", "Cancel"; a key: "Enter", "Escape"; or "close"
    // Kept as an int so that QTEST can compare it with the int cast of the returned
    // Prompter::Answer.
    QTest::addColumn<int>("answer"); // as Prompter::Answer
    const int yes = int(Prompter::Answer::Yes);
    const int no = int(Prompter::Answer::No);
    const int cancel = int(Prompter::Answer::Cancel);
    QTest::newRow("Yes") << false << "Yes" << yes;
    QTest::newRow("No") << false << "No" << no;
    // Across these rows, Enter, Escape and closing never lead to Yes: without Cancel they mean No,
    // and with Cancel they mean Cancel.
    QTest::newRow("Enter is No") << false << "Enter" << no;
    QTest::newRow("Escape is No") << false << "Escape" << no;
    QTest::newRow("closed is No") << false << "close" << no;
    QTest::newRow("with Cancel, Yes") << true << "Yes" << yes;
    QTest::newRow("with Cancel, No") << true << "No" << no;
    QTest::newRow("with Cancel, Cancel") << true << "Cancel" << cancel;
    QTest::newRow("with Cancel, Enter is Cancel") << true << "Enter" << cancel;
    QTest::newRow("with Cancel, Escape is Cancel") << true << "Escape" << cancel;
    QTest::newRow("with Cancel, closed is Cancel") << true << "close" << cancel;
}

// A question before a step that cannot be undone: a warning, and only an explicit Yes or No goes on.
void TestDialogPrompter::destructive()
{
    QFETCH(bool, withCancel);
    QFETCH(QString, press);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        icon = box->icon();
        buttons = box->standardButtons();
        // A key press sent to the box goes to its default or escape button, so these rows show
        // which buttons the prompter made the defaults.
        if (press == "Enter" || press == "Escape") {
            QTest::keyClick(box, press == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        } else if (press == "close") {
            box->close();
        } else {
            const QMap<QString, QMessageBox::StandardButton> named { { "Yes", QMessageBox::Yes },
                { "No", QMessageBox::No }, { "Cancel", QMessageBox::Cancel } };
            box->button(named.value(press))->click();
        }
    });
    const QString text = QStringLiteral("Do you want to reset all settings to the factory defaults?");
    // Only a starting value; both branches below overwrite it.
    Prompter::Answer answer = Prompter::Answer::Cancel;
    if (withCancel)
        answer = m_prompter.askDestructive(m_parent.get(), text);
    else
        answer = m_prompter.confirmDestructive(m_parent.get(), text) ? Prompter::Answer::Yes : Prompter::Answer::No;
    QVERIFY(answerer.answered());
    QTEST(int(answer), "answer");
    QCOMPARE(answerer.title(), QStringLiteral("Living room"));
    QCOMPARE(answerer.text(), text);
    QCOMPARE(icon, QMessageBox::Warning);
    // NoButton is zero, so without Cancel the OR adds nothing and exactly Yes and No are expected.
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton));
}

void TestDialogPrompter::inform()
{
    // pressing returns an answerer that clicks Ok on the box that opens next.
    const auto answerer = ModalAnswerer::pressing(QMessageBox::Ok);
    m_prompter.inform(m_parent.get(), QStringLiteral("==== SUCCESS ===="));
    QVERIFY(answerer->answered());
    QCOMPARE(answerer->title(), QStringLiteral("Living room"));
    QCOMPARE(answerer->text(), QStringLiteral("==== SUCCESS ===="));
}

void TestDialogPrompter::textInput_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("accept");
    QTest::newRow("text") << false << true;
    QTest::newRow("text cancelled") << false << false;
    QTest::newRow("password") << true << true;
    QTest::newRow("password cancelled") << true << false;
}

void TestDialogPrompter::textInput()
{
    QFETCH(bool, password);
    QFETCH(bool, accept);
    QString label;
    QString shownText;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        label = input->labelText();
        shownText = input->textValue();
        echo = input->textEchoMode();
        // The typed value has a leading and a trailing space, so the final comparison proves that
        // the answer is returned without trimming.
        input->setTextValue(QStringLiteral(" typed "));
        if (accept)
            input->accept();
        else
            input->reject();
    });

    QString answer;
    if (password) {
        answer = m_prompter.askPassword(m_parent.get(), QStringLiteral("Enter Password"));
    } else {
        // askText returns no value when cancelled, while askPassword returns an empty string,
        // which is why only the text branch checks has_value.
        const std::optional<QString> typed = m_prompter.askText(m_parent.get(), QStringLiteral("Name:"), "Desk");
        QCOMPARE(typed.has_value(), accept);
        answer = typed.value_or(QString());
    }
    QVERIFY(answerer.answered());
    QCOMPARE(answerer.title(), QStringLiteral("Living room"));
    QCOMPARE(label, password ? QStringLiteral("Enter Password") : QStringLiteral("Name:"));
    // The text dialog starts with the given default, and the password dialog starts empty.
    QCOMPARE(shownText, password ? QString() : QStringLiteral("Desk"));
    QCOMPARE(echo, password ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(answer, accept ? QStringLiteral(" typed ") : QString());
}

QTEST_MAIN(TestDialogPrompter)
#include "TestDialogPrompter.moc"
