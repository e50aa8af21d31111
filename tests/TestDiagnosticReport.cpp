/*
 * Tests the diagnostic report along its whole path: diagnosticReport turns a DiagnosticFacts
 * record into fixed lines of text, diagnosticFacts fills that record from the environment, the
 * interfaces and a device, and the diagnostics button of a scanned window shows the result. The
 * window tests script the external tools' answers with ScriptedToolRunner before the window is
 * built, then read the report either from a ScriptedPrompter or from a real DialogDeviceInfo
 * child. USERNAME and USER are set per row through a scoped guard, so the values on the machine
 * running the tests never reach the expectations.
 */
#include "toolkit/DiagnosticReport.h"
#include "toolkit/ToolChoice.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/Widget.h"

#include "helpers/LogCapture.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

#include <QPlainTextEdit>
#include <QToolButton>

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestDiagnosticReport : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void reportText();
    void fromTheLastScan_data();
    void fromTheLastScan();
    void shownInTheReportDialog();
    void userNameFallsBackToUser_data();
    void userNameFallsBackToUser();
    void simulatedNetworkLine_data();
    void simulatedNetworkLine();

private:
    // The window after its first scan, which the scripted runner answered.
    static std::unique_ptr<Widget> scannedWindow();
};

namespace {

// One address is given both to the platform interface list and to the scripted interface listing,
// and the rows expect it as the attached interface whenever discovery printed any adapter line.
const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
// An adapter line at mii0, which the rows treat as the attached device: its address appears
// lower-cased in the report and its hfid appears whole.
const QString localLine = QStringLiteral(
    "discover_list() device 0A:50:4C:00:A0:01 at mii0 interface 1 hfid: Home_PX-B600_FW1.10_FWDate:Dec 24 2016\n");
// An adapter line reached over PLC; on its own it adds to the device count but leaves the attached
// device address and the HFID empty.
const QString remoteLine
    = QStringLiteral("discover_list() device 0A:50:4C:00:A0:02 at PLC interface 1 hfid: Home_PX-W610_FW1.0\n");

// Sets an environment variable, or unsets it for an invalid value, while it lives.
class EnvironmentVariable
{
public:
    // The previous state is read before anything changes, so the destructor can restore it; a
    // valid but empty QVariant sets the variable to an empty string, which the name tests treat
    // differently from an unset variable.
    EnvironmentVariable(const char *name, const QVariant &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value.isValid())
            qputenv(name, value.toString().toUtf8());
        else
            qunsetenv(name);
    }
    // m_wasSet is needed because qgetenv returns an empty array both for an unset variable and for
    // one set to an empty value.
    ~EnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the same variable a second time when it is destroyed, so copying is not
    // allowed.
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    // Only the pointer is kept, so the name must live at least as long as the guard; every use
    // here passes a string literal.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace

// Runs after each row and fails when any window or dialog outlived its test, for example a report
// dialog that was not parented to the window.
void TestDiagnosticReport::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestDiagnosticReport::reportText()
{
    // The expected text pins down the whole layout: three groups, for the program, the host and
    // the link, separated by blank lines and ended by a newline.
    DiagnosticFacts facts;
    facts.version = "v5.01r05";
    facts.buildDate = "Jan 12 2017";
    facts.buildTime = "17:40:58";
    facts.productName = "Debian GNU/Linux 12 (bookworm)";
    facts.kernelVersion = "6.1.0";
    facts.cpuArchitecture = "x86_64";
    facts.hostName = "study-pc";
    facts.userName = "%1 anne"; // a value is never read as a placeholder
    facts.interfaceAddress = "02:0E:0E:00:0A:01";
    facts.deviceAddress = "0a:50:4c:00:a0:01";
    facts.deviceCount = 3;
    facts.deviceHfid = "Home_PX-B600_FW1.10";
    QCOMPARE(diagnosticReport(facts),
        QStringLiteral("Orvane PLC Utility: v5.01r05\nBuild time: Jan 12 2017 17:40:58\n\n"
                       "OS: Debian GNU/Linux 12 (bookworm)\nVersion: 6.1.0\nCPU architecture: x86_64\n"
                       "Computer name: study-pc\nUsername: %1 anne\n\n"
                       "Attached interface MAC: 02:0E:0E:00:0A:01\nAttached device MAC: 0a:50:4c:00:a0:01\n"
                       "Number of devices: 3\nUser HFID: Home_PX-B600_FW1.10\n"));
}

// The platform reports one interface, eth0, at interfaceAddress; the leading :: calls the free
// helper and not this member of the same name, which would call itself.
std::unique_ptr<Widget> TestDiagnosticReport::scannedWindow()
{
    return ::scannedWindow([] { return QList<PlatformInterface> { { interfaceAddress, QStringLiteral("eth0") } }; });
}

void TestDiagnosticReport::fromTheLastScan_data()
{
    // Each row compares only the tail of the report, whose first lines depend on the host; the
    // final empty string appears because the report ends with a newline, which split turns into an
    // empty last element.
    QTest::addColumn<QString>("discovered");
    QTest::addColumn<QVariant>("userName"); // invalid: not set
    QTest::addColumn<QStringList>("tail");
    // With no discovery output the device count is zero and every link field is empty.
    QTest::newRow("no adapter") << QString() << QVariant("anne")
                                << QStringList { "Username: anne", "",
                                       "Attached interface MAC: ", "Attached device MAC: ", "Number of devices: 0",
                                       "User HFID: ", "" };
    // Both lines make two devices, and only the mii0 line supplies the device address and the
    // HFID.
    QTest::newRow("no USERNAME") << localLine + remoteLine << QVariant()
                                 << QStringList { "Username: ", "", "Attached interface MAC: " + interfaceAddress,
                                        "Attached device MAC: 0a:50:4c:00:a0:01", "Number of devices: 2",
                                        "User HFID: Home_PX-B600_FW1.10_FWDate:Dec 24 2016", "" };
    QTest::newRow("linked, no local adapter")
        << remoteLine << QVariant("anne")
        << QStringList { "Username: anne", "", "Attached interface MAC: " + interfaceAddress,
               "Attached device MAC: ", "Number of devices: 1", "User HFID: ", "" };
}

void TestDiagnosticReport::fromTheLastScan()
{
    QFETCH(QString, discovered);
    QFETCH(QVariant, userName);
    QFETCH(QStringList, tail);
    // USER is unset in every row, so the row without USERNAME shows an empty name instead of the
    // fallback.
    const EnvironmentVariable userNameVariable("USERNAME", userName);
    const EnvironmentVariable userVariable("USER", QVariant());

    LogCapture quiet;
    ScriptedToolRunner tools;
    // The answers must be in place before scannedWindow, because the window runs its scan while it
    // is built.
    tools.answer("pcapdevs.exe", QString(), "1 " + interfaceAddress + "\n");
    tools.answer("l2command.exe", "discover_list", discovered);
    const auto window = scannedWindow();
    QVERIFY(window);
    ScriptedPrompter prompts;
    window->findChild<QToolButton *>("buttonDiag")->click();

    // The click must raise exactly one prompt, of the report kind, with the program name as its
    // caption.
    QCOMPARE(prompts.prompts().size(), 1);
    QCOMPARE(prompts.prompts().first().kind, ScriptedPrompter::Kind::Report);
    QCOMPARE(prompts.prompts().first().caption, QStringLiteral("Orvane PLC Utility"));
    const QStringList lines = prompts.prompts().first().text.split('\n');
    QVERIFY(lines.first().startsWith("Orvane PLC Utility: v5.01r05"));
    // Example: a tail of 7 entries is compared with lines.mid(size - 7), the last seven lines of
    // the split report.
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);
}

