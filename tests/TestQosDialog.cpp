/*
 * Checks how QosDialog places devices into its four lists and what it writes back. Each test
 * builds a DeviceList and QosLists, hands the lists to setDeviceList by pointer, then reads the
 * QListWidget children by object name. It moves items between the lists directly or through drag
 * and drop events, and presses buttons found by name. Only OK may change the handed-in lists;
 * placement, Cancel and closing must leave them equal to a copy taken beforehand.
 */
#include "discovery/DeviceNaming.h"
#include "qos/PriorityParameter.h"
#include "ui/qos/QosDialog.h"

#include "helpers/ModalAnswerer.h"
#include "helpers/SettingsFiles.h"

#include <QtTest>

#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

class TestQosDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void placement_data();
    void placement();
    void okRebuildsTheLists_data();
    void okRebuildsTheLists();
    void cancelAndCloseLeaveTheLists_data();
    void cancelAndCloseLeaveTheLists();
    void draggedEntryKeepsTextAndAddress();

private:
    // Becomes the current directory in initTestCase, so relative paths used while testing resolve
    // inside it; QTemporaryDir removes the directory when the test object is destroyed.
    QTemporaryDir m_workingDir;
};

namespace {

// Object names of the dialog's lists from Low to Highest; the drag test checks every one of them.
const QStringList listNames { "listLow", "listMed", "listHigh", "listHighest" };

// "address name": a device whose model name is `name`.
Device device(const QString &addressAndName)
{
    // section(' ', 0, 0) is the text before the first space and section(' ', 1) everything after
    // it, so a name may itself contain spaces.
    const QString address = addressAndName.section(' ', 0, 0);
    const QString name = addressAndName.section(' ', 1);
    // The name becomes the model part of an hfid in the usual Home_<model>_FW..._FWDate layout;
    // the placement rows expect exactly that model name as the shown text.
    return Device(address, "PLC", "Home_" + name + "_FW1.10b05_FWDate:Mar 01 2017", "120", "brcm", QString(), QString(),
        QString());
}

DeviceList devices(const QStringList &addressesAndNames)
{
    DeviceList list;
    for (const QString &text : addressesAndNames)
        list << device(text);
    return list;
}

DeviceList addressesOnly(const QStringList &addresses)
{
    DeviceList list;
    for (const QString &address : addresses) {
        // The field is set directly rather than through the Device constructor, which lower-cases
        // addresses as TestRecords shows, so an upper-cased address survives for the
        // exact-comparison row.
        Device entry;
        entry.address = address;
        list << entry;
    }
    return list;
}

// The entries of one list as shown, each as "name address".
QStringList shown(const QDialog &dialog, const QString &listName)
{
    // A list with that object name must exist. Role 16 carries the address, so a row reads e.g.
    // "PX-B600 " followed by b.
    const auto *list = dialog.findChild<QListWidget *>(listName);
    QStringList entries;
    for (int row = 0; row < list->count(); ++row)
        entries << list->item(row)->text() + ' ' + list->item(row)->data(16).toString();
    return entries;
}

// Moves an entry the way a drag between two lists ends.
void move(QDialog &dialog, const QString &from, int row, const QString &to)
{
    // takeItem removes the item without deleting it and addItem appends it to the target, so the
    // item changes owner the way a finished move drop leaves it.
    QListWidgetItem *entry = dialog.findChild<QListWidget *>(from)->takeItem(row);
    dialog.findChild<QListWidget *>(to)->addItem(entry);
}

// Lower-case addresses, as Device stores them; unknown belongs to no device in any test.
const QString a = QStringLiteral("0a:50:4c:00:a0:01");
const QString b = QStringLiteral("0a:50:4c:00:a0:02");
const QString c = QStringLiteral("0a:50:4c:00:a0:03");
const QString d = QStringLiteral("0a:50:4c:00:a0:04");
const QString unknown = QStringLiteral("0a:50:4c:00:ff:ff");

} // namespace

void TestQosDialog::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_workingDir.path()));
}

