// Factory reset and firmware upgrades through the settings dialog: the calls they make, in order, and
// what the user is shown. The tools are scripted; the archives are real ones, made with Info-ZIP's zip
// and unpacked by its unzip.
#include "app/Settings.h"
#include "app/ToolProcess.h"
#include "app/ToolWait.h"
#include "maintenance/ConfigureDialog.h"
#include "maintenance/FirmwareProgress.h"
#include "maintenance/FirmwareRules.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"

#include "helpers/LogCapture.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

#include <QPushButton>
#include <QToolButton>
#include <QWindow>

using Files = QMap<QString, QString>; // name -> contents

namespace {

const QString password = QStringLiteral("k.7qzr2");
const QString qcaHfid = QStringLiteral("Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016");
const QString brcmHfid = QStringLiteral("Home_PX-B600_FW1.10b05_FWDate:Mar 01 2017");
const QString userHfid = QStringLiteral("PX-P500_PIBv01EUP01_AV");
const QString nmk = QStringLiteral("B5:9B:E6:63:2F:3A:3E:6F:6C:8F:11:2A:02:84:3C:C1");
const QString dak = QStringLiteral("68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30");
const QString devicePassword = QStringLiteral("KQZT-7H3M-W2XP-9RDA");
const QString newHfid = QStringLiteral("Home_PX-B600_FW1.11b01_FWDate:Jan 15 2019");
const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");

Device adapter(const QString &family, const QString &linked = QStringLiteral("PLC"))
{
    const bool broadcom = family == chipFamilyBroadcom;
    return Device(QStringLiteral("0A:50:4C:00:20:03"), linked, broadcom ? brcmHfid : qcaHfid, "120", family,
        broadcom ? QString() : userHfid, broadcom ? QString() : nmk, broadcom ? QString() : dak);
}

// Unpacks for real, through the process runner; every other tool is scripted.
class ExtractingRunner : public ScriptedToolRunner
{
public:
    ToolResult run(const ToolCall &call) override
    {
        const ToolResult scripted = ScriptedToolRunner::run(call);
        return call.program == extractorProgram() ? ProcessToolRunner().run(call) : scripted;
    }
};

// Notes the reset button's state whenever an outcome is shown.
class OutcomePrompter : public ScriptedPrompter
{
public:
    QPointer<QPushButton> button;
    QStringList buttonStates;

