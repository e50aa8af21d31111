#pragma once

#include "discovery/HostInterfaces.h"
#include "ui/Widget.h"

#include <QList>

#include <memory>

class SubWidget;

// The main window, shown like the program shows it, once its first scan has come; null when it never
// came. `source` lists the PC's interfaces for that scan and every later one.
std::unique_ptr<Widget> scannedWindow(Widget::InterfaceSource source = platformInterfaces);

// The tiles of the remote adapters, left to right.
QList<SubWidget *> remoteTiles(const Widget &window);
// The text of a tile's line edit or label called `name`.
QString tileText(const SubWidget *tile, const char *name);
