/*
 * Drives the remote tile (SubWidget) and the local tile (RootWidget), often through their
 * DeviceTile base. Each test feeds them devices built by adapter() and checks texts, tool tips,
 * accessibility roles and texts, icons shown on hover or focus, and painted pixels. It also checks
 * the free helpers deviceDisplayName, setDeviceDisplayName, deviceInfoText and atNxFile. Names
 * stored by setDeviceDisplayName land in settings files inside a temporary working directory,
 * which cleanup empties after every test.
 */
#include "discovery/DeviceNaming.h"
#include "discovery/TileTexts.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/WifiMark.h"

#include "helpers/ModalAnswerer.h"
#include "helpers/SettingsFiles.h"

#include <QtTest>

#include <QAccessible>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

class TestTiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void remoteRateAndGrade_data();
    void remoteRateAndGrade();
    void wifiMark_data();
    void wifiMark();
    void screenReadersMeetEachPartAsWhatItIs();
    void wifiMarkDrawnWhereTheRichTextDrewIt();
    void wifiMarkFileForTheRatio_data();
    void wifiMarkFileForTheRatio();
    void nameShownIsStoredNameOrModel();
    void remoteButtonsAppearOnHover();
    void localTileClearSetAndHover();
    void infoBoxText();
    void accessibleNamesAndDescriptions_data();
    void accessibleNamesAndDescriptions();
    void focusShowsTheButtons();
    void linesDrawnWhereShown_data();
    void linesDrawnWhereShown();

private:
    // Made the current directory in initTestCase, so settings files written by any test land here
    // rather than beside the test binary.
    QTemporaryDir m_workingDir;
};

// Builds a "PLC" device in which only the identity string, the rate and the address vary. Steps
// that expect no stored name pass an address that no earlier step of the same test named.
static Device adapter(
    const QString &hfid, const QString &rate = QString(), const QString &address = QStringLiteral("00:b0:52:00:00:01"))
{
    return Device(address, QStringLiteral("PLC"), hfid, rate, QStringLiteral("brcm"), QString(), QString(), QString());
}

// The model field is the text between the first two underscores, "QX-W500" here, and its fourth
// character is "W". infoBoxText expects firmware version 1.02 and date Mar 05 2016 from this
// string.
static const QString wifiHfid = QStringLiteral("Home_QX-W500_FW1.02b03_FWDate:Mar 05 2016");
static const QString plainHfid = QStringLiteral("Home_QX-500_FW1.10_FWDate:Dec 24 2016");

void TestTiles::initTestCase()
{
    // If the directory cannot be entered, the whole case fails at once instead of writing settings
    // elsewhere.
    QVERIFY(QDir::setCurrent(m_workingDir.path()));
}

void TestTiles::cleanup()
{
    // The top-level check means every test must destroy its tiles before it returns. That is why
    // tiles live on the stack, in a unique_ptr, or as children of a stack window.
    removeSettingsFiles();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestTiles::remoteRateAndGrade_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("toolTip");
    const QString format = QStringLiteral("Data rate speed between Local and Remote device: %1Mbps (%2).");
    // The rows pin the grade bounds: 61 is Best, 31 to 60 is Better, 30 and below is Good.
    QTest::newRow("61 best") << "61" << format.arg("61", "Best");
    QTest::newRow("60 better") << "60" << format.arg("60", "Better");
    QTest::newRow("31 better") << "31" << format.arg("31", "Better");
    QTest::newRow("30 good") << "30" << format.arg("30", "Good");
    // The label keeps "045" while the tool tip uses the parsed 45. Empty and non-integer rates
    // parse to 0, and a negative one is kept as it is, so all of these grade as Good.
    QTest::newRow("leading zeros") << "045" << format.arg("45", "Better");
    QTest::newRow("empty") << "" << format.arg("0", "Good");
    QTest::newRow("not a whole number") << "12.5" << format.arg("0", "Good");
    QTest::newRow("negative") << "-5" << format.arg("-5", "Good");
}