    void inform(QWidget *parent, const QString &text) override
    {
        noteButton();
        ScriptedPrompter::inform(parent, text);
    }
    void showReport(QWidget *parent, const QString &text) override
    {
        noteButton();
        ScriptedPrompter::showReport(parent, text);
    }

private:
    void noteButton()
    {
        if (button)
            buttonStates << button->text() + (button->isEnabled() ? "" : " (disabled)");
    }
};

// "program arg arg ... [time-out]", the unpacking folder written <tmp>.
QStringList described(const QList<ToolCall> &calls)
{
    static const QRegularExpression folder(QStringLiteral("\\S*/orvane-firmware-\\w+"));
    QStringList lines;
    for (const ToolCall &call : calls) {
        const QString program = call.program == extractorProgram() ? QStringLiteral("unzip") : call.program;
        lines << QString(program + ' ' + call.arguments.join(' ')).replace(folder, "<tmp>").trimmed()
                + QStringLiteral(" [%1]").arg(call.timeoutMs);
    }
    return lines;
}

// "kind: text" of every prompt, in order.
QStringList shown(const ScriptedPrompter &prompts)
{
    static const QStringList kinds { "yes/no", "inform", "text", "password", "file", "report" }; // as Kind
    QStringList lines;
    for (const ScriptedPrompter::Prompt &prompt : prompts.prompts())
        lines << kinds.at(int(prompt.kind)) + ": " + prompt.text;
    return lines;
}

// A main window whose scan found a local adapter behind the PC's interface, so the tools name that
// interface: by its address (Broadcom) or by its capture number 4 (Qualcomm Atheros).
std::unique_ptr<Widget> scannedWindow(ScriptedToolRunner &runner)
{
    runner.answer("pcapdevs.exe", "", "4 " + interfaceAddress + "\n");
    runner.answer("l2command.exe", "discover_list",
        "discover_list() device 0A:50:4C:00:A0:01 at mii0 interface 1 hfid: " + brcmHfid + "\n");
    auto window = ::scannedWindow([] {
        return QList<PlatformInterface> { { interfaceAddress, QStringLiteral("eth0") } };
    });
    if (!window)
        return nullptr;
    runner.clearCalls();
    return window;
}

// A tile of `device` inside the window.
SubWidget *placedTile(Widget &window, const Device &device)
{
    auto *tile = new SubWidget(&window);
    tile->setDevice(device);
    return tile;
}

QStringList leftoverFolders()
{
    return QDir(QDir::tempPath()).entryList({ "orvane-firmware-*" }, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestDeviceMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void factoryReset_data();
    void factoryReset();
    void qcaArchives_data();
    void qcaArchives();
    void qcaFlashOutcomes_data();
    void qcaFlashOutcomes();
    void brcmUpgrade_data();
    void brcmUpgrade();
    void cancelledFileDialogRunsNothing();
    void closeWaitsForTheReport();
    void secretsStayOutOfTheLog();

private:
    // An archive of `files` (name -> contents; a contents starting with "->" makes a link) protected
    // with `archivePassword`, made with Info-ZIP's zip.
    QString makeArchive(
        const QString &name, const QMap<QString, QString> &files, const QString &archivePassword = password);
    // Opens the tile's settings and clicks `button`; the dialog stays open until the test ends.
    ConfigureDialog *click(SubWidget &tile, const char *button);

    QTemporaryDir m_dir;
    QString m_qcaRelease;
};

void TestDeviceMaintenance::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_dir.path()));
    if (QStandardPaths::findExecutable("zip").isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("needs Info-ZIP's zip and unzip (setup.sh installs them)");
    setPauseLimitForTests(0);
    m_qcaRelease = makeArchive("release.zip",
        { { "nlist", "PX-P500.nvm\n2\nPX-P500_PIBv01USP01.pib\nPX-P500_PIBv01EUP01.pib\n" }, { "PX-P500.nvm", "nvm" },
            { "PX-P500_PIBv01USP01.pib", "us" }, { "PX-P500_PIBv01EUP01.pib", "eu" } });
}

void TestDeviceMaintenance::cleanup()
{
    QFile::remove("config.ini");
    QCOMPARE(leftoverFolders(), QStringList());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QString TestDeviceMaintenance::makeArchive(
    const QString &name, const QMap<QString, QString> &files, const QString &archivePassword)
{
    const QString content = m_dir.filePath(name + ".content");
    QDir(content).removeRecursively();
    QDir().mkpath(content);
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString path = QDir(content).filePath(file.key());
        QDir().mkpath(QFileInfo(path).path());
        if (file.value().startsWith("->")) {
            QFile::link(file.value().mid(2), path);
            continue;
        }
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(file.value().toUtf8());
    }
    const QString archive = m_dir.filePath(name);
    QFile::remove(archive);
    ToolCall zip;
    zip.program = QStandardPaths::findExecutable("zip");
    zip.arguments = QStringList { "-q", "-r", "-y", "-P", archivePassword, archive, "." };
    zip.workingDirectory = content;
    const ToolResult result = runTool(zip);
    return result.exitCode == 0 ? archive : QString();
}

ConfigureDialog *TestDeviceMaintenance::click(SubWidget &tile, const char *button)
{
    tile.findChild<QToolButton *>("buttonConfigure")->click();
    auto *dialog = tile.findChild<ConfigureDialog *>();
    if (dialog)
        dialog->findChild<QPushButton *>(button)->click();
    return dialog;
}

