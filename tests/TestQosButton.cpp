/*
 * Drives the main window's QoS button end to end with scripted tools, prompts and a log capture.
 * Each test builds a scanned window and scripts the apfw_get_param read and set_param_array write
 * answers. It then clicks through clickQos, whose callback handles the modal QosDialog. Afterwards
 * the recorded tool calls, prompts, log lines and the window's kept connectionData are checked.
 * init scripts the adapter and discovery tools before each test, and cleanup releases the fakes
 * and requires that no top-level widget is left.
 */
#include "qos/PriorityParameter.h"
#include "ui/RootWidget.h"
#include "ui/Widget.h"
#include "ui/qos/QosDialog.h"

#include "helpers/LogCapture.h"
#include "helpers/ModalAnswerer.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

// The QoS button of the main window, its tools answered by a scripted runner.
class TestQosButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readArrangeWrite();
    void outcome_data();
    void outcome();
    void cancelWritesNothing();
    void otherChipFamilyRunsNoTool_data();
    void otherChipFamilyRunsNoTool();
    void failedReadKeepsTheLastValue_data();
    void failedReadKeepsTheLastValue();

private:
    // The window after its first scan: a Broadcom local adapter and two remote adapters.
    static std::unique_ptr<Widget> scannedWindow();
    // Clicks the hidden QoS button; `arrange` handles the dialog and presses one of its buttons.
    static void clickQos(Widget &window, std::function<void(QosDialog &)> arrange);

    // Made the current directory for the whole run by initTestCase.
    QTemporaryDir m_workingDir;
    // The fakes are recreated by init for each test and released by cleanup.
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<ScriptedToolRunner> m_tools;
    std::unique_ptr<ScriptedPrompter> m_prompts;
};

namespace {

// The host interface that the pcapdevs.exe answer names; every tool call carries it as its first
// argument.
const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
// The local adapter, found at mii0 in the discovery output; the read and write calls name it after
// -m.
const QString local = QStringLiteral("0a:50:4c:00:a0:01");
const QString wifi = QStringLiteral("0a:50:4c:00:a0:02");
const QString plain = QStringLiteral("0a:50:4c:00:a0:03");
// Discovery output naming the three adapters above, one line each.
const QString discovered = QStringLiteral(
    "discover_list() device 0A:50:4C:00:A0:01 at mii0 interface 1 hfid: Home_PX-B600_FW1.10_FWDate:Dec 24 2016\n"
    "discover_list() device 0A:50:4C:00:A0:02 at PLC interface 1 hfid: Home_PX-W610_FW1.0_FWDate:Dec 24 2016\n"
    "discover_list() device 0A:50:4C:00:A0:03 at PLC interface 1 hfid: Home_PX-B500_FW1.0_FWDate:Dec 24 2016\n");

// A 50-digit element that is not a priority element.
const QString otherElement = QStringLiteral("0021010100006400000000000000000000ffffffffffffffff");

// Builds a 50-digit element like the one in the parameter test, but takes a colon address and
// strips the colons.
QString element(const QString &code, const QString &address)
{
    return "0034" + code + "000100ffffff" + QString(address).remove(':') + QString(20, 'f');
}

QString filled(const QString &text)
{
    return text.leftJustified(2600, 'f');
}

// The parameter before the click: one other element, the Wi-Fi adapter under Medium.
const QString stored = filled(otherElement + element("38", wifi));

// The value line ends in a line break, so the reading can take the value as whole.
QString readOutput(const QString &value)
{
    return "[apfw_get_param] connectionmgr_connection_data of 0A504C00A001, 1300 bytes\nValues (hex): 0x" + value
        + "\n[apfw_get_param] Done.\n";
}

// Output the write check accepts: a Done line and no Error line.
const QString written = QStringLiteral("[set_param_array_common] connectionmgr_connection_data written\n"
                                       "[set_param_array_common] Done.\n");

// Finds the list by object name and collects each row's item data as a string; the tests compare
// these with adapter addresses.
QStringList entries(const QosDialog &dialog, const QString &listName)
{
    const auto *list = dialog.findChild<QListWidget *>(listName);
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->data(16).toString();
    return texts;
}

// Moves the top row of one list to the end of another, the way priorities are arranged in the
// dialog.
void moveFirst(QosDialog &dialog, const QString &from, const QString &to)
{
    dialog.findChild<QListWidget *>(to)->addItem(dialog.findChild<QListWidget *>(from)->takeItem(0));
}

void press(QosDialog &dialog, const char *button)
{
    dialog.findChild<QPushButton *>(button)->click();
}

// Keeps the calls whose arguments include the command, so writes can be counted apart from reads.
QList<ToolCall> callsOf(const ScriptedToolRunner &tools, const QString &command)
{
    QList<ToolCall> calls;
    for (const ToolCall &call : tools.calls()) {
        if (call.arguments.contains(command))
            calls << call;
    }
    return calls;
}

} // namespace

