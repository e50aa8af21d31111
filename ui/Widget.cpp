#include "ui/Widget.h"

#include "ui_Widget.h"

#include "backend/AdapterBackend.h"
#include "base/Version.h"
#include "discovery/EmptyNetworkText.h"
#include "discovery/ScanLog.h"
#include "discovery/TilePlan.h"
#include "qos/PriorityOperation.h"
#include "security/AutoLock.h"
#include "security/NetworkPassword.h"
#include "toolkit/DiagnosticReport.h"
#include "toolkit/ToolChoice.h"
#include "toolkit/ToolsInUse.h"
#include "tools/ToolWait.h"
#include "ui/BackendInUse.h"
#include "ui/BusyButton.h"
#include "ui/Prompter.h"
#include "ui/SubWidget.h"
#include "ui/WindowPictures.h"
#include "ui/WindowStyle.h"
#include "ui/qos/QosDialog.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int firstScanDelayMs = 100;

// The buttons' icons, set once the pictures decoded beside the form are ready.
const QString diagIcon = QStringLiteral(":/rc/Button_Diag.png");
const QString qosIcon = QStringLiteral(":/rc/Button_Qos.png");
const QString lockIcon = QStringLiteral(":/rc/Button_Lock.png");
const QString refreshIcon = QStringLiteral(":/rc/Button_Refresh.png");
const QString leftIcon = QStringLiteral(":/rc/Button_Left.png");
const QString rightIcon = QStringLiteral(":/rc/Button_Right.png");

// The header: the logo above the version. Set in code, once, rather than in the form and then again
// with the version: each setting parses the rich text.
const QString headerText = QStringLiteral("<html><head/><body><p><img src=\":/rc/background.png\" height=\"32\"/></p>"
                                          "<p><span style=\" color:#888;\">%1</span></p></body></html>");

} // namespace

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Widget>())
{
    WindowPictures pictures({ diagIcon, qosIcon, lockIcon, refreshIcon, leftIcon, rightIcon });
    m_ui->setupUi(this);
    // The window's sheet goes on the parts of the window that are not the tiles' row; the window passes
    // on what the sheet gave it.
    setFont(windowFont(font()));
    paintWhiteBehind(this);
    paintWhiteBehind(m_ui->scrollAreaWidgetContents);
    for (QWidget *part : std::initializer_list<QWidget *> { m_ui->labelOrvane, m_ui->buttonDiag, m_ui->buttonQos,
             m_ui->buttonAutoLock, m_ui->buttonRefresh, m_ui->labelSimulated, m_ui->pageScan, m_ui->widgetNoAdapter,
             m_ui->buttonPrev, m_ui->buttonNext, m_ui->labelWaiting })
        part->setStyleSheet(windowStyleSheet());
    m_ui->buttonQos->hide();
    m_ui->rootWidget->clear();
    m_ui->labelOrvane->setText(headerText.arg(programVersion()));
    m_ui->stackedWidget->setCurrentWidget(m_ui->pageDevices);
    // A user must not take the simulator's demo network for real adapters.
    m_ui->labelSimulated->setVisible(simulatorServes());
    m_ui->widgetNoAdapter->hide();
    // An adapter can take half a minute to be in its network again after a key: the window says what a
    // wait is for while it lasts.
    m_ui->labelWaiting->hide();
    adapterBackend().setWaitNotice([label = QPointer<QLabel>(m_ui->labelWaiting)](const QString &what) {
        if (!label)
            return;
        label->setText(what);
        label->setVisible(!what.isEmpty());
    });
    // The row's scroll range changes with the tiles and the window's width, its position with paging and
    // with the keyboard moving through the tiles; the paging buttons follow.
    connect(m_ui->scrollArea->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &Widget::updatePageButtons);
    connect(m_ui->scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Widget::updatePageButtons);
    // Half the screen wide; the layout raises the height to its minimum when shown.
    resize(static_cast<int>(screen()->geometry().width() * 0.5), 0);
    setWindowIcon(pictures.windowIcon());
    m_ui->buttonDiag->setIcon(pictures.icon(diagIcon));
    m_ui->buttonQos->setIcon(pictures.icon(qosIcon));
    m_ui->buttonAutoLock->setIcon(pictures.icon(lockIcon));
    m_ui->buttonRefresh->setIcon(pictures.icon(refreshIcon));
    m_ui->buttonRescan->setIcon(pictures.icon(refreshIcon));
    m_ui->buttonPrev->setIcon(pictures.icon(leftIcon));
    m_ui->buttonNext->setIcon(pictures.icon(rightIcon));
}