void TestTiles::remoteRateAndGrade()
{
    QFETCH(QString, rate);
    SubWidget tile;
    // A tile is disabled until it gets a device.
    QVERIFY(!tile.isEnabled());
    tile.setDevice(adapter(plainHfid, rate));
    const auto *label = tile.findChild<QLabel *>("labelLinkRate");
    QCOMPARE(label->text(), rate); // shown as the tool printed it
    QTEST(label->toolTip(), "toolTip");
    QVERIFY(tile.isEnabled());
    // setDevice also shows the tile, so visibility checks elsewhere read the children's own state.
    QVERIFY(tile.isVisible());
    QCOMPARE(tile.device(), adapter(plainHfid, rate));
}

void TestTiles::wifiMark_data()
{
    QTest::addColumn<QString>("hfid");
    QTest::addColumn<bool>("wifi");
    QTest::newRow("W fourth") << wifiHfid << true;
    QTest::newRow("no W") << plainHfid << false;
    // This model is only three characters long, so it has no fourth character and gets no mark.
    QTest::newRow("model of three characters") << "QXW_FW1.0_FWDate:Mar 05 2016" << false;
}

void TestTiles::wifiMark()
{
    QFETCH(QString, hfid);
    QFETCH(bool, wifi);

    SubWidget remote;
    const auto *remoteMark = remote.findChild<QLabel *>("labelWifi");
    QVERIFY(remoteMark->isHidden());
    remote.setDevice(adapter(hfid));
    QCOMPARE(remoteMark->isVisible(), wifi);
    // Shown or not, the mark keeps its place: the tile is laid out as one that never had it.
    SubWidget plain;
    plain.setDevice(adapter(plainHfid));
    // A tile whose mark stays hidden is the reference. Identical geometries of these four children
    // prove that showing the mark moved nothing.
    for (const char *name : { "labelWifi", "buttonConfigure", "buttonInfo", "editDevice" })
        QCOMPARE(remote.findChild<QWidget *>(name)->geometry(), plain.findChild<QWidget *>(name)->geometry());

    RootWidget local;
    local.setDevice(adapter(hfid));
    QCOMPARE(local.findChild<QLabel *>("labelWifi")->isVisible(), wifi);
}

// Each part of a tile, built disabled, is described to a screen reader as what it is.
void TestTiles::screenReadersMeetEachPartAsWhatItIs()
{
    SubWidget remote;
    RootWidget local;
    // The same checks run on both tile kinds through the common base pointer.
    for (DeviceTile *tile : std::initializer_list<DeviceTile *> { &remote, &local }) {
        QVERIFY(!tile->isEnabled());
        tile->setDevice(adapter(wifiHfid));
        const auto role = [tile](const char *name) {
            return QAccessible::queryAccessibleInterface(tile->findChild<QWidget *>(name))->role();
        };
        QCOMPARE(role("editDevice"), QAccessible::EditableText);
        QCOMPARE(role("buttonConfigure"), QAccessible::Button);
        QCOMPARE(role("buttonInfo"), QAccessible::Button);
        QCOMPARE(role("labelWifi"), QAccessible::Graphic);
    }
    // Only the remote tile is checked for a rate label here.
    QCOMPARE(QAccessible::queryAccessibleInterface(remote.findChild<QLabel *>("labelLinkRate"))->role(),
        QAccessible::StaticText);
}

// The mark is one picture shared by the tiles; each tile's label draws it as the form's rich text
// (a paragraph holding the picture) drew it.
void TestTiles::wifiMarkDrawnWhereTheRichTextDrewIt()
{
    SubWidget remote;
    RootWidget local;
    for (DeviceTile *tile : std::initializer_list<DeviceTile *> { &remote, &local }) {
        // As the local tile is refilled by each scan: first with an adapter that has no mark.
        tile->setDevice(adapter(plainHfid));
        tile->setDevice(adapter(wifiHfid));
        // Waiting for exposure makes the grabs below paint the final layout.
        QVERIFY(QTest::qWaitForWindowExposed(tile));
        auto *mark = tile->findChild<QLabel *>("labelWifi");
        // A reference label in the same parent, with the same alignment and size limits, so only
        // the way the picture is drawn can differ. Its size hint is compared first, then its
        // pixels at the mark's exact geometry.
        QLabel richText(mark->parentWidget());
        richText.setAlignment(mark->alignment());
        richText.setMinimumSize(mark->minimumSize());
        richText.setMaximumSize(mark->maximumSize());
        richText.setTextFormat(Qt::RichText);
        richText.setText(QStringLiteral("<html><head/><body><p><img src=\":/rc/Button_Wifi.png\"/></p></body></html>"));
        QCOMPARE(mark->sizeHint(), richText.sizeHint());
        richText.setGeometry(mark->geometry());
        richText.show();
        QCOMPARE(mark->grab().toImage(), richText.grab().toImage());
    }
}

