#include "ui/RootWidget.h"
#include "ui/SubWidget.h"
#include "ui/Widget.h"

#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void header();
    void emptyNetworkDisablesPaging();
    void narrowingEnablesNext();
    void nextStopsAtTheEndOfTheRow();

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
    QVERIFY(!m_window->windowIcon().isNull());
    const QString header = m_window->findChild<QLabel *>("labelOrvane")->text();
    QVERIFY(header.contains(QStringLiteral("<span style=\" color:#888;\">v5.01r05</span>")));
    QVERIFY(header.contains(QStringLiteral(":/rc/background.png")));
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

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
