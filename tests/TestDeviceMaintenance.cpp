// Factory reset and firmware upgrades through the settings dialog: the calls they make, in order, and
// what the user is shown. The tools are scripted; the archives are real ones, made with Info-ZIP's zip
// and unpacked by its unzip.
#include "base/QuitOnSignal.h"
#include "base/Settings.h"
#include "discovery/DeviceNaming.h"
#include "maintenance/FirmwareRules.h"
#include "tools/ToolProcess.h"
#include "tools/ToolWait.h"
#include "ui/BusyButton.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/DialogPrompter.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"
#include "ui/maintenance/FirmwareProgress.h"

#include "helpers/ButtonWatcher.h"
#include "helpers/LogCapture.h"
#include "helpers/ModalAnswerer.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"
#include "helpers/SettingsFiles.h"

#include <QtTest>

#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <csignal>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Files = QMap<QString, QString>; // name -> contents

namespace {

// The archive password the upgrade uses when none is set: makeArchive encrypts with it by default,
// and the expected unzip calls pass it after -P.
const QString password = QStringLiteral("k.7qzr2");
// The firmware tags of these identifications give the versions the keep question names: 1.04 for
// the qca adapter, 1.10 for the brcm one.
const QString qcaHfid = QStringLiteral("Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016");
const QString brcmHfid = QStringLiteral("Home_PX-B600_FW1.10b05_FWDate:Mar 01 2017");
// The qca adapter's user identification; its EUP01 part is the key that picks a PIB from an
// archive's index, as the qcaArchives reports name it.
const QString userHfid = QStringLiteral("PX-P500_PIBv01EUP01_AV");
// Values the scripted tools hand back; secretsStayOutOfTheLog checks that none of them reaches the
// log.
const QString nmk = QStringLiteral("B5:9B:E6:63:2F:3A:3E:6F:6C:8F:11:2A:02:84:3C:C1");
const QString dak = QStringLiteral("68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30");
const QString devicePassword = QStringLiteral("KQZT-7H3M-W2XP-9RDA");
// What the brcm adapter reports after a write; on Yes it is written back as the user
// identification and then shown by the tile.
const QString newHfid = QStringLiteral("Home_PX-B600_FW1.11b01_FWDate:Jan 15 2019");
// The PC interface the scanned window finds; each brcm call names it right after the program.
const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
// The key the adapter holds now, since a key change after the scan that read `nmk`.
const QString currentNmk = QStringLiteral("C1:3C:84:02:2A:11:8F:6C:6F:3E:3A:2F:63:E6:9B:B5");

// What the identity tools print of the adapter, holding `key`.
QString identityOutput(const QString &key)
{
    // Only the NMK line varies; the MAC line has to be the adapter's own address for its key to
    // count, as the row with another address shows.
    return "PIB 0-0 8837 bytes\nMAC 0A:50:4C:00:20:03\nDAK 68:9F:07:4B:8B:02:75:A2:71:0B:0B:57:79:AD:16:30\nNMK " + key
        + "\nNET Home_PX-P500_FW1.04b11_FWDate:Nov 23 2016\nUSR PX-P500_PIBv01EUP01_AV\n";
}

// The reads a Qualcomm Atheros upgrade makes of the adapter before it writes: its device password, its
// access key and, through `identityTool`, the network key it holds now.
void answerAdapterReads(ScriptedToolRunner &runner, const QString &identityTool = QStringLiteral("plcinit.exe"),
    const QString &nmk = currentNmk)
{
    // An empty match word answers these tools whatever their arguments; each prints its value and
    // a line break.
    runner.answer("mac2pw.exe", "", devicePassword + "\n");
    runner.answer("hpavkey.exe", "", dak + "\n");
    runner.answer(identityTool, "-I", identityOutput(nmk));
}

// The line of a cut call of `tool` (see cutResult).
QString cutLine(const QString &tool)
{
    // The counts must match cutResult's default excess and the kept limit exactly, since reports
    // are compared in full.
    return tool + " printed 1000 bytes more than the 4194304 kept, so how it ended is unknown.";
}

Device adapter(const QString &family, const QString &linked = QStringLiteral("PLC"))
{
    // Only the brcm family gets no user identification and no keys; any other family string gets
    // the qca identification and the keys the scan read.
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
        // The scripted run comes first even for the extractor, so the call is recorded in calls();
        // its scripted answer is then dropped for the real one.
        return call.program == extractorProgram() ? ProcessToolRunner().run(call) : scripted;
    }
};

// An extractor that makes in its folder whatever `unpack` makes, then ends as `result` says; every
// other tool is scripted.
class FakeExtractor : public ScriptedToolRunner
{
public:
    std::function<void(const QDir &folder)> unpack;
    // A clean finish with no output by default; tests set a crash or time-out to show that a
    // folder left by such a run is not used.
    ToolResult result = finishedResult("");

