// The program's operations served by Debian's toolkit (plc-utils) against the simulator's wire face,
// in a private network namespace: the real toolkit programs on one end of a veth pair, "plcsim wire"
// on the other. The effect is read from the simulator's state.
#include "base/Settings.h"
#include "discovery/Discovery.h"
#include "discovery/HostInterfaces.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/FirmwareUpgrade.h"
#include "security/AutoLock.h"
#include "security/KeyChange.h"
#include "toolkit/ToolkitBackend.h"
#include "toolkit/ToolkitCalls.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRunner.h"
#include "tools/ToolWait.h"
#include "ui/BackendInUse.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"

#include "helpers/LogCapture.h"
#include "helpers/NetworkNamespace.h"
#include "helpers/ScannedWindow.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/WireNetwork.h"

#include <QtTest>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace WireNetwork;

const QStringList toolkitPrograms = { "plctool", "amptool", "plcstat", "plcrate", "hpavkey", "mac2pw", "modpib" };
const QString autoLockPassword = QStringLiteral("AutoLock-Password-123456");
const QString typedPassword = QStringLiteral("NewSecret-123");

QString toolkitOutput(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    // The test's own passwords stay out of the log like the program's.
    return runTool(toolCall(path, arguments, 10000, { arguments.size() - 1 })).output.trimmed();
}

// Runs the toolkit's programs as an unprivileged user, without the raw sockets they need.
class UnprivilegedRunner : public ProcessToolRunner
{
public:
    explicit UnprivilegedRunner(QString setpriv)
        : m_setpriv(std::move(setpriv))
    { }
    ToolResult run(const ToolCall &call) override
    {
        ToolCall demoted = call;
        demoted.program = m_setpriv;
        demoted.arguments
            = QStringList { "--reuid=65534", "--regid=65534", "--clear-groups", call.program } + call.arguments;
        demoted.hiddenArguments.clear();
        for (const int position : call.hiddenArguments)
            demoted.hiddenArguments << position + 4;
        return ProcessToolRunner::run(demoted);
    }

private:
    QString m_setpriv;
};

QJsonObject adapterState(const QString &mac)
{
    for (const QJsonValue &value : simulatedAdapters()) {
        if (value.toObject().value("mac").toString() == mac)
            return value.toObject();
    }
    return {};
}

QString networkKeyOf(const QString &password)
{
    return colonKey(toolkitOutput("hpavkey", { "-M", password }));
}

// The adapter's key; an adapter that was never keyed has the one of the factory password.
QString nmkOf(const QString &mac)
{
    const QString nmk = adapterState(mac).value("nmk").toString();
    return nmk.isEmpty() ? networkKeyOf("HomePlugAV") : nmk;
}

// A remote key that the local adapter confirms and the adapter it was for does not take: it leaves.
QJsonArray keyConfirmedAndLost(const QString &mac)
{
    return { QJsonObject {
        { "tool", "wire" }, { "command", "VS_SET_KEY" }, { "argument", mac }, { "skipCommand", true } } };
}

// An upgrade of `device` with the release `archive`, through the interface it was found behind.
FirmwareJob releaseJob(
    const Device &device, const HostInterfaceList &interfaces, const QString &archive, bool keepConfiguration)
{
    FirmwareJob job;
    job.device = device;
    job.linked = pickLinkedInterface(interfaces);
    job.firmwarePath = archive;
    job.keepConfiguration = keepConfiguration;
    job.archivePassword = archivePassword();
    job.extractor = extractorProgram();
    return job;
}

} // namespace

class TestToolkitEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scanFindsLocalAndRemoteAdapters();
    void aSilentStationKeepsItsTileAndIsNotLocked();
    void autoLockNamesTheAdapterNotKeyed_data();
    void autoLockNamesTheAdapterNotKeyed();
    void keyChangeOfARemoteAdapter();
    void factoryReset_data();
    void factoryReset();
    void firmwareUpgrade_data();
    void firmwareUpgrade();
    void anUnprivilegedUserIsToldWhatToDo();
    void readOnlyParametersAreNeverFlashed();

