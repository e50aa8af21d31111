#include "ui/SubWidget.h"

#include "ui_SubWidget.h"

#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "discovery/TileAccessibleTexts.h"
#include "discovery/TileTexts.h"
#include "ui/WifiMark.h"

SubWidget::SubWidget(QWidget *parent)
    : DeviceTile(parent)
    , m_ui(std::make_unique<Ui::SubWidget>())
{
    m_ui->setupUi(this);
    // The mark keeps its place while hidden, so that a tile looks the same with or without it.
    m_ui->labelWifi->setPixmap(wifiMark());
    QSizePolicy markPolicy = m_ui->labelWifi->sizePolicy();
    markPolicy.setRetainSizeWhenHidden(true);
    m_ui->labelWifi->setSizePolicy(markPolicy);
    m_ui->labelWifi->hide();
    // The buttons' icons are not in the form, so that a tile decodes none of its own.
    setUpButtons();
}

SubWidget::~SubWidget() = default;

void SubWidget::setDevice(const Device &device)
{
    keepDevice(device);
    m_ui->editDevice->setText(deviceDisplayName(device));
    m_ui->labelLinkRate->setText(device.rate);
    m_ui->labelLinkRate->setToolTip(linkRateToolTip(device.rate));
    m_ui->labelWifi->setVisible(isWifiModel(device));
    describe(device, false);
    m_ui->labelLinkRate->setAccessibleName(linkRateAccessibleName(device.rate));
    setEnabled(true);
    show();
}

void SubWidget::setLeftBusVisible(bool visible)
{
    m_ui->line_3->setVisible(visible);
}

void SubWidget::setRightBusVisible(bool visible)
{
    m_ui->line_4->setVisible(visible);
}

QString SubWidget::shownName() const
{
    return m_ui->editDevice->text();
}

QLineEdit *SubWidget::nameField() const
{
    return m_ui->editDevice;
}

QToolButton *SubWidget::settingsButton() const
{
    return m_ui->buttonConfigure;
}

QToolButton *SubWidget::infoButton() const
{
    return m_ui->buttonInfo;
}
