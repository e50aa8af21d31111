/*
 * Drives the QoS button of a scanned main window against the staged simulator and checks three
 * results: the tool calls the simulator logged, the prompts a ScriptedPrompter caught, and the
 * connectionData the simulator keeps per adapter. Each test writes a simulated network whose
 * adapters all start with the value before, scans it, and clears the call log so only the QoS work
 * counts. clickQos hands the modal QosDialog to a lambda that checks and rearranges its lists and
 * presses a button. init and cleanup bracket every test with startTest and endTest on the shared
 * simulator.
 */
#include "discovery/HostInterfaces.h"
#include "tools/Staging.h"
#include "ui/Widget.h"
#include "ui/qos/QosDialog.h"

#include "helpers/ModalAnswerer.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/StagedSimulator.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

// The QoS button of the real main window against the staged simulator. The simulated adapters are
// cabled to the first interface of the machine that has a hardware address (loopback on Linux), and
// the window sees only that one, so no network namespace is needed.
class TestQosEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void moveToHighestAndReadAgain();
    void qcaLocalAdapterRunsNoTool();
    void failedReadThenOkWritesNothing_data();
    void failedReadThenOkWritesNothing();

private:
    QString storedConnectionData(const QString &mac) const;
    // The tool calls since the last init(), each as "tool arguments...".
    static QStringList calls();
    // The window after its first scan, which saw the cabled interface alone.
    std::unique_ptr<Widget> scannedWindow();
    // Clicks the hidden QoS button and lets `arrange` handle the dialog; false when no dialog came.
    static bool clickQos(Widget &window, std::function<void(QosDialog &)> arrange);

    // Staged once in initTestCase and reused by every test.
    StagedSimulator m_simulator;
    PlatformInterface m_cabled; // the loopback interface
};

namespace {

// Addresses of the three simulated adapters; local is the one cabled to the chosen interface.
const QString local = QStringLiteral("0a:50:4c:00:b0:01");
const QString wifi = QStringLiteral("0a:50:4c:00:b0:02");
const QString plc = QStringLiteral("0a:50:4c:00:b0:03");

// One element is 4 + 2 + 12 + 12 + 20 = 50 hexadecimal digits, the element size the cut-short
// reason below names, with the colons stripped from the address.
QString element(const QString &code, const QString &address)
{
    return "0034" + code + "000100ffffff" + QString(address).remove(':') + QString(20, 'f');
}

// Three connections of other kinds, then the Wi-Fi adapter under High.
const QString others = QStringLiteral("00120000010000000000000000000000000000000000000000"
                                      "002101010000640000000000000000000000000000ffffffff"
                                      "00400000020000ffff0000000000000000ffffffffffffffff");
// Four elements make 200 digits, then f padding fills the value to 2600 digits, the parameter
// length that reason also names.
const QString before = (others + element("58", wifi)).leftJustified(2600, 'f');

QJsonObject adapter(const QString &mac, const QString &family, const QString &model, const QString &interface = {})
{
    // Every adapter, local or not, starts with the same stored value.
    QJsonObject object = simulatedAdapter(mac, family, model, interface);
    object.insert("connectionData", before);
    return object;
}

// Addresses in row order, read from role 16 of each item.
QStringList entries(const QosDialog &dialog, const QString &listName)
{
    const auto *list = dialog.findChild<QListWidget *>(listName);
    QStringList addresses;
    for (int row = 0; row < list->count(); ++row)
        addresses << list->item(row)->data(16).toString();
    return addresses;
}

// Moves by address rather than by row; an address missing from `from` leaves both lists unchanged.
void move(QosDialog &dialog, const QString &address, const QString &from, const QString &to)
{
    auto *source = dialog.findChild<QListWidget *>(from);
    const int row = entries(dialog, from).indexOf(address);
    if (row >= 0)
        dialog.findChild<QListWidget *>(to)->addItem(source->takeItem(row));
}

void press(QosDialog &dialog, const char *button)
{
    dialog.findChild<QPushButton *>(button)->click();
}

} // namespace