void TestDeviceMaintenance::factoryReset_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QVariant>("output"); // invalid: the tool did not start
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("outcome"); // the prompts after the question
    const QString brcmCall = "l2command.exe " + interfaceAddress + " apfw_factory_reset -m 0a:50:4c:00:20:03 [30000]";
    const QString plcCall = "plcinit.exe -e -i 4 -T 0a:50:4c:00:20:03 [30000]";
    const QStringList success { "inform: ==== SUCCESS ====" };
    QTest::newRow("No runs nothing") << "brcm" << false << QVariant("") << QStringList() << QStringList();
    QTest::newRow("brcm done") << "brcm" << true << QVariant("apfw_factory_reset() Done.\n") << QStringList { brcmCall }
                               << success;
    QTest::newRow("brcm done and Error") << "brcm" << true << QVariant("apfw_factory_reset() Done.\nError 3\n")
                                         << QStringList { brcmCall }
                                         << QStringList {
                                                "report: ==== ERROR ====\napfw_factory_reset() Done.\nError 3\n"
                                            };
    QTest::newRow("brcm without done") << "brcm" << true << QVariant("restarting\n") << QStringList { brcmCall }
                                       << QStringList { "report: ==== ERROR ====\nrestarting\n" };
    QTest::newRow("qca plc, empty output") << "qca plc" << true << QVariant("") << QStringList { plcCall } << success;
    QTest::newRow("qca amp, Error") << "qca amp" << true << QVariant("Error: no response\n")
                                    << QStringList { "ampinit.exe -e -i 4 -T 0a:50:4c:00:20:03 [30000]" }
                                    << QStringList { "report: ==== ERROR ====\nError: no response\n" };
    QTest::newRow("qca not started") << "qca plc" << true << QVariant() << QStringList { plcCall }
                                     << QStringList { "report: ==== ERROR ====\nplcinit.exe could not be started." };
}

void TestDeviceMaintenance::factoryReset()
{
    QFETCH(QString, family);
    QFETCH(bool, confirmed);
    QFETCH(QVariant, output);
    QFETCH(QStringList, outcome);
    ScriptedToolRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer(family == "brcm" ? "l2command.exe"
            : family == "qca plc"  ? "plcinit.exe"
                                   : "ampinit.exe",
        "", output.isValid() ? finishedResult(output.toString()) : notStartedResult());
    OutcomePrompter prompts;
    prompts.queueYes(confirmed);
    SubWidget *tile = placedTile(*window, adapter(family));
    tile->findChild<QToolButton *>("buttonConfigure")->click();
    auto *dialog = tile->findChild<ConfigureDialog *>();
    prompts.button = dialog->findChild<QPushButton *>("buttonFactoryReset");
    prompts.button->click();

    QTEST(described(runner.calls()), "calls");
    QCOMPARE(
        shown(prompts), QStringList { "yes/no: Do you want to reset all settings to the factory defaults?" } + outcome);
    // Back before the outcome shows.
    QCOMPARE(prompts.buttonStates, confirmed ? QStringList { "&Factory Reset" } : QStringList());
    QCOMPARE(prompts.prompts().last().caption, dialog->windowTitle());
}