private:
    void writeNetwork(const QJsonArray &faults = {});
    DeviceList discover(HostInterfaceList &interfaces);
    QJsonObject adapter(const QString &mac, const QString &family, const QString &model, const QString &dpw) const;
    // A release of `model` as the toolkit flashes it, packed in `folder`: the simulator's binary images,
    // its PIB named `pibName` (read-only when `pibReadOnly`), listed in nlist. Its path, or empty.
    QString packRelease(const QDir &folder, const QString &model, const QString &pibName, bool pibReadOnly = false);

    QString m_skipReason;
    QTemporaryDir m_dir { inMemoryFolderTemplate() };
    QProcess m_wire;
    std::unique_ptr<ToolkitBackend> m_backend;
    std::unique_ptr<LogCapture> m_log;
};

void TestToolkitEndToEnd::initTestCase()
{
    m_skipReason = NetworkNamespace::toolkitUnavailableReason(toolkitPrograms);
    if (!m_skipReason.isEmpty())
        return;
    QVERIFY(m_dir.isValid());
    useSimulatorFilesIn(m_dir.path());
    QVERIFY(addWirePair());
}

QJsonObject TestToolkitEndToEnd::adapter(
    const QString &mac, const QString &family, const QString &model, const QString &dpw) const
{
    QJsonObject object = simulatedAdapter(mac, family, model);
    object.insert("dpw", dpw);
    return object;
}

void TestToolkitEndToEnd::writeNetwork(const QJsonArray &faults)
{
    // Device passwords as the toolkit derives them from the address, so the program's keys fit.
    const auto labelOf = [](const QString &mac) {
        return toolkitOutput("mac2pw", { "-m", "-q", QString(mac).remove(':') });
    };
    QJsonObject local = adapter(localPlc, "qca plc", "PX-P500", labelOf(localPlc));
    local.insert("interface", pcAddress);
    QJsonObject kitchen = adapter(remotePlc, "qca plc", "PX-P500", labelOf(remotePlc));
    kitchen.insert("userHfid", "Kitchen");
    writeSimulatedNetwork({ local, kitchen, adapter(remoteAmp, "qca amp", "PX-A1200", labelOf(remoteAmp)),
                              adapter(mislabelled, "qca plc", "PX-P500", "NOTTHELABELSPASSWORD") },
        joined({ bothWays(localPlc, remotePlc, 187, 172), bothWays(localPlc, remoteAmp, 96, 93) }), faults);
}

void TestToolkitEndToEnd::init()
{
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(m_skipReason));
    writeNetwork();
    m_wire.start(QStringLiteral(PLCSIM), { "wire", pcInterface });
    QVERIFY(m_wire.waitForReadyRead(10000));
    QVERIFY2(m_wire.readAllStandardOutput().contains("serving"), m_wire.readAllStandardError().constData());
    m_backend = std::make_unique<ToolkitBackend>();
    // The simulated network forms again at once; a real one is given seconds.
    setPauseLimitForTests(100);
    setAdapterBackend(m_backend.get());
    m_log = std::make_unique<LogCapture>();
}

void TestToolkitEndToEnd::cleanup()
{
    setAdapterBackend(nullptr);
    setToolRunner(nullptr);
    setPauseLimitForTests(-1);
    m_backend.reset();
    if (m_wire.state() != QProcess::NotRunning) {
        m_wire.kill();
        m_wire.waitForFinished(10000);
    }
    if (m_log) {
        // The device passwords and the keys derived from them never reach the log, with or without colons.
        QStringList keys = { networkKeyOf("HomePlugAV"), networkKeyOf(autoLockPassword), networkKeyOf(typedPassword) };
        for (const QJsonValue &value : simulatedAdapters()) {
            const QString dpw = value.toObject().value("dpw").toString();
            QVERIFY2(!m_log->text().contains(dpw), qPrintable(dpw));
            keys << colonKey(toolkitOutput("hpavkey", { "-D", dpw })) << value.toObject().value("nmk").toString();
        }
        for (const QString &key : keys) {
            for (const QString &form : { key, QString(key).remove(':') })
                QVERIFY2(form.isEmpty() || !m_log->text().contains(form, Qt::CaseInsensitive), qPrintable(form));
        }
        const QStringList shown = m_log->linesStartingWith(QString()).filter(autoLockPassword);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }
    m_log.reset();
}