void TestQosEndToEnd::initTestCase()
{
    QVERIFY(m_simulator.stage());
    // Takes the first interface whose trimmed hardware address has 17 characters, the length of
    // six colon-separated byte pairs.
    for (const PlatformInterface &candidate : platformInterfaces()) {
        if (candidate.hardwareAddress.trimmed().size() == 17) {
            m_cabled = candidate;
            break;
        }
    }
    // Without such an interface there is nothing to cable the simulated adapters to, so the whole
    // test case is skipped.
    if (m_cabled.hardwareAddress.isEmpty())
        QSKIP("no interface with a hardware address");
}

void TestQosEndToEnd::init()
{
    m_simulator.startTest();
}

void TestQosEndToEnd::cleanup()
{
    QVERIFY(m_simulator.endTest());
}

QString TestQosEndToEnd::storedConnectionData(const QString &mac) const
{
    for (const QJsonValue &value : simulatedAdapters()) {
        // The address is compared without case; the function returns an empty string when no
        // adapter matches.
        if (value.toObject().value("mac").toString().compare(mac, Qt::CaseInsensitive) == 0)
            return value.toObject().value("connectionData").toString();
    }
    return QString();
}

QStringList TestQosEndToEnd::calls()
{
    QStringList result;
    // Joins tool and arguments with single spaces, the form the expected call strings use.
    for (const SimulatedCall &call : simulatedCalls())
        result << (QStringList { call.tool } + call.arguments).join(' ');
    return result;
}

std::unique_ptr<Widget> TestQosEndToEnd::scannedWindow()
{
    // Copied so the lambda holds its own value instead of reaching through this.
    const PlatformInterface cabled = m_cabled;
    auto window = ::scannedWindow([cabled] { return QList<PlatformInterface> { cabled }; });
    // Only what the QoS button does counts from here on.
    forgetSimulatedCalls();
    return window;
}

bool TestQosEndToEnd::clickQos(Widget &window, std::function<void(QosDialog &)> arrange)
{
    // Capturing arrange by reference holds, because the answerer lives only until click returns.
    ModalAnswerer answerer([&arrange](QWidget *modal) {
        auto *dialog = qobject_cast<QosDialog *>(modal);
        if (dialog)
            arrange(*dialog);
        // Closes whatever is still open, so the modal loop ends even when arrange pressed no
        // button or the modal was not a QosDialog.
        if (modal->isVisible())
            modal->close();
    });
    window.findChild<QToolButton *>("buttonQos")->click();
    return answerer.answered();
}

void TestQosEndToEnd::moveToHighestAndReadAgain()
{
    const QString iface = m_cabled.hardwareAddress.trimmed();
    writeSimulatedNetwork({ adapter(local, "brcm", "PX-B600", iface), adapter(wifi, "brcm", "PX-W610"),
        adapter(plc, "qca plc", "PX-P500") });
    const auto window = scannedWindow();
    QVERIFY(window);
    // Three adapters, all seen through the one cabled interface.
    QCOMPARE(window->deviceTab().size(), 3);
    ScriptedPrompter prompts;

    // High already shows wifi, taken from the stored value; local and plc start in Low.
    QVERIFY(clickQos(*window, [](QosDialog &dialog) {
        QCOMPARE(entries(dialog, "listHigh"), QStringList { wifi });
        QCOMPARE(entries(dialog, "listLow"), (QStringList { local, plc }));
        move(dialog, plc, "listLow", "listHighest");
        press(dialog, "buttonOK");
    }));
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== SUCCESS ====" });
    // The plc element follows the wifi one and takes 50 digits of the padding, so the value still
    // has 2600 digits.
    QCOMPARE(storedConnectionData(local), (others + element("58", wifi) + element("78", plc)).leftJustified(2600, 'f'));

    // Opening again reads the value back, so plc now appears in Highest.
    QVERIFY(clickQos(*window, [](QosDialog &dialog) {
        QCOMPARE(entries(dialog, "listHigh"), QStringList { wifi });
        QCOMPARE(entries(dialog, "listHighest"), QStringList { plc });
        QCOMPARE(entries(dialog, "listLow"), QStringList { local });
        press(dialog, "buttonCancel");
    }));
    const QString read = "l2command " + iface + " apfw_get_param connectionmgr_connection_data -m " + local;
    const QStringList log = calls();
    // One read per opening plus one write for OK; Cancel writes nothing and raises no prompt, so
    // the SUCCESS message stays the only one.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0), read);
    QVERIFY(log.at(1).startsWith("l2command " + iface + " set_param_array connectionmgr_connection_data 0x"));
    QVERIFY(log.at(1).endsWith(" -m " + local));
    QCOMPARE(log.at(2), read);
    QCOMPARE(prompts.prompts().size(), 1);
}