// Only a double-size file exists beside the mark: any ratio above 1 rounds up to it, a larger one falls
// back to it, and the environment can turn it off.
void TestTiles::wifiMarkFileForTheRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("scale");
    const QString plain = QStringLiteral(":/rc/Button_Wifi.png");
    const QString twice = QStringLiteral(":/rc/Button_Wifi@2x.png");
    QTest::newRow("1") << 1.0 << false << plain << 1;
    QTest::newRow("1.25") << 1.25 << false << twice << 2;
    QTest::newRow("1.5") << 1.5 << false << twice << 2;
    QTest::newRow("2") << 2.0 << false << twice << 2;
    QTest::newRow("3") << 3.0 << false << twice << 2;
    QTest::newRow("2, turned off") << 2.0 << true << plain << 1;
}

void TestTiles::wifiMarkFileForTheRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, disabled);
    // The variable is set only around the call and unset straight after, so it cannot leak into
    // later rows or tests.
    if (disabled)
        qputenv("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING", "1");
    // Starting at 0 shows that atNxFile writes the scale in every row, including the plain file's
    // 1.
    int scale = 0;
    const QString file = atNxFile(QStringLiteral(":/rc/Button_Wifi.png"), ratio, &scale);
    qunsetenv("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING");
    QTEST(file, "file");
    QTEST(scale, "scale");
}

void TestTiles::nameShownIsStoredNameOrModel()
{
    SubWidget tile;
    // Before any device, the tile still shows the form's placeholder texts.
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("DEV-NAME"));
    QCOMPARE(tile.findChild<QLabel *>("labelLinkRate")->text(), QStringLiteral("##"));
    tile.setDevice(adapter(wifiHfid));
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("QX-W500"));

    // stored reports whether the name was saved; the next setDevice must then prefer it to the
    // model.
    QVERIFY(setDeviceDisplayName(adapter(wifiHfid), QStringLiteral("Kitchen")).stored);
    tile.setDevice(adapter(wifiHfid));
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("Kitchen"));

    // An adapter whose identity could not be read has no model name: it says so rather than nothing.
    tile.setDevice(adapter(QString(), QString(), QStringLiteral("00:b0:52:00:00:02")));
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("unknown model"));
    QVERIFY(setDeviceDisplayName(
        adapter(QString(), QString(), QStringLiteral("00:b0:52:00:00:02")), QStringLiteral("Garage"))
                .stored);
    tile.setDevice(adapter(QString(), QString(), QStringLiteral("00:b0:52:00:00:02")));
    QCOMPARE(tile.findChild<QLineEdit *>("editDevice")->text(), QStringLiteral("Garage"));
}

void TestTiles::remoteButtonsAppearOnHover()
{
    SubWidget tile;
    tile.setDevice(adapter(plainHfid));
    const auto *configure = tile.findChild<QToolButton *>("buttonConfigure");
    const auto *info = tile.findChild<QToolButton *>("buttonInfo");
    // Remote buttons stay in place with no icon until the pointer enters.
    QVERIFY(configure->icon().isNull() && info->icon().isNull());

    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the icons can be checked on the next line.
    QApplication::sendEvent(&tile, &enter);
    // Icons are compared as 26-pixel images of their content.
    const auto picture = [](const QIcon &icon) { return icon.pixmap(26).toImage(); };
    QCOMPARE(picture(configure->icon()), picture(QIcon(QStringLiteral(":/rc/Button_Setting.png"))));
    QCOMPARE(picture(info->icon()), picture(QIcon(QStringLiteral(":/rc/Button_Info.png"))));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QVERIFY(configure->icon().isNull() && info->icon().isNull());
}

