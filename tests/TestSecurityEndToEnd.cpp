/*
 * Drives the real main window through Auto Lock, per-adapter key changes and Simple Connect
 * against a staged tool simulator, then judges each action three ways: by the simulator's adapter
 * records, by its log of tool calls (arguments plus start and end times) and by a fresh scan from
 * the same window. Each test writes a simulated network and builds a scanned window. Often it
 * clears the call log so that only the action's calls remain. It then queues answers on a
 * ScriptedPrompter and clicks a button. initTestCase stages the simulator once for the run, while
 * init and cleanup bracket every test with startTest and endTest.
 */
#include "discovery/HostInterfaces.h"
#include "security/KeyChange.h"
#include "security/NetworkPassword.h"
#include "tools/Staging.h"
#include "tools/ToolRunner.h"
#include "ui/BackendInUse.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"

#include "helpers/NetworkNamespace.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/SimulatedNetwork.h"
#include "helpers/StagedSimulator.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>

// Auto Lock, key changes and Simple Connect from the real window against the staged simulator, in a
// private network namespace; the effect is read from the simulator's state and from the next scan.
class TestSecurityEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void autoLockGivesTheScanOnePassword_data();
    void autoLockGivesTheScanOnePassword();
    void autoLockNamesTheAdapterThatRefused();
    void autoLockKeepsThePcsAdapterWhenNoOtherTookTheKey();
    void keyChangeTakesAnAdapterOutAndBack();
    void keyChangeRefusals_data();
    void keyChangeRefusals();
    void simpleConnectOnTheLocalAdapter();

private:
    // The simulator's network passwords by upper-case adapter address.
    QMap<QString, QString> networkPasswords() const;
    // Neither the log nor anything shown holds a password that the tools were given (the call log has
    // them all) or any of `secrets`.
    void verifyNoSecret(const ScriptedPrompter &prompts, QStringList secrets = {});
    // Upper-cased and sorted, so two scans compare equal whatever order or case the window lists
    // devices in.
    static QStringList scannedAddresses(const Widget &window);
    // Looks for the tile among the root tile and every SubWidget, matching the lower-case address.
    // If several match, the last one found wins; with no match it returns null.
    static ConfigureDialog *openSettings(const Widget &window, const QString &address);
    // The tests read the outcome of this click by calling scannedAddresses again.
    static void rescan(Widget &window) { window.findChild<QToolButton *>("buttonRefresh")->click(); }

    // Staged once in initTestCase and shared by every test; each test runs between startTest and
    // endTest on it.
    StagedSimulator m_simulator;
};

namespace {

const QString cabled = QStringLiteral("02:0E:0E:00:0A:01"); // the veth end the adapters hang on
// The value networkPasswords reports for any simulated adapter whose record has no npw field, so
// an adapter no key call touched reads as this.
const QString factoryPassword = QStringLiteral("HomePlugAV");

} // namespace

void TestSecurityEndToEnd::initTestCase()
{
    // Staging has to succeed before any test. The veth pair that the cabled adapters hang on is
    // only added when running inside a network namespace.
    QVERIFY(m_simulator.stage());
    if (NetworkNamespace::isInside())
        QVERIFY(NetworkNamespace::addVethPair("plcA", cabled, "plcA-peer", "02:0E:0E:00:0A:02"));
}

void TestSecurityEndToEnd::init()
{
    m_simulator.startTest();
}

void TestSecurityEndToEnd::cleanup()
{
    // A false result from endTest fails the test that just ran.
    QVERIFY(m_simulator.endTest());
}

QMap<QString, QString> TestSecurityEndToEnd::networkPasswords() const
{
    QMap<QString, QString> adapters;
    for (const QJsonValue &value : simulatedAdapters()) {
        const QJsonObject object = value.toObject();
        // Addresses are upper-cased so that lookups with the upper-case constants below match
        // however the simulator wrote them.
        adapters.insert(object.value("mac").toString().toUpper(), object.value("npw").toString(factoryPassword));
    }
    return adapters;
}