void TestQosDialog::cleanup()
{
    removeSettingsFiles();
    // Dialogs live on each test's stack, so a top-level widget still alive here outlived its test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestQosDialog::placement_data()
{
    QTest::addColumn<QStringList>("devices"); // "address model"
    QTest::addColumn<QStringList>("medium");
    QTest::addColumn<QStringList>("high");
    QTest::addColumn<QStringList>("highest");
    QTest::addColumn<QStringList>("low"); // shown: "name address"
    QTest::addColumn<QStringList>("shownMedium");
    QTest::addColumn<QStringList>("shownHigh");
    QTest::addColumn<QStringList>("shownHighest");

    // The names sort as PX-A1200, PX-B600, PX-P500, PX-W610, so the first row's Low list runs c,
    // b, d, a by address.
    const QStringList network { a + " PX-W610", b + " PX-B600", c + " PX-A1200", d + " PX-P500" };
    QTest::newRow("no priorities: all Low, sorted")
        << network << QStringList() << QStringList() << QStringList()
        << QStringList { "PX-A1200 " + c, "PX-B600 " + b, "PX-P500 " + d, "PX-W610 " + a } << QStringList()
        << QStringList() << QStringList();
    QTest::newRow("each in its list, the rest Low")
        << network << QStringList { b } << QStringList { c } << QStringList { a } << QStringList { "PX-P500 " + d }
        << QStringList { "PX-B600 " + b } << QStringList { "PX-A1200 " + c } << QStringList { "PX-W610 " + a };
    // a is in High and Highest, b in Medium and Highest; each lands in the first of Medium, High,
    // Highest that holds it, leaving Highest only d. High shows c before a because PX-A1200 sorts
    // first.
    QTest::newRow("in several lists: the first of Medium, High, Highest")
        << network << QStringList { b } << QStringList { a, c } << QStringList { a, b, d } << QStringList()
        << QStringList { "PX-B600 " + b } << QStringList { "PX-A1200 " + c, "PX-W610 " + a }
        << QStringList { "PX-P500 " + d };
    // Neither a.toUpper() nor a with a trailing space matches the device, so a stays in Low.
    QTest::newRow("addresses compared exactly")
        << QStringList { a + " PX-W610" } << QStringList { a.toUpper() } << QStringList { a + " " } << QStringList()
        << QStringList { "PX-W610 " + a } << QStringList() << QStringList() << QStringList();
    QTest::newRow("unknown address not shown")
        << QStringList { a + " PX-W610" } << QStringList() << QStringList() << QStringList { unknown }
        << QStringList { "PX-W610 " + a } << QStringList() << QStringList() << QStringList();
    // Both devices show PX-B600; the address alone decides that only b goes to Highest.
    QTest::newRow("same name twice") << QStringList { a + " PX-B600", b + " PX-B600" } << QStringList() << QStringList()
                                     << QStringList { b } << QStringList { "PX-B600 " + a } << QStringList()
                                     << QStringList() << QStringList { "PX-B600 " + b };
    // With no devices, an address in Medium shows nothing anywhere.
    QTest::newRow("no devices") << QStringList() << QStringList { a } << QStringList() << QStringList() << QStringList()
                                << QStringList() << QStringList() << QStringList();
}

void TestQosDialog::placement()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, medium);
    QFETCH(QStringList, high);
    QFETCH(QStringList, highest);
    QosLists lists { addressesOnly(medium), addressesOnly(high), addressesOnly(highest) };
    // handedIn is a separate copy, so the last check proves setDeviceList left the lists it was
    // given unchanged.
    const QosLists handedIn = lists;

    QosDialog dialog(nullptr);
    // The leading :: selects the helper function, which the local QStringList named devices hides.
    dialog.setDeviceList(::devices(devices), lists.data());
    QTEST(shown(dialog, "listLow"), "low");
    QTEST(shown(dialog, "listMed"), "shownMedium");
    QTEST(shown(dialog, "listHigh"), "shownHigh");
    QTEST(shown(dialog, "listHighest"), "shownHighest");
    QVERIFY(lists == handedIn);
}

void TestQosDialog::okRebuildsTheLists_data()
{
    QTest::addColumn<QStringList>("medium");
    QTest::addColumn<QStringList>("highest");
    QTest::addColumn<QString>("moveTo"); // the first Low entry goes there; empty: nothing moves
    QTest::addColumn<QStringList>("mediumAfter");
    QTest::addColumn<QStringList>("highAfter");
    QTest::addColumn<QStringList>("highestAfter");

    // The unknown address is shown in no list, so after OK it is gone from both Medium and
    // Highest.
    QTest::newRow("unchanged, unknown address dropped")
        << QStringList { b, unknown } << QStringList { unknown, a } << QString() << QStringList { b } << QStringList()
        << QStringList { a };
    // Medium holds b, so Low holds only a, and a is the entry that moves.
    QTest::newRow("moved to Highest") << QStringList { b } << QStringList() << "listHighest" << QStringList { b }
                                      << QStringList() << QStringList { a };
    // Low is sorted PX-B600 before PX-W610, so its first entry is b.
    QTest::newRow("moved to High") << QStringList() << QStringList() << "listHigh" << QStringList() << QStringList { b }
                                   << QStringList();
    // The value "-" moves every Medium entry back to Low, so OK leaves all three lists empty.
    QTest::newRow("moved out of Medium to Low")
        << QStringList { a, b } << QStringList() << "-" << QStringList() << QStringList() << QStringList();
}