    ToolResult run(const ToolCall &call) override
    {
        const ToolResult scripted = ScriptedToolRunner::run(call);
        if (call.program != extractorProgram())
            return scripted;
        // The folder is the call's working directory, the temporary one the upgrade unpacks into;
        // nothing is run.
        unpack(QDir(call.workingDirectory));
        return result;
    }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written, so a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makePipe(const QString &path)
{
#ifdef Q_OS_UNIX
    // A named pipe where a regular file is expected; the rows that use it expect the entry to be
    // refused as not a regular file.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    // No pipe is made elsewhere; callers see the false through their made flags.
    return false;
#endif
}

// "program arg arg ... [time-out]", the unpacking folder written <tmp>.
QStringList described(const QList<ToolCall> &calls)
{
    // Matches the random-suffixed unpacking folder and any path before it, so expected calls read
    // the same on every run.
    static const QRegularExpression folder(QStringLiteral("\\S*/orvane-firmware-\\w+"));
    QStringList lines;
    for (const ToolCall &call : calls) {
        // The extractor is shown as "unzip" whatever extractorProgram() resolves to, and the
        // time-out follows in brackets, e.g. "unzip -P ... [30000]".
        const QString program = call.program == extractorProgram() ? QStringLiteral("unzip") : call.program;
        // trimmed() drops the trailing space a call without arguments would leave.
        lines << QString(program + ' ' + call.arguments.join(' ')).replace(folder, "<tmp>").trimmed()
                + QStringLiteral(" [%1]").arg(call.timeoutMs);
    }
    return lines;
}

// "kind: text" of every prompt, in order.
QStringList shown(const ScriptedPrompter &prompts)
{
    // Looked up by int(prompt.kind), so the order of these names is that of
    // ScriptedPrompter::Kind.
    static const QStringList kinds { "yes/no", "inform", "text", "password", "file", "report", "warning yes/no",
        "warning yes/no/cancel" }; // as Kind
    QStringList lines;
    for (const ScriptedPrompter::Prompt &prompt : prompts.prompts())
        lines << kinds.at(int(prompt.kind)) + ": " + prompt.text;
    return lines;
}

// The keep question of an upgrade of the adapter of adapter(), shown as `shownName`, from the file
// `fileName`, as shown().
// An empty `version` is an unknown one.
QString keepQuestion(const QString &shownName, const QString &version, const QString &fileName)
{
    // With "1.04" the sentence ends ", which runs firmware 1.04 now."; with an empty version it
    // ends ", whose current firmware is unknown."
    const QString firmware
        = version.isEmpty() ? ", whose current firmware is unknown." : ", which runs firmware " + version + " now.";
    return "warning yes/no/cancel: Keep current configuration?\n\nThe upgrade writes \"" + fileName + "\" to "
        + shownName + " (0a:50:4c:00:20:03)" + firmware
        + "\nYes keeps the adapter's settings, No resets them to the factory defaults after the write, Cancel "
          "writes nothing.";
}

QString qcaKeepQuestion()
{
    return keepQuestion("PX-P500", "1.04", "release.zip");
}

// A main window whose scan found a local adapter behind the PC's interface, so the tools name that
// interface: by its address (Broadcom) or by its capture number 4 (Qualcomm Atheros).
std::unique_ptr<Widget> scannedWindow(ScriptedToolRunner &runner)
{
    // The scan names a local brcm adapter; the trailing 4 is the capture number the qca tools then
    // get after -i, as in the expected "-i 4".
    return ::scannedWindow(runner, interfaceAddress,
        "discover_list() device 0A:50:4C:00:A0:01 at mii0 interface 1 hfid: " + brcmHfid + "\n", 4);
}

// A tile of `device` inside the window.
SubWidget *placedTile(Widget &window, const Device &device)
{
    // A tile inside the window gets the scanned interface; a tile outside any window gets none,
    // and its qca calls show an empty value after -i, as qcaFlashOutcomes expects.
    auto *tile = new SubWidget(&window);
    tile->setDevice(device);
    return tile;
}

QStringList leftoverFolders()
{
    // Unpacking folders still in the temporary directory; cleanup requires none, so every upgrade
    // path has to remove its folder, failures included.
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
    void qcaNothingWritten_data();
    void qcaNothingWritten();
    void qcaParameterStepsMayTalk();
    void brcmUpgrade_data();
    void brcmUpgrade();
    void brcmNothingWritten_data();
    void brcmNothingWritten();
    void brcmArchiveWithoutAnImage_data();
    void brcmArchiveWithoutAnImage();
    void extractorCutShortOpensNothing_data();
    void extractorCutShortOpensNothing();
    void brcmIdentificationNotRestored_data();
    void brcmIdentificationNotRestored();
    void cancelledFileDialogRunsNothing();
    void cancelOnTheKeepQuestionWritesNothing_data();
    void cancelOnTheKeepQuestionWritesNothing();
    void unstorableSettingsAreTold_data();
    void unstorableSettingsAreTold();
    void enterOnTheRealQuestionsDoesNoHarm_data();
    void enterOnTheRealQuestionsDoesNoHarm();
    void elapsed_data();
    void elapsed();
    void closeWaitsForTheReport_data();
    void closeWaitsForTheReport();
    void secretsStayOutOfTheLog();
    // Last: the quit it asks for stays asked for.
    void quitDuringTheKeepQuestionWritesNothing();

private:
    // An archive of `files` (name -> contents; a contents starting with "->" makes a link) protected
    // with `archivePassword`, made with Info-ZIP's zip.
    QString makeArchive(
        const QString &name, const QMap<QString, QString> &files, const QString &archivePassword = password);
    // Opens the tile's settings and clicks `button`; the dialog stays open until the test ends.
    ConfigureDialog *click(SubWidget &tile, const char *button);

    // The working directory: archives, their content folders, pipes and blocking files are made
    // here.
    QTemporaryDir m_dir;
    // The archive made once in initTestCase and chosen by several tests: its index names the nvm
    // image, the count 2 and two PIBs, the EUP01 one matching the adapter.
    QString m_qcaRelease;

    // Why no setting can be written while the configuration folder is a file.
    QString unstorableReason() const
    {
        // Matches XDG_CONFIG_HOME set to the blocking file itself; the last part is the
        // application name, the folder that cannot be made.
        return "the folder " + m_dir.filePath("not-a-folder") + "/TestDeviceMaintenance cannot be created.";
    }
};

void TestDeviceMaintenance::initTestCase()
{
    // Changed before the skip check, so relative settings files always land in the temporary
    // folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // A QSKIP in initTestCase skips every test of the class, as real archives need both programs.
    if (QStandardPaths::findExecutable("zip").isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("needs Info-ZIP's zip and unzip (setup.sh installs them)");
    // A limit of 0 keeps pauses between steps short in every test; closeWaitsForTheReport lifts it
    // around a single pauseFor call.
    setPauseLimitForTests(0);
    m_qcaRelease = makeArchive("release.zip",
        { { "nlist", "PX-P500.nvm\n2\nPX-P500_PIBv01USP01.pib\nPX-P500_PIBv01EUP01.pib\n" }, { "PX-P500.nvm", "nvm" },
            { "PX-P500_PIBv01USP01.pib", "us" }, { "PX-P500_PIBv01EUP01.pib", "eu" } });
}

void TestDeviceMaintenance::cleanup()
{
    removeSettingsFiles();
    QCOMPARE(leftoverFolders(), QStringList());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QString TestDeviceMaintenance::makeArchive(
    const QString &name, const QMap<QString, QString> &files, const QString &archivePassword)
{
    const QString content = m_dir.filePath(name + ".content");
    // Any folder left by an earlier archive of the same name is removed, so only `files` go into
    // this one.
    QDir(content).removeRecursively();
    QDir().mkpath(content);
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString path = QDir(content).filePath(file.key());
        QDir().mkpath(QFileInfo(path).path());
        if (file.value().startsWith("->")) {
            // The rest of the value is the target; zip's -y stores the link itself, not the file
            // it points to, so the archive really holds a link.
            QFile::link(file.value().mid(2), path);
            continue;
        }
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(file.value().toUtf8());
    }
    const QString archive = m_dir.filePath(name);
    // Removed first because zip adds to an existing archive instead of replacing it.
    QFile::remove(archive);
    ToolCall zip;
    zip.program = QStandardPaths::findExecutable("zip");
    // -q quiet, -r everything below the content folder, -y links as links, -P every entry
    // encrypted with the password.
    zip.arguments = QStringList { "-q", "-r", "-y", "-P", archivePassword, archive, "." };
    zip.workingDirectory = content;
    const ToolResult result = runTool(zip);
    // An empty path tells a caller that zip failed; the callers that check do so with
    // QVERIFY(!archive.isEmpty()).
    return result.exitCode == 0 ? archive : QString();
}

ConfigureDialog *TestDeviceMaintenance::click(SubWidget &tile, const char *button)
{
    ConfigureDialog *dialog = openSettings(&tile);
    // With no dialog nothing is clicked and null is returned for the caller's QVERIFY.
    if (dialog)
        dialog->findChild<QPushButton *>(button)->click();
    return dialog;
}

void TestDeviceMaintenance::factoryReset_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<ToolResult>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("outcome"); // the prompts after the question
    // brcm calls name the PC's interface and then the adapter after -m; qca calls give the capture
    // number after -i and the adapter after -T; the bracket is the 30 s time-out.
    const QString brcmCall = "l2command.exe " + interfaceAddress + " apfw_factory_reset -m 0a:50:4c:00:20:03 [30000]";
    const QString plcCall = "plcinit.exe -e -i 4 -T 0a:50:4c:00:20:03 [30000]";
    const QStringList success { "inform: ==== SUCCESS ====" };
    const QString resetLines = "Restore Factory Defaults\nReset Device\n";
    // No records the question but runs no call and shows no outcome.
    QTest::newRow("No runs nothing") << "brcm" << false << finishedResult("") << QStringList() << QStringList();
    QTest::newRow("brcm done") << "brcm" << true << finishedResult("apfw_factory_reset() Done.\n")
                               << QStringList { brcmCall } << success;
    // An Error line fails a brcm reset even after "Done." and a clean exit.
    QTest::newRow("brcm done and Error") << "brcm" << true << finishedResult("apfw_factory_reset() Done.\nError 3\n")
                                         << QStringList { brcmCall }
                                         << QStringList {
                                                "report: ==== ERROR ====\napfw_factory_reset() Done.\nError 3\n"
                                            };
    // Without "Done." a brcm reset fails though the tool finished by itself.
    QTest::newRow("brcm without done") << "brcm" << true << finishedResult("restarting\n") << QStringList { brcmCall }
                                       << QStringList { "report: ==== ERROR ====\nrestarting\n" };
    QTest::newRow("brcm crashed after done")
        << "brcm" << true << resultWith(ToolStatus::Crashed, "apfw_factory_reset() Done.\n") << QStringList { brcmCall }
        << QStringList { "report: ==== ERROR ====\napfw_factory_reset() Done.\nl2command.exe crashed." };
    // For the qca tools empty output is a success; an Error line or a bad ending fails them.
    QTest::newRow("qca plc, empty output")
        << "qca plc" << true << finishedResult("") << QStringList { plcCall } << success;
    QTest::newRow("qca amp, Error") << "qca amp" << true << finishedResult("Error: no response\n")
                                    << QStringList { "ampinit.exe -e -i 4 -T 0a:50:4c:00:20:03 [30000]" }
                                    << QStringList { "report: ==== ERROR ====\nError: no response\n" };
    QTest::newRow("qca not started") << "qca plc" << true << notStartedResult() << QStringList { plcCall }
                                     << QStringList { "report: ==== ERROR ====\nplcinit.exe could not be started." };
    QTest::newRow("qca crashed without an error")
        << "qca plc" << true << resultWith(ToolStatus::Crashed, resetLines) << QStringList { plcCall }
        << QStringList { "report: ==== ERROR ====\n" + resetLines + "plcinit.exe crashed." };
    // Silent until the time-out reads "did not answer"; with words printed first, the next row's
    // line reads "did not finish".
    QTest::newRow("qca silent until its time-out")
        << "qca plc" << true << resultWith(ToolStatus::TimedOut) << QStringList { plcCall }
        << QStringList { "report: ==== ERROR ====\nplcinit.exe did not answer within 30 s." };
    // Stopped at its time-out or cut at the bound, a call may have lost the line that names its error.
    QTest::newRow("qca timed out after printing")
        << "qca plc" << true << resultWith(ToolStatus::TimedOut, resetLines) << QStringList { plcCall }
        << QStringList { "report: ==== ERROR ====\n" + resetLines + "plcinit.exe did not finish within 30 s." };
    QTest::newRow("qca cut") << "qca plc" << true << cutResult(resetLines) << QStringList { plcCall }
                             << QStringList { "report: ==== ERROR ====\n" + resetLines + cutLine("plcinit.exe") };
    QTest::newRow("brcm timed out after done")
        << "brcm" << true << resultWith(ToolStatus::TimedOut, "apfw_factory_reset() Done.\n")
        << QStringList { brcmCall }
        << QStringList {
               "report: ==== ERROR ====\napfw_factory_reset() Done.\nl2command.exe did not finish within 30 s."
           };
}

void TestDeviceMaintenance::factoryReset()
{
    QFETCH(QString, family);
    QFETCH(bool, confirmed);
    QFETCH(ToolResult, result);
    QFETCH(QStringList, outcome);
    ButtonWatcher watcher;
    const auto window = scannedWindow(watcher);
    QVERIFY(window);
    // Each family resets with its own tool, answered whatever its arguments.
    watcher.answer(family == "brcm" ? "l2command.exe"
            : family == "qca plc"   ? "plcinit.exe"
                                    : "ampinit.exe",
        "", result);
    // Queued before the click, since the click runs the question and the call before it returns.
    watcher.queueYes(confirmed);
    ConfigureDialog *dialog = openSettings(placedTile(*window, adapter(family)));
    QVERIFY(dialog);
    watcher.button = dialog->findChild<QPushButton *>("buttonFactoryReset");
    watcher.button->click();

    QTEST(described(watcher.calls()), "calls");
    // No name is stored, so the question names the adapter by its model, with its address.
    const QString question = "warning yes/no: Do you want to reset all settings to the factory defaults?\n\nAdapter: "
        + QString(family == "brcm" ? "PX-B600" : "PX-P500") + " (0a:50:4c:00:20:03)";
    QCOMPARE(shown(watcher), QStringList { question } + outcome);
    // Busy while the tool runs, back before the outcome shows.
    const QStringList buttonTexts = confirmed ? QStringList { "&Factory Reset", "Running... (off)", "&Factory Reset" }
                                              : QStringList { "&Factory Reset" };
    // Three texts when the reset runs: idle, busy during the call, idle again before the outcome
    // box; one when No runs nothing.
    QCOMPARE(watcher.buttonTexts, buttonTexts);
    // Outcome boxes carry the dialog's title as their caption, so they name the adapter as the
    // dialog does.
    QCOMPARE(watcher.prompts().last().caption, dialog->windowTitle());
}

void TestDeviceMaintenance::qcaArchives_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("archivePassword");
    QTest::addColumn<QString>("pib"); // empty: no usable PIB, the report
    QTest::addColumn<QString>("report"); // how the report begins, when there is one
    const QString nvm = "PX-P500.nvm";
    // Every failure to pick a PIB or an image begins with these two lines, followed by one saying
    // why.
    const QString noImage = "==== ERROR ====\nCannot find proper file image in nlist.";
    const QString noPib = noImage + "\nIts index lists no parameter file (PIB) for this adapter's key \"EUP01\".";
    const auto unusable = [&noImage](const QString &name) {
        return noImage + "\nIts index names \"" + name + "\", which is not a readable regular file inside the archive.";
    };
    const QString eu = "PX-P500_PIBv01EUP01.pib";
    // The key EUP01 picks the EU PIB; the US one listed before it is passed over.
    QTest::newRow("matching PIB") << Files { { "nlist", nvm + "\n2\nPX-P500_PIBv01USP01.pib\n" + eu }, { nvm, "n" },
        { "PX-P500_PIBv01USP01.pib", "u" }, { eu, "e" } }
                                  << password << eu << "";
    // Two entries match the key; the first listed, in a subfolder, wins.
    QTest::newRow("first of several matches") << Files { { "nlist", nvm + "\n2\nfirst/" + eu + "\n" + eu + "\n" },
        { nvm, "n" }, { "first/" + eu, "1" }, { eu, "2" } }
                                              << password << "first/" + eu << "";
    // A count of zero, a negative count or a non-number gives no PIB at all, reported as no match
    // for the key.
    QTest::newRow("N = 0") << Files { { "nlist", nvm + "\n0\n" + eu }, { nvm, "n" }, { eu, "e" } } << password << ""
                           << noPib;
    QTest::newRow("negative N") << Files { { "nlist", nvm + "\n-2\n" + eu }, { nvm, "n" }, { eu, "e" } } << password
                                << "" << noPib;
    QTest::newRow("N not a number") << Files { { "nlist", nvm + "\none\n" + eu }, { nvm, "n" }, { eu, "e" } }
                                    << password << "" << noPib;
    QTest::newRow("no index") << Files { { nvm, "n" }, { eu, "e" } } << password << ""
                              << noImage + "\nThe archive has no index (nlist).";
    QTest::newRow("index names no firmware") << Files { { "nlist", "\n1\n" + eu }, { eu, "e" } } << password << ""
                                             << noImage + "\nIts index names no firmware image.";
    // A named file that is absent, a folder, outside the archive or a link is reported as not a
    // readable regular file inside it.
    QTest::newRow("firmware not in the archive")
        << Files { { "nlist", nvm + "\n1\n" + eu }, { eu, "e" } } << password << "" << unusable(nvm);
    QTest::newRow("PIB not in the archive")
        << Files { { "nlist", nvm + "\n1\n" + eu }, { nvm, "n" } } << password << "" << unusable(eu);
    QTest::newRow("PIB a folder") << Files { { "nlist", nvm + "\n1\n" + eu }, { nvm, "n" }, { eu + "/x", "e" } }
                                  << password << "" << unusable(eu);
    // With the wrong password the report ends with unzip's own words, checked below by their start
    // and "incorrect password".
    QTest::newRow("wrong password") << Files { { "nlist", nvm + "\n1\n" + eu }, { nvm, "n" }, { eu, "e" } }
                                    << "not-the-password"
                                    << "" << noImage + "\nThe firmware archive could not be opened:\nArchive: ";
    // A name leading above the unpacking folder is not counted as a match, so the report is the
    // no-PIB one.
    QTest::newRow("PIB above the folder")
        << Files { { "nlist", nvm + "\n1\n../" + eu }, { nvm, "n" }, { eu, "e" } } << password << "" << noPib;
    // An absolute path matches the key but is not a file inside the archive.
    QTest::newRow("absolute PIB") << Files { { "nlist", nvm + "\n1\n" + m_dir.filePath(eu) }, { nvm, "n" } } << password
                                  << "" << unusable(m_dir.filePath(eu));
    // The PIB is a link to victim.pib in the test folder; the check that this file stays empty
    // shows nothing was written through the link.
    QTest::newRow("PIB linked out") << Files { { "nlist", nvm + "\n1\n" + eu }, { nvm, "n" },
        { eu, "->" + m_dir.filePath("victim.pib") } }
                                    << password << "" << unusable(eu);
}

