#include "toolkit/ToolChoice.h"
#include "ui/DialogDeviceInfo.h"
#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"

#include "chipmakers/ChipMakerBackend.h"
#include "helpers/LogCapture.h"
#include "helpers/ScannedWindow.h"
#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"
#include "ui/BackendInUse.h"

#include <QtTest>

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void header();
    void buttonIcons_data();
    void buttonIcons();
    void scanPageWhileScanning();
    void focusStaysInTheWindowAcrossAScan();
    void emptyNetworkDisablesPaging();
    void narrowingEnablesNext();
    void nextStopsAtTheEndOfTheRow();
    void emptyNetworkIsExplained_data();
    void emptyNetworkIsExplained();
    void simulatedNetworkMark_data();
    void simulatedNetworkMark();
    void tabGoesTileByTileAndSpaceOpensTheFocusedTile();
    void everyImageHasADoubleSizeForm();
    void backgroundsAreWhite();
    void tilesAreStyledWithoutASheet();
    void sizeGripLeavesTheButtonUnderItWhole();
    void pageButtonsHaveNames();
    void scanKeepsTheWindowPainting();
    void refreshBeforeTheFirstScanRunsTheScansInTurn();
    void backendWaitsAndNoticesAreShown();

private:
    SubWidget *addTile();
    QToolButton *button(const char *name) const { return m_window->findChild<QToolButton *>(name); }
    QScrollBar *scrollBar() const { return m_window->findChild<QScrollArea *>("scrollArea")->horizontalScrollBar(); }

    std::unique_ptr<Widget> m_window;
};

void TestMainWindow::init()
{
    // No interfaces: the scan that starts 100 ms after construction finds nothing, and the tests then
    // lay out tiles of their own.
    m_window = std::make_unique<Widget>();
    int scans = 0;
    m_window->setInterfaceSource([&scans] {
        ++scans;
        return QList<PlatformInterface>();
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(scans, 1);
    m_window->setInterfaceSource([] { return QList<PlatformInterface>(); });
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

SubWidget *TestMainWindow::addTile()
{
    auto *contents = m_window->findChild<QWidget *>("scrollAreaWidgetContents");
    auto *tile = new SubWidget(contents);
    tile->setDevice(Device(QStringLiteral("00:b0:52:00:00:01"), QStringLiteral("PLC"),
        QStringLiteral("Home_QX-500_FW1.10_FWDate:Dec 24 2016"), QStringLiteral("90"), QStringLiteral("brcm"),
        QString(), QString(), QString()));
    contents->findChild<QHBoxLayout *>("hboxLayout")->addWidget(tile);
    return tile;
}

void TestMainWindow::header()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Orvane PLC Utility"));
    // Each of the icon's pictures, decoded beside the form.
    QCOMPARE(m_window->windowIcon().availableSizes(),
        (QList<QSize> { QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(256, 256) }));
    // The logo, and under it the version in grey.
    QCOMPARE(m_window->findChild<QLabel *>("labelOrvane")->text(),
        QStringLiteral("<html><head/><body><p><img src=\":/rc/background.png\" height=\"32\"/></p>"
                       "<p><span style=\" color:#888;\">v5.01r05</span></p></body></html>"));
    QVERIFY(!button("buttonQos")->isVisible());
    for (const char *name : { "buttonDiag", "buttonAutoLock", "buttonRefresh" })
        QVERIFY2(button(name)->isVisible(), name);
    QCOMPARE(button("buttonRefresh")->text(), QStringLiteral("&Refresh"));
    QCOMPARE(m_window->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
        QStringLiteral("pageDevices"));
    QVERIFY(!m_window->findChild<RootWidget *>("rootWidget")->isVisible());
    // Half the screen, unless the layout needs more.
    QCOMPARE(
        m_window->width(), std::max(m_window->screen()->geometry().width() / 2, m_window->minimumSizeHint().width()));
}

void TestMainWindow::buttonIcons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("Diagnostic") << "buttonDiag"
                                << ":/rc/Button_Diag.png";
    QTest::newRow("QoS") << "buttonQos"
                         << ":/rc/Button_Qos.png";
    QTest::newRow("Auto Lock") << "buttonAutoLock"
                               << ":/rc/Button_Lock.png";
    QTest::newRow("Refresh") << "buttonRefresh"
                             << ":/rc/Button_Refresh.png";
    QTest::newRow("Scan again") << "buttonRescan"
                                << ":/rc/Button_Refresh.png";
    QTest::newRow("Prev") << "buttonPrev"
                          << ":/rc/Button_Left.png";
    QTest::newRow("Next") << "buttonNext"
                          << ":/rc/Button_Right.png";
}

// The buttons' icons are made of pictures decoded beside the form: each draws what an icon read from
// its file draws, enabled and disabled.
void TestMainWindow::buttonIcons()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    const QIcon shown = m_window->findChild<QAbstractButton *>(button)->icon();
    const QIcon fromFile(file);
    QCOMPARE(shown.availableSizes(), fromFile.availableSizes());
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled })
        QCOMPARE(shown.pixmap(36, mode).toImage(), fromFile.pixmap(36, mode).toImage());
}

