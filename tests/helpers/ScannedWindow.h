#pragma once

#include "discovery/HostInterfaces.h"
#include "ui/Widget.h"

#include <QList>

#include <memory>

class ConfigureDialog;
class ScriptedToolRunner;
class SubWidget;

// The main window, shown like the program shows it, once its first scan has come; null when it never
// came. `source` lists the PC's interfaces for that scan and every later one.
std::unique_ptr<Widget> scannedWindow(Widget::InterfaceSource source = platformInterfaces);
// The same after a scan that `tools` answered: the PC has one interface, `interfaceAddress`, whose
// capture number is `captureNumber`, and discover_list printed `discovered` there. The calls of that
// scan are forgotten.
std::unique_ptr<Widget> scannedWindow(
    ScriptedToolRunner &tools, const QString &interfaceAddress, const QString &discovered, int captureNumber = 1);

// The tiles of the remote adapters, left to right.
QList<SubWidget *> remoteTiles(const Widget &window);
// The text of a tile's line edit or label called `name`.
QString tileText(const SubWidget *tile, const char *name);
// The tile's settings button, clicked; the dialog it opened, null when none did.
ConfigureDialog *openSettings(QWidget *tile);