void TestDeviceMaintenance::qcaArchives()
{
    QFETCH(Files, files);
    QFETCH(QString, archivePassword);
    QFETCH(QString, pib);
    QFETCH(QString, report);
    // Made empty for every row; its size must still be 0 at the end, whatever the archive held.
    QFile victim(m_dir.filePath("victim.pib"));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.close();
    const QString archive = makeArchive("archive.zip", files, archivePassword);
    QVERIFY(!archive.isEmpty());
    ExtractingRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    // The flash is matched by -R and answered with the line a qca write must print to count as
    // done.
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    answerAdapterReads(runner);
    ScriptedPrompter prompts;
    // A file chosen first, then Yes to keeping the configuration.
    prompts.queueFile(archive);
    prompts.queueYes(true);
    QVERIFY(click(*placedTile(*window, adapter("qca plc")), "buttonFirmwareUpgrade"));

    const QString unzip = "unzip -P " + password + " " + archive + " [30000]";
    // An empty pib means the upgrade stopped right after unpacking, so unzip is the only call.
    if (pib.isEmpty()) {
        QCOMPARE(described(runner.calls()), QStringList { unzip });
        const QStringList reports = prompts.texts(ScriptedPrompter::Kind::Report);
        QCOMPARE(reports.size(), 1);
        // The extractor's own words say why it opened nothing.
        const bool extractorWords = report.endsWith("Archive: ");
        QVERIFY2(extractorWords ? reports.first().startsWith(report) && reports.first().contains("incorrect password")
                                : reports.first() == report,
            qPrintable(reports.first()));
    } else {
        // The key is the one the adapter holds now, read again, not the one the scan read.
        const QString pibPath = "<tmp>/" + pib;
        // Order: unpack, read the adapter's identity, write its address into the PIB, derive the
        // device password and from it the access key, write the access key and the current network
        // key, then flash for up to 180 s. The modpib and key steps get 3 s each.
        QCOMPARE(described(runner.calls()),
            (QStringList { unzip, "plcinit.exe -e -i 4 -I all [30000]",
                "modpib.exe -M 0a:50:4c:00:20:03 " + pibPath + " [3000]", "mac2pw.exe -q 0a504c002003 [3000]",
                "hpavkey.exe -D " + devicePassword + " [3000]", "modpib.exe -D " + dak + " " + pibPath + " [3000]",
                "modpib.exe -N " + currentNmk + " " + pibPath + " [3000]",
                "plcinit.exe -e -i 4 -D " + dak + " -N <tmp>/PX-P500.nvm -P " + pibPath
                    + " -FF -R 0a:50:4c:00:20:03 [180000]" }));
        QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== SUCCESS ====" });
    }
    QCOMPARE(victim.size(), 0);
    // The chosen file's path is remembered as the firmware directory even when the upgrade fails.
    QCOMPARE(firmwareDirectory(), archive);
}

void TestDeviceMaintenance::qcaFlashOutcomes_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<ToolResult>("flash");
    QTest::addColumn<QStringList>("outcome"); // the prompts after the keep question
    QTest::addColumn<bool>("reset");
    QTest::addColumn<ToolResult>("resetResult");
    // The answer to the reset that follows a write when the user chose not to keep the
    // configuration.
    const ToolResult resetDone = finishedResult("Restore Factory Defaults\nReset Device\n");
    const QStringList success { "inform: ==== SUCCESS ====" };
    // Yes keeps the settings: the network key is written into the PIB, seen as one modpib -N call,
    // and no reset follows.
    QTest::newRow("Yes, written") << "qca plc" << true << finishedResult("Write firmware\nReset Device\n") << success
                                  << false << resetDone;
    // No skips writing the network key and resets the adapter after a good write.
    QTest::newRow("No, written, then reset")
        << "qca amp" << false << finishedResult("Reset Device\n") << success << true << resetDone;
    // A later Error line fails the write even though Reset Device was printed.
    QTest::newRow("Reset Device and Error")
        << "qca plc" << true << finishedResult("Reset Device\nError: PIB\n")
        << QStringList { "report: ==== ERROR@@ ====\nReset Device\nError: PIB\n" } << false << resetDone;
    // Every failing write has no reset after it, even when No was answered.
    QTest::newRow("refused") << "qca plc" << false << finishedResult("eth0 0A:50 Device refused request\n")
                             << QStringList { "report: ==== ERROR@@ ====\neth0 0A:50 Device refused request\n" }
                             << false << resetDone;
    // A finished write that printed nothing, so no Reset Device line, still fails.
    QTest::newRow("no Reset Device") << "qca plc" << true << finishedResult("")
                                     << QStringList { "report: ==== ERROR@@ ====\n" } << false << resetDone;
    QTest::newRow("not started") << "qca amp" << true << notStartedResult()
                                 << QStringList { "report: ==== ERROR@@ ====\nampinit.exe could not be started." }
                                 << false << resetDone;
    QTest::newRow("crashed after Reset Device")
        << "qca plc" << false << resultWith(ToolStatus::Crashed, "Write firmware\nReset Device\n")
        << QStringList { "report: ==== ERROR@@ ====\nWrite firmware\nReset Device\nplcinit.exe crashed." } << false
        << resetDone;
    // The flash's time-out is 180 s, so its lines say 180 s where the resets say 30 s.
    QTest::newRow("silent until its time-out")
        << "qca plc" << true << resultWith(ToolStatus::TimedOut)
        << QStringList { "report: ==== ERROR@@ ====\nplcinit.exe did not answer within 180 s." } << false << resetDone;
    // Its end, where an error would be named, is unknown.
    QTest::newRow("timed out after Reset Device")
        << "qca plc" << true << resultWith(ToolStatus::TimedOut, "Reset Device\n")
        << QStringList { "report: ==== ERROR@@ ====\nReset Device\nplcinit.exe did not finish within 180 s." } << false
        << resetDone;
    QTest::newRow("cut after Reset Device")
        << "qca plc" << false << cutResult("Reset Device\n")
        << QStringList { "report: ==== ERROR@@ ====\nReset Device\n" + cutLine("plcinit.exe") } << false << resetDone;
    // The reset that follows a write without the configuration is judged like any other.
    QTest::newRow("No, written, reset unfinished")
        << "qca amp" << false << finishedResult("Reset Device\n")
        << QStringList { "report: ==== ERROR ====\nRestoring\nampinit.exe did not finish within 30 s." } << true
        << resultWith(ToolStatus::TimedOut, "Restoring\n");
}