void TestDeviceMaintenance::qcaArchives_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("archivePassword");
    QTest::addColumn<QString>("pib"); // empty: no usable PIB, the report
    const QString nvm = "PX-P500.nvm";
    const QString eu = "PX-P500_PIBv01EUP01.pib";
    QTest::newRow("matching PIB") << Files { { "nlist", nvm + "\n2\nPX-P500_PIBv01USP01.pib\n" + eu }, { nvm, "n" },
        { "PX-P500_PIBv01USP01.pib", "u" }, { eu, "e" } }
                                  << password << eu;
    QTest::newRow("first of several matches") << Files { { "nlist", nvm + "\n2\nfirst/" + eu + "\n" + eu + "\n" },
        { nvm, "n" }, { "first/" + eu, "1" }, { eu, "2" } }
                                              << password << "first/" + eu;
    QTest::newRow("N = 0") << Files { { "nlist", nvm + "\n0\n" + eu }, { nvm, "n" }, { eu, "e" } } << password << "";
    QTest::newRow("negative N") << Files { { "nlist", nvm + "\n-2\n" + eu }, { nvm, "n" }, { eu, "e" } } << password
                                << "";
    QTest::newRow("N not a number") << Files { { "nlist", nvm + "\none\n" + eu }, { nvm, "n" }, { eu, "e" } }
                                    << password << "";
    QTest::newRow("wrong password") << Files { { "nlist", nvm + "\n1\n" + eu }, { nvm, "n" }, { eu, "e" } }
                                    << "not-the-password"
                                    << "";
    QTest::newRow("PIB above the folder")
        << Files { { "nlist", nvm + "\n1\n../" + eu }, { nvm, "n" }, { eu, "e" } } << password << "";
    QTest::newRow("absolute PIB") << Files { { "nlist", nvm + "\n1\n" + m_dir.filePath(eu) }, { nvm, "n" } } << password
                                  << "";
    QTest::newRow("PIB linked out") << Files { { "nlist", nvm + "\n1\n" + eu }, { nvm, "n" },
        { eu, "->" + m_dir.filePath("victim.pib") } }
                                    << password << "";
}

void TestDeviceMaintenance::qcaArchives()
{
    QFETCH(Files, files);
    QFETCH(QString, archivePassword);
    QFETCH(QString, pib);
    QFile victim(m_dir.filePath("victim.pib"));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.close();
    const QString archive = makeArchive("archive.zip", files, archivePassword);
    QVERIFY(!archive.isEmpty());
    ExtractingRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    runner.answer("mac2pw.exe", "", devicePassword + "\n");
    runner.answer("hpavkey.exe", "", dak + "\n");
    ScriptedPrompter prompts;
    prompts.queueFile(archive);
    prompts.queueYes(true);
    QVERIFY(click(*placedTile(*window, adapter("qca plc")), "buttonFirmwareUpgrade"));

    const QString unzip = "unzip -P " + password + " " + archive + " [30000]";
    if (pib.isEmpty()) {
        QCOMPARE(described(runner.calls()), QStringList { unzip });
        QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report),
            QStringList { "==== ERROR ====\nCannot find proper file image in nlist." });
    } else {
        const QString pibPath = "<tmp>/" + pib;
        QCOMPARE(described(runner.calls()),
            (QStringList { unzip, "modpib.exe -M 0a:50:4c:00:20:03 " + pibPath + " [3000]",
                "mac2pw.exe -q 0a504c002003 [3000]", "hpavkey.exe -D " + devicePassword + " [3000]",
                "modpib.exe -D " + dak + " " + pibPath + " [3000]", "modpib.exe -N " + nmk + " " + pibPath + " [3000]",
                "plcinit.exe -e -i 4 -D " + dak + " -N <tmp>/PX-P500.nvm -P " + pibPath
                    + " -FF -R 0a:50:4c:00:20:03 [180000]" }));
        QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== SUCCESS ====" });
    }
    QCOMPARE(victim.size(), 0);
    QCOMPARE(firmwareDirectory(), archive);
}

void TestDeviceMaintenance::qcaFlashOutcomes_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QVariant>("flash"); // invalid: the tool did not start
    QTest::addColumn<QStringList>("outcome"); // the prompts after the keep question
    QTest::addColumn<bool>("reset");
    const QStringList success { "inform: ==== SUCCESS ====" };
    QTest::newRow("Yes, written") << "qca plc" << true << QVariant("Write firmware\nReset Device\n") << success
                                  << false;
    QTest::newRow("No, written, then reset") << "qca amp" << false << QVariant("Reset Device\n") << success << true;
    QTest::newRow("Reset Device and Error")
        << "qca plc" << true << QVariant("Reset Device\nError: PIB\n")
        << QStringList { "report: ==== ERROR@@ ====\nReset Device\nError: PIB\n" } << false;
    QTest::newRow("refused") << "qca plc" << false << QVariant("eth0 0A:50 Device refused request\n")
                             << QStringList { "report: ==== ERROR@@ ====\neth0 0A:50 Device refused request\n" }
                             << false;
    QTest::newRow("no Reset Device") << "qca plc" << true << QVariant("")
                                     << QStringList { "report: ==== ERROR@@ ====\n" } << false;
    QTest::newRow("not started") << "qca amp" << true << QVariant()
                                 << QStringList { "report: ==== ERROR@@ ====\nampinit.exe could not be started." }
                                 << false;
}