void TestQosButton::initTestCase()
{
    // Anything the window writes relative to the current directory then lands in the temporary
    // folder.
    QVERIFY(QDir::setCurrent(m_workingDir.path()));
}

void TestQosButton::init()
{
    m_log = std::make_unique<LogCapture>();
    m_tools = std::make_unique<ScriptedToolRunner>();
    // pcapdevs.exe lists one interface, so the scan finds interfaceAddress; discover_list then
    // reports the three adapters.
    m_tools->answer("pcapdevs.exe", QString(), "1 " + interfaceAddress + "\n");
    m_tools->answer("l2command.exe", "discover_list", discovered);
    m_prompts = std::make_unique<ScriptedPrompter>();
}

void TestQosButton::cleanup()
{
    // The fakes go first; then every window and dialog of the test must already be gone.
    m_prompts.reset();
    m_tools.reset();
    m_log.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

std::unique_ptr<Widget> TestQosButton::scannedWindow()
{
    // The first scan sees only eth0 at interfaceAddress. A null window is returned as it is, for
    // the caller's QVERIFY.
    auto window = ::scannedWindow([] {
        return QList<PlatformInterface> { { interfaceAddress, QStringLiteral("eth0") } };
    });
    // Later scans find nothing.
    if (window)
        window->setInterfaceSource([] { return QList<PlatformInterface>(); });
    return window;
}

void TestQosButton::clickQos(Widget &window, std::function<void(QosDialog &)> arrange)
{
    // click() works even though the button is hidden.
    auto *button = window.findChild<QToolButton *>("buttonQos");
    QWidget *parent = nullptr;
    QString busyText;
    bool busyEnabled = true;
    // Any modal that is not a QosDialog is closed. For the dialog, its parent and the button's
    // busy text and state are recorded before arrange runs, because the button reverts once the
    // dialog ends.
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *dialog = qobject_cast<QosDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        parent = dialog->parentWidget();
        busyText = button->text();
        busyEnabled = button->isEnabled();
        arrange(*dialog);
        // A check that failed in `arrange` left the dialog open.
        if (dialog->isVisible())
            dialog->reject();
    });
    // The checks below rely on the dialog having been shown and ended during this click.
    button->click();
    QVERIFY(answerer.answered());
    // While the dialog was open the button read Running... and was disabled. Afterwards it is back
    // to &QoS, enabled and still hidden, and no dialog is left under the window.
    QCOMPARE(parent, &window);
    QCOMPARE(busyText, QStringLiteral("Running..."));
    QVERIFY(!busyEnabled);
    QCOMPARE(button->text(), QStringLiteral("&QoS"));
    QVERIFY(button->isEnabled());
    QVERIFY(button->isHidden());
    QVERIFY(window.findChildren<QosDialog *>().isEmpty());
}

void TestQosButton::readArrangeWrite()
{
    const auto window = scannedWindow();
    QVERIFY(window);
    m_tools->clearCalls();
    // The added carriage return lands before the line break, yet connectionData must still equal
    // stored.
    m_tools->answer("l2command.exe", "apfw_get_param", readOutput(stored + "\r"));
    m_tools->answer("l2command.exe", "set_param_array", written);

    clickQos(*window, [](QosDialog &dialog) {
        QCOMPARE(entries(dialog, "listMed"), QStringList { wifi });
        QCOMPARE(entries(dialog, "listLow"), (QStringList { plain, local })); // PX-B500, PX-B600
        // Moves plain, the first Low entry, to Highest, so the written value adds its 78 element
        // after wifi's 38 element.
        moveFirst(dialog, "listLow", "listHighest");
        press(dialog, "buttonOK");
    });

    QCOMPARE(window->connectionData(), stored);
    const QString value = "0x" + filled(otherElement + element("38", wifi) + element("78", plain));
    const QList<ToolCall> calls = m_tools->calls();
    // One read and then one write, both through interfaceAddress and addressed to the local
    // adapter.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0), priorityReadCall(interfaceAddress, local));
    QCOMPARE(calls.at(1), priorityWriteCall(interfaceAddress, value, local));
    QCOMPARE(m_prompts->prompts().size(), 1);
    QCOMPARE(m_prompts->prompts().first().kind, ScriptedPrompter::Kind::Inform);
    QCOMPARE(m_prompts->prompts().first().caption, QStringLiteral("Orvane PLC Utility"));
    QCOMPARE(m_prompts->prompts().first().text, QStringLiteral("==== SUCCESS ===="));
    // Result 1 marks the dialog as accepted; a cancel logs 0.
    QVERIFY(m_log->lines().contains("QoS dialog result: 1"));
    QVERIFY(m_log->text().contains("[set_param_array_common] Done."));
}

