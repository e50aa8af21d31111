/*
 * Drives the settings dialog a device tile opens, checking which buttons each model gets, its
 * title and modality, renaming through a scripted prompter and the INI settings file, that Enter
 * starts nothing, and the web page address built by webPageUrl and opened through QDesktopServices
 * or setUrlOpener. The tests run in a temporary working folder, so relative settings files land
 * there. cleanup removes those files and fails if any top-level window is left, so each test must
 * close or destroy every window it opens.
 */
#include "base/Settings.h"
#include "discovery/DeviceNaming.h"
#include "maintenance/WebPage.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/UrlOpener.h"
#include "ui/maintenance/ConfigureDialog.h"

#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"
#include "helpers/SettingsFiles.h"

#include <QtTest>

#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Opens URLs in place of the browser and keeps them.
class UrlReceiver : public QObject
{
    Q_OBJECT

public:
    // Each URL passed to openUrl, in order; tests compare the whole list.
    QList<QUrl> urls;

public slots:
    // Registered with QDesktopServices::setUrlHandler for "http"; the slot name given there as a
    // string must match this one.
    void openUrl(const QUrl &url) { urls << url; }
};

class TestConfigureDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void buttonsForTheModel_data();
    void buttonsForTheModel();
    void tileOpensDialogTitledWithShownName();
    void renaming_data();
    void renaming();
    void renamingTheLocalAdapter();
    void renamingThatCannotBeStoredSaysSo();
    void enterClicksNoButton_data();
    void enterClicksNoButton();
    void webPageUrl_data();
    void webPageUrl();
    void advanceOpensTheWebPage();
    void advanceShowsTheAddressWhenNoBrowserOpensIt_data();
    void advanceShowsTheAddressWhenNoBrowserOpensIt();

private:
    // Made the current directory in initTestCase, so config.ini and the other relative settings
    // files are written inside it.
    QTemporaryDir m_workingDir;
};

namespace {

const QString wifiHfid = QStringLiteral("Home_PX-W610_FW1.02b03_FWDate:Mar 05 2016");
const QString plainHfid = QStringLiteral("Home_PX-B600_FW1.10_FWDate:Dec 24 2016");

// Only the identification and the address vary between tests; the family is always "brcm" and the
// last three fields are empty.
Device adapter(const QString &hfid, const QString &address = QStringLiteral("0a:50:4c:00:a0:02"))
{
    return Device(address, QStringLiteral("PLC"), hfid, QStringLiteral("120"), QStringLiteral("brcm"), QString(),
        QString(), QString());
}

// Texts of the buttons not hidden, in findChildren order, which is the order the rows give them
// in.
QStringList visibleButtons(const QDialog &dialog)
{
    QStringList texts;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (!button->isHidden())
            texts << button->text();
    }
    return texts;
}

} // namespace

void TestConfigureDialog::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_workingDir.path()));
}