// A scan started from the keyboard while a tile had the focus: the tile goes, the focus stays in the
// window, so the keyboard goes on from there.
void TestMainWindow::focusStaysInTheWindowAcrossAScan()
{
    auto *name = addTile()->findChild<QLineEdit *>("editDevice");
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    name->setFocus();
    QCOMPARE(QApplication::focusWidget(), name);
    m_window->scanDevice();
    QVERIFY(QApplication::focusWidget());
    QVERIFY(m_window->isAncestorOf(QApplication::focusWidget()));
}

// The scanning page is current while a scan runs and says so; its text is set when a scan first shows it.
void TestMainWindow::scanPageWhileScanning()
{
    QString page;
    QString text;
    m_window->setInterfaceSource([this, &page, &text] {
        page = m_window->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName();
        text = m_window->findChild<QLabel *>("labelScan")->text();
        return QList<PlatformInterface>();
    });
    m_window->scanDevice();
    QCOMPARE(page, QStringLiteral("pageScan"));
    QCOMPARE(text,
        QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" "
                       "font-size:36pt;\">Scanning...</span></p></body></html>"));
}

void TestMainWindow::emptyNetworkDisablesPaging()
{
    QVERIFY(!button("buttonPrev")->isEnabled());
    QVERIFY(!button("buttonNext")->isEnabled());
    QVERIFY(button("buttonPrev")->isVisible());
}

void TestMainWindow::narrowingEnablesNext()
{
    m_window->resize(900, m_window->height());
    for (int i = 0; i < 3; ++i)
        addTile();
    QTRY_VERIFY(m_window->findChild<QWidget *>("scrollAreaWidgetContents")->minimumWidth() > 0);
    QVERIFY(!button("buttonNext")->isEnabled());
    QVERIFY(!button("buttonPrev")->isEnabled());

    m_window->resize(m_window->minimumSizeHint().width(), m_window->height());
    QVERIFY(button("buttonNext")->isEnabled()); // at once, no event loop needed
    QVERIFY(!button("buttonPrev")->isEnabled());
}

void TestMainWindow::nextStopsAtTheEndOfTheRow()
{
    for (int i = 0; i < 8; ++i)
        addTile();
    m_window->resize(400, m_window->height());
    QTRY_VERIFY(button("buttonNext")->isEnabled());

    const int step = m_window->findChild<QScrollArea *>("scrollArea")->width() / 2;
    QVERIFY(step > 0);
    int clicks = 0;
    int lastMove = 0;
    while (button("buttonNext")->isEnabled() && clicks < 100) {
        const int before = scrollBar()->value();
        button("buttonNext")->click();
        lastMove = scrollBar()->value() - before;
        ++clicks;
        QVERIFY(button("buttonPrev")->isEnabled());
        if (button("buttonNext")->isEnabled())
            QCOMPARE(lastMove, step);
    }
    QCOMPARE(scrollBar()->value(), scrollBar()->maximum());
    QVERIFY(lastMove <= step);

    button("buttonPrev")->click();
    QCOMPARE(scrollBar()->value(), scrollBar()->maximum() - step);
    QVERIFY(button("buttonNext")->isEnabled());
}