void TestTiles::localTileClearSetAndHover()
{
    QWidget window;
    // The tile is a child of a shown window, so its visibility means something, and the window's
    // destruction removes it before cleanup.
    auto *local = new RootWidget(&window);
    window.show();
    QVERIFY(!local->isEnabled());

    local->setDevice(adapter(plainHfid));
    QVERIFY(local->isVisible() && local->isEnabled());
    // Like a remote tile's, the buttons stay in place (and in the Tab order) and show no icon.
    const auto *configure = local->findChild<QToolButton *>("buttonConfigure");
    QVERIFY(configure->isVisible() && configure->icon().isNull());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(local, &enter);
    QVERIFY(!configure->icon().isNull());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(local, &leave);
    QVERIFY(configure->icon().isNull());

    // clear undoes setDevice: the tile is hidden and disabled, holds a default Device and shows no
    // name.
    local->clear();
    QVERIFY(!local->isVisible() && !local->isEnabled());
    QCOMPARE(local->device(), Device());
    QCOMPARE(local->findChild<QLineEdit *>("editDevice")->text(), QString());
}

void TestTiles::infoBoxText()
{
    const Device device = adapter(wifiHfid);
    // A stored name containing "%1" must come out literally, both from deviceInfoText and in the
    // box.
    QVERIFY(setDeviceDisplayName(device, QStringLiteral("Den %1")).stored);
    QCOMPARE(deviceInfoText(QStringLiteral("Den %1"), device),
        QStringLiteral("Device name: Den %1 \nModel name: QX-W500 \nFirmware version: 1.02 \n"
                       "Firmware date: Mar 05 2016"));

    SubWidget tile;
    tile.setDevice(device);
    // The answerer is armed before the slot runs, so the message box opened by the slot is
    // answered with Ok and its title and text are recorded.
    auto answerer = ModalAnswerer::pressing(QMessageBox::Ok);
    QMetaObject::invokeMethod(&tile, "on_buttonInfo_clicked");
    QVERIFY(answerer->answered());
    QCOMPARE(answerer->title(), QStringLiteral("Device Info"));
    QCOMPARE(answerer->text(), deviceInfoText(QStringLiteral("Den %1"), device));

    // With no identity, the name and the model both read "unknown model", and both firmware fields
    // are empty.
    const Device unread = adapter(QString(), QString(), QStringLiteral("00:b0:52:00:00:03"));
    QCOMPARE(deviceInfoText(deviceDisplayName(unread), unread),
        QStringLiteral("Device name: unknown model \nModel name: unknown model \nFirmware version:  \n"
                       "Firmware date: "));
}

namespace {

QString accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(text) : QStringLiteral("<none>");
}

} // namespace

void TestTiles::accessibleNamesAndDescriptions_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString mac = QStringLiteral("00:b0:52:00:00:01");
    // Remote descriptions include the rate, or "not measured" when it is empty. The local
    // description leaves the rate out.
    QTest::newRow("remote") << false << QString() << "187"
                            << "QX-W500"
                            << "Remote adapter, model QX-W500, link rate 187 Mbit/s, MAC address " + mac;
    QTest::newRow("remote, named, no rate")
        << false << "Kitchen"
        << ""
        << "Kitchen"
        << "Remote adapter, model QX-W500, link rate not measured, MAC address " + mac;
    QTest::newRow("local") << true << QString() << ""
                           << "QX-W500"
                           << "Local adapter, model QX-W500, MAC address " + mac;
}