void TestConfigureDialog::cleanup()
{
    removeSettingsFiles();
    // A window left open would carry over into the next test; this check makes each test clean up
    // what it opened.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestConfigureDialog::buttonsForTheModel_data()
{
    QTest::addColumn<QString>("hfid");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("buttons");
    // The Wi-Fi model offers only the web page and renaming; any other model gets reset, key,
    // firmware and renaming.
    const QStringList wifi { "&Advance", "&Edit Device Name" };
    const QStringList plain { "&Factory Reset", "&Change Encryption Key", "Firmware &Upgrade", "&Edit Device Name" };
    QTest::newRow("remote Wi-Fi") << wifiHfid << false << wifi;
    QTest::newRow("local Wi-Fi") << wifiHfid << true << wifi;
    QTest::newRow("remote other") << plainHfid << false << plain;
    QTest::newRow("local other") << plainHfid << true << plain;
    // When no model can be read from the identification, the plain set is shown, not the Wi-Fi
    // one.
    QTest::newRow("model name too short") << "Home_PX_FW1_FWDate:x" << false << plain;
}

void TestConfigureDialog::buttonsForTheModel()
{
    QFETCH(QString, hfid);
    QFETCH(bool, local);
    // Owned here, so the tile and the dialog it parents are deleted when the test returns, which
    // cleanup requires.
    std::unique_ptr<QWidget> tile;
    if (local) {
        auto *root = new RootWidget;
        root->setDevice(adapter(hfid));
        tile.reset(root);
    } else {
        auto *remote = new SubWidget;
        remote->setDevice(adapter(hfid));
        tile.reset(remote);
    }
    ConfigureDialog *dialog = openSettings(tile.get());
    QVERIFY(dialog);
    QTEST(visibleButtons(*dialog), "buttons");
    // Shrunk to its buttons: no taller than they need.
    QCOMPARE(dialog->height(), dialog->sizeHint().height());
}

void TestConfigureDialog::tileOpensDialogTitledWithShownName()
{
    // The name is stored under the device's address; the title shows it in place of the model
    // name.
    QVERIFY(setDeviceDisplayName(adapter(plainHfid), QStringLiteral("Living room")).stored);
    SubWidget tile;
    tile.setDevice(adapter(plainHfid));
    tile.show();
    ConfigureDialog *first = openSettings(&tile);
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Living room"));
    QCOMPARE(first->parentWidget(), &tile);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowModality(), Qt::WindowModal);
    QVERIFY(first->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(first->windowFlags() & Qt::WindowContextHelpButtonHint));

    // Each click opens a new dialog; a closed one goes away.
    first->close();
    // QTRY_VERIFY retries because the closed dialog is deleted only once events run, not inside
    // close().
    QTRY_VERIFY(tile.findChildren<ConfigureDialog *>().isEmpty());
    QVERIFY(openSettings(&tile));
    QCOMPARE(tile.findChildren<ConfigureDialog *>().size(), 1);
}

void TestConfigureDialog::renaming_data()
{
    QTest::addColumn<QString>("stored"); // before
    QTest::addColumn<QVariant>("typed"); // invalid: the user cancels
    QTest::addColumn<QVariant>("storedAfter"); // invalid: the key was never written
    QTest::addColumn<QString>("shown");
    QTest::newRow("cancelled") << "Desk" << QVariant() << QVariant("Desk") << "Desk";
    QTest::newRow("unchanged") << QString() << QVariant("PX-B600") << QVariant() << "PX-B600";
    QTest::newRow("new name") << QString() << QVariant("Desk") << QVariant("Desk") << "Desk";
    // Leading and trailing spaces are stored and shown exactly as typed, not trimmed.
    QTest::newRow("spaces kept") << "Desk" << QVariant("  TV room ") << QVariant("  TV room ") << "  TV room ";
    // Typing the model name, or nothing, writes an empty value instead of removing the key, and
    // the model name shows again; with nothing stored, typing the model name writes nothing.
    QTest::newRow("model name clears") << "Desk" << QVariant("PX-B600") << QVariant("") << "PX-B600";
    QTest::newRow("empty clears") << "Desk" << QVariant("") << QVariant("") << "PX-B600";
}

