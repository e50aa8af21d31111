#include "ui/DeviceTile.h"

#include "base/Texts.h"
#include "discovery/DeviceNaming.h"
#include "discovery/TileTexts.h"
#include "ui/Prompter.h"
#include "ui/Widget.h"
#include "ui/maintenance/ConfigureDialog.h"

DeviceTile::DeviceTile(QWidget *parent)
    : QWidget(parent)
{ }

HostInterface DeviceTile::linkedInterface() const
{
    return linkedInterfaceOf(this);
}

void DeviceTile::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    setButtonsShown(true);
}

void DeviceTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setButtonsShown(false);
}

// Each click opens a new dialog, titled with the name the tile shows.
void DeviceTile::on_buttonConfigure_clicked()
{
    auto *dialog = new ConfigureDialog(this);
    dialog->setWindowTitle(shownName());
    dialog->show();
}

void DeviceTile::on_buttonInfo_clicked()
{
    prompter().informUnder(this, Texts::tr("Device Info"), deviceInfoText(deviceDisplayName(m_device), m_device));
}