void TestQosEndToEnd::qcaLocalAdapterRunsNoTool()
{
    const QString iface = m_cabled.hardwareAddress.trimmed();
    // Here the local adapter belongs to the qca plc family.
    writeSimulatedNetwork({ adapter(local, "qca plc", "PX-P500", iface), adapter(plc, "qca plc", "PX-P520") });
    const auto window = scannedWindow();
    QVERIFY(window);
    QCOMPARE(window->deviceTab().size(), 2);
    ScriptedPrompter prompts;
    QVERIFY(clickQos(*window, [](QosDialog &dialog) {
        QCOMPARE(entries(dialog, "listLow").size(), 2);
        move(dialog, plc, "listLow", "listHighest");
        press(dialog, "buttonOK");
    }));
    // Even with a moved entry and OK pressed, no tool runs and nothing is asked.
    QCOMPARE(calls(), QStringList());
    QVERIFY(prompts.prompts().isEmpty());
}

void TestQosEndToEnd::failedReadThenOkWritesNothing_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason");
    // Exit code 1 with an error line; the reason quotes the tool's output.
    QTest::newRow("refused")
        << "[apfw_get_param] Error: no answer from the adapter\n"
        << 1 << "l2command.exe printed no value line:\n[apfw_get_param] Error: no answer from the adapter";
    // Exit code 0, but 1730 digits are 34.6 elements of 50 and fall short of 2600.
    QTest::newRow("value cut short")
        << "Values (hex): 0x" + before.left(1730) + "\n"
        << 0 << "The value holds 1730 hexadecimal digits, not whole elements of 50 and at least the parameter's 2600.";
}

void TestQosEndToEnd::failedReadThenOkWritesNothing()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    const QString iface = m_cabled.hardwareAddress.trimmed();
    // A rule for l2command's apfw_get_param supplies the output and exit code that the read sees.
    writeSimulatedNetwork({ adapter(local, "brcm", "PX-B600", iface), adapter(wifi, "brcm", "PX-W610") }, {},
        { QJsonObject { { "tool", "l2command" }, { "command", "apfw_get_param" }, { "skipCommand", true },
            { "output", output }, { "exitCode", exitCode } } });
    const auto window = scannedWindow();
    QVERIFY(window);
    ScriptedPrompter prompts;
    QVERIFY(clickQos(*window, [](QosDialog &dialog) {
        // wifi sits in Low although the stored value holds it under High: with the read failed, no
        // stored priority reaches the dialog.
        QCOMPARE(entries(dialog, "listLow"), (QStringList { local, wifi }));
        move(dialog, wifi, "listLow", "listHighest");
        press(dialog, "buttonOK");
    }));
    // Only the read ran; OK wrote nothing.
    QCOMPARE(
        calls(), QStringList { "l2command " + iface + " apfw_get_param connectionmgr_connection_data -m " + local });
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report),
        QStringList { "==== ERROR ====\nThe priority parameter could not be read; nothing was written.\n" + reason });
    // The stored value is still exactly what the test wrote at the start.
    QCOMPARE(storedConnectionData(local), before);
}

QTEST_MAIN(TestQosEndToEnd)
#include "TestQosEndToEnd.moc"