namespace {

const QString interfaceAddress = QStringLiteral("02:0E:0E:00:0A:01");
const QString threeAdapters = QStringLiteral(
    "discover_list() device 0A:50:4C:00:A0:01 at mii0 interface 1 hfid: Home_PX-B600_FW1.10_FWDate:Dec 24 2016\n"
    "discover_list() device 0A:50:4C:00:A0:02 at PLC interface 1 hfid: Home_PX-W610_FW1.0\n"
    "discover_list() device 0A:50:4C:00:A0:03 at PLC interface 1 hfid: Home_PX-P500_FW1.0\n");

// Makes the next scans of `window` find what `tools` answer, behind one interface.
void scanAgain(Widget &window, ScriptedToolRunner &tools, const QString &discovered)
{
    tools.answer("pcapdevs.exe", QString(), " 1 " + interfaceAddress + "\n");
    tools.answer("l2command.exe", "discover_list", discovered);
    window.setInterfaceSource([] { return QList<PlatformInterface> { { interfaceAddress, QStringLiteral("eth0") } }; });
}

} // namespace

void TestMainWindow::emptyNetworkIsExplained_data()
{
    QTest::addColumn<bool>("toolkit");
    QTest::newRow("bundled tools") << false;
    QTest::newRow("Debian's toolkit") << true;
}

void TestMainWindow::emptyNetworkIsExplained()
{
    QFETCH(bool, toolkit);
    setToolSourceInUse(toolkit ? ToolSource::Toolkit : ToolSource::Bundled);
    LogCapture quiet;
    ScriptedToolRunner tools;
    auto *explanation = m_window->findChild<QWidget *>("widgetNoAdapter");
    auto *rescan = m_window->findChild<QPushButton *>("buttonRescan");
    button("buttonRefresh")->click();
    setToolSourceInUse(ToolSource::Bundled);
    QVERIFY(explanation->isVisible());
    const QString text = m_window->findChild<QLabel *>("labelNoAdapter")->text();
    QVERIFY(text.startsWith("No powerline adapter answered on any network interface."));
    QCOMPARE(text.contains("Broadcom"), toolkit);

    // The button of the explanation scans again; adapters found, the explanation goes.
    scanAgain(*m_window, tools, threeAdapters);
    rescan->click();
    QCOMPARE(m_window->deviceTab().size(), 3);
    QVERIFY(!explanation->isVisible());

    scanAgain(*m_window, tools, QString());
    button("buttonRefresh")->click();
    QVERIFY(explanation->isVisible());
}

void TestMainWindow::simulatedNetworkMark_data()
{
    QTest::addColumn<bool>("toolkit");
    QTest::newRow("simulator carried and serving") << false;
    QTest::newRow("Debian's toolkit serving") << true;
}

void TestMainWindow::simulatedNetworkMark()
{
    QFETCH(bool, toolkit);
    setToolSourceInUse(toolkit ? ToolSource::Toolkit : ToolSource::Bundled);
    Widget window;
    setToolSourceInUse(ToolSource::Bundled);
    QCOMPARE(window.findChild<QLabel *>("labelSimulated")->isHidden(), toolkit);
}