void TestQosDialog::okRebuildsTheLists()
{
    QFETCH(QStringList, medium);
    QFETCH(QStringList, highest);
    QFETCH(QString, moveTo);
    // High starts empty in every row.
    QosLists lists { addressesOnly(medium), {}, addressesOnly(highest) };
    QosDialog dialog(nullptr);
    dialog.setDeviceList(devices({ a + " PX-W610", b + " PX-B600" }), lists.data());
    if (moveTo == "-") {
        while (dialog.findChild<QListWidget *>("listMed")->count() > 0)
            move(dialog, "listMed", 0, "listLow");
    } else if (!moveTo.isEmpty()) {
        move(dialog, "listLow", 0, moveTo);
    }
    // Shown first so that the visibility check below can see OK hide the dialog.
    dialog.show();
    dialog.findChild<QPushButton *>("buttonOK")->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Each entry carries its address and nothing else.
    const auto made = [](const QStringList &addresses) {
        DeviceList list;
        for (const QString &address : addresses)
            list << Device(address, {}, {}, {}, {}, {}, {}, {});
        return list;
    };
    QFETCH(QStringList, mediumAfter);
    QFETCH(QStringList, highAfter);
    QFETCH(QStringList, highestAfter);
    QCOMPARE(lists[qosMedium], made(mediumAfter));
    QCOMPARE(lists[qosHigh], made(highAfter));
    QCOMPARE(lists[qosHighest], made(highestAfter));
}

void TestQosDialog::cancelAndCloseLeaveTheLists_data()
{
    QTest::addColumn<QString>("button"); // empty: closed by its frame
    QTest::newRow("Cancel") << "buttonCancel";
    QTest::newRow("closed") << QString();
}

void TestQosDialog::cancelAndCloseLeaveTheLists()
{
    QFETCH(QString, button);
    // Medium holds an unknown address and Highest an upper-cased one, neither of which the dialog
    // shows, so equality afterwards proves the lists were not rewritten.
    QosLists lists { addressesOnly({ b, unknown }), {}, addressesOnly({ a.toUpper() }) };
    const QosLists handedIn = lists;
    QosDialog dialog(nullptr);
    dialog.setDeviceList(devices({ a + " PX-W610", b + " PX-B600", c + " PX-A1200" }), lists.data());
    // Runs once exec makes the dialog modal: it moves an entry so there is a change to discard,
    // then closes the dialog or presses the button.
    ModalAnswerer answerer([&](QWidget *modal) {
        QCOMPARE(modal, &dialog);
        move(dialog, "listLow", 0, "listHighest");
        if (button.isEmpty())
            modal->close();
        else
            modal->findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(answerer.answered());
    QVERIFY(lists == handedIn);
}

void TestQosDialog::draggedEntryKeepsTextAndAddress()
{
    // Stores a display name for b, so its entry shows Kitchen in place of its model name.
    QVERIFY(setDeviceDisplayName(device(b + " PX-B600"), QStringLiteral("Kitchen")).stored);
    // c starts in Medium, so Low holds a and b, with Kitchen as its first row.
    QosLists lists { addressesOnly({ c }), {}, {} };
    QosDialog dialog(nullptr);
    dialog.setDeviceList(devices({ a + " PX-W610", b + " PX-B600", c + " PX-A1200" }), lists.data());
    dialog.show();
    // Waiting for exposure gives the viewport its laid-out size before the drop point is taken
    // from it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A drag out of one list and into another is a move, whichever two lists.
    for (const QString &name : listNames) {
        const auto *list = dialog.findChild<QListWidget *>(name);
        QCOMPARE(list->dragDropMode(), QAbstractItemView::DragDrop);
        QCOMPARE(list->defaultDropAction(), Qt::MoveAction);
    }
    // The offscreen platform runs no drag of its own: drop what the source list hands to a drag.
    auto *low = dialog.findChild<QListWidget *>("listLow");
    auto *medium = dialog.findChild<QListWidget *>("listMed");
    QCOMPARE(low->item(0)->text(), QStringLiteral("Kitchen"));
    // mimeData returns what the source list would hand a drag of its first row; the unique_ptr
    // owns it while both events only borrow it.
    const std::unique_ptr<QMimeData> dragged(low->model()->mimeData({ low->model()->index(0, 0) }));
    // Two pixels inside the bottom-right corner of the Medium viewport.
    const QPoint end = medium->viewport()->rect().bottomRight() - QPoint(2, 2);
    QDragEnterEvent enter(end, Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(medium->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(end, Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(medium->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::MoveAction);
    // Kitchen is expected ahead of PX-A1200 although it was dropped at the bottom, and it keeps
    // b's address under its new text.
    QCOMPARE(shown(dialog, "listMed"), (QStringList { "Kitchen " + b, "PX-A1200 " + c }));

    // OK writes Medium in shown order, b then c, each entry carrying only its address.
    dialog.findChild<QPushButton *>("buttonOK")->click();
    QCOMPARE(lists[qosMedium],
        (DeviceList { Device(b, {}, {}, {}, {}, {}, {}, {}), Device(c, {}, {}, {}, {}, {}, {}, {}) }));
}

QTEST_MAIN(TestQosDialog)
#include "TestQosDialog.moc"