void TestConfigureDialog::renaming()
{
    QFETCH(QString, stored);
    QFETCH(QVariant, typed);
    QFETCH(QVariant, storedAfter);
    QFETCH(QString, shown);
    const Device device = adapter(plainHfid);
    if (!stored.isEmpty())
        QVERIFY(setDeviceDisplayName(device, stored).stored);
    SubWidget tile;
    tile.setDevice(device);
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    // Taken before the click so the prompt's caption is compared with the title as it was, not as
    // renamed.
    const QString title = dialog->windowTitle();

    ScriptedPrompter prompts;
    // A null optional answers the text prompt the way Cancel would.
    prompts.queueText(typed.isValid() ? std::optional<QString>(typed.toString()) : std::nullopt);
    dialog->findChild<QPushButton *>("buttonEditDeviceName")->click();

    QCOMPARE(prompts.prompts().size(), 1);
    QCOMPARE(prompts.prompts().first().caption, title);
    // The prompt offers the current name: the stored one, or the model name PX-B600 when nothing
    // is stored.
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Text),
        QStringList { "Input User-defined Device Name:\n" + (stored.isEmpty() ? QString("PX-B600") : stored) });
    // Read straight from the file; an absent key gives an invalid QVariant, matching the rows
    // whose key is never written.
    QCOMPARE(QSettings(settingsFilePath(), QSettings::IniFormat).value(device.address), storedAfter);
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), shown);
    QCOMPARE(dialog->windowTitle(), shown);
}

void TestConfigureDialog::renamingTheLocalAdapter()
{
    const Device device = adapter(wifiHfid, QStringLiteral("0a:50:4c:00:a0:01"));
    RootWidget tile;
    tile.setDevice(device);
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    ScriptedPrompter prompts;
    prompts.queueText(QStringLiteral("Study"));
    dialog->findChild<QPushButton *>("buttonEditDeviceName")->click();
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("Study"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Study"));
    // Renaming changes only what is shown; the device the tile holds stays equal to the one it was
    // given.
    QCOMPARE(tile.device(), device);
}

// A name that could not reach the disk is not shown as if it had: the user is told why.
void TestConfigureDialog::renamingThatCannotBeStoredSaysSo()
{
#ifndef Q_OS_UNIX
    QSKIP("the configuration folder is used on Unix only");
#else
    QFile blocker(m_workingDir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // The configuration folder would have to be made under a regular file, so it cannot be created
    // and the name cannot be stored.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/config")));
    SubWidget tile;
    tile.setDevice(adapter(plainHfid));
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    ScriptedPrompter prompts;
    prompts.queueText(QStringLiteral("Desk"));
    dialog->findChild<QPushButton *>("buttonEditDeviceName")->click();
    const QString folder = blocker.fileName() + QStringLiteral("/config/") + QCoreApplication::applicationName();
    // Put back before any check, since a failing check returns at once and would leave later tests
    // pointing at the file.
    qputenv("XDG_CONFIG_HOME", configHome);

    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform),
        QStringList { "The name could not be stored: the folder " + folder + " cannot be created." });
    // The caption is still the model name: the name that failed to store never reached the title.
    QCOMPARE(prompts.prompts().last().caption, QStringLiteral("PX-B600"));
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("PX-B600"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("PX-B600"));
#endif
}

void TestConfigureDialog::enterClicksNoButton_data()
{
    QTest::addColumn<QString>("hfid");
    QTest::newRow("Wi-Fi model") << wifiHfid;
    QTest::newRow("other model") << plainHfid;
}

// Enter, pressed on whichever button has the focus or on the dialog, starts nothing: no button is the
// dialog's default, so a reset or a flash needs a click or Space on its own button.
void TestConfigureDialog::enterClicksNoButton()
{
    QFETCH(QString, hfid);
    UrlReceiver browser;
    // Any http URL a triggered Advance would open lands in the receiver, where the checks below
    // can see it.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
    ScriptedToolRunner tools;
    ScriptedPrompter prompts;
    SubWidget tile;
    tile.setDevice(adapter(hfid));
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    // The dialog must be the active window so key presses reach it as a user's would.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    QTest::keyClick(dialog, Qt::Key_Enter);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isHidden())
            continue;
        button->setFocus();
        QVERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
    }
    // Removed before the checks, so a failing check cannot leave a handler behind that points at
    // the destroyed receiver.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QCOMPARE(prompts.prompts().size(), 0);
    QVERIFY(tools.calls().isEmpty());
    QVERIFY(browser.urls.isEmpty());
    QVERIFY(dialog->isVisible());
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
}