void TestMainWindow::tabGoesTileByTileAndSpaceOpensTheFocusedTile()
{
    LogCapture quiet;
    ScriptedToolRunner tools;
    QString sixAdapters = threeAdapters;
    for (int remote = 4; remote <= 6; ++remote)
        sixAdapters += QStringLiteral("discover_list() device 0A:50:4C:00:A0:0%1 at PLC interface 1 hfid: "
                                      "Home_PX-P500_FW1.0\n")
                           .arg(remote);
    scanAgain(*m_window, tools, sixAdapters);
    button("buttonRefresh")->click();
    // Too narrow for the row: the paging buttons take part, and the tiles still come one after another.
    m_window->resize(m_window->minimumSizeHint().width(), m_window->height());
    QTRY_VERIFY(button("buttonNext")->isEnabled());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    auto *local = m_window->findChild<RootWidget *>("rootWidget");
    const QList<SubWidget *> remotes = remoteTiles(*m_window);
    QCOMPARE(remotes.size(), 5);
    QList<DeviceTile *> tiles { local };
    for (SubWidget *remote : remotes)
        tiles << remote;
    QList<QWidget *> expected;
    for (const DeviceTile *tile : tiles)
        expected += tile->tabStops();

    expected.first()->setFocus(Qt::TabFocusReason);
    for (int stop = 0; stop < expected.size(); ++stop) {
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(focused, expected.at(stop));
        // Only the tile the focus is in shows its buttons.
        for (const DeviceTile *tile : tiles) {
            const bool inTile = tile->isAncestorOf(focused);
            QCOMPARE(!tile->findChild<QToolButton *>("buttonConfigure")->icon().isNull(), inTile);
            QCOMPARE(!tile->findChild<QToolButton *>("buttonInfo")->icon().isNull(), inTile);
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }

    // From each tile's name, Tab then Space opens the settings of that tile.
    for (DeviceTile *tile : tiles) {
        // The window has the focus back from the dialog closed before.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        tile->tabStops().first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile->tabStops().first(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        const auto dialogs = tile->findChildren<ConfigureDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first()->windowTitle(), tile->shownName());
        delete dialogs.first();
    }
}

// What a high-DPI screen draws in place of each image. The window icon is a set of sizes already: a
// scaled screen takes the next larger one, so its sizes have no double form.
void TestMainWindow::everyImageHasADoubleSizeForm()
{
    const QStringList images
        = QDir(":/rc").entryList({ "*.png" }).filter(QRegularExpression("^(?!orvane-icon-)[^@]+\\.png$"));
    QVERIFY(!images.isEmpty());
    for (const QString &name : images) {
        const QImage single(":/rc/" + name);
        const QImage twice(QStringLiteral(":/rc/%1@2x.png").arg(name.chopped(4)));
        QVERIFY2(!single.isNull() && twice.size() == single.size() * 2, qPrintable(name));
    }
}

// The style sheet paints white wherever a background shows, whatever colours the desktop's palette
// has: a rule too narrow lets them through. The palette here fills in magenta, which no picture of the
// program has; what shows it in patches (a single pixel could be a blended edge) is a gap in the sheet.
void TestMainWindow::backgroundsAreWhite()
{
    const QPalette saved = QApplication::palette();
    QPalette desktop = saved;
    for (const QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::AlternateBase })
        desktop.setColor(role, QColor(0xc0, 0x20, 0xc0));
    QApplication::setPalette(desktop);
    const auto restore = qScopeGuard([&saved] { QApplication::setPalette(saved); });
    // A window built under that palette.
    cleanup();
    init();

    const auto paletteColourPatches = [](QWidget *widget) {
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto magenta = [&image, widget](int x, int y) {
            // A disabled button's icon is tinted with the palette's colour: a picture, not a background.
            const auto *button = qobject_cast<const QAbstractButton *>(widget->childAt(x, y));
            if (button && !button->isEnabled())
                return false;
            const QRgb colour = image.pixel(x, y);
            return qRed(colour) > 96 && qBlue(colour) > 96
                && qGreen(colour) * 2 < std::min(qRed(colour), qBlue(colour));
        };
        int patches = 0;
        for (int y = 1; y + 1 < image.height(); ++y) {
            for (int x = 1; x + 1 < image.width(); ++x) {
                bool patch = true;
                for (int dy = -1; dy <= 1 && patch; ++dy)
                    for (int dx = -1; dx <= 1 && patch; ++dx)
                        patch = magenta(x + dx, y + dy);
                patches += patch;
            }
        }
        return patches;
    };
    SubWidget *tile = addTile();
    addTile();
    QCOMPARE(paletteColourPatches(m_window.get()), 0);

    ConfigureDialog *dialog = openSettings(tile);
    QVERIFY(dialog);
    QCOMPARE(paletteColourPatches(dialog), 0);
    dialog->close();

    // A report long and wide enough for both scroll bars.
    DialogDeviceInfo *report
        = DialogDeviceInfo::showReport(m_window.get(), QString(200, 'x').append('\n').repeated(80));
    QVERIFY(QTest::qWaitForWindowExposed(report));
    QCOMPARE(paletteColourPatches(report), 0);
    report->close();

    const std::unique_ptr<QMenu> menu(tile->findChild<QLineEdit *>("editDevice")->createStandardContextMenu());
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    QCOMPARE(paletteColourPatches(menu.get()), 0);
}