void TestSecurityEndToEnd::verifyNoSecret(const ScriptedPrompter &prompts, QStringList secrets)
{
    // Argument 1 of each call is the command; set_npw carries its password at index 2 and
    // apcm_authorize carries its passwords at indexes 4 and 6, so every key given to a tool joins
    // the list.
    for (const SimulatedCall &call : simulatedCalls()) {
        if (call.arguments.value(1) == "set_npw")
            secrets << call.arguments.value(2);
        else if (call.arguments.value(1) == "apcm_authorize")
            secrets << call.arguments.value(4) << call.arguments.value(6);
    }
    // QList::value returns an empty string for a missing index, so calls with fewer arguments add
    // empties; these are dropped.
    secrets.removeAll(QString());
    // At least one secret must be known, or the checks below would pass without testing anything.
    QVERIFY(!secrets.isEmpty());
    // The simulator's log and the text of every prompt, in queue order, form the one text
    // searched.
    QString shown = m_simulator.log().text();
    for (const ScriptedPrompter::Prompt &prompt : prompts.prompts())
        shown += '\n' + prompt.text;
    // No text labelled NMK: may appear at all, whatever follows it.
    QVERIFY(!shown.contains("NMK:"));
    for (const QString &secret : secrets)
        QVERIFY2(!shown.contains(secret), "a password reached the log or the screen");
}

QStringList TestSecurityEndToEnd::scannedAddresses(const Widget &window)
{
    QStringList addresses;
    for (const Device &device : window.deviceTab())
        addresses << device.address.toUpper();
    addresses.sort();
    return addresses;
}

ConfigureDialog *TestSecurityEndToEnd::openSettings(const Widget &window, const QString &address)
{
    QWidget *tile = nullptr;
    auto *root = window.findChild<RootWidget *>("rootWidget");
    // Scanned devices hold lower-case addresses, hence the toLower on both comparisons.
    if (root->device().address == address.toLower())
        tile = root;
    for (SubWidget *remote : window.findChildren<SubWidget *>()) {
        if (remote->device().address == address.toLower())
            tile = remote;
    }
    // The file-scope openSettings, not this member, opens the dialog from the chosen tile.
    return tile ? ::openSettings(tile) : nullptr;
}

void TestSecurityEndToEnd::autoLockGivesTheScanOnePassword_data()
{
    QTest::addColumn<QString>("localFamily");
    QTest::addColumn<QStringList>("scannedMembers");
    QTest::newRow("Broadcom local adapter")
        << "brcm" << QStringList { "0A:50:4C:00:B0:01", "0A:50:4C:00:B0:02", "0A:50:4C:00:B0:03", "0A:50:4C:00:B0:04" };
    // Broadcom discovery needs a cabled Broadcom adapter: through this one the scan cannot see 02.
    QTest::newRow("Qualcomm Atheros local adapter")
        << "qca plc" << QStringList { "0A:50:4C:00:B0:01", "0A:50:4C:00:B0:03", "0A:50:4C:00:B0:04" };
}