void TestDeviceMaintenance::qcaFlashOutcomes()
{
    QFETCH(QString, family);
    QFETCH(bool, keep);
    QFETCH(ToolResult, flash);
    QFETCH(QStringList, outcome);
    QFETCH(bool, reset);
    QFETCH(ToolResult, resetResult);
    const QString tool = family == "qca plc" ? "plcinit.exe" : "ampinit.exe";
    ExtractingRunner runner;
    // The family's own tool and the scan's key: the identity read then reports the key the tile
    // already holds.
    answerAdapterReads(runner, tool, nmk);
    // One tool, two rules: -R matches the flash and -T the reset after it.
    runner.answer(tool, "-R", flash);
    runner.answer(tool, "-T", resetResult);
    ScriptedPrompter prompts;
    prompts.queueFile(m_qcaRelease);
    prompts.queueYes(keep);
    SubWidget tile;
    tile.setDevice(adapter(family));
    ConfigureDialog *dialog = click(tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);

    QCOMPARE(shown(prompts), QStringList({ "file: ", qcaKeepQuestion() }) + outcome);
    const QStringList calls = described(runner.calls());
    // This tile sits outside any window, so it has no capture number and the value after -i is
    // empty, hence the two spaces.
    QCOMPARE(calls.filter(tool + " -e -i  -T 0a:50:4c:00:20:03").size(), reset ? 1 : 0);
    QCOMPARE(calls.filter("modpib.exe -N").size(), keep ? 1 : 0);
    // Only the flash gives the tool an access key after -D, and it runs once in every row.
    QVERIFY(calls.filter(tool + " -e -i  -D ").size() == 1);
    auto *firmwareButton = dialog->findChild<QPushButton *>("buttonFirmwareUpgrade");
    // Whatever the outcome, the button is back to its idle text and enabled, and no progress
    // widget stays behind.
    QCOMPARE(firmwareButton->text(), QStringLiteral("Firmware &Upgrade"));
    QVERIFY(firmwareButton->isEnabled());
    QVERIFY(!dialog->findChild<QWidget *>("firmwareProgress"));
}

void TestDeviceMaintenance::qcaNothingWritten_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("word");
    QTest::addColumn<ToolResult>("result");
    QTest::addColumn<QString>("report");
    // Each report names the step that failed, says nothing was written, then quotes how the call
    // ended.
    const QString keyNotRead = "==== ERROR ====\nThe adapter's current network key could not be read, so nothing was "
                               "written:\n";
    const QString notPrepared = "==== ERROR ====\nThe firmware's parameters could not be prepared, so nothing was "
                                "written:\n";
    QTest::newRow("identity not started")
        << "plcinit.exe"
        << "-I" << notStartedResult() << keyNotRead + "plcinit.exe could not be started.";
    QTest::newRow("identity crashed") << "plcinit.exe"
                                      << "-I" << resultWith(ToolStatus::Crashed, identityOutput(currentNmk))
                                      << keyNotRead + "plcinit.exe crashed.";
    // The identity names another MAC, so no line belongs to the adapter and its key counts as not
    // listed.
    QTest::newRow("identity without the adapter")
        << "plcinit.exe"
        << "-I" << finishedResult(QString(identityOutput(currentNmk)).replace("0A:50:4C:00:20:03", "0A:50:4C:00:20:09"))
        << keyNotRead + "plcinit.exe did not list the adapter's network key.";
    // A time-out fails the read even though part of a key was printed.
    QTest::newRow("identity cut short") << "plcinit.exe"
                                        << "-I" << resultWith(ToolStatus::TimedOut, identityOutput("C1:3C:84"))
                                        << keyNotRead + "plcinit.exe did not finish within 30 s.";
    // A shortened key in a finished call is treated as not listed.
    QTest::newRow("identity with half a key") << "plcinit.exe"
                                              << "-I" << finishedResult(identityOutput("C1:3C:84:02"))
                                              << keyNotRead + "plcinit.exe did not list the adapter's network key.";
    QTest::newRow("device password crashed")
        << "mac2pw.exe" << QString() << resultWith(ToolStatus::Crashed)
        << "==== ERROR ====\nThe device password could not be derived, so nothing was written:\nmac2pw.exe crashed.";
    QTest::newRow("access key silent") << "hpavkey.exe" << QString() << resultWith(ToolStatus::TimedOut)
                                       << "==== ERROR ====\nThe device access key could not be derived, so nothing "
                                          "was written:\nhpavkey.exe did not answer within 3 s.";
    // A lone line break counts as printing nothing.
    QTest::newRow("no access key") << "hpavkey.exe" << QString() << finishedResult("\n")
                                   << "==== ERROR ====\nThe device access key could not be derived, so nothing was "
                                      "written:\nhpavkey.exe printed nothing.";
    QTest::newRow("identity cut at the bound")
        << "plcinit.exe"
        << "-I" << cutResult(identityOutput(currentNmk)) << keyNotRead + cutLine("plcinit.exe");
    // Each step that writes into the PIB: its exit status and its failure lines tell whether it worked.
    const auto failed = [&notPrepared](const QString &option, const QString &what) {
        // For example failed("-M", "the adapter's address") gives the header, then "Writing the
        // adapter's address into the parameters (modpib.exe -M) failed." and a line break, before
        // the quoted words.
        return notPrepared + "Writing " + what + " into the parameters (modpib.exe " + option + ") failed.\n";
    };
    const QString refusal = "modpib: function can't open PX-P500_PIBv01EUP01.pib: Permission denied\n";
    const QList<QPair<QString, QString>> steps { { "-M", "the adapter's address" },
        { "-D", "the adapter's access key" }, { "-N", "the network key" } };
    // Four rows per option: a refusal with exit status 1, a bare exit status 1, an Error line at
    // exit 0 and a time-out after a line.
    for (const auto &[option, what] : steps) {
        const QString tag = "modpib " + option + ", ";
        QTest::newRow(qPrintable(tag + "refused"))
            << "modpib.exe" << option << finishedResult(refusal, 1)
            << failed(option, what) + refusal + "modpib.exe ended with exit status 1.";
        QTest::newRow(qPrintable(tag + "exit status 1"))
            << "modpib.exe" << option << finishedResult("", 1)
            << failed(option, what) + "modpib.exe ended with exit status 1.";
        QTest::newRow(qPrintable(tag + "Error line"))
            << "modpib.exe" << option << finishedResult("Error: wrong PIB checksum\n")
            << failed(option, what) + "Error: wrong PIB checksum";
        QTest::newRow(qPrintable(tag + "no end"))
            << "modpib.exe" << option << resultWith(ToolStatus::TimedOut, "writing\n")
            << failed(option, what) + "writing\nmodpib.exe did not finish within 3 s.";
    }
    // A complaint in the program's name fails the step whatever its exit status.
    QTest::newRow("modpib -N, complaint at exit 0")
        << "modpib.exe"
        << "-N" << finishedResult("modpib.exe: PX-P500_PIBv01EUP01.pib is not a PIB\n")
        << failed("-N", "the network key") + "modpib.exe: PX-P500_PIBv01EUP01.pib is not a PIB";
    // A complaint behind other words is still the one quoted.
    QTest::newRow("modpib -M, Error after notes")
        << "modpib.exe"
        << "-M" << finishedResult("modpib 0.3\nreading\nchecking\nsumming\nError: wrong PIB checksum\n")
        << failed("-M", "the adapter's address") + "Error: wrong PIB checksum";
    QTest::newRow("modpib -M, not started")
        << "modpib.exe"
        << "-M" << notStartedResult() << failed("-M", "the adapter's address") + "modpib.exe could not be started.";
    QTest::newRow("modpib -N, crashed") << "modpib.exe"
                                        << "-N" << resultWith(ToolStatus::Crashed)
                                        << failed("-N", "the network key") + "modpib.exe crashed.";
    // Its complaints may quote the key it was given; the report does not.
    QTest::newRow("modpib -D, key quoted") << "modpib.exe"
                                           << "-D" << finishedResult("modpib: Have '" + dak + "' instead of DAK\n", 1)
                                           << failed("-D", "the adapter's access key")
            + "modpib: Have '***' instead of DAK\nmodpib.exe ended with exit status 1.";
}

// A PIB that lacks the adapter's keys would take it out of reach or out of its network: nothing is
// flashed then, and the report says which step failed.
void TestDeviceMaintenance::qcaNothingWritten()
{
    QFETCH(QString, program);
    QFETCH(QString, word);
    QFETCH(ToolResult, result);
    QFETCH(QString, report);
    ExtractingRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    answerAdapterReads(runner);
    // The flash would succeed were it reached; the checks below require it never ran.
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    // Added after answerAdapterReads, so for the call both match this row's answer is the one
    // used.
    runner.answer(program, word, result);
    ScriptedPrompter prompts;
    prompts.queueFile(m_qcaRelease);
    prompts.queueYes(true);
    // Linked by "mii" instead of the default "PLC", so the identity read uses "local" rather than
    // the "all" seen in qcaArchives.
    QVERIFY(click(*placedTile(*window, adapter("qca plc", "mii")), "buttonFirmwareUpgrade"));

    // The adapter cabled to the PC is read as the scan reads it, through "local".
    QCOMPARE(described(runner.calls()).filter(" -I ").value(0), QStringLiteral("plcinit.exe -e -i 4 -I local [30000]"));
    // No -R call: nothing was flashed.
    QCOMPARE(described(runner.calls()).filter(" -R ").size(), 0);
    QCOMPARE(shown(prompts), QStringList({ "file: ", qcaKeepQuestion(), "report: " + report }));
}

// What modpib says besides a failure line is no failure: the upgrade goes on to the flash.
void TestDeviceMaintenance::qcaParameterStepsMayTalk()
{
    ExtractingRunner runner;
    answerAdapterReads(runner, "plcinit.exe", nmk);
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    // Each modpib call prints a version line and a checksum summary with "0 errors"; neither is a
    // failure line.
    runner.answer("modpib.exe", "", "modpib 0.3\nPX-P500_PIBv01EUP01.pib: checksum 0x2c1f0a3e, 0 errors\n");
    ScriptedPrompter prompts;
    prompts.queueFile(m_qcaRelease);
    prompts.queueYes(true);
    SubWidget tile;
    tile.setDevice(adapter("qca plc"));
    QVERIFY(click(tile, "buttonFirmwareUpgrade"));

    // All three PIB writes ran, -M, -D and -N since the answer is Yes, and then the flash once.
    QCOMPARE(described(runner.calls()).filter("modpib.exe").size(), 3);
    QCOMPARE(described(runner.calls()).filter(" -R ").size(), 1);
    QCOMPARE(shown(prompts), QStringList({ "file: ", qcaKeepQuestion(), "inform: ==== SUCCESS ====" }));
}