DeviceList TestToolkitEndToEnd::discover(HostInterfaceList &interfaces)
{
    interfaces = hostInterfaceRecords(platformInterfaces());
    DeviceList devices;
    AdapterBackend &backend = adapterBackend();
    backend.readInterfaces(interfaces);
    backend.findAdapters(ChipMaker::Broadcom, interfaces, devices);
    backend.findAdapters(ChipMaker::QualcommAtheros, interfaces, devices);
    return devices;
}

void TestToolkitEndToEnd::scanFindsLocalAndRemoteAdapters()
{
    const std::unique_ptr<Widget> window = scannedWindow();
    QVERIFY(window);

    QCOMPARE(window->findChild<RootWidget *>("rootWidget")->device().address, localPlc.toLower());
    QMap<QString, QStringList> remotes;
    for (SubWidget *tile : remoteTiles(*window))
        remotes.insert(tile->device().address, { tile->device().chipFamily, tile->device().rate });
    // The mislabelled adapter is a member like any other until it is keyed; rates unpadded.
    QCOMPARE(remotes.value(remotePlc.toLower()), (QStringList { "qca plc", "187" }));
    QCOMPARE(remotes.value(remoteAmp.toLower()), (QStringList { "qca amp", "96" }));
    QVERIFY(remotes.contains(mislabelled.toLower()));
    QCOMPARE(remotes.size(), 3);
    QVERIFY(m_log->text().contains("Broadcom adapters need the chip maker's tool"));
    // Interfaces are named, not numbered, on this path.
    QVERIFY(m_log->text().contains("\"-i\", \"pc0\""));
}

// Listed by the adapter cabled to the PC (station list, rates), silent itself: it gets a tile, of
// unknown model, and Auto Lock says that it was not locked and that it did not answer.
void TestToolkitEndToEnd::aSilentStationKeepsItsTileAndIsNotLocked()
{
    writeNetwork({ QJsonObject { { "tool", "wire" }, { "argument", remotePlc }, { "hang", true } } });
    const std::unique_ptr<Widget> window = scannedWindow();
    QVERIFY(window);

    const QList<SubWidget *> tiles = remoteTiles(*window);
    const auto silent = std::find_if(tiles.cbegin(), tiles.cend(),
        [](const SubWidget *tile) { return tile->device().address == remotePlc.toLower(); });
    QVERIFY(silent != tiles.cend());
    QCOMPARE(tileText(*silent, "editDevice"), QStringLiteral("unknown model"));
    QCOMPARE((*silent)->device().rate, QStringLiteral("187"));
    QCOMPARE(tiles.size(), 3);
    const QStringList said = m_log->linesStartingWith(remotePlc + " is in the station list");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains("Read timeout or network error"), qPrintable(said.first()));

    HostInterfaceList interfaces;
    const DeviceList devices = discover(interfaces);
    const QString factoryKey = nmkOf(remotePlc);
    const AutoLockOutcome outcome
        = lockNetwork(adapterBackend(), devices, localPlc.toLower(), pickLinkedInterface(interfaces), autoLockPassword);

    const auto notLocked = std::find_if(outcome.unkeyed.cbegin(), outcome.unkeyed.cend(),
        [](const UnkeyedDevice &unkeyed) { return unkeyed.device.address == remotePlc.toLower(); });
    QVERIFY(notLocked != outcome.unkeyed.cend());
    QVERIFY2(notLocked->reason.startsWith("did not answer: " + remotePlc.toLower()
                 + " does not answer through the adapter cabled to pc0, so it was not keyed"),
        qPrintable(notLocked->reason));
    QVERIFY(autoLockText(outcome).contains("unknown model (" + remotePlc.toLower() + ") was not locked"));
    QCOMPARE(nmkOf(remotePlc), factoryKey);
    QCOMPARE(nmkOf(remoteAmp), networkKeyOf(autoLockPassword));
}