void TestSecurityEndToEnd::autoLockGivesTheScanOnePassword()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    QFETCH(QString, localFamily);
    // The neighbour has its own network password, so it is not on the scanned network and must
    // come out of Auto Lock unchanged.
    const QString neighbour = "0A:50:4C:00:B0:05";
    // Slow key calls: started one after another they could not overlap, even when a loaded machine
    // takes a while to load each tool.
    writeSimulatedNetwork(
        { simulatedAdapter("0A:50:4C:00:B0:01", localFamily, "PX-B600", cabled),
            simulatedAdapter("0A:50:4C:00:B0:02", "brcm", "PX-W610"),
            simulatedAdapter("0A:50:4C:00:B0:03", "qca plc", "PX-P500"),
            simulatedAdapter("0A:50:4C:00:B0:04", "qca amp", "PX-A1200"),
            withFields(simulatedAdapter(neighbour, "qca plc", "PX-P520"), { { "npw", "Neighbour-2016" } }) },
        {},
        { QJsonObject { { "tool", "l2command" }, { "command", "set_npw" }, { "delayMs", 1000 } },
            QJsonObject { { "tool", "l2command" }, { "command", "apcm_authorize" }, { "delayMs", 1000 } } });
    // The neighbour has its own network password, so it is not on the scanned network and must
    // come out of Auto Lock unchanged.
    const auto window = scannedWindow();
    QVERIFY(window);
    // Exactly the members the scan can reach, so that none escapes the check below; never the neighbour.
    const QStringList scanned = scannedAddresses(*window);
    QTEST(scanned, "scannedMembers");
    // Clearing the calls made by the scan leaves only Auto Lock's calls for the timing checks
    // below.
    forgetSimulatedCalls();

    ScriptedPrompter prompts;
    // The one yes answers Auto Lock's confirmation.
    prompts.queueYes();
    window->findChild<QToolButton *>("buttonAutoLock")->click();
    // A single Inform box that reads just DONE means no adapter was reported as refusing.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== DONE ====" });

    // Every adapter of the scan holds the one new password; the others keep theirs.
    const QMap<QString, QString> after = networkPasswords();
    // The scanned list is sorted, so its first entry is B0:01, the cabled adapter, in both rows.
    const QString password = after.value(scanned.first());
    QCOMPARE(password.size(), networkPasswordLength);
    // In the Qualcomm Atheros row B0:02 is not scanned. It and the neighbour must therefore differ
    // from the new password.
    for (auto adapter = after.cbegin(); adapter != after.cend(); ++adapter) {
        if (scanned.contains(adapter.key()))
            QCOMPARE(adapter.value(), password);
        else
            QVERIFY(adapter.value() != password);
    }
    QCOMPARE(after.value(neighbour), QStringLiteral("Neighbour-2016"));

    // The remote key calls ran at the same time; the local one alone, after them.
    qint64 latestRemoteStart = 0;
    // With 1000 ms calls started close together, for example remote spans [0,1000], [40,1040] and
    // [90,1090], the latest start (90) falls before the earliest end (1000) only if all of them
    // overlapped. The local call must then start at or after 1090.
    qint64 earliestRemoteEnd = std::numeric_limits<qint64>::max();
    qint64 latestRemoteEnd = 0;
    QList<SimulatedCall> localCalls;
    for (const SimulatedCall &call : simulatedCalls()) {
        if (call.tool != "l2command")
            continue;
        // A call belongs to the local adapter when any of its arguments holds that address, in any
        // case.
        if (call.arguments.contains("0A:50:4C:00:B0:01", Qt::CaseInsensitive)) {
            localCalls << call;
            continue;
        }
        latestRemoteStart = std::max(latestRemoteStart, call.start);
        earliestRemoteEnd = std::min(earliestRemoteEnd, call.end);
        latestRemoteEnd = std::max(latestRemoteEnd, call.end);
    }
    // The cabled adapter receives exactly one key command.
    QCOMPARE(localCalls.size(), 1);
    QVERIFY2(latestRemoteStart < earliestRemoteEnd, "the remote key calls ran one after another");
    QVERIFY(localCalls.first().start >= latestRemoteEnd);

    verifyNoSecret(prompts, { password });

    // Every member moved to the same password, so the next scan still finds the same set.
    rescan(*window);
    QCOMPARE(scannedAddresses(*window), scanned);
}

// An adapter whose label password does not follow the rule refuses its key: the others are locked,
// and the box names it instead of a bare "DONE".
void TestSecurityEndToEnd::autoLockNamesTheAdapterThatRefused()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    writeSimulatedNetwork({ simulatedAdapter("0A:50:4C:00:B0:01", "brcm", "PX-B600", cabled),
        simulatedAdapter("0A:50:4C:00:B0:02", "brcm", "PX-W610"),
        withFields(simulatedAdapter("0A:50:4C:00:B0:03", "qca plc", "PX-P500"), { { "dpw", "NotOnTheLabel-1" } }),
        simulatedAdapter("0A:50:4C:00:B0:04", "qca amp", "PX-A1200") });
    const auto window = scannedWindow();
    QVERIFY(window);
    // With a Broadcom adapter cabled, the scan reaches all four adapters.
    QCOMPARE(scannedAddresses(*window).size(), 4);

    ScriptedPrompter prompts;
    prompts.queueYes();
    window->findChild<QToolButton *>("buttonAutoLock")->click();
    // The adapter is named with its lower-case address, while the tool's own error text keeps the
    // upper-case one.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform),
        QStringList { "==== DONE ====\nPX-P500 (0a:50:4c:00:b0:03) was not locked: refused: apcm_authorize() Error: "
                      "authorization refused by 0A:50:4C:00:B0:03: wrong device password." });

    const QMap<QString, QString> after = networkPasswords();
    // The cabled adapter still takes the new key, because B0:02 and B0:04 took it too.
    const QString password = after.value("0A:50:4C:00:B0:01");
    QCOMPARE(password.size(), networkPasswordLength);
    QCOMPARE(after.value("0A:50:4C:00:B0:02"), password);
    QCOMPARE(after.value("0A:50:4C:00:B0:04"), password);
    // The refusing adapter stays on the old network with the fallback password.
    QCOMPARE(after.value("0A:50:4C:00:B0:03"), factoryPassword);
    verifyNoSecret(prompts, { password });
}