void TestDeviceMaintenance::qcaFlashOutcomes()
{
    QFETCH(QString, family);
    QFETCH(bool, keep);
    QFETCH(QVariant, flash);
    QFETCH(QStringList, outcome);
    QFETCH(bool, reset);
    const QString tool = family == "qca plc" ? "plcinit.exe" : "ampinit.exe";
    ExtractingRunner runner;
    runner.answer(tool, "-R", flash.isValid() ? finishedResult(flash.toString()) : notStartedResult());
    runner.answer(tool, "-T", "Restore Factory Defaults\nReset Device\n");
    OutcomePrompter prompts;
    prompts.queueFile(m_qcaRelease);
    prompts.queueYes(keep);
    SubWidget tile;
    tile.setDevice(adapter(family));
    ConfigureDialog *dialog = click(tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);

    QCOMPARE(shown(prompts), QStringList({ "file: ", "yes/no: Keep current configuration?" }) + outcome);
    const QStringList calls = described(runner.calls());
    QCOMPARE(calls.filter(tool + " -e -i  -T 0a:50:4c:00:20:03").size(), reset ? 1 : 0);
    QCOMPARE(calls.filter("modpib.exe -N").size(), keep ? 1 : 0);
    QVERIFY(calls.filter(tool + " -e -i  -D ").size() == 1);
    auto *firmwareButton = dialog->findChild<QPushButton *>("buttonFirmwareUpgrade");
    QCOMPARE(firmwareButton->text(), QStringLiteral("Firmware &Upgrade"));
    QVERIFY(firmwareButton->isEnabled());
    QVERIFY(!dialog->findChild<QWidget *>("firmwareProgress"));
}