// No ScriptedPrompter is in place, so the click opens a real DialogDeviceInfo as a child of the
// window; with no tool answers the scan finds nothing, so the count is 0 and the HFID is empty.
void TestDiagnosticReport::shownInTheReportDialog()
{
    LogCapture quiet;
    ScriptedToolRunner tools;
    const auto window = scannedWindow();
    QVERIFY(window);
    window->findChild<QToolButton *>("buttonDiag")->click();
    const auto reports = window->findChildren<DialogDeviceInfo *>();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first()->isVisible());
    QCOMPARE(reports.first()->windowTitle(), QStringLiteral("Orvane PLC Utility"));
    QVERIFY(reports.first()
                ->findChild<QPlainTextEdit *>("plainTextEdit")
                ->toPlainText()
                .endsWith("Number of devices: 0\nUser HFID: \n"));
}

void TestDiagnosticReport::userNameFallsBackToUser_data()
{
    // The rows show that a non-empty USERNAME wins over USER, that an empty USERNAME counts as
    // missing, and that with neither set the name is empty.
    QTest::addColumn<QVariant>("userName"); // USERNAME; invalid: not set
    QTest::addColumn<QVariant>("user"); // USER
    QTest::addColumn<QString>("shown");
    QTest::newRow("USERNAME") << QVariant("anne") << QVariant("root") << "anne";
    QTest::newRow("USER without USERNAME") << QVariant() << QVariant("bert") << "bert";
    QTest::newRow("USER with an empty USERNAME") << QVariant("") << QVariant("bert") << "bert";
    QTest::newRow("neither") << QVariant() << QVariant() << "";
}

void TestDiagnosticReport::userNameFallsBackToUser()
{
    QFETCH(QVariant, userName);
    QFETCH(QVariant, user);
    const EnvironmentVariable userNameVariable("USERNAME", userName);
    const EnvironmentVariable userVariable("USER", user);
    // With empty lists and a default Device, only the environment decides the user name.
    QTEST(diagnosticFacts({}, {}, Device()).userName, "shown");
}

void TestDiagnosticReport::simulatedNetworkLine_data()
{
    // True selects the toolkit as the tool source, false the bundled simulator.
    QTest::addColumn<bool>("toolkit");
    QTest::newRow("simulator carried and serving") << false;
    QTest::newRow("Debian's toolkit serving") << true;
}

void TestDiagnosticReport::simulatedNetworkLine()
{
    QFETCH(bool, toolkit);
    setToolSourceInUse(toolkit ? ToolSource::Toolkit : ToolSource::Bundled);
    const QStringList lines = diagnosticReport(diagnosticFacts({}, {}, Device())).split('\n');
    // The source goes back to Bundled before the comparisons, because a failing QCOMPARE returns
    // at once and would otherwise leave the toolkit in use for later tests.
    setToolSourceInUse(ToolSource::Bundled);
    // Right under the version, where nobody reading the report can miss it.
    QCOMPARE(lines.at(2) == "Network: simulated (the built-in simulator, no real adapter)", !toolkit);
    QCOMPARE(lines.at(toolkit ? 2 : 3), QString());
}

QTEST_MAIN(TestDiagnosticReport)
#include "TestDiagnosticReport.moc"