void TestToolkitEndToEnd::autoLockNamesTheAdapterNotKeyed_data()
{
    QTest::addColumn<QJsonArray>("faults");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("leftItsNetwork");

    QTest::newRow("key refused") << QJsonArray() << "Device refused request" << false;
    // As real adapters do with an access key that is not theirs.
    QTest::newRow("key confirmed, adapter gone")
        << keyConfirmedAndLost(mislabelled) << "confirmed the key, then did not answer on it" << true;
}

void TestToolkitEndToEnd::autoLockNamesTheAdapterNotKeyed()
{
    QFETCH(QJsonArray, faults);
    QFETCH(QString, reason);
    QFETCH(bool, leftItsNetwork);

    HostInterfaceList interfaces;
    const DeviceList devices = discover(interfaces);
    QCOMPARE(devices.size(), 4);
    writeNetwork(faults);
    const QString factoryKey = nmkOf(mislabelled);

    const AutoLockOutcome outcome
        = lockNetwork(adapterBackend(), devices, localPlc.toLower(), pickLinkedInterface(interfaces), autoLockPassword);

    QCOMPARE(outcome.unkeyed.size(), 1);
    QCOMPARE(outcome.unkeyed.first().device.address, mislabelled.toLower());
    QVERIFY2(outcome.unkeyed.first().reason.contains(reason), qPrintable(outcome.unkeyed.first().reason));
    QVERIFY(!autoLockBox(outcome).succeeded);
    const QString key = networkKeyOf(autoLockPassword);
    for (const QString &mac : { localPlc, remotePlc, remoteAmp })
        QCOMPARE(nmkOf(mac), key);
    QVERIFY(nmkOf(mislabelled) != key);
    QCOMPARE(nmkOf(mislabelled) != factoryKey, leftItsNetwork);

    // The locked network answers the next scan without the adapter that was not keyed.
    QCOMPARE(discover(interfaces).size(), 3);
}

void TestToolkitEndToEnd::keyChangeOfARemoteAdapter()
{
    HostInterfaceList interfaces;
    const DeviceList devices = discover(interfaces);
    const auto kitchen = std::find_if(
        devices.cbegin(), devices.cend(), [](const Device &device) { return device.address == remotePlc.toLower(); });
    QVERIFY(kitchen != devices.cend());

    const Outcome changed
        = changeNetworkKey(adapterBackend(), *kitchen, pickLinkedInterface(interfaces), typedPassword);
    QVERIFY2(changed.succeeded, qPrintable(changed.text));
    QCOMPARE(
        adapterState(remotePlc).value("nmk").toString(), colonKey(toolkitOutput("hpavkey", { "-M", typedPassword })));

    // The adapter whose label does not give its key refuses; the report carries the toolkit's words.
    const auto other = std::find_if(
        devices.cbegin(), devices.cend(), [](const Device &device) { return device.address == mislabelled.toLower(); });
    QVERIFY(other != devices.cend());
    const Outcome refused = changeNetworkKey(adapterBackend(), *other, pickLinkedInterface(interfaces), typedPassword);
    QVERIFY(!refused.succeeded);
    QVERIFY2(refused.text.startsWith("==== ERROR ====\n") && refused.text.contains("Device refused request"),
        qPrintable(refused.text));
    QCOMPARE(adapterState(mislabelled).value("nmk").toString(), QString());

    // Confirmed and not taken: the adapter is gone, and the local adapter, which joined the new network
    // to look for it, is back on its own key.
    writeNetwork(keyConfirmedAndLost(mislabelled));
    const QString localKey = nmkOf(localPlc);
    const Outcome lost = changeNetworkKey(adapterBackend(), *other, pickLinkedInterface(interfaces), typedPassword);
    QVERIFY(!lost.succeeded);
    QVERIFY2(lost.text.contains(mislabelled.toLower() + " confirmed the key, then did not answer on it"),
        qPrintable(lost.text));
    QCOMPARE(nmkOf(localPlc), localKey);
    QVERIFY(nmkOf(mislabelled) != networkKeyOf(typedPassword));
}

