#pragma once

#include <QLayoutItem>

class QPainter;
class QWidget;

// One of a tile's connecting lines (the bus and the drops), two pixels wide, laid out in its cell like
// a plain line frame and drawn by the tile. A tile has a handful of them and a network can have
// hundreds of tiles: as items they cost no widget to create, style, lay out and delete.
class TileLine : public QLayoutItem
{
public:
    // A horizontal line spans its cell's width; a vertical one its cell's height, at least minimumLength.
    explicit TileLine(Qt::Orientation orientation, int minimumLength = 0);

    // A hidden line is out of the layout, as a hidden widget is.
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Draws the line, as a plain line frame of the tile's style would, on a painter open on the tile.
    void paint(QPainter &painter, const QWidget &tile) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return !m_visible; }
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return m_geometry; }

private:
    Qt::Orientation m_orientation;
    int m_minimumLength;
    bool m_visible = true;
    QRect m_geometry;
};