// Under a style sheet every widget of every tile would be polished and drawn through the sheet's
// rules, most of what a tile costs; the tiles look the same drawn by a style of their own.
void TestMainWindow::tilesAreStyledWithoutASheet()
{
    const auto underSheet = [](const QWidget *widget) { return widget->style()->inherits("QStyleSheetStyle"); };
    QVERIFY(underSheet(button("buttonRefresh")));

    QList<QWidget *> tiles { addTile(), addTile(), m_window->findChild<RootWidget *>("rootWidget") };
    for (QWidget *tile : tiles) {
        QWidgetList drawn { tile };
        drawn += tile->findChildren<QWidget *>();
        for (QWidget *above = tile->parentWidget(); above; above = above->parentWidget())
            drawn << above;
        for (const QWidget *widget : drawn)
            QVERIFY2(!underSheet(widget), qPrintable(widget->objectName()));
    }
}

// A dialog's size grip lies over the corner of its last button: the button's border shows through.
void TestMainWindow::sizeGripLeavesTheButtonUnderItWhole()
{
    ConfigureDialog *dialog = openSettings(addTile());
    QVERIFY(dialog);
    const auto *grip = dialog->findChild<QSizeGrip *>();
    QVERIFY(grip && grip->isVisible());
    QPushButton *under = nullptr;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->geometry().intersects(grip->geometry()))
            under = button;
    }
    QVERIFY2(under, "no button lies under the size grip");
    const QImage shown = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage own = under->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect overlap = under->geometry().intersected(grip->geometry());
    int borderPixels = 0;
    for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
        for (int x = overlap.left(); x <= overlap.right(); ++x) {
            const QRgb border = own.pixel(x - under->x(), y - under->y());
            if (qGray(border) > 0xe0)
                continue; // the button's white inside: nothing to tell
            ++borderPixels;
            QCOMPARE(shown.pixel(x, y), border);
        }
    }
    QVERIFY(borderPixels > 0);
}

// A screen reader reads the page buttons by what they do, not by their "..." text.
void TestMainWindow::pageButtonsHaveNames()
{
    for (const auto &[name, accessible] :
        { std::pair { "buttonPrev", "Previous adapters" }, std::pair { "buttonNext", "Next adapters" } }) {
        QCOMPARE(button(name)->text(), QStringLiteral("..."));
        QCOMPARE(QAccessible::queryAccessibleInterface(button(name))->text(QAccessible::Name),
            QString::fromUtf8(accessible));
    }
}

namespace {

// Answers every call of the program with a real child of the runner tests (tool_child) that takes `ms`,
// started through the process runner, and notes how deeply calls were nested in one another.
class SlowTools : public ScriptedToolRunner
{
public:
    explicit SlowTools(int ms)
        : m_ms(ms)
    { }

    int deepest = 0;

    ToolResult run(const ToolCall &call) override
    {
        ScriptedToolRunner::run(call);
        ++m_depth;
        deepest = std::max(deepest, m_depth);
        ToolResult result = ProcessToolRunner().run(
            toolCall(QStringLiteral(TOOL_CHILD), { QStringLiteral("span"), QString::number(m_ms) }, 10000));
        --m_depth;
        result.output.clear();
        return result;
    }

private:
    int m_ms;
    int m_depth = 0;
};

} // namespace

