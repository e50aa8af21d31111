#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The window's look. It is a style sheet, but one set on the window would give every tile's widgets a
// style sheet style to polish and consult, which costs a large network more than the rest of its tiles.
// So the sheet is set only on the parts of the window that are not tiles and on its dialogs; the window
// itself carries what the sheet gave it (a white background, the font), which its tiles inherit, and
// the tiles are drawn by TileStyle as the sheet draws them.

// The sheet: every rule the window's parts and dialogs are drawn with.
QString windowStyleSheet();

// What the sheet's rules would give the window itself: the sheet's font families, passed on to every
// widget in it, and a white background under `widget` (the window, the tiles' row), painted rather
// than set in its palette, which would pass on to its children where the sheet's did not.
QFont windowFont(const QFont &inherited);
void paintWhiteBehind(QWidget *widget);

// For a dialog, message box or menu right after it is made: the sheet, when the dialog belongs to the main
// window and is not already under a dialog that has it, so that it looks as it did under a window
// carrying the sheet.
void styleLikeItsWindow(QWidget *dialog);
