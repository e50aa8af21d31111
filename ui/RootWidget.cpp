#include "ui/RootWidget.h"

#include "ui_RootWidget.h"

#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "ui/Widget.h"

RootWidget::RootWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::RootWidget>())
{
    m_ui->setupUi(this);
    setButtonsShown(false);
}

RootWidget::~RootWidget() = default;

void RootWidget::setDevice(const Device &device)
{
    m_device = device;
    m_ui->editDevice->setText(deviceDisplayName(device));
    m_ui->labelWifi->setVisible(isWifiModel(device));
    setEnabled(true);
    show();
}

void RootWidget::clear()
{
    m_device = Device();
    m_ui->editDevice->setText(modelName(m_device));
    setEnabled(false);
    hide();
}

void RootWidget::setBusLineVisible(bool visible)
{
    m_ui->line->setVisible(visible);
}

void RootWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    setButtonsShown(true);
}

void RootWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setButtonsShown(false);
}

QString RootWidget::shownName() const
{
    return m_ui->editDevice->text();
}

HostInterface RootWidget::linkedInterface() const
{
    return linkedInterfaceOf(this);
}

void RootWidget::on_buttonConfigure_clicked()
{
    openSettingsDialog(this, shownName());
}

void RootWidget::on_buttonInfo_clicked()
{
    showDeviceInfo(this, m_device);
}

void RootWidget::setButtonsShown(bool shown)
{
    m_ui->buttonConfigure->setVisible(shown);
    m_ui->buttonInfo->setVisible(shown);
}