void TestDeviceMaintenance::brcmUpgrade_data()
{
    QTest::addColumn<QString>("file"); // "ggl": an image; "GGL": an archive by that name; or an archive's nlist
    QTest::addColumn<QString>("network");
    QTest::addColumn<ToolResult>("write");
    QTest::addColumn<QString>("identification");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("calls"); // after the network read; <image> is the chosen file
    QTest::addColumn<QStringList>("outcome"); // the prompts after the keep question
    QTest::addColumn<QString>("tileHfid");

    // Two identifications; the region is read from the first, which gives CE, as the report of the
    // nothing-listed row shows.
    const QString network = "hfid: Home_FW110CE_PX-B600_FW1.10b05_FWDate:Mar 01 2017\nhfid: Home_FW1US_X\n";
    const ToolResult done = finishedResult("upgrade_ggl() Done.\n");
    const QString read = "hfid: " + newHfid + "\n";
    const QString tool = "l2command.exe " + interfaceAddress;
    // %1 is the file written: the chosen image itself, or the one unpacked into <tmp>.
    const QString write = tool + " upgrade_ggl %1 -m 0a:50:4c:00:20:03 [180000]";
    // After the write the identification is read back; Yes writes it back as the user one, No
    // resets the adapter instead.
    const QString readBack = tool + " get_hfid manufacturer -m 0a:50:4c:00:20:03 [30000]";
    const QString setUser = tool + " set_hfid user " + newHfid + " -m 0a:50:4c:00:20:03 [30000]";
    const QString reset = tool + " apfw_factory_reset -m 0a:50:4c:00:20:03 [30000]";
    // Only the unpacking call's name and time-out are compared; brcmUpgrade strips its arguments.
    const QString unzip = "unzip [30000]";
    const QString eu = "PX-B600_FW111EU_20190115.ggl";
    const QString us = "PX-B600_FW111US_20190115.ggl";
    const QStringList success { "inform: ==== SUCCESS ====" };

    QTest::newRow("image, Yes") << "ggl" << network << done << read << true
                                << QStringList { write.arg("<image>"), readBack, setUser } << success << newHfid;
    QTest::newRow("image, No") << "ggl" << network << done << read << false
                               << QStringList { write.arg("<image>"), readBack, reset } << success << newHfid;
    // An upper-case ".GGL" name is treated as an archive and unpacked; a lower-case ".ggl" is
    // written as it is.
    QTest::newRow(".GGL is an archive") << "GGL" << network << done << read << true
                                        << QStringList { unzip, write.arg("<tmp>/PX-B600_FW111CE_20190115.ggl"),
                                               readBack, setUser }
                                        << success << newHfid;
    const QString ce = "PX-B600_FW111CE_20190115.ggl";
    // The index may start with the count; the CE image is picked over the US one listed first, and
    // of two CE names the first listed wins.
    QTest::newRow("count first, the network's region")
        << "3\n" + us + "\n" + ce + "\nPX-B600_FW111CE_2.ggl\n"
        << network << done << read << true << QStringList { unzip, write.arg("<tmp>/" + ce), readBack, setUser }
        << success << newHfid;
    // The index may also start with a model name; an EU image is accepted on a CE network.
    QTest::newRow("name first, EU on CE")
        << "PX-B600\n1\n" + eu + "\n"
        << network << done << read << true << QStringList { unzip, write.arg("<tmp>/" + eu), readBack, setUser }
        << success << newHfid;
    // On a US network the EU image is refused with an inform box; nothing is written and the tile
    // keeps its identification.
    QTest::newRow("name first, EU on US refused")
        << "PX-B600\n1\n" + eu + "\n"
        << "hfid: Home_FW110US_PX-B600_FW1.10b05" << done << read << true << QStringList { unzip }
        << QStringList { "inform: Use the wrong region!" } << brcmHfid;
    // A network identification without a region tag lets the only listed image be written.
    QTest::newRow("region unknown, written")
        << "PX-B600\n1\n" + us + "\n"
        << "hfid: " + brcmHfid << done << read << true
        << QStringList { unzip, write.arg("<tmp>/" + us), readBack, setUser } << success << newHfid;
    // The archive is no image: it is never written.
    QTest::newRow("nothing listed: nothing written")
        << "0\n"
        << network << done << read << true << QStringList { unzip }
        << QStringList { "report: ==== ERROR ====\nThe firmware archive holds no image for this adapter, so nothing "
                         "was written:\nIts index lists no image for the network's region \"CE\"." }
        << brcmHfid;
    // Its end, where an error would be named, is unknown.
    QTest::newRow("write unfinished after Done")
        << "ggl" << network << resultWith(ToolStatus::TimedOut, "upgrade_ggl() Done.\n") << read << true
        << QStringList { write.arg("<image>") }
        << QStringList { "report: ==== ERROR ====\nupgrade_ggl() Done.\nl2command.exe did not finish within 180 s." }
        << brcmHfid;
    // Only a whole identification is stored in the adapter; the user hears that it was not.
    const QString notRestored = "report: The firmware was written, but the adapter's identification was not "
                                "restored:\nl2command.exe gave no single identification:\n";
    // A read-back with an Error line and no hfid line gives no identification: the write stands,
    // nothing is set, and the user is told.
    QTest::newRow("no identification after the write")
        << "ggl" << network << done << "get_hfid() Error: timeout\n"
        << true << QStringList { write.arg("<image>"), readBack }
        << QStringList { notRestored + "get_hfid() Error: timeout" } << brcmHfid;
    // Two hfid lines are as bad as none: there is no single identification to restore.
    QTest::newRow("two identifications after the write")
        << "ggl" << network << done << "hfid: " + newHfid + "\nhfid: Other\n"
        << true << QStringList { write.arg("<image>"), readBack }
        << QStringList { notRestored + "hfid: " + newHfid + "\nhfid: Other" } << brcmHfid;
}

void TestDeviceMaintenance::brcmUpgrade()
{
    QFETCH(QString, file);
    QFETCH(QString, network);
    QFETCH(ToolResult, write);
    QFETCH(QString, identification);
    QFETCH(bool, keep);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, outcome);
    QFETCH(QString, tileHfid);
    // For "ggl" the chosen file is this empty image, written as it is.
    QString image = m_dir.filePath("PX-B600_FW111CE_20190115." + file); // chosen by itself
    if (file == "GGL") {
        image = makeArchive("PX-B600_FW111CE_20190115.GGL",
            { { "nlist", "1\nPX-B600_FW111CE_20190115.ggl\n" }, { "PX-B600_FW111CE_20190115.ggl", "image" } });
    } else if (file == "ggl") {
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
    // avln matches only the network read, which has no -m.
    runner.answer("l2command.exe", "avln", network);
    runner.answer("l2command.exe", "upgrade_ggl", write);
    // -m matches every call naming the adapter, the read-back included; upgrade_ggl is answered
    // again after it so the write, which also carries -m, keeps its own answer.
    runner.answer("l2command.exe", "-m", identification);
    runner.answer("l2command.exe", "upgrade_ggl", write);
    runner.answer("l2command.exe", "apfw_factory_reset", "apfw_factory_reset() Done.\n");
    runner.answer("l2command.exe", "set_hfid", "");
    ScriptedPrompter prompts;
    prompts.queueFile(image);
    prompts.queueYes(keep);
    const Device device = adapter("brcm");
    // A stored name lets the check below see that No removes it and Yes keeps it.
    QVERIFY(setDeviceDisplayName(device, "Study").stored);
    SubWidget *tile = placedTile(*window, device);
    ConfigureDialog *dialog = click(*tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);

    QStringList made = described(runner.calls()).replaceInStrings(image, "<image>");
    // The first call reads the network's identifications, with 180 s to answer, before anything is
    // unpacked.
    QCOMPARE(made.takeFirst(), "l2command.exe " + interfaceAddress + " get_hfid manufacturer avln [180000]");
    if (!made.isEmpty() && made.first().startsWith("unzip"))
        made.first() = "unzip" + made.first().mid(made.first().lastIndexOf(" ["));
    QCOMPARE(made, calls);
    QCOMPARE(shown(prompts),
        QStringList({ "file: ", keepQuestion("Study", "1.10", QFileInfo(image).fileName()) }) + outcome);
    // After No the stored name is gone.
    QCOMPARE(deviceDisplayName(device), keep ? QStringLiteral("Study") : QStringLiteral("PX-B600"));
    // After a restored identification the tile shows the new one; after a failure or a refusal it
    // keeps the old one.
    QCOMPARE(tile->device().hfid, tileHfid);
    QCOMPARE(dialog->windowTitle(), tile->shownName());
}

void TestDeviceMaintenance::brcmNothingWritten_data()
{
    // "image", "archive" (with the wrong password), "damaged" (an archive whose index names no image of
    // the network's region and one of whose entries does not open) or "text"
    QTest::addColumn<QString>("file");
    QTest::addColumn<ToolResult>("network");
    QTest::addColumn<QString>("report"); // how the report begins
    QTest::addColumn<QString>("reason"); // what else it holds
    // A whole EU network identification, for the rows about the file rather than the region read.
    const ToolResult network = finishedResult("hfid: Home_FW110EU_PX-B600_FW1.10b05\n");
    const QString noRegion = "==== ERROR ====\nThe network's firmware region could not be read, so nothing was "
                             "written:\n";
    const QString notOpened = "==== ERROR ====\nThe firmware archive could not be opened:\n";
    // Region-read rows have no reason, so their report must match exactly.
    QTest::newRow("region read not started")
        << "image" << notStartedResult() << noRegion + "l2command.exe could not be started."
        << "";
    QTest::newRow("region read crashed") << "image" << resultWith(ToolStatus::Crashed, "hfid: Home_FW110EU_X\n")
                                         << noRegion + "l2command.exe crashed."
                                         << "";
    QTest::newRow("region read silent") << "image" << resultWith(ToolStatus::TimedOut)
                                        << noRegion + "l2command.exe did not answer within 180 s."
                                        << "";
    QTest::newRow("no identification of the network")
        << "image" << finishedResult("get_hfid() Error: no answer\n")
        << noRegion + "l2command.exe gave no identification:\nget_hfid() Error: no answer"
        << "";
    // Empty output is no identification; the report then has nothing after the colon.
    QTest::newRow("nothing on standard output")
        << "image" << finishedResult("") << noRegion + "l2command.exe gave no identification:"
        << "";
    QTest::newRow("list cut short") << "image" << resultWith(ToolStatus::TimedOut, "hfid: Home_F")
                                    << noRegion + "l2command.exe did not finish within 180 s."
                                    << "";
    // A whole line does not save a call that timed out: the rest of the list may not have arrived.
    QTest::newRow("hang after a whole line")
        << "image" << resultWith(ToolStatus::TimedOut, "hfid: Home_FW110EU_PX-B600_FW1.10b05\n")
        << noRegion + "l2command.exe did not finish within 180 s."
        << "";
    QTest::newRow("list cut at the bound")
        << "image" << cutResult("hfid: Home_FW110EU_PX-B600_FW1.10b05\n") << noRegion + cutLine("l2command.exe") << "";
    QTest::newRow("wrong archive password") << "archive" << network << notOpened << "incorrect password";
    QTest::newRow("damaged archive") << "damaged" << network << notOpened << "incorrect password";
    // A text file named .zip cannot be opened; the check looks for the word "zipfile" in unzip's
    // words.
    QTest::newRow("not an archive") << "text" << network << notOpened << "zipfile";
}