void TestDeviceMaintenance::brcmUpgrade_data()
{
    QTest::addColumn<QString>("file"); // "ggl" or "GGL", an image by that extension; or an archive's nlist
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("identification");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("calls"); // after the network read; <image> is the chosen file
    QTest::addColumn<QStringList>("outcome"); // the prompts after the keep question
    QTest::addColumn<QString>("tileHfid");

    const QString network = "hfid: Home_FW110CE_PX-B600_FW1.10b05_FWDate:Mar 01 2017\nhfid: Home_FW1US_X\n";
    const QString done = "upgrade_ggl() Done.\n";
    const QString read = "hfid: " + newHfid + "\n";
    const QString tool = "l2command.exe " + interfaceAddress;
    const QString write = tool + " upgrade_ggl %1 -m 0a:50:4c:00:20:03 [180000]";
    const QString readBack = tool + " get_hfid manufacturer -m 0a:50:4c:00:20:03 [30000]";
    const QString setUser = tool + " set_hfid user " + newHfid + " -m 0a:50:4c:00:20:03 [30000]";
    const QString reset = tool + " apfw_factory_reset -m 0a:50:4c:00:20:03 [30000]";
    const QString unzip = "unzip [30000]";
    const QString eu = "PX-B600_FW111EU_20190115.ggl";
    const QString us = "PX-B600_FW111US_20190115.ggl";
    const QStringList success { "inform: ==== SUCCESS ====" };

    QTest::newRow("image, Yes") << "ggl" << network << done << read << true
                                << QStringList { write.arg("<image>"), readBack, setUser } << success << newHfid;
    QTest::newRow("image, No") << "ggl" << network << done << read << false
                               << QStringList { write.arg("<image>"), readBack, reset } << success << newHfid;
    QTest::newRow(".GGL is an archive") << "GGL" << network << done << read << true
                                        << QStringList { unzip, write.arg("<image>"), readBack, setUser } << success
                                        << newHfid;
    const QString ce = "PX-B600_FW111CE_20190115.ggl";
    QTest::newRow("count first, the network's region")
        << "3\n" + us + "\n" + ce + "\nPX-B600_FW111CE_2.ggl\n"
        << network << done << read << true << QStringList { unzip, write.arg("<tmp>/" + ce), readBack, setUser }
        << success << newHfid;
    QTest::newRow("name first, EU on CE")
        << "PX-B600\n1\n" + eu + "\n"
        << network << done << read << true << QStringList { unzip, write.arg("<tmp>/" + eu), readBack, setUser }
        << success << newHfid;
    QTest::newRow("name first, EU on US refused")
        << "PX-B600\n1\n" + eu + "\n"
        << "hfid: Home_FW110US_PX-B600_FW1.10b05" << done << read << true << QStringList { unzip }
        << QStringList { "inform: Use the wrong region!" } << brcmHfid;
    QTest::newRow("region unknown, written")
        << "PX-B600\n1\n" + us + "\n"
        << "hfid: " + brcmHfid << done << read << true
        << QStringList { unzip, write.arg("<tmp>/" + us), readBack, setUser } << success << newHfid;
    QTest::newRow("nothing listed: the archive is written")
        << "0\n"
        << network << "upgrade_ggl() Error: not an image\n"
        << read << true << QStringList { unzip, write.arg("<image>") }
        << QStringList { "report: ==== ERROR ====\nupgrade_ggl() Error: not an image\n" } << brcmHfid;
    QTest::newRow("no identification after the write")
        << "ggl" << network << done << "get_hfid() Error: timeout\n"
        << true << QStringList { write.arg("<image>"), readBack } << success << brcmHfid;
}

void TestDeviceMaintenance::brcmUpgrade()
{
    QFETCH(QString, file);
    QFETCH(QString, network);
    QFETCH(QString, write);
    QFETCH(QString, identification);
    QFETCH(bool, keep);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, outcome);
    QFETCH(QString, tileHfid);
    QString image = m_dir.filePath("PX-B600_FW111CE_20190115." + file); // chosen by itself
    if (file.toLower() == "ggl") {
        QFile out(image);
        QVERIFY(out.open(QIODevice::WriteOnly));
    } else {
        QMap<QString, QString> files { { "nlist", file } };
        for (const QString &name : file.split('\n').mid(1))
            files.insert(name, "image");
        image = makeArchive("PX-B600_FW111_20190115.zip", files);
    }
    ExtractingRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer("l2command.exe", "avln", network);
    runner.answer("l2command.exe", "upgrade_ggl", write);
    runner.answer("l2command.exe", "-m", identification);
    runner.answer("l2command.exe", "upgrade_ggl", write);
    runner.answer("l2command.exe", "apfw_factory_reset", "apfw_factory_reset() Done.\n");
    runner.answer("l2command.exe", "set_hfid", "");
    ScriptedPrompter prompts;
    prompts.queueFile(image);
    prompts.queueYes(keep);
    const Device device = adapter("brcm");
    setDeviceDisplayName(device, "Study");
    SubWidget *tile = placedTile(*window, device);
    ConfigureDialog *dialog = click(*tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);

    QStringList made = described(runner.calls()).replaceInStrings(image, "<image>");
    QCOMPARE(made.takeFirst(), "l2command.exe " + interfaceAddress + " get_hfid manufacturer avln [180000]");
    if (!made.isEmpty() && made.first().startsWith("unzip"))
        made.first() = "unzip" + made.first().mid(made.first().lastIndexOf(" ["));
    QCOMPARE(made, calls);
    QCOMPARE(shown(prompts), QStringList({ "file: ", "yes/no: Keep current configuration?" }) + outcome);
    // After No the stored name is gone.
    QCOMPARE(deviceDisplayName(device), keep ? QStringLiteral("Study") : QStringLiteral("PX-B600"));
    QCOMPARE(tile->device().hfid, tileHfid);
    QCOMPARE(dialog->windowTitle(), tile->shownName());
}

