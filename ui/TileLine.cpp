#include "ui/TileLine.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace {

constexpr int lineWidth = 2;
// A line frame's thickness across the line, whatever its pen.
constexpr int thickness = 3;

} // namespace

TileLine::TileLine(Qt::Orientation orientation, int minimumLength)
    : m_orientation(orientation)
    , m_minimumLength(minimumLength)
{ }

QSize TileLine::sizeHint() const
{
    return minimumSize();
}

QSize TileLine::minimumSize() const
{
    if (isEmpty())
        return QSize(0, 0);
    return m_orientation == Qt::Horizontal ? QSize(m_minimumLength, thickness) : QSize(thickness, m_minimumLength);
}

QSize TileLine::maximumSize() const
{
    if (isEmpty())
        return QSize(0, 0);
    return m_orientation == Qt::Horizontal ? QSize(QLAYOUTSIZE_MAX, thickness) : QSize(thickness, QLAYOUTSIZE_MAX);
}

// As a widget's layout item places a widget without alignment: at its cell's top left, no larger than
// its maximum.
void TileLine::setGeometry(const QRect &rect)
{
    if (isEmpty())
        return;
    m_geometry = QRect(rect.topLeft(), rect.size().boundedTo(maximumSize()));
}

void TileLine::paint(QPainter &painter, const QWidget &tile) const
{
    if (isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(&tile);
    option.rect = m_geometry;
    option.frameShape = m_orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine;
    option.lineWidth = lineWidth;
    option.midLineWidth = 0;
    // A frame paints inside its own rectangle only.
    painter.save();
    painter.setClipRect(m_geometry);
    tile.style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, &tile);
    painter.restore();
}