Widget::~Widget() = default;

void Widget::setInterfaceSource(InterfaceSource source)
{
    m_interfaceSource = std::move(source);
}

void Widget::scanDevice()
{
    // Show that the scan runs before it starts. The page's text is laid out
    // in a 36 pt font of its own, so it is set when the page is first shown, not while the window
    // builds its first frame. The tiles of the previous scan go once they are hidden, which spares
    // each of them the repaint of the row around it.
    if (m_ui->labelScan->text().isEmpty())
        m_ui->labelScan->setText(tr("<html><head/><body><p align=\"center\"><span style=\" "
                                    "font-size:36pt;\">Scanning...</span></p></body></html>"));
    m_ui->stackedWidget->setCurrentWidget(m_ui->pageScan);
    m_interfaceTab.clear();
    m_deviceTab.clear();
    m_ui->rootWidget->clear();
    // The remote tiles of the previous scan; the row's layout is not a widget and stays.
    qDeleteAll(m_ui->scrollAreaWidgetContents->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    BusyButton busy(m_ui->buttonRefresh);

    m_interfaceTab = hostInterfaceRecords(m_interfaceSource());
    adapterBackend().readInterfaces(m_interfaceTab);
    brcmScanDevice();
    qcaScanDevice();

    logRateChoice(m_deviceTab);
    if (hasBroadcomLocalPort(m_deviceTab))
        brcmDeviceRate();
    else
        qcaDeviceRate();

    logLayoutChoice(m_deviceTab);
    showTiles();
    explainEmptyNetwork();
    orderTabStops();
    logScanSummary(m_interfaceTab, m_deviceTab);

    m_ui->stackedWidget->setCurrentWidget(m_ui->pageDevices);
    busy.restore();
    updatePageButtons();
    showBackendNotices(this);
}

void Widget::qcaScanDevice()
{
    adapterBackend().findAdapters(ChipMaker::QualcommAtheros, m_interfaceTab, m_deviceTab);
}

void Widget::brcmScanDevice()
{
    adapterBackend().findAdapters(ChipMaker::Broadcom, m_interfaceTab, m_deviceTab);
}

void Widget::qcaDeviceRate()
{
    adapterBackend().readLinkRates(ChipMaker::QualcommAtheros, pickLinkedInterface(m_interfaceTab), m_deviceTab);
}

void Widget::brcmDeviceRate()
{
    adapterBackend().readLinkRates(ChipMaker::Broadcom, pickLinkedInterface(m_interfaceTab), m_deviceTab);
}

void Widget::showTiles()
{
    const TilePlan plan = planTiles(m_deviceTab);
    // Every operation on a tile's adapter goes through the interface this scan found linked.
    const HostInterface linked = pickLinkedInterface(m_interfaceTab);
    if (plan.localDevice >= 0) {
        m_ui->rootWidget->setLinkedInterface(linked);
        m_ui->rootWidget->setDevice(m_deviceTab.at(plan.localDevice));
        m_ui->rootWidget->setBusLineVisible(plan.localLineVisible);
    }
    for (int index : plan.remoteDevices) {
        auto *tile = new SubWidget(m_ui->scrollAreaWidgetContents);
        tile->setLinkedInterface(linked);
        tile->setDevice(m_deviceTab.at(index));
        tile->setLeftBusVisible(index != plan.first);
        tile->setRightBusVisible(index != plan.last);
        m_ui->hboxLayout->addWidget(tile);
    }
    // Lay the row out now, so that the scroll range, and with it the paging buttons, are right when
    // the scan ends.
    m_ui->hboxLayout->activate();
}

void Widget::explainEmptyNetwork()
{
    if (m_deviceTab.isEmpty())
        m_ui->labelNoAdapter->setText(emptyNetworkText(toolSourceInUse() == ToolSource::Toolkit));
    m_ui->widgetNoAdapter->setVisible(m_deviceTab.isEmpty());
}

void Widget::orderTabStops()
{
    QList<QWidget *> stops { m_ui->buttonDiag, m_ui->buttonQos, m_ui->buttonAutoLock, m_ui->buttonRefresh,
        m_ui->buttonRescan };
    stops += m_ui->rootWidget->tabStops();
    stops << m_ui->buttonPrev;
    for (int index = 0; index < m_ui->hboxLayout->count(); ++index) {
        if (const auto *tile = qobject_cast<const DeviceTile *>(m_ui->hboxLayout->itemAt(index)->widget()))
            stops += tile->tabStops();
    }
    stops << m_ui->buttonNext;
    for (int index = 1; index < stops.size(); ++index)
        setTabOrder(stops.at(index - 1), stops.at(index));
}

// The first scan waits until the window has been painted once: counted from construction, the
// platform's start-up costs could use up the delay before the window is even on the screen. An
// operation already running then (a Refresh clicked at once) is let finish first: started from
// inside one of its waits, the scan would empty the lists that operation is filling.
void Widget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_firstScanArmed) {
        m_firstScanArmed = true;
        QTimer::singleShot(firstScanDelayMs, this, [this] { afterKeepPainting(this, [this] { scanDevice(); }); });
    }
}