// No other adapter takes the key, one refusing it and one gone from the wiring since the scan: the
// PC's adapter keeps its key, so that the PC keeps its network, and the box says why.
void TestSecurityEndToEnd::autoLockKeepsThePcsAdapterWhenNoOtherTookTheKey()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString local = "0A:50:4C:00:B4:01";
    const QString gone = "0A:50:4C:00:B4:03";
    writeSimulatedNetwork({ simulatedAdapter(local, "brcm", "PX-B600", cabled),
        withFields(simulatedAdapter("0A:50:4C:00:B4:02", "qca plc", "PX-P500"), { { "dpw", "NotOnTheLabel-1" } }),
        simulatedAdapter(gone, "brcm", "PX-W610") });
    const auto window = scannedWindow();
    QVERIFY(window);
    QCOMPARE(scannedAddresses(*window).size(), 3);
    // Moving the adapter to other wiring after the scan keeps it in the window's list, but it no
    // longer answers the key call.
    setSimulatedAdapterField(gone, "wiring", "attic");
    // Clearing the scan's calls means the check below sees only Auto Lock's calls.
    forgetSimulatedCalls();

    ScriptedPrompter prompts;
    prompts.queueYes();
    window->findChild<QToolButton *>("buttonAutoLock")->click();
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform),
        // In the scan's order: Broadcom discovery comes first.
        QStringList { "==== DONE ====\n"
                      "PX-W610 (0a:50:4c:00:b4:03) was not locked: did not answer: set_npw() Error: no response from "
                      "0A:50:4C:00:B4:03.\n"
                      "PX-P500 (0a:50:4c:00:b4:02) was not locked: refused: apcm_authorize() Error: authorization "
                      "refused by 0A:50:4C:00:B4:02: wrong device password.\n"
                      "PX-B600 (0a:50:4c:00:b4:01), the adapter cabled to this PC, keeps its old key, because no other "
                      "adapter took the new one and the PC would otherwise lose its network." });

    // Neither remote took the key and the local one kept its own, so every record still reads as
    // the fallback password.
    for (const QString &password : networkPasswords())
        QCOMPARE(password, factoryPassword);
    // No call named the cabled adapter: it was never sent a key command.
    for (const SimulatedCall &call : simulatedCalls())
        QVERIFY(!call.arguments.contains(local, Qt::CaseInsensitive));
    // No secret is passed here; the passwords come only from the remote set_npw and apcm_authorize
    // calls in the log.
    verifyNoSecret(prompts);
}

void TestSecurityEndToEnd::keyChangeTakesAnAdapterOutAndBack()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString moved = "0A:50:4C:00:B1:03";
    writeSimulatedNetwork({ simulatedAdapter("0A:50:4C:00:B1:01", "brcm", "PX-B600", cabled),
        simulatedAdapter("0A:50:4C:00:B1:02", "brcm", "PX-B600"), simulatedAdapter(moved, "qca plc", "PX-P500") });
    const auto window = scannedWindow();
    QVERIFY(window);
    QVERIFY(scannedAddresses(*window).contains(moved));
    // A copy is kept before the key change, since after the rescan the window no longer lists this
    // adapter and changeNetworkKey needs it.
    Device device;
    for (const Device &scanned : window->deviceTab()) {
        if (scanned.address == moved.toLower())
            device = scanned;
    }

    ConfigureDialog *dialog = openSettings(*window, moved);
    QVERIFY(dialog);
    // 18 printable characters, inside the 8 to 64 that the tools accept.
    const QString password = "Only the kitchen 1";
    ScriptedPrompter prompts;
    // The password is queued as the answer to the password prompt that the button opens.
    prompts.queuePassword(password);
    dialog->findChild<QPushButton *>("buttonChangeEncryptionKey")->click();
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform), QStringList { "==== SUCCESS ====" });
    QCOMPARE(networkPasswords().value(moved), password);
    verifyNoSecret(prompts, { password });

    rescan(*window);
    // With its new password the adapter has left the network, so only the two others are found.
    QVERIFY(!scannedAddresses(*window).contains(moved));
    QCOMPARE(scannedAddresses(*window).size(), 2);

    // Back with the network's password, it is found again.
    const Outcome back
        = changeNetworkKey(adapterBackend(), device, pickLinkedInterface(window->interfaceTab()), factoryPassword);
    // On failure the outcome's own text becomes the failure message.
    QVERIFY2(back.succeeded, qPrintable(back.text));
    rescan(*window);
    QVERIFY(scannedAddresses(*window).contains(moved));
}