// Without the network's region an image of another region could be written, and an archive that did
// not open names no image: nothing is written then, and the report says why.
void TestDeviceMaintenance::brcmNothingWritten()
{
    QFETCH(QString, file);
    QFETCH(ToolResult, network);
    QFETCH(QString, report);
    QFETCH(QString, reason);
    // The EU image on an EU network; the rows other than "text" make this path a plain file or an
    // archive.
    QString chosen = m_dir.filePath("PX-B600_FW111EU_20190115.ggl");
    if (file == "archive") {
        chosen = makeArchive("PX-B600_FW111_20190115.zip",
            { { "nlist", "1\nPX-B600_FW111EU_20190115.ggl\n" }, { "PX-B600_FW111EU_20190115.ggl", "image" } },
            "not-the-password");
    } else if (file == "damaged") {
        chosen = makeArchive("PX-B600_FW111_20190115.zip",
            { { "nlist", "1\nPX-B600_FW111US_20190115.ggl\n" }, { "PX-B600_FW111US_20190115.ggl", "image" } });
        QFile extra(m_dir.filePath("extra.txt"));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("extra\n");
        extra.close();
        // zip -j adds extra.txt without its folder under another password, so unzip fails on that
        // entry while the rest would open.
        const ToolResult added = runTool(toolCall(QStandardPaths::findExecutable("zip"),
            { "-q", "-j", "-P", "another-password", chosen, extra.fileName() }, 30000));
        QCOMPARE(added.exitCode, 0);
    } else {
        if (file == "text")
            chosen = m_dir.filePath("PX-B600_FW111_20190115.zip");
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("not an archive\n");
    }
    ExtractingRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer("l2command.exe", "avln", network);
    // The write is answered as done, so it would succeed if reached; the check requires no
    // upgrade_ggl call.
    runner.answer("l2command.exe", "upgrade_ggl", "upgrade_ggl() Done.\n");
    ScriptedPrompter prompts;
    prompts.queueFile(chosen);
    prompts.queueYes(true);
    QVERIFY(click(*placedTile(*window, adapter("brcm")), "buttonFirmwareUpgrade"));

    QCOMPARE(described(runner.calls()).filter("upgrade_ggl"), QStringList());
    const QStringList reports = prompts.texts(ScriptedPrompter::Kind::Report);
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().startsWith(report) && reports.first().contains(reason), qPrintable(reports.first()));
    // With no reason, the report must equal its expected start exactly.
    if (reason.isEmpty())
        QCOMPARE(reports.first(), report);
}

void TestDeviceMaintenance::brcmArchiveWithoutAnImage_data()
{
    QTest::addColumn<QString>("kind"); // what the extractor leaves
    QTest::addColumn<QString>("reason");
    // The index must be a regular file of at most 1 MiB, not a link or a pipe; each such failure
    // gives this one reason.
    const QString badIndex = "Its index (nlist) is not a readable regular file of at most 1 MiB inside the archive.";
    const QString badImage
        = "Its index names \"PX-B600_FW111EU_20190115.ggl\", which is not a readable regular file inside the archive.";
    QTest::newRow("no index") << "no index"
                              << "The archive has no index (nlist).";
    QTest::newRow("index linked out") << "index linked out" << badIndex;
    QTest::newRow("index over 1 MiB") << "index over 1 MiB" << badIndex;
    QTest::newRow("index a pipe") << "index a pipe" << badIndex;
    // The listed image is for US while the network is EU.
    QTest::newRow("no image of the region") << "no image of the region"
                                            << "Its index lists no image for the network's region \"EU\".";
    QTest::newRow("image missing") << "image missing" << badImage;
    QTest::newRow("image a folder") << "image a folder" << badImage;
    QTest::newRow("image a pipe") << "image a pipe" << badImage;
    QTest::newRow("image linked out") << "image linked out" << badImage;
}

// An extractor that ends well may still leave no index, or one that names nothing usable: the archive
// itself is no image, and nothing is written.
void TestDeviceMaintenance::brcmArchiveWithoutAnImage()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString image = "PX-B600_FW111EU_20190115.ggl";
    const QString outside = m_dir.filePath("outside");
    // A usable index outside the unpacking folder, the target of the linked-out rows: following
    // the link would find a valid list.
    QVERIFY(writeFile(outside, "1\n" + image.toUtf8() + "\n"));
    const QString archive = m_dir.filePath("PX-B600_FW111_20190115.zip");
    // Any bytes do; the fake extractor never reads the archive.
    QVERIFY(writeFile(archive, "archive"));
    // Set inside the unpack callback and checked after the click, since a QVERIFY inside the
    // lambda would only leave the lambda.
    bool made = true;
    FakeExtractor runner;
    runner.unpack = [&](const QDir &folder) {
        // For the region row the index names the US image, so the EU network finds no match.
        const QString listed = kind == "no image of the region" ? QString(image).replace("EU", "US") : image;
        const QByteArray index = "1\n" + listed.toUtf8() + "\n";
        const QString nlist = folder.filePath("nlist");
        if (kind == "index linked out")
            made = QFile::link(outside, nlist);
        else if (kind == "index a pipe")
            made = makePipe(nlist);
        else if (kind == "index over 1 MiB")
            made = writeFile(nlist, index + QByteArray(1024 * 1024, '\n'));
        else if (kind != "no index")
            made = writeFile(nlist, index);
        // The listed entry is then made a folder, a pipe, a link to the outside index, left out,
        // or a plain file.
        const QString entry = folder.filePath(listed);
        if (kind == "image a folder")
            made = made && folder.mkdir(listed);
        else if (kind == "image a pipe")
            made = made && makePipe(entry);
        else if (kind == "image linked out")
            made = made && QFile::link(outside, entry);
        else if (kind != "image missing")
            made = made && writeFile(entry, "image");
    };
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer("l2command.exe", "avln", "hfid: Home_FW110EU_PX-B600_FW1.10b05\n");
    runner.answer("l2command.exe", "upgrade_ggl", "upgrade_ggl() Done.\n");
    ScriptedPrompter prompts;
    prompts.queueFile(archive);
    prompts.queueYes(true);
    QVERIFY(click(*placedTile(*window, adapter("brcm")), "buttonFirmwareUpgrade"));

    QVERIFY2(made, "the extractor's files could not be made");
    QCOMPARE(described(runner.calls()).filter("upgrade_ggl"), QStringList());
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report),
        QStringList { "==== ERROR ====\nThe firmware archive holds no image for this adapter, so nothing was "
                      "written:\n"
            + reason });
}

void TestDeviceMaintenance::extractorCutShortOpensNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<ToolResult>("unpacked");
    QTest::addColumn<QString>("report");
    // Reports name the extractor by its file name only.
    const QString unzip = QFileInfo(extractorProgram()).fileName();
    const QString notOpened = "The firmware archive could not be opened:\n";
    // qca reports begin with the no-image line before saying the archive could not be opened; brcm
    // reports go straight to the latter.
    const QString noImage = "==== ERROR ====\nCannot find proper file image in nlist.\n";
    // Both endings follow a printed line, so the report quotes that line first.
    const ToolResult crashed = resultWith(ToolStatus::Crashed, "inflating: nlist\n");
    const ToolResult stopped = resultWith(ToolStatus::TimedOut, "inflating: nlist\n");
    QTest::newRow("qca plc, crashed") << "qca plc" << crashed
                                      << noImage + notOpened + "inflating: nlist\n" + unzip + " crashed.";
    QTest::newRow("qca plc, stopped after a line")
        << "qca plc" << stopped << noImage + notOpened + "inflating: nlist\n" + unzip + " did not finish within 30 s.";
    QTest::newRow("brcm, crashed") << "brcm" << crashed
                                   << "==== ERROR ====\n" + notOpened + "inflating: nlist\n" + unzip + " crashed.";
    QTest::newRow("brcm, stopped after a line")
        << "brcm" << stopped
        << "==== ERROR ====\n" + notOpened + "inflating: nlist\n" + unzip + " did not finish within 30 s.";
}

// An extractor that crashed or was stopped may have cut short any file it left, the index whole or not:
// nothing of it is written.
void TestDeviceMaintenance::extractorCutShortOpensNothing()
{
    QFETCH(QString, family);
    QFETCH(ToolResult, unpacked);
    QFETCH(QString, report);
    const QString archive = m_dir.filePath("PX_FW111_20190115.zip");
    QVERIFY(writeFile(archive, "archive"));
    FakeExtractor runner;
    bool made = true;
    // A whole index that names files of the archive.
    const QByteArray index
        = family == "brcm" ? "1\nPX-B600_FW111EU_20190115.ggl\n" : "PX-P500.nvm\n1\nPX-P500_PIBv01EUP01.pib\n";
    // Every file of both families gets short contents and a whole index is written last, so only
    // the extractor's ending can show the folder is not usable.
    runner.unpack = [&made, &index](const QDir &folder) {
        for (const char *name : { "PX-P500.nvm", "PX-P500_PIBv01EUP01.pib", "PX-B600_FW111EU_20190115.ggl" })
            made = made && writeFile(folder.filePath(name), "cut sh");
        made = made && writeFile(folder.filePath("nlist"), index);
    };
    runner.result = unpacked;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer("l2command.exe", "avln", "hfid: Home_FW110EU_PX-B600_FW1.10b05\n");
    answerAdapterReads(runner);
    ScriptedPrompter prompts;
    prompts.queueFile(archive);
    // No would, after a write, also reset; the filter below shows no PIB write, brcm write or qca
    // flash happened.
    prompts.queueYes(false);
    QVERIFY(click(*placedTile(*window, adapter(family)), "buttonFirmwareUpgrade"));

    QVERIFY(made);
    const QStringList calls = described(runner.calls());
    QCOMPARE(calls.filter(QRegularExpression("modpib|upgrade_ggl| -R ")), QStringList());
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report), QStringList { report });
}

