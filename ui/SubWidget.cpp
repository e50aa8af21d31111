#include "ui/SubWidget.h"

#include "ui_SubWidget.h"

#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "discovery/TileTexts.h"
#include "ui/Widget.h"

SubWidget::SubWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SubWidget>())
{
    m_ui->setupUi(this);
    m_ui->widget->raise();
    // The buttons are icon-only: without icons they are invisible until the pointer is over the tile.
    // Their icons are not in the form, so that a tile decodes none of its own (see setButtonIconsShown).
    setButtonIconsShown(false);
}

SubWidget::~SubWidget() = default;

void SubWidget::setDevice(const Device &device)
{
    m_device = device;
    m_ui->editDevice->setText(deviceDisplayName(device));
    m_ui->labelLinkRate->setText(device.rate);
    m_ui->labelLinkRate->setToolTip(linkRateToolTip(device.rate));
    m_ui->stackedWidget->setCurrentWidget(isWifiModel(device) ? m_ui->page2 : m_ui->page1);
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

void SubWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    setButtonIconsShown(true);
}

void SubWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setButtonIconsShown(false);
}

QString SubWidget::shownName() const
{
    return m_ui->editDevice->text();
}

HostInterface SubWidget::linkedInterface() const
{
    return linkedInterfaceOf(this);
}

void SubWidget::on_buttonConfigure_clicked()
{
    openSettingsDialog(this, shownName());
}

void SubWidget::on_buttonInfo_clicked()
{
    showDeviceInfo(this, m_device);
}

void SubWidget::setButtonIconsShown(bool shown)
{
    // Decoded once for the program, however many tiles there are and however often they are hovered.
    static const QIcon settingIcon(QStringLiteral(":/rc/Button_Setting.png"));
    static const QIcon infoIcon(QStringLiteral(":/rc/Button_Info.png"));
    m_ui->buttonConfigure->setIcon(shown ? settingIcon : QIcon());
    m_ui->buttonInfo->setIcon(shown ? infoIcon : QIcon());
}