void TestSecurityEndToEnd::keyChangeRefusals_data()
{
    QTest::addColumn<QString>("family");
    // An empty value means the adapter record gets no dpw field at all.
    QTest::addColumn<QString>("dpw"); // the adapter's, when it does not follow the rule
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("report");
    const QString mac = "0A:50:4C:00:B2:02";
    // "short" has 5 characters, under the 8-character minimum. The Broadcom row is refused by
    // set_npw and the Qualcomm Atheros row by apcm_authorize.
    QTest::newRow("too short, Broadcom")
        << "brcm" << QString() << "short"
        << "==== ERROR ====\nset_npw() Error: the network password must have 8 to 64 printable ASCII characters.\n";
    QTest::newRow("too short, Qualcomm Atheros")
        << "qca amp" << QString() << "short"
        << "==== ERROR ====\napcm_authorize() Error: the network password must have 8 to 64 printable ASCII "
           "characters.\n";
    // The password itself is valid; the refusal comes from the adapter's device password.
    QTest::newRow("wrong device password")
        << "qca plc"
        << "ABCDEFGHJKLMNPQR"
        << "Long enough 1"
        << "==== ERROR ====\napcm_authorize() Error: authorization refused by " + mac + ": wrong device password.\n";
}

void TestSecurityEndToEnd::keyChangeRefusals()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    QFETCH(QString, family);
    QFETCH(QString, dpw);
    QFETCH(QString, password);
    const QString mac = "0A:50:4C:00:B2:02";
    QJsonObject remote = simulatedAdapter(mac, family, "PX-P500");
    // Only a non-empty dpw is added, so rows with an empty one keep the record that
    // simulatedAdapter builds.
    if (!dpw.isEmpty())
        remote.insert("dpw", dpw);
    writeSimulatedNetwork({ simulatedAdapter("0A:50:4C:00:B2:01", "brcm", "PX-B600", cabled), remote });
    const auto window = scannedWindow();
    QVERIFY(window);
    ConfigureDialog *dialog = openSettings(*window, mac);
    QVERIFY(dialog);

    ScriptedPrompter prompts;
    prompts.queuePassword(password);
    dialog->findChild<QPushButton *>("buttonChangeEncryptionKey")->click();
    // The refusal comes back as the last prompt, of kind Report, with the tool's text followed by
    // a newline.
    QCOMPARE(prompts.prompts().last().kind, ScriptedPrompter::Kind::Report);
    QTEST(prompts.prompts().last().text, "report");
    // A refused change leaves the adapter's password as it was.
    QCOMPARE(networkPasswords().value(mac), factoryPassword);
    // The rejected password counts as a secret too: even a password that was refused must not show
    // up.
    verifyNoSecret(prompts, { password });
}

void TestSecurityEndToEnd::simpleConnectOnTheLocalAdapter()
{
    SKIP_WITHOUT_NETWORK_NAMESPACE();
    const QString local = "0A:50:4C:00:B3:01";
    writeSimulatedNetwork({ simulatedAdapter(local, "brcm", "PX-B600", cabled),
        simulatedAdapter("0A:50:4C:00:B3:02", "brcm", "PX-B600") });
    const auto window = scannedWindow();
    QVERIFY(window);
    ConfigureDialog *dialog = openSettings(*window, local);
    QVERIFY(dialog);
    // Clearing the calls made by the scan and the dialog leaves only Simple Connect's calls for
    // the check below.
    forgetSimulatedCalls();

    ScriptedPrompter prompts;
    prompts.queueYes();
    // The slot is called by name through the meta-object system; invokeMethod returns false if the
    // dialog has no such slot.
    QVERIFY(QMetaObject::invokeMethod(dialog, "on_buttonSimpleConnect_clicked"));
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report),
        QStringList { "[apcm_uke_cmd] start on " + local + "\n[apcm_uke_cmd] action SUCCESS.\n" });
    QStringList actions;
    // Argument 0 is dropped and the rest joined, so each call reads as command, action and
    // options.
    for (const SimulatedCall &call : simulatedCalls())
        actions << call.arguments.mid(1).join(' ');
    // The key is randomized before pairing starts, and only on the local adapter, addressed in
    // lower case.
    QCOMPARE(actions,
        (QStringList { "apcm_uke_cmd randomize -m " + local.toLower(), "apcm_uke_cmd start -m " + local.toLower() }));
    // The new random key took the adapter out of its network.
    QVERIFY(networkPasswords().value(local).isEmpty());
}

NETWORK_NAMESPACE_TEST_MAIN(TestSecurityEndToEnd, QApplication)

#include "TestSecurityEndToEnd.moc"
