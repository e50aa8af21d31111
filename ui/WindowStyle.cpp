/*
 * Gives the main window and its dialogs one look: the sheet text, a font matching its font-family
 * rule, and a white background painted by an event filter instead of a sheet rule.
 */
#include "ui/WindowStyle.h"

#include "ui/Widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Paints the background under the widget's own painting, as a sheet's background rule does.
class WhiteBackground : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            QPainter painter(static_cast<QWidget *>(watched));
            painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), Qt::white);
        }
        // The filter sees the paint event before the widget does; returning false passes it on, so
        // the widget's own painting lands over the white fill.
        return false;
    }
};

// styleLikeItsWindow compares against this exact text, so a widget given it counts as already
// carrying the window's look.
const QString sheet = QStringLiteral(R"(QWidget {
    font-family: "微軟正黑體", "Arial";
}
/* White where a background is painted: dialogs and menus with all they hold (the name boxes in their
   own rule below; the window and the tiles' row paint theirs). Everything else lets it show through. */
QDialog, QDialog QWidget, QMenu {
    background: #fff;
}
/* A dialog's size grip lies over the corner of what is under it: only its grip lines are painted. */
QDialog QSizeGrip {
    background: transparent;
}
QLineEdit {
    background: #fff;
    border: 2px solid #000;
    border-radius: 4px;
}
QPlainTextEdit {
    border: 1px solid #666;
    border-radius: 4px;
}
QPushButton {
    border: 2px solid #aaa;
    border-radius: 4px;
    padding: 2px;
    min-width: 80px;
}
QPushButton::hover {
    border: 2px solid #777;
}
QPushButton::pressed {
    border: 2px solid #000;
}
QToolButton {
    border: 2px solid #fff;
    border-radius: 4px;
    padding: 2px;
}
QToolButton::hover {
    border: 2px solid #aaa;
}
QToolButton:focus, QPushButton:focus, QLineEdit:focus {
    border: 2px solid #1f7a99;
}
QToolButton::pressed {
    border: 2px solid #000;
}
QListWidget {
    border: 2px solid #8ab;
    border-radius: 4px;
    padding: 2px;
}
QLabel#labelSimulated {
    background: #fdf0e6;
    border: 1px solid #e8833a;
    border-radius: 4px;
    padding: 4px;
})");

} // namespace

QString windowStyleSheet()
{
    return sheet;
}

// As the sheet's font-family rule sets a font: the first family, and the list to fall back along.
QFont windowFont(const QFont &inherited)
{
    const QStringList families { QStringLiteral("微軟正黑體"), QStringLiteral("Arial") };
    QFont font = inherited;
    font.setFamily(families.first());
    // The list is set after the single family, so the font keeps the whole fallback list.
    font.setFamilies(families);
    return font;
}

void paintWhiteBehind(QWidget *widget)
{
    // Painted over, a filled background would be work for nothing.
    widget->setAutoFillBackground(false);
    // The filter is parented to the widget and is deleted with it.
    widget->installEventFilter(new WhiteBackground(widget));
}

void styleLikeItsWindow(QWidget *dialog)
{
    // Stops at the nearest ancestor holding this sheet, which the dialog inherits anyway, or at
    // the main window, which holds none itself; a dialog parented on the window thus gets its own
    // copy, an unparented one none.
    for (const QWidget *above = dialog->parentWidget(); above; above = above->parentWidget()) {
        if (above->styleSheet() == sheet)
            return;
        if (qobject_cast<const Widget *>(above)) {
            dialog->setStyleSheet(sheet);
            return;
        }
    }
}