void TestConfigureDialog::webPageUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("url");
    // The host is the lower-cased prefix, then the address's last two bytes as four hex digits
    // without colons, then ".local." with its trailing dot.
    QTest::newRow("usual address") << "0a:50:4c:00:a0:2f"
                                   << "orvane"
                                   << "http://orvanea02f.local./";
    QTest::newRow("upper-case prefix") << "0a:50:4c:00:a0:2f"
                                       << "Box"
                                       << "http://boxa02f.local./";
    // An address too short to give its last bytes, or an empty one, leaves the host as the prefix
    // alone.
    QTest::newRow("12 characters") << "0a:50:4c:00:"
                                   << "orvane"
                                   << "http://orvane.local./";
    QTest::newRow("empty address") << ""
                                   << "orvane"
                                   << "http://orvane.local./";
    // The prefix names a host; it cannot bring a path or another server along.
    QTest::newRow("prefix with a path") << "0a:50:4c:00:a0:2f"
                                        << "evil.example/"
                                        << "";
}

void TestConfigureDialog::webPageUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, prefix);
    QFETCH(QString, url);
    // The leading :: reaches the free function; inside the class the slot of the same name would
    // hide it.
    QCOMPARE(::webPageUrl(address, prefix).toString(), url);
}

void TestConfigureDialog::advanceOpensTheWebPage()
{
    UrlReceiver receiver;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &receiver, "openUrl");
    SubWidget tile;
    tile.setDevice(adapter(wifiHfid, QStringLiteral("0a:50:4c:00:a0:2f")));
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    auto *advance = dialog->findChild<QPushButton *>("buttonAdvanceConfig");
    // The first click uses the built-in prefix, since config.ini holds no setting yet.
    advance->click();
    // The host-name prefix is a setting.
    QSettings("config.ini", QSettings::IniFormat).setValue("webPageHostPrefix", "plc");
    // The second click sees the prefix stored between the clicks, so the setting is read again on
    // each click.
    advance->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(receiver.urls, (QList<QUrl> { QUrl("http://orvanea02f.local./"), QUrl("http://plca02f.local./") }));
}

void TestConfigureDialog::advanceShowsTheAddressWhenNoBrowserOpensIt_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("shown"); // in the box
    QTest::newRow("address") << "orvane"
                             << "http://orvanea02f.local./";
    QTest::newRow("no address") << "evil.example/"
                                << "webPageHostPrefix";
}

void TestConfigureDialog::advanceShowsTheAddressWhenNoBrowserOpensIt()
{
    QFETCH(QString, prefix);
    QFETCH(QString, shown);
    // Stored before the dialog opens; the prefix with a slash gives no URL, so the box must name
    // the setting instead of an address.
    QSettings("config.ini", QSettings::IniFormat).setValue("webPageHostPrefix", prefix);
    QList<QUrl> opened;
    // The opener records the URL and reports failure, as when no browser takes it, which makes the
    // dialog show the box.
    setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return false;
    });
    SubWidget tile;
    tile.setDevice(adapter(wifiHfid, QStringLiteral("0a:50:4c:00:a0:2f")));
    ConfigureDialog *dialog = openSettings(&tile);
    QVERIFY(dialog);
    dialog->findChild<QPushButton *>("buttonAdvanceConfig")->click();
    // Cleared so later tests use the default opener again.
    setUrlOpener(nullptr);

    QCOMPARE(opened.size(), 1);
    // The real box: read-only text the user can select and copy.
    const auto boxes = dialog->findChildren<DialogDeviceInfo *>();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->windowTitle(), dialog->windowTitle());
    const auto *text = boxes.first()->findChild<QPlainTextEdit *>("plainTextEdit");
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY2(text->toPlainText().contains(shown), qPrintable(text->toPlainText()));
    delete boxes.first();
}

QTEST_MAIN(TestConfigureDialog)
#include "TestConfigureDialog.moc"
