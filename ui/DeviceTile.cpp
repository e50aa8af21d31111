#include "ui/DeviceTile.h"

#include "base/Texts.h"
#include "discovery/DeviceNaming.h"
#include "discovery/TileTexts.h"
#include "ui/Prompter.h"
#include "ui/maintenance/ConfigureDialog.h"

void openSettingsDialog(QWidget *tile, const QString &title)
{
    auto *dialog = new ConfigureDialog(tile);
    dialog->setWindowTitle(title);
    dialog->show();
}

void showDeviceInfo(QWidget *tile, const Device &device)
{
    prompter().informUnder(tile, Texts::tr("Device Info"), deviceInfoText(deviceDisplayName(device), device));
}
