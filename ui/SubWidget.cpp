#include "ui/SubWidget.h"

#include "ui_SubWidget.h"

#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "discovery/TileTexts.h"
#include "ui/WifiMark.h"

SubWidget::SubWidget(QWidget *parent)
    : DeviceTile(parent)
    , m_ui(std::make_unique<Ui::SubWidget>())
{
    m_ui->setupUi(this);
    m_ui->labelWifi->setPixmap(wifiMark());
    m_ui->widget->raise();
    // Their icons are not in the form, so that a tile decodes none of its own (see setButtonsShown).
    setButtonsShown(false);
}

SubWidget::~SubWidget() = default;

void SubWidget::setDevice(const Device &device)
{
    keepDevice(device);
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

QString SubWidget::shownName() const
{
    return m_ui->editDevice->text();
}

void SubWidget::setButtonsShown(bool shown)
{
    // Decoded once for the program, however many tiles there are and however often they are hovered.
    static const QIcon settingIcon(QStringLiteral(":/rc/Button_Setting.png"));
    static const QIcon infoIcon(QStringLiteral(":/rc/Button_Info.png"));
    m_ui->buttonConfigure->setIcon(shown ? settingIcon : QIcon());
    m_ui->buttonInfo->setIcon(shown ? infoIcon : QIcon());
}
