/*
 * Fills the local adapter's tile from its form: the name field, an optional Wi-Fi mark and the
 * line down to the bus. The constructor builds the form, then disables, styles and sets up the
 * buttons in the order DeviceTile asks; setDevice() shows and enables the tile, clear() hides and
 * disables it.
 */
#include "ui/RootWidget.h"

#include "ui_RootWidget.h"

#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "ui/WifiMark.h"

RootWidget::RootWidget(QWidget *parent)
    : DeviceTile(parent)
    , m_ui(std::make_unique<Ui::RootWidget>())
{
    m_ui->setupUi(this);
    disableUntilFilled();
    useTileStyle();
    setUpButtons();
}

RootWidget::~RootWidget() = default;

void RootWidget::setDevice(const Device &device)
{
    keepDevice(device);
    m_ui->editDevice->setText(deviceDisplayName(device));
    // The mark's picture is read when a scan first shows it, not while the window builds its first frame.
    if (isWifiModel(device) && m_ui->labelWifi->pixmap(Qt::ReturnByValue).isNull())
        m_ui->labelWifi->setPixmap(wifiMark());
    m_ui->labelWifi->setVisible(isWifiModel(device));
    describe(device, true);
    setEnabled(true);
    show();
}

void RootWidget::clear()
{
    keepDevice(Device());
    // The field shows the model name of an empty record instead of keeping the last adapter's
    // name.
    m_ui->editDevice->setText(modelName(Device()));
    setEnabled(false);
    hide();
}

void RootWidget::setBusLineVisible(bool visible)
{
    m_ui->line->setVisible(visible);
}

QString RootWidget::shownName() const
{
    return m_ui->editDevice->text();
}

QLineEdit *RootWidget::nameField() const
{
    return m_ui->editDevice;
}

QToolButton *RootWidget::settingsButton() const
{
    return m_ui->buttonConfigure;
}

QToolButton *RootWidget::infoButton() const
{
    return m_ui->buttonInfo;
}