void TestDeviceMaintenance::cancelledFileDialogRunsNothing()
{
    setFirmwareDirectory(m_qcaRelease);
    ScriptedToolRunner runner;
    ScriptedPrompter prompts;
    SubWidget tile;
    tile.setDevice(adapter("qca plc"));
    ConfigureDialog *dialog = click(tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);
    QVERIFY(runner.calls().isEmpty());
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::File), QStringList { m_qcaRelease });
    QCOMPARE(prompts.prompts().size(), 1);
    QCOMPARE(firmwareDirectory(), m_qcaRelease);
    QVERIFY(dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->isEnabled());
}

// Asked during the upgrade to close the window when done, the program leaves the failure report open
// and closes the window after the user closed the report.
void TestDeviceMaintenance::closeWaitsForTheReport()
{
    class ReportingPrompter : public ScriptedPrompter
    {
    public:
        void showReport(QWidget *parent, const QString &text) override
        {
            ScriptedPrompter::showReport(parent, text);
            DialogDeviceInfo::showReport(parent, text);
        }
    } prompts;
    prompts.queueYes(true); // close when done
    QPointer<QDialog> dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    {
        FirmwareProgress progress(dialog);
        QTimer::singleShot(0, dialog, [&dialog] {
            // As the window system asks: to the window, which hands it on to the widget.
            QCloseEvent close;
            QCoreApplication::sendEvent(dialog->windowHandle(), &close);
        });
        setPauseLimitForTests(-1);
        pauseFor(50);
        setPauseLimitForTests(0);
        prompter().showReport(dialog, "==== ERROR@@ ====\n");
    }
    QTest::qWait(100);
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::YesNo).size(), 1);
    QVERIFY(dialog && dialog->isVisible());
    auto *report = dialog->findChild<DialogDeviceInfo *>();
    QVERIFY(report && report->isVisible());
    report->findChild<QPushButton *>("buttonOK")->click();
    QTRY_VERIFY(!dialog);
}

void TestDeviceMaintenance::secretsStayOutOfTheLog()
{
    // The password is a setting; the log holds neither it nor any key.
    const QString ownPassword = "Own-Archive-Pass";
    QSettings("config.ini", QSettings::IniFormat).setValue("archivePassword", ownPassword);
    const QString archive = makeArchive("own.zip",
        { { "nlist", "PX-P500.nvm\n1\nPX-P500_PIBv01EUP01.pib\n" }, { "PX-P500.nvm", "n" },
            { "PX-P500_PIBv01EUP01.pib", "e" } },
        ownPassword);
    ExtractingRunner runner;
    runner.answer("mac2pw.exe", "", devicePassword + "\n");
    runner.answer("hpavkey.exe", "", dak + "\n");
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    ScriptedPrompter prompts;
    prompts.queueFile(archive);
    prompts.queueYes(true);
    SubWidget tile;
    tile.setDevice(adapter("qca plc"));
    LogCapture log;
    QVERIFY(click(tile, "buttonFirmwareUpgrade"));

    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== SUCCESS ====" });
    QStringList secrets { ownPassword, devicePassword, dak, nmk };
    for (const ToolCall &call : runner.calls()) {
        for (const QString &secret : secrets) {
            if (call.arguments.contains(secret))
                QVERIFY2(call.hiddenArguments.contains(call.arguments.indexOf(secret)), qPrintable(call.program));
        }
    }
    // The extractor really ran, so its line is in the log.
    QVERIFY(log.text().contains("Emitting \"" + extractorProgram() + "\" (\"-P\", \"" + archive + "\")"));
    for (const QString &secret : secrets)
        QVERIFY2(!log.text().contains(secret), qPrintable(secret));
}

QTEST_MAIN(TestDeviceMaintenance)
#include "TestDeviceMaintenance.moc"