void TestDeviceMaintenance::brcmIdentificationNotRestored_data()
{
    QTest::addColumn<ToolResult>("identification");
    QTest::addColumn<ToolResult>("restore"); // set_hfid's
    QTest::addColumn<bool>("restoreRuns");
    QTest::addColumn<QString>("why");
    const ToolResult read = finishedResult("hfid: " + newHfid + "\n");
    // A read that timed out, was cut or crashed skips the restore: only a single whole
    // identification is written back.
    QTest::newRow("read cut short") << resultWith(ToolStatus::TimedOut, "hfid: Home_PX") << finishedResult("") << false
                                    << "l2command.exe did not finish within 30 s.";
    QTest::newRow("read hangs after its line")
        << resultWith(ToolStatus::TimedOut, "hfid: " + newHfid + "\n") << finishedResult("") << false
        << "l2command.exe did not finish within 30 s.";
    QTest::newRow("read cut at the bound")
        << cutResult("hfid: " + newHfid + "\n") << finishedResult("") << false << cutLine("l2command.exe");
    // It ended by itself, but its line did not: the identification may have lost its end.
    QTest::newRow("identification without its line break")
        << finishedResult("hfid: Home_PX-B600_FW1.11b01_FW") << finishedResult("") << false
        << "l2command.exe gave no single identification:\nhfid: Home_PX-B600_FW1.11b01_FW";
    QTest::newRow("read crashed") << resultWith(ToolStatus::Crashed, "hfid: " + newHfid) << finishedResult("") << false
                                  << "l2command.exe crashed.";
    // With a good read the restore runs, and its own failure is quoted the same way.
    QTest::newRow("restore crashed") << read << resultWith(ToolStatus::Crashed) << true << "l2command.exe crashed.";
    QTest::newRow("restore refused") << read << finishedResult("set_hfid() Error: refused\n") << true
                                     << "set_hfid() Error: refused";
    QTest::newRow("restore hangs after a line") << read << resultWith(ToolStatus::TimedOut, "set_hfid() user\n") << true
                                                << "set_hfid() user\nl2command.exe did not finish within 30 s.";
}

void TestDeviceMaintenance::brcmIdentificationNotRestored()
{
    QFETCH(ToolResult, identification);
    QFETCH(ToolResult, restore);
    QFETCH(bool, restoreRuns);
    QFETCH(QString, why);
    const QString image = m_dir.filePath("PX-B600_FW111EU_20190115.ggl");
    QFile out(image);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    ScriptedToolRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    runner.answer("l2command.exe", "upgrade_ggl", "upgrade_ggl() Done.\n");
    // Both the read-back and the network read contain "manufacturer"; the avln rule added next is
    // the one the network read gets.
    runner.answer("l2command.exe", "manufacturer", identification);
    runner.answer("l2command.exe", "avln", "hfid: Home_FW110EU_PX-B600\n"); // the later rule wins
    runner.answer("l2command.exe", "set_hfid", restore);
    ScriptedPrompter prompts;
    prompts.queueFile(image);
    prompts.queueYes(true);
    QVERIFY(click(*placedTile(*window, adapter("brcm")), "buttonFirmwareUpgrade"));

    // set_hfid runs only after one whole identification was read.
    QCOMPARE(described(runner.calls()).filter("set_hfid").size(), restoreRuns ? 1 : 0);
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report),
        QStringList { "The firmware was written, but the adapter's identification was not restored:\n" + why });
    // No success box for an upgrade that only partly worked.
    QVERIFY(prompts.texts(ScriptedPrompter::Kind::Inform).isEmpty());
}

void TestDeviceMaintenance::cancelledFileDialogRunsNothing()
{
    // The remembered path the file prompt is opened with.
    QVERIFY(setFirmwareDirectory(m_qcaRelease).stored);
    ScriptedToolRunner runner;
    // No file is queued, so the file prompt returns nothing, as when the dialog is cancelled.
    ScriptedPrompter prompts;
    SubWidget tile;
    tile.setDevice(adapter("qca plc"));
    ConfigureDialog *dialog = click(tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);
    QVERIFY(runner.calls().isEmpty());
    // The file prompt's text is the remembered path.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::File), QStringList { m_qcaRelease });
    QCOMPARE(prompts.prompts().size(), 1);
    // Cancelling leaves the remembered path as it was.
    QCOMPARE(firmwareDirectory(), m_qcaRelease);
    QVERIFY(dialog->findChild<QPushButton *>("buttonFirmwareUpgrade")->isEnabled());
}

void TestDeviceMaintenance::cancelOnTheKeepQuestionWritesNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("hfid");
    QTest::addColumn<QString>("firmware"); // what the question says it runs
    // The version comes from the identification's FW tag: FW1.04b11 gives 1.04.
    QTest::newRow("qca plc") << "qca plc" << qcaHfid << "1.04";
    QTest::newRow("brcm") << "brcm" << brcmHfid << "1.10";
    // Only a version the identification states is named; a piece of other words is not one.
    QTest::newRow("identification without a firmware tag") << "qca plc"
                                                           << "Qualcomm Atheros HomePlug AV Device"
                                                           << "";
    QTest::newRow("no identification") << "brcm"
                                       << ""
                                       << "";
}

// Cancel ends the upgrade before any tool runs, with no outcome that would claim one.
void TestDeviceMaintenance::cancelOnTheKeepQuestionWritesNothing()
{
    QFETCH(QString, family);
    QFETCH(QString, hfid);
    QFETCH(QString, firmware);
    // This runner would unzip for real, so its empty call list shows not even the archive was
    // unpacked.
    ExtractingRunner runner;
    ScriptedPrompter prompts;
    prompts.queueFile(m_qcaRelease);
    prompts.queueCancel();
    Device device = adapter(family);
    // Each row replaces the identification, which sets the version the question names.
    device.hfid = hfid;
    QVERIFY(setDeviceDisplayName(device, "Study").stored);
    SubWidget tile;
    tile.setDevice(device);
    ConfigureDialog *dialog = click(tile, "buttonFirmwareUpgrade");
    QVERIFY(dialog);

    QCOMPARE(described(runner.calls()), QStringList());
    QCOMPARE(shown(prompts), QStringList({ "file: ", keepQuestion("Study", firmware, "release.zip") }));
    // The keep question is the destructive kind with a Cancel button, unlike the reset question.
    QCOMPARE(prompts.prompts().last().kind, ScriptedPrompter::Kind::DestructiveWithCancel);
    auto *firmwareButton = dialog->findChild<QPushButton *>("buttonFirmwareUpgrade");
    QCOMPARE(firmwareButton->text(), QStringLiteral("Firmware &Upgrade"));
    QVERIFY(firmwareButton->isEnabled());
    QVERIFY(!dialog->findChild<QWidget *>("firmwareProgress"));
}

void TestDeviceMaintenance::unstorableSettingsAreTold_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("written"); // the keep question answered No, else Cancel
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("after"); // the prompts after the keep question
    // The brcm image is created here as an empty file, before its row runs.
    const QString image = m_dir.filePath("PX-B600_FW111CE_20190115.ggl");
    QFile out(image);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // For qca the keep question is cancelled, so the only failed store is the remembered firmware
    // path and nothing runs.
    QTest::newRow("the firmware file's path") << "qca plc" << false << m_qcaRelease << QStringList();
    // After a Broadcom write without the old settings, the name given to the old firmware goes.
    QTest::newRow("the old name, after a Broadcom No")
        << "brcm" << true << image
        << QStringList { "inform: The adapter's old name could not be removed: " + unstorableReason(),
               "inform: ==== SUCCESS ====" };
}

// A setting that cannot be written: the user hears why, and the upgrade goes on as it would.
void TestDeviceMaintenance::unstorableSettingsAreTold()
{
#ifndef Q_OS_UNIX
    QSKIP("the configuration folder is used on Unix only");
#else
    QFETCH(QString, family);
    QFETCH(bool, written);
    QFETCH(QString, file);
    QFETCH(QStringList, after);
    ExtractingRunner runner;
    const auto window = scannedWindow(runner);
    QVERIFY(window);
    // Answers for the brcm No path: write, read-back, network read and the reset that follows.
    runner.answer("l2command.exe", "upgrade_ggl", "upgrade_ggl() Done.\n");
    runner.answer("l2command.exe", "manufacturer", "hfid: " + newHfid + "\n");
    runner.answer("l2command.exe", "avln", "hfid: Home_FW110CE_PX-B600_FW1.10b05\n"); // the later rule wins
    runner.answer("l2command.exe", "apfw_factory_reset", "apfw_factory_reset() Done.\n");
    ScriptedPrompter prompts;
    prompts.queueFile(file);
    if (written)
        prompts.queueYes(false);
    else
        prompts.queueCancel();
    // Made before the environment changes, so only the click runs with settings that cannot be
    // written.
    SubWidget *tile = placedTile(*window, adapter(family));
    QFile blocker(m_dir.filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is the blocking file itself, so no folder can be made under it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
    const bool opened = click(*tile, "buttonFirmwareUpgrade");
    // Put back before any check, so a failing check cannot leave later tests without writable
    // settings.
    qputenv("XDG_CONFIG_HOME", configHome);
    QVERIFY(opened);

    const QString keep
        = family == "brcm" ? keepQuestion("PX-B600", "1.10", QFileInfo(file).fileName()) : qcaKeepQuestion();
    // The failure to remember the file is told after the file choice, before the keep question,
    // and the upgrade goes on.
    QCOMPARE(shown(prompts),
        QStringList({ "file: ",
            "inform: The firmware file cannot be remembered for the next upgrade: " + unstorableReason(), keep })
            + after);
    // Tools run only when No was answered.
    QCOMPARE(runner.calls().isEmpty(), !written);
#endif
}

void TestDeviceMaintenance::enterOnTheRealQuestionsDoesNoHarm_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question"); // the question's own first line
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<QString>("named"); // how the text names what it acts on
    const QString reset = "Do you want to reset all settings to the factory defaults?";
    const QString keep = "Keep current configuration?";
    const QString written = "\"release.zip\" to Study (0a:50:4c:00:20:03), which runs firmware ";
    // The reset question's harmless answer is No; the keep question's is Cancel.
    QTest::newRow("factory reset, brcm") << "brcm"
                                         << "buttonFactoryReset" << reset << int(QMessageBox::No)
                                         << "Adapter: Study (0a:50:4c:00:20:03)";
    QTest::newRow("factory reset, qca amp")
        << "qca amp"
        << "buttonFactoryReset" << reset << int(QMessageBox::No) << "Adapter: Study (0a:50:4c:00:20:03)";
    QTest::newRow("firmware, qca plc") << "qca plc"
                                       << "buttonFirmwareUpgrade" << keep << int(QMessageBox::Cancel)
                                       << written + "1.04 now.";
    QTest::newRow("firmware, brcm") << "brcm"
                                    << "buttonFirmwareUpgrade" << keep << int(QMessageBox::Cancel)
                                    << written + "1.10 now.";
}