void Widget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePageButtons();
}

void Widget::on_buttonRefresh_clicked()
{
    scanDevice();
}

void Widget::on_buttonRescan_clicked()
{
    scanDevice();
}

void Widget::on_buttonDiag_clicked()
{
    const DiagnosticFacts facts = diagnosticFacts(m_interfaceTab, m_deviceTab, m_ui->rootWidget->device());
    prompter().showReport(this, diagnosticReport(facts));
}

void Widget::on_buttonAutoLock_clicked()
{
    if (prompter().confirmDestructive(this, autoLockQuestion(int(m_deviceTab.size()))))
        autoLock();
}

void Widget::autoLock()
{
    BusyButton busy(m_ui->buttonAutoLock);
    const AutoLockOutcome outcome = lockNetwork(adapterBackend(), m_deviceTab, m_ui->rootWidget->device().address,
        pickLinkedInterface(m_interfaceTab), randomNetworkPassword());
    busy.restore();
    prompter().showOutcome(this, autoLockBox(outcome));
    showBackendNotices(this);
}

void Widget::on_buttonPrev_clicked()
{
    pageTiles(-1);
}

void Widget::on_buttonNext_clicked()
{
    pageTiles(+1);
}

void Widget::on_buttonQos_clicked()
{
    const Device local = m_ui->rootWidget->device();
    QosLists qosList;
    BusyButton busy(m_ui->buttonQos);
    // Only a Broadcom local adapter keeps priorities; for the others the dialog changes nothing.
    const bool broadcom = isBroadcom(local);
    if (broadcom)
        brcmGetQos(local, qosList.data());
    QosDialog dialog(this);
    dialog.setDeviceList(m_deviceTab, qosList.data());
    const int result = dialog.exec();
    qDebug().noquote() << QStringLiteral("QoS dialog result: %1").arg(result);
    if (result == QDialog::Accepted && broadcom)
        brcmSetQos(local, qosList.data());
}

void Widget::brcmGetQos(Device device, DeviceList *qosList)
{
    const PriorityReading reading = readPriorities(adapterBackend(), pickLinkedInterface(m_interfaceTab), device);
    // A parameter not read whole is not kept, and the write that follows refuses with the reason; the
    // dialog still opens, with every adapter under Low.
    m_qosReadProblem = reading.problem;
    if (!reading.problem.isEmpty())
        return;
    m_connectionData = reading.connectionData;
    std::copy(reading.lists.cbegin(), reading.lists.cend(), qosList);
}

void Widget::brcmSetQos(Device device, DeviceList *qosList)
{
    prompter().showOutcome(this,
        writePriorities(adapterBackend(), pickLinkedInterface(m_interfaceTab), device, m_connectionData,
            m_qosReadProblem, { qosList[qosMedium], qosList[qosHigh], qosList[qosHighest] }));
}

// Moves the row by half the visible width, so consecutive views overlap by half a view.
void Widget::pageTiles(int direction)
{
    const int step = m_ui->scrollArea->geometry().width() / 2;
    QScrollBar *scrollBar = m_ui->scrollArea->horizontalScrollBar();
    scrollBar->setValue(scrollBar->value() + direction * step);
    updatePageButtons();
}

void Widget::updatePageButtons()
{
    const QScrollBar *scrollBar = m_ui->scrollArea->horizontalScrollBar();
    m_ui->buttonPrev->setEnabled(scrollBar->value() != scrollBar->minimum());
    m_ui->buttonNext->setEnabled(scrollBar->value() != scrollBar->maximum());
}
