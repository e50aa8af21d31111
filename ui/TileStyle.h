#pragma once

#include <QStyle>

#include <memory>

class QWidget;

// The style of the tiles and their widgets: it draws, measures and lays them out as the window's style
// sheet would, without giving each of them a style sheet of its own to polish and look rules up for.
// Every question about a tile's widget is asked of the sheet's style about a hidden stand-in of the same
// kind (a read-only name box, a tool button, a label, a line, a bare widget), whose rules are looked up
// once for all tiles. The stand-ins live while some tile uses the style.
class TileStyle : public QStyle
{
    Q_OBJECT

public:
    // The one instance, for the program's life.
    static TileStyle &instance();

    // Gives the style to a tile and to every widget its form made; the tile holds the stand-ins until
    // it is destroyed.
    void adopt(QWidget *tile);

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *application) override;
    void unpolish(QApplication *application) override;
    void polish(QPalette &palette) override;
    QRect itemTextRect(
        const QFontMetrics &metrics, const QRect &rect, int flags, bool enabled, const QString &text) const override;
    QRect itemPixmapRect(const QRect &rect, int flags, const QPixmap &pixmap) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
        const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawItemPixmap(QPainter *painter, const QRect &rect, int alignment, const QPixmap &pixmap) const override;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    QRect subElementRect(
        SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &position,
        const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
        const QWidget *widget = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
        const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
    QPixmap standardPixmap(
        StandardPixmap pixmap, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
    QIcon standardIcon(
        StandardPixmap icon, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2, Qt::Orientation orientation,
        const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TileStyle() = default;
    ~TileStyle() override;

    struct StandIns;
    void release();
    // The stand-in asked about in place of `widget`; null for null.
    const QWidget *standIn(const QWidget *widget) const;
    bool hasStandIns() const;
    // The style that answers: the sheet's while the stand-ins live, the application's otherwise.
    QStyle *answering() const;

    std::unique_ptr<StandIns> m_standIns;
    int m_tiles = 0;
};