// While an operation waits for a tool, the window's event loop runs: timers fire, while a click and a
// request to close the window are dropped. Once the operation is over, clicks work again.
void TestMainWindow::scanKeepsTheWindowPainting()
{
    SlowTools tools(800);
    ScriptedPrompter prompts;
    int ticksWhileScanning = 0;
    bool openAfterClose = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (button("buttonRefresh")->text() != QStringLiteral("Running..."))
            return;
        if (++ticksWhileScanning == 1) {
            QTest::mouseClick(button("buttonDiag"), Qt::LeftButton);
            // As the window system asks: to the window, spontaneously.
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::sendEvent(m_window->windowHandle(), &close);
            openAfterClose = m_window->isVisible();
        }
    });
    ticker.start(20);
    button("buttonRefresh")->click();
    ticker.stop();

    QVERIFY2(ticksWhileScanning >= 5, qPrintable(QString::number(ticksWhileScanning)));
    QVERIFY(openAfterClose);
    QVERIFY(m_window->isVisible());
    QCOMPARE(prompts.prompts().size(), 0);
    QCOMPARE(button("buttonRefresh")->text(), QStringLiteral("&Refresh"));
    QTest::mouseClick(button("buttonDiag"), Qt::LeftButton);
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Report).size(), 1);
}

// A Refresh before the first scan has started: the timer of the first scan fires while the Refresh
// waits for its tool, and its scan must not run inside the other one, which it would empty half-way.
void TestMainWindow::refreshBeforeTheFirstScanRunsTheScansInTurn()
{
    m_window.reset();
    SlowTools tools(400);
    Widget window;
    int scans = 0;
    window.setInterfaceSource([&scans] {
        ++scans;
        return QList<PlatformInterface>();
    });
    // Clicks Refresh as soon as the window has painted, ahead of the first scan's timer.
    struct RefreshAtFirstPaint : QObject
    {
        QToolButton *refresh = nullptr;
        bool clicked = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !clicked) {
                clicked = true;
                QTimer::singleShot(0, refresh, &QToolButton::click);
            }
            return false;
        }
    } refreshAtFirstPaint;
    refreshAtFirstPaint.refresh = window.findChild<QToolButton *>("buttonRefresh");
    window.installEventFilter(&refreshAtFirstPaint);
    window.show();

    QTRY_COMPARE(scans, 2);
    QTRY_COMPARE(refreshAtFirstPaint.refresh->text(), QStringLiteral("&Refresh"));
    QCOMPARE(tools.deepest, 1);
}

// What a backend waits for shows in the window while it waits, and what it has to tell shows once the
// scan is over, not in the middle of it.
void TestMainWindow::backendWaitsAndNoticesAreShown()
{
    class WaitingBackend : public ChipMakerBackend
    {
    public:
        void readInterfaces(HostInterfaceList &interfaces) override
        {
            tellWaiting(QStringLiteral("Waiting for 0a:50:4c:00:20:03 to answer on its new key"));
            auto *label = QApplication::activeWindow()->findChild<QLabel *>("labelWaiting");
            textWhileWaiting = label->isVisible() ? label->text() : QString();
            tellWaiting(QString());
            addNotice(QStringLiteral("The adapter cabled to pc0 did not return to its own key."));
            ChipMakerBackend::readInterfaces(interfaces);
        }
        QString textWhileWaiting;
    } backend;
    setAdapterBackend(&backend);
    ScriptedPrompter prompts;
    Widget window;
    window.setInterfaceSource([] { return QList<PlatformInterface>(); });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.scanDevice();
    setAdapterBackend(nullptr);

    QCOMPARE(backend.textWhileWaiting, QStringLiteral("Waiting for 0a:50:4c:00:20:03 to answer on its new key"));
    QVERIFY(!window.findChild<QLabel *>("labelWaiting")->isVisible());
    QCOMPARE(prompts.texts(ScriptedPrompter::Kind::Inform),
        QStringList { "The adapter cabled to pc0 did not return to its own key." });
}

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