void TestToolkitEndToEnd::factoryReset_data()
{
    QTest::addColumn<QJsonArray>("faults");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("userHfid");
    QTest::addColumn<QString>("reported");

    QTest::newRow("confirmed") << QJsonArray() << true << "PX-P500_PIBv01EUP01_AV" << QString();
    QTest::newRow("no answer") << QJsonArray { QJsonObject {
        { "tool", "wire" }, { "command", "VS_FAC_DEFAULTS" }, { "argument", remotePlc }, { "hang", true } } }
                               << false << "Kitchen"
                               << "did not confirm";
    QTest::newRow("refused") << QJsonArray { QJsonObject {
        { "tool", "wire" }, { "command", "VS_FAC_DEFAULTS" }, { "argument", remotePlc }, { "exitCode", 1 } } }
                             << false << "Kitchen"
                             << "Device refused request";
}

void TestToolkitEndToEnd::factoryReset()
{
    QFETCH(QJsonArray, faults);
    QFETCH(bool, succeeded);
    QFETCH(QString, userHfid);
    QFETCH(QString, reported);

    HostInterfaceList interfaces;
    const DeviceList devices = discover(interfaces);
    writeNetwork(faults);
    const Device kitchen = devices.at(1);
    QCOMPARE(kitchen.address, remotePlc.toLower());

    const Outcome outcome = ::factoryReset(*m_backend, kitchen, pickLinkedInterface(interfaces));
    QCOMPARE(outcome.succeeded, succeeded);
    QVERIFY2(outcome.text.contains(reported), qPrintable(outcome.text));
    QCOMPARE(adapterState(remotePlc).value("userHfid").toString(), userHfid);
}

void TestToolkitEndToEnd::firmwareUpgrade_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("pibName");
    QTest::addColumn<bool>("keepConfiguration");
    QTest::addColumn<QJsonArray>("faults");
    QTest::newRow("Yes: configuration kept")
        << "PX-P500" << localPlc << "PX-P500_PIBv01EUP01.pib" << true << QJsonArray();
    QTest::newRow("No: factory settings afterwards")
        << "PX-P500" << localPlc << "PX-P500_PIBv01EUP01.pib" << false << QJsonArray();
    // Uploaded, committed and reset by amptool in calls of their own.
    QTest::newRow("older chips, Yes") << "PX-A1200" << remoteAmp << "PX-A1200_PIBv01EUA01.pib" << true << QJsonArray();
    // The firmware's first chunk refused, the parameters uploaded: nothing of it is committed.
    QTest::newRow("older chips, upload refused")
        << "PX-A1200" << remoteAmp << "PX-A1200_PIBv01EUA01.pib" << true
        << QJsonArray { QJsonObject { { "tool", "wire" }, { "command", "VS_WR_MOD" }, { "argument", remoteAmp },
               { "exitCode", 1 }, { "remaining", 1 } } };
}