// The message boxes themselves: a warning that names the adapter, where Enter, pressed by habit, takes
// the harmless answer and no tool runs.
void TestDeviceMaintenance::enterOnTheRealQuestionsDoesNoHarm()
{
    QFETCH(QString, family);
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(int, defaultAnswer);
    QFETCH(QString, named);
    // Only the file choice is scripted; every question is asked through the DialogPrompter base as
    // a real modal box.
    class FileChoosingPrompter : public DialogPrompter
    {
    public:
        QString file;
        QString chooseExistingFile(QWidget *, const QString &) override { return file; }
    } dialogs;
    dialogs.file = m_qcaRelease;
    // Installed just for the click and removed right after, before any check can end the test.
    setPrompter(&dialogs);
    ExtractingRunner runner;
    const Device device = adapter(family);
    QVERIFY(setDeviceDisplayName(device, "Study").stored);
    SubWidget tile;
    tile.setDevice(device);
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int pressed = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
    // Runs on the modal box: records its icon, buttons and default, then presses Return on it.
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        icon = box->icon();
        buttons = box->standardButtons();
        // Return clicks the default button, so this is the answer Enter gives.
        pressed = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialog->findChild<QPushButton *>(qPrintable(button))->click();
    setPrompter(nullptr);

    QVERIFY(answerer.answered());
    QCOMPARE(answerer.title(), QStringLiteral("Study"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(pressed, defaultAnswer);
    // Yes and No, plus the default answer: Cancel for the keep question, while No is already in
    // the set for the reset.
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::StandardButton(defaultAnswer));
    QCOMPARE(answerer.text().section('\n', 0, 0), question);
    QVERIFY2(answerer.text().contains(named), qPrintable(answerer.text()));
    // Enter gave No or Cancel, so no tool ran and the archive was not even unpacked.
    QCOMPARE(described(runner.calls()), QStringList());
    // No box is left open; only the settings dialog may still be the modal widget.
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog);
}

void TestDeviceMaintenance::elapsed_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "0:00";
    // Seconds are rounded down: 42999 ms shows 0:42.
    QTest::newRow("seconds") << qint64(42999) << "0:42";
    QTest::newRow("minutes") << qint64(180000) << "3:00";
    // 725000 ms is 12 minutes 5 seconds; minutes are not padded, seconds always have two digits.
    QTest::newRow("long") << qint64(725000) << "12:05";
}

void TestDeviceMaintenance::elapsed()
{
    QFETCH(qint64, ms);
    QTEST(elapsedText(ms), "text");
}

void TestDeviceMaintenance::closeWaitsForTheReport_data()
{
    QTest::addColumn<bool>("inResetStep"); // asked during the reset that ends an upgrade, in its own button
    QTest::newRow("during the upgrade") << false;
    QTest::newRow("during the reset after it") << true;
}

// Asked during the upgrade to close the window when done, the program leaves the failure report open
// and closes the window after the user closed the report.
void TestDeviceMaintenance::closeWaitsForTheReport()
{
    QFETCH(bool, inResetStep);
    // Records the report like the scripted prompter, then also shows the real report box so the
    // test can find and close it.
    class ReportingPrompter : public ScriptedPrompter
    {
    public:
        void showReport(QWidget *parent, const QString &text) override
        {
            ScriptedPrompter::showReport(parent, text);
            DialogDeviceInfo::showReport(parent, text);
        }
    } prompts;
    // The answer to the question a close during the run asks: Yes asks for the window to close
    // once the run ends.
    prompts.queueYes(true); // close when done
    // The QPointer turns null once the dialog deletes itself on close, which the last check waits
    // for.
    QPointer<QDialog> dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    {
        // Scoped so the progress, and the busy reset button when made, end before the checks: the
        // run is over when the block closes.
        FirmwareProgress progress(dialog);
        std::optional<BusyButton> resetStep;
        if (inResetStep)
            resetStep.emplace(new QPushButton(dialog));
        // Queued so the close arrives while pauseFor runs events, as it would during the upgrade.
        QTimer::singleShot(0, dialog, [&dialog] {
            // As the window system asks: to the window, which hands it on to the widget.
            QCloseEvent close;
            QCoreApplication::sendEvent(dialog->windowHandle(), &close);
        });
        // -1 lifts the test limit so the 50 ms pause really runs and handles the queued close; 0
        // restores it.
        setPauseLimitForTests(-1);
        pauseFor(50);
        setPauseLimitForTests(0);
        // The failure report, shown while the run is still going; the window must stay open until
        // the report is closed.
        prompter().showReport(dialog, "==== ERROR@@ ====\n");
    }
    // Gives a close wrongly made at the end of the run time to happen.
    QTest::qWait(100);
    // The close asked its question once.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::YesNo).size(), 1);
    QVERIFY(dialog && dialog->isVisible());
    auto *report = dialog->findChild<DialogDeviceInfo *>();
    QVERIFY(report && report->isVisible());
    // Closing the report lets the deferred close go through; WA_DeleteOnClose then deletes the
    // dialog.
    report->findChild<QPushButton *>("buttonOK")->click();
    QTRY_VERIFY(!dialog);
}

void TestDeviceMaintenance::secretsStayOutOfTheLog()
{
    // The password is a setting; the log holds neither it nor any key.
    const QString ownPassword = "Own-Archive-Pass";
    // Stored in config.ini in the working folder; the archive below only opens if the upgrade uses
    // this password instead of the default.
    QSettings("config.ini", QSettings::IniFormat).setValue("archivePassword", ownPassword);
    const QString archive = makeArchive("own.zip",
        { { "nlist", "PX-P500.nvm\n1\nPX-P500_PIBv01EUP01.pib\n" }, { "PX-P500.nvm", "n" },
            { "PX-P500_PIBv01EUP01.pib", "e" } },
        ownPassword);
    ExtractingRunner runner;
    runner.answer("mac2pw.exe", "", devicePassword + "\n");
    runner.answer("hpavkey.exe", "", dak + "\n");
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    runner.answer("plcinit.exe", "-I", identityOutput(nmk));
    ScriptedPrompter prompts;
    prompts.queueFile(archive);
    prompts.queueYes(true);
    SubWidget tile;
    tile.setDevice(adapter("qca plc"));
    // Captures the log from here, covering the whole upgrade.
    LogCapture log;
    QVERIFY(click(tile, "buttonFirmwareUpgrade"));

    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== SUCCESS ====" });
    // Wherever one of these values is an argument, its index must be listed as hidden.
    QStringList secrets { ownPassword, devicePassword, dak, nmk };
    for (const ToolCall &call : runner.calls()) {
        for (const QString &secret : secrets) {
            if (call.arguments.contains(secret))
                QVERIFY2(call.hiddenArguments.contains(call.arguments.indexOf(secret)), qPrintable(call.program));
        }
    }
    // The extractor really ran, so its line is in the log.
    QVERIFY(log.text().contains("Emitting \"" + extractorProgram() + "\" (\"-P\", \"" + archive + "\")"));
    // None of the values appear anywhere in the log, not even inside a logged call.
    for (const QString &secret : secrets)
        QVERIFY2(!log.text().contains(secret), qPrintable(secret));
}

// A quit ends every event loop, the keep question's included, whatever the box then answers: should it
// read as a No, without a check the firmware would be written and the adapter reset on the way out.
void TestDeviceMaintenance::quitDuringTheKeepQuestionWritesNothing()
{
#ifndef Q_OS_UNIX
    QSKIP("termination signals are POSIX");
#else
    class QuittingPrompter : public ScriptedPrompter
    {
    public:
        // Answers No, the answer that would flash and reset, should a quit ever close the box with it.
        Answer askDestructive(QWidget *parent, const QString &text) override
        {
            // Recorded first, so shown() lists the keep question.
            ScriptedPrompter::askDestructive(parent, text);
            ::raise(SIGTERM);
            // Waits until the signal has set the quit request, so the No below is returned after
            // it.
            [[maybe_unused]] const bool asked = QTest::qWaitFor([] { return quitRequested(); });
            return Answer::No;
        }
    };
    // Turns SIGTERM into a quit request rather than ending the process.
    quitEventLoopOnTerminationSignals();
    ExtractingRunner runner;
    // The flash would succeed, so only the check of the quit keeps it from running.
    runner.answer("plcinit.exe", "-R", "Reset Device\n");
    QuittingPrompter prompts;
    prompts.queueFile(m_qcaRelease);
    SubWidget tile;
    tile.setDevice(adapter("qca plc"));
    QVERIFY(click(tile, "buttonFirmwareUpgrade"));

    // The request outlives the upgrade's return.
    QVERIFY(quitRequested());
    // Not even the extractor ran: the upgrade stopped at the question.
    QVERIFY(runner.calls().isEmpty());
    QCOMPARE(shown(prompts), (QStringList { "file: ", qcaKeepQuestion() }));
#endif
}

// QTEST_MAIN gives a full QApplication, which the dialogs and message boxes need.
QTEST_MAIN(TestDeviceMaintenance)
#include "TestDeviceMaintenance.moc"