void TestQosButton::outcome_data()
{
    // writeStatus is a ToolStatus as int. writes says whether set_param_array runs.
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("writeOutput");
    QTest::addColumn<int>("writeStatus");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("report"); // empty: the success box

    const int finished = int(ToolStatus::Finished);
    const QString refused = "[set_param_array_common] Error: the value has 1301 bytes.\n";
    QTest::newRow("done") << readOutput(stored) << written << finished << true << QString();
    // Stopped at its time-out, the tool may still have been about to name an error.
    QTest::newRow("done, then stopped at the time-out")
        << readOutput(stored) << written << int(ToolStatus::TimedOut) << true
        << "==== ERROR ====\n" + written + "l2command.exe did not finish within 60 s.";
    // No output together with a time-out reads as no answer rather than an unfinished run. 60 s is
    // the write call's time-out.
    QTest::newRow("silent") << readOutput(stored) << QString() << int(ToolStatus::TimedOut) << true
                            << QStringLiteral("==== ERROR ====\nl2command.exe did not answer within 60 s.");
    QTest::newRow("refused") << readOutput(stored) << refused << finished << true << "==== ERROR ====\n" + refused;
    // An Error line outweighs a Done line, and the whole output is reported.
    QTest::newRow("done with an error") << readOutput(stored) << refused + written << finished << true
                                        << "==== ERROR ====\n" + refused + written;
    // Finished without output: the report holds only its header.
    QTest::newRow("nothing printed") << readOutput(stored) << QString() << finished << true
                                     << QStringLiteral("==== ERROR ====\n");
    QTest::newRow("not started") << readOutput(stored) << QString() << int(ToolStatus::NotStarted) << true
                                 << QStringLiteral("==== ERROR ====\nl2command.exe could not be started.\n");
    // A failed read stops before the write, and the report gives the reason along with the read
    // output.
    QTest::newRow("nothing read") << "[apfw_get_param] Error: no answer\n"
                                  << written << finished << false
                                  << QStringLiteral("==== ERROR ====\nThe priority parameter could not be read; "
                                                    "nothing was written.\nl2command.exe printed no value line:\n"
                                                    "[apfw_get_param] Error: no answer");
    // 52 other elements make 2600 digits with no free place, so nothing is written.
    QString full;
    for (int i = 0; i < 52; ++i)
        full += otherElement;
    QTest::newRow("no free place") << readOutput(full) << written << finished << false
                                   << QStringLiteral("==== ERROR ====\nThe priority parameter has no free place for "
                                                     "the priorities; nothing was written.\n");
}

// Every row reads and then presses OK. The write answer is a finished result whose status is
// replaced by the row's, so a timed-out or unstarted write still carries the row's output.
void TestQosButton::outcome()
{
    QFETCH(QString, read);
    QFETCH(QString, writeOutput);
    QFETCH(int, writeStatus);
    QFETCH(bool, writes);
    QFETCH(QString, report);
    const auto window = scannedWindow();
    QVERIFY(window);
    m_tools->answer("l2command.exe", "apfw_get_param", read);
    ToolResult result = finishedResult(writeOutput);
    result.status = ToolStatus(writeStatus);
    m_tools->answer("l2command.exe", "set_param_array", result);

    clickQos(*window, [](QosDialog &dialog) { press(dialog, "buttonOK"); });

    // Exactly one box per run: either the success box or a report.
    QCOMPARE(callsOf(*m_tools, "set_param_array").size(), writes ? 1 : 0);
    QCOMPARE(m_prompts->prompts().size(), 1);
    const ScriptedPrompter::Prompt prompt = m_prompts->prompts().first();
    QCOMPARE(prompt.caption, QStringLiteral("Orvane PLC Utility"));
    if (report.isEmpty()) {
        QCOMPARE(prompt.kind, ScriptedPrompter::Kind::Inform);
        QCOMPARE(prompt.text, QStringLiteral("==== SUCCESS ===="));
    } else {
        QCOMPARE(prompt.kind, ScriptedPrompter::Kind::Report);
        QCOMPARE(prompt.text, report);
    }
}

// Cancel after arranging: only the read ran, no box appears, and the log holds dialog result 0.
void TestQosButton::cancelWritesNothing()
{
    const auto window = scannedWindow();
    QVERIFY(window);
    m_tools->clearCalls();
    m_tools->answer("l2command.exe", "apfw_get_param", readOutput(stored));
    clickQos(*window, [](QosDialog &dialog) {
        moveFirst(dialog, "listLow", "listHighest");
        press(dialog, "buttonCancel");
    });
    QCOMPARE(m_tools->calls().size(), 1);
    // The value read is kept even though nothing is written.
    QCOMPARE(window->connectionData(), stored);
    QVERIFY(m_prompts->prompts().isEmpty());
    QVERIFY(m_log->lines().contains("QoS dialog result: 0"));
}