void TestTiles::accessibleNamesAndDescriptions()
{
    QFETCH(bool, local);
    QFETCH(QString, storedName);
    QFETCH(QString, rate);
    QFETCH(QString, name);
    QFETCH(QString, description);
    const Device device = adapter(wifiHfid, rate);
    // Rows without a name store an empty one, and that call must also report it was stored.
    QVERIFY(setDeviceDisplayName(device, storedName).stored);
    // Owned through the base pointer, so the tile is destroyed before cleanup checks for top-level
    // widgets.
    std::unique_ptr<DeviceTile> tile;
    if (local)
        tile = std::make_unique<RootWidget>();
    else
        tile = std::make_unique<SubWidget>();
    tile->setDevice(device);

    // A group with a name, not an anonymous filler.
    QCOMPARE(QAccessible::queryAccessibleInterface(tile.get())->role(), QAccessible::Grouping);
    QCOMPARE(accessibleText(tile.get(), QAccessible::Name), name);
    QCOMPARE(accessibleText(tile.get(), QAccessible::Description), description);
    QObject *configure = tile->findChild<QToolButton *>("buttonConfigure");
    QObject *info = tile->findChild<QToolButton *>("buttonInfo");
    // Button names are built from the tile's name, while the configure button and the name field
    // share the tile's description.
    QCOMPARE(accessibleText(configure, QAccessible::Name), "Settings of " + name);
    QCOMPARE(accessibleText(info, QAccessible::Name), "Information on " + name);
    QCOMPARE(accessibleText(configure, QAccessible::Description), description);
    QCOMPARE(accessibleText(tile->findChild<QLineEdit *>("editDevice"), QAccessible::Description), description);
    // No label of a tile is left without a name.
    for (QLabel *label : tile->findChildren<QLabel *>())
        QVERIFY2(!accessibleText(label, QAccessible::Name).isEmpty(), qPrintable(label->objectName()));
}

void TestTiles::focusShowsTheButtons()
{
    QWidget window;
    // Two tiles in one window, so the focus can move from one to the other.
    auto *layout = new QHBoxLayout(&window);
    auto *first = new SubWidget;
    auto *second = new RootWidget;
    layout->addWidget(first);
    layout->addWidget(second);
    first->setDevice(adapter(plainHfid));
    second->setDevice(adapter(plainHfid));
    window.show();
    window.activateWindow();
    // The window must be active before setFocus can give a child the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto shown
        = [](const DeviceTile *tile) { return !tile->findChild<QToolButton *>("buttonConfigure")->icon().isNull(); };

    // The tile's third tab stop takes the focus, which needs at least three entries in tabStops().
    first->tabStops().at(2)->setFocus(Qt::TabFocusReason);
    QVERIFY(shown(first) && !shown(second));
    // The pointer leaving a tile that has the focus leaves its buttons shown.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(first, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(first, &leave);
    QVERIFY(shown(first));

    // Focus moving to the other tile hides the first tile's buttons and shows the second's.
    second->tabStops().first()->setFocus(Qt::TabFocusReason);
    QVERIFY(!shown(first) && shown(second));
}

void TestTiles::linesDrawnWhereShown_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::newRow("middle of the row") << true << true;
    QTest::newRow("first") << false << true;
    QTest::newRow("last") << true << false;
    QTest::newRow("alone") << false << false;
}

// The bus runs the tile's whole width except where the row ends; the drop and the line between the
// buttons are always drawn.
void TestTiles::linesDrawnWhereShown()
{
    QFETCH(bool, left);
    QFETCH(bool, right);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *tile = new SubWidget;
    layout->addWidget(tile);
    tile->setDevice(adapter(plainHfid));
    // Set after setDevice, as each row calls for.
    tile->setLeftBusVisible(left);
    tile->setRightBusVisible(right);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = tile->grab().toImage();
    // Any pixel with a gray value below 128 counts as drawn; both rectangle edges are included.
    const auto drawn = [&image](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const int width = image.width();
    const QRect name = tile->findChild<QLineEdit *>("editDevice")->geometry();
    const QRect info = tile->findChild<QToolButton *>("buttonInfo")->geometry();
    // A 3-pixel square in each top corner shows whether the bus reaches that end of the tile.
    QCOMPARE(drawn(QRect(0, 0, 3, 3)), left);
    QCOMPARE(drawn(QRect(width - 3, 0, 3, 3)), right);
    QVERIFY(drawn(QRect(width / 2 - 3, 5, 6, 10))); // the drop from the bus
    QVERIFY(drawn(QRect(info.left() - 6, name.top() - 10, 6, 10))); // down to the name, left of the info button
}

QTEST_MAIN(TestTiles)
#include "TestTiles.moc"