QString TestToolkitEndToEnd::packRelease(
    const QDir &folder, const QString &model, const QString &pibName, bool pibReadOnly)
{
    QProcess images;
    images.start(QStringLiteral(PLCSIM), { "firmware", m_dir.filePath("images") });
    if (!images.waitForFinished(30000))
        return QString();
    const QString image = m_dir.filePath("images/" + model + "_FW111_20190115");
    const QString nvmName = model + ".nvm";
    if (!QFile::copy(image + ".nvm", folder.filePath(nvmName))
        || !QFile::copy(image + ".pib", folder.filePath(pibName)))
        return QString();
    if (pibReadOnly)
        QFile::setPermissions(
            folder.filePath(pibName), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile nlist(folder.filePath("nlist"));
    if (!nlist.open(QIODevice::WriteOnly))
        return QString();
    nlist.write((nvmName + "\n1\n" + pibName + "\n").toUtf8());
    nlist.close();
    const QString archive = folder.filePath(model + "_FW111.zip");
    runTool(toolCall(QStandardPaths::findExecutable("zip"),
        { "-j", "-P", archivePassword(), archive, nlist.fileName(), folder.filePath(nvmName),
            folder.filePath(pibName) },
        10000, { 2 }));
    return QFile::exists(archive) ? archive : QString();
}

void TestToolkitEndToEnd::firmwareUpgrade()
{
    QFETCH(QString, model);
    QFETCH(QString, mac);
    QFETCH(QString, pibName);
    QFETCH(bool, keepConfiguration);
    QFETCH(QJsonArray, faults);
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty())
        QSKIP("needs Info-ZIP's zip to pack the toolkit's images into a release archive");
    QDir release(m_dir.filePath("release"));
    QVERIFY(release.removeRecursively() && release.mkpath("."));
    const QString archive = packRelease(release, model, pibName);
    QVERIFY(!archive.isEmpty());

    HostInterfaceList interfaces;
    const DeviceList devices = discover(interfaces);
    const auto target = std::find_if(
        devices.cbegin(), devices.cend(), [&mac](const Device &device) { return device.address == mac.toLower(); });
    QVERIFY(target != devices.cend());

    writeNetwork(faults);
    const QJsonObject before = adapterState(mac);

    const FirmwareJob job = releaseJob(*target, interfaces, archive, keepConfiguration);
    const FirmwareWrite outcome = qcaFirmwareUpgrade(*m_backend, toolRunner(), job, [](const QString &) {});

    if (!faults.isEmpty()) {
        QVERIFY2(outcome.kind != FirmwareWrite::Written, qPrintable(outcome.report));
        QVERIFY2(outcome.report.contains("Device refused request"), qPrintable(outcome.report));
        // No commit was asked for: the firmware is the old one.
        const QStringList commits
            = m_log->linesStartingWith(QString()).filter("/amptool\"").filter(QRegularExpression("\"-FF?\""));
        QVERIFY2(commits.isEmpty(), qPrintable(commits.join('\n')));
        QCOMPARE(adapterState(mac).value("firmware").toString(), before.value("firmware").toString());
        return;
    }
    QVERIFY2(outcome.kind == FirmwareWrite::Written, qPrintable(outcome.report));
    const QJsonObject flashed = adapterState(mac);
    QCOMPARE(flashed.value("firmware").toString(), QStringLiteral("1.11b01"));
    if (keepConfiguration) {
        // The adapter kept its network key, so the remote adapters are still there.
        QCOMPARE(discover(interfaces).size(), 4);
        return;
    }
    // After No the settings dialog resets the adapter to factory settings.
    const Outcome reset = ::factoryReset(*m_backend, job.device, job.linked);
    QVERIFY2(reset.succeeded, qPrintable(reset.text));
    QCOMPARE(adapterState(mac).value("userHfid").toString(), QStringLiteral("PX-P500_PIBv01EUP01_AV"));
}

void TestToolkitEndToEnd::anUnprivilegedUserIsToldWhatToDo()
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        QSKIP("needs util-linux's setpriv to run the toolkit as another user");
    UnprivilegedRunner unprivileged(setpriv);
    ToolkitBackend backend(&unprivileged);
    setAdapterBackend(&backend);

    HostInterfaceList interfaces;
    QVERIFY(discover(interfaces).isEmpty());
    Device kitchen(remotePlc.toLower(), "PLC", QString(), QString(), "qca plc", "Kitchen", QString(), QString());
    HostInterface linked(pcAddress, pcInterface, pcInterface, true);
    const Outcome reset = ::factoryReset(backend, kitchen, linked);

    QVERIFY(!reset.succeeded);
    QVERIFY2(reset.text.contains("Operation not permitted"), qPrintable(reset.text));
    const QStringList notices = backend.takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().contains("setcap cap_net_raw+ep"));
    QCOMPARE(adapterState(remotePlc).value("userHfid").toString(), QStringLiteral("Kitchen"));
}

