#include "ui/TileStyle.h"

#include "ui/WindowStyle.h"

#include <QApplication>
#include <QChildEvent>
#include <QDesktopWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

// Hidden and never shown: only their rules are of use. They hang from the desktop's widget, so that
// they are no window of the program's and no part of a window a screen reader or the Tab key meets.
struct TileStyle::StandIns
{
    QPointer<QWidget> host = new QWidget(QApplication::desktop());
    QLineEdit *nameBox = new QLineEdit(host);
    QToolButton *button = new QToolButton(host);
    QLabel *label = new QLabel(host);
    QFrame *line = new QFrame(host);
    QWidget *bare = new QWidget(host);

    StandIns()
    {
        // The tiles' name boxes are read-only, which a sheet can tell apart.
        nameBox->setReadOnly(true);
        button->setAutoRaise(true);
        host->hide();
        host->setStyleSheet(windowStyleSheet());
    }
    ~StandIns() { delete host; }
    StandIns(const StandIns &) = delete;
    StandIns &operator=(const StandIns &) = delete;
};

TileStyle &TileStyle::instance()
{
    // The application object deletes it when it goes.
    static TileStyle *style = [] {
        auto *made = new TileStyle;
        made->setParent(qApp);
        return made;
    }();
    return *style;
}

TileStyle::~TileStyle() = default;

void TileStyle::adopt(QWidget *tile)
{
    if (m_tiles++ == 0)
        m_standIns = std::make_unique<StandIns>();
    connect(tile, &QObject::destroyed, this, &TileStyle::release);
    tile->setStyle(this);
    for (QWidget *part : tile->findChildren<QWidget *>()) {
        part->setStyle(this);
        if (qobject_cast<QLineEdit *>(part))
            part->installEventFilter(this);
    }
}

// A name box's menu is a window of its own that takes no style from the box: once polished, as it is
// before it is first sized, it is given the sheet it had under the window.
bool TileStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildPolished) {
        auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child());
        if (menu && menu->styleSheet().isEmpty())
            styleLikeItsWindow(menu);
    }
    return QStyle::eventFilter(watched, event);
}

void TileStyle::release()
{
    if (--m_tiles == 0)
        m_standIns.reset();
}

const QWidget *TileStyle::standIn(const QWidget *widget) const
{
    if (!widget || !hasStandIns())
        return widget;
    if (qobject_cast<const QLineEdit *>(widget))
        return m_standIns->nameBox;
    if (qobject_cast<const QToolButton *>(widget))
        return m_standIns->button;
    if (qobject_cast<const QLabel *>(widget))
        return m_standIns->label;
    if (qobject_cast<const QFrame *>(widget))
        return m_standIns->line;
    return m_standIns->bare;
}

// The desktop's widget takes them along when the application goes.
bool TileStyle::hasStandIns() const
{
    return m_standIns && m_standIns->host;
}

QStyle *TileStyle::answering() const
{
    return hasStandIns() ? m_standIns->host->style() : QApplication::style();
}

// What polishing under the sheet did beyond the application style's polish: it gave each widget the
// palette the sheet makes, left the corners around a rounded border to the parent to paint, and made
// the buttons follow the pointer.
void TileStyle::polish(QWidget *widget)
{
    QApplication::style()->polish(widget);
    // The palette a sheet gives a widget: its rules' brushes over the application's palette.
    if (hasStandIns()) {
        auto *model = const_cast<QWidget *>(standIn(widget));
        model->ensurePolished();
        widget->setPalette(model->palette());
    }
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QToolButton *>(widget))
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (qobject_cast<QToolButton *>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void TileStyle::unpolish(QWidget *widget)
{
    QApplication::style()->unpolish(widget);
}

void TileStyle::polish(QApplication *application)
{
    answering()->polish(application);
}

void TileStyle::unpolish(QApplication *application)
{
    answering()->unpolish(application);
}

void TileStyle::polish(QPalette &palette)
{
    answering()->polish(palette);
}

QRect TileStyle::itemTextRect(
    const QFontMetrics &metrics, const QRect &rect, int flags, bool enabled, const QString &text) const
{
    return answering()->itemTextRect(metrics, rect, flags, enabled, text);
}

QRect TileStyle::itemPixmapRect(const QRect &rect, int flags, const QPixmap &pixmap) const
{
    return answering()->itemPixmapRect(rect, flags, pixmap);
}

void TileStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
    const QString &text, QPalette::ColorRole textRole) const
{
    answering()->drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void TileStyle::drawItemPixmap(QPainter *painter, const QRect &rect, int alignment, const QPixmap &pixmap) const
{
    answering()->drawItemPixmap(painter, rect, alignment, pixmap);
}

QPalette TileStyle::standardPalette() const
{
    return answering()->standardPalette();
}

void TileStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    answering()->drawPrimitive(element, option, painter, standIn(widget));
}

void TileStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    answering()->drawControl(element, option, painter, standIn(widget));
}

QRect TileStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    return answering()->subElementRect(element, option, standIn(widget));
}

void TileStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    answering()->drawComplexControl(control, option, painter, standIn(widget));
}

QStyle::SubControl TileStyle::hitTestComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, const QPoint &position, const QWidget *widget) const
{
    return answering()->hitTestComplexControl(control, option, position, standIn(widget));
}

QRect TileStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl subControl, const QWidget *widget) const
{
    return answering()->subControlRect(control, option, subControl, standIn(widget));
}

int TileStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    return answering()->pixelMetric(metric, option, standIn(widget));
}

QSize TileStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &contentsSize, const QWidget *widget) const
{
    return answering()->sizeFromContents(type, option, contentsSize, standIn(widget));
}

int TileStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    return answering()->styleHint(hint, option, standIn(widget), returnData);
}

QPixmap TileStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const
{
    return answering()->standardPixmap(pixmap, option, standIn(widget));
}

QIcon TileStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    return answering()->standardIcon(icon, option, standIn(widget));
}

QPixmap TileStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const
{
    return answering()->generatedIconPixmap(mode, pixmap, option);
}

int TileStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
    Qt::Orientation orientation, const QStyleOption *option, const QWidget *widget) const
{
    return answering()->layoutSpacing(control1, control2, orientation, option, standIn(widget));
}