void TestQosButton::otherChipFamilyRunsNoTool_data()
{
    QTest::addColumn<QString>("chipFamily");
    QTest::newRow("qca plc") << "qca plc";
    QTest::newRow("qca amp") << "qca amp";
    QTest::newRow("upper-case tag") << "BRCM";
}

// The root tile's chip family is replaced before the click. With any of these tags the dialog
// still lists all three adapters under Low, but no tool runs, no box appears and no parameter is
// kept; BRCM in upper case counts as another family too.
void TestQosButton::otherChipFamilyRunsNoTool()
{
    QFETCH(QString, chipFamily);
    const auto window = scannedWindow();
    QVERIFY(window);
    auto *tile = window->findChild<RootWidget *>("rootWidget");
    Device device = tile->device();
    device.chipFamily = chipFamily;
    tile->setDevice(device);
    m_tools->clearCalls();
    m_tools->answer("l2command.exe", "apfw_get_param", readOutput(stored));

    clickQos(*window, [](QosDialog &dialog) {
        QCOMPARE(entries(dialog, "listLow").size(), 3);
        moveFirst(dialog, "listLow", "listHighest");
        press(dialog, "buttonOK");
    });
    QVERIFY(m_tools->calls().isEmpty());
    QVERIFY(m_prompts->prompts().isEmpty());
    QVERIFY(window->connectionData().isEmpty());
}

void TestQosButton::failedReadKeepsTheLastValue_data()
{
    // reason is the text that both the report and the log must carry.
    QTest::addColumn<ToolResult>("read");
    QTest::addColumn<QString>("reason");

    // Another value than the one stored, so that taking it would show.
    const QString other = readOutput(filled(element("78", plain)));
    QTest::newRow("not started") << notStartedResult() << "l2command.exe could not be started.";
    // 30 s is the read call's time-out from priorityReadCall.
    QTest::newRow("silent") << resultWith(ToolStatus::TimedOut) << "l2command.exe did not answer within 30 s.";
    QTest::newRow("stopped after the value line")
        << resultWith(ToolStatus::TimedOut, other) << "l2command.exe did not finish within 30 s.";
    QTest::newRow("crashed after the value line") << resultWith(ToolStatus::Crashed, other) << "l2command.exe crashed.";
    ToolResult cut = finishedResult(other);
    cut.droppedBytes = 1000;
    // droppedBytes of 1000 marks output beyond the 4194304 bytes kept.
    QTest::newRow("cut at the bound")
        << cut << "l2command.exe printed 1000 bytes more than the 4194304 kept, so how it ended is unknown.";
    // Keeps "0x" and the first 1730 digits, then ends the line, so the value is not made of whole
    // elements.
    QTest::newRow("value cut short")
        << finishedResult(other.left(other.indexOf("0x") + 2 + 1730) + "\n")
        << "The value holds 1730 hexadecimal digits, not whole elements of 50 and at least the parameter's 2600.";
}

// A read that gives no whole parameter is not reported: the dialog shows every adapter under Low, the
// parameter read last is kept, and a write refuses, since what the adapter holds now is unknown.
void TestQosButton::failedReadKeepsTheLastValue()
{
    QFETCH(ToolResult, read);
    QFETCH(QString, reason);
    const auto window = scannedWindow();
    QVERIFY(window);
    // A first click, answered once with stored and then cancelled, leaves stored as the last value
    // read.
    m_tools->answerOnce("l2command.exe", "apfw_get_param", finishedResult(readOutput(stored)));
    clickQos(*window, [](QosDialog &dialog) { press(dialog, "buttonCancel"); });
    // The second read fails. The write is scripted only so that a call to it would be answered,
    // and it must never be made.
    m_tools->answerOnce("l2command.exe", "apfw_get_param", read);
    m_tools->answer("l2command.exe", "set_param_array", written);

    clickQos(*window, [](QosDialog &dialog) {
        QCOMPARE(entries(dialog, "listLow").size(), 3);
        moveFirst(dialog, "listLow", "listHighest");
        press(dialog, "buttonOK");
    });
    // stored survives the failed read.
    QCOMPARE(window->connectionData(), stored);
    QVERIFY(callsOf(*m_tools, "set_param_array").isEmpty());
    // A single report names the refusal and the reason, and the log repeats the reason.
    QCOMPARE(m_prompts->texts(ScriptedPrompter::Kind::Report),
        QStringList { "==== ERROR ====\nThe priority parameter could not be read; nothing was written.\n" + reason });
    QVERIFY(m_log->lines().contains("The priority parameter could not be read: " + reason));
}

QTEST_MAIN(TestQosButton)
#include "TestQosButton.moc"