// An ordinary user runs the program, the toolkit given its raw socket as the README says; the release's
// PIBs are stored read-only, so modpib cannot write the adapter's address into the one unpacked. Root
// writes a read-only file all the same, so every child runs as another user here.
void TestToolkitEndToEnd::readOnlyParametersAreNeverFlashed()
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    const QString zip = QStandardPaths::findExecutable("zip");
    if (setpriv.isEmpty() || zip.isEmpty())
        QSKIP("needs util-linux's setpriv to run the toolkit as another user and Info-ZIP's zip for the release");
    // The capability stands in for the README's setcap, which would change the installed programs.
    const QStringList asUser
        = { "--reuid=65534", "--regid=65534", "--clear-groups", "--inh-caps=+net_raw", "--ambient-caps=+net_raw" };
    ToolCall probe = toolCall(setpriv, asUser + QStringList { "true" }, 10000);
    probe.readsErrorOutput = true;
    const ToolResult probed = runTool(probe);
    const QString cannot = "needs root to run the toolkit as an ordinary user with CAP_NET_RAW: ";
    if (probed.status != ToolStatus::Finished || probed.exitCode != 0)
        QSKIP(qPrintable(cannot + probed.output.trimmed()));
    for (QFileInfo step(QDir::tempPath()); !step.isRoot(); step = QFileInfo(step.path())) {
        if (!step.permission(QFileDevice::ExeOther))
            QSKIP(qPrintable("an ordinary user cannot reach the temporary folder " + QDir::tempPath()));
    }

    // Every child as that user; what it ran, one line each, its options without their values (secrets).
    class OrdinaryUserRunner : public ProcessToolRunner
    {
    public:
        QString setpriv;
        QStringList asUser;
        QStringList ran;
        ToolResult run(const ToolCall &call) override
        {
            ran << QFileInfo(call.program).fileName() + ' ' + call.arguments.filter(QRegularExpression("^-")).join(' ');
            // The unpacking folder would be the user's own.
            if (!call.workingDirectory.isEmpty())
                QFile::setPermissions(call.workingDirectory,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                        | QFileDevice::WriteOther | QFileDevice::ExeOther);
            ToolCall demoted = call;
            demoted.program = setpriv;
            demoted.arguments = asUser + QStringList { call.program } + call.arguments;
            demoted.hiddenArguments.clear();
            for (const int position : call.hiddenArguments)
                demoted.hiddenArguments << position + asUser.size() + 1;
            return ProcessToolRunner::run(demoted);
        }
    } ordinary;
    ordinary.setpriv = setpriv;
    ordinary.asUser = asUser;

    // The release with its PIB read-only, in a folder the user can read.
    QTemporaryDir shared;
    QVERIFY(QFile::setPermissions(shared.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    const QString archive = packRelease(QDir(shared.path()), "PX-P500", "PX-P500_PIBv01EUP01.pib", true);
    QVERIFY(!archive.isEmpty());

    HostInterfaceList interfaces;
    const DeviceList devices = discover(interfaces);
    const auto local = std::find_if(
        devices.cbegin(), devices.cend(), [](const Device &device) { return device.address == localPlc.toLower(); });
    QVERIFY(local != devices.cend());
    const QJsonObject before = adapterState(localPlc);

    ToolkitBackend backend(&ordinary);
    const FirmwareWrite outcome
        = qcaFirmwareUpgrade(backend, ordinary, releaseJob(*local, interfaces, archive, true), [](const QString &) {});

    QCOMPARE(outcome.kind, FirmwareWrite::Stopped);
    QVERIFY2(outcome.report.startsWith("==== ERROR ====\nThe firmware's parameters could not be prepared, so nothing "
                                       "was written:\nWriting the adapter's address into the parameters (modpib -M) "
                                       "failed.\n")
            && outcome.report.contains("Permission denied"),
        qPrintable(outcome.report));
    // The user reached the adapter (its key was read for the PIB), and no flash session was started.
    QVERIFY2(!ordinary.ran.filter(QRegularExpression("^plctool .*-I")).isEmpty(), qPrintable(ordinary.ran.join('\n')));
    QVERIFY2(ordinary.ran.filter(QRegularExpression("^plctool .*-FF")).isEmpty(), qPrintable(ordinary.ran.join('\n')));
    QCOMPARE(adapterState(localPlc), before);
}

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = NetworkNamespace::runInside(argc, argv))
        return *exitCode;
    QApplication application(argc, argv);
    TestToolkitEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestToolkitEndToEnd.moc"
