#include "ui/SubWidget.h"

#include "ui_SubWidget.h"

#include "discovery/DeviceNaming.h"
#include "discovery/Hfid.h"
#include "discovery/TileAccessibleTexts.h"
#include "discovery/TileTexts.h"
#include "ui/TileLine.h"
#include "ui/WifiMark.h"

#include <QPainter>
#include <QSpacerItem>

namespace {

// The fixed-width column right of the information button, which balances the Wi-Fi mark's column on
// the left. Unlike a spacer it counts as filled, as the empty widget that held it did, so the
// row's widths are shared out as before.
class FilledColumn : public QSpacerItem
{
public:
    explicit FilledColumn(int width)
        : QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Preferred)
    { }
    bool isEmpty() const override { return false; }
};

} // namespace

SubWidget::SubWidget(QWidget *parent)
    : DeviceTile(parent)
    , m_ui(std::make_unique<Ui::SubWidget>())
{
    m_ui->setupUi(this);
    disableUntilFilled();
    useTileStyle();
    // The lines are drawn by the tile, in the cells the form leaves them, and a column right of the
    // buttons keeps its width without a widget.
    m_busLeft = new TileLine(Qt::Horizontal);
    m_drop = new TileLine(Qt::Vertical, 20);
    m_busRight = new TileLine(Qt::Horizontal);
    m_body = new TileLine(Qt::Vertical, 40);
    m_ui->gridLayout_4->addItem(m_busLeft, 0, 0);
    m_ui->gridLayout_4->addItem(m_drop, 0, 1, 2, 1);
    m_ui->gridLayout_4->addItem(m_busRight, 0, 2);
    m_ui->gridLayout_6->addItem(m_body, 2, 3, 2, 1);
    m_ui->gridLayout_6->addItem(new FilledColumn(30), 2, 5, 2, 1);
    // The mark keeps its place while hidden, so that a tile looks the same with or without it.
    m_ui->labelWifi->setPixmap(wifiMark());
    QSizePolicy markPolicy = m_ui->labelWifi->sizePolicy();
    markPolicy.setRetainSizeWhenHidden(true);
    m_ui->labelWifi->setSizePolicy(markPolicy);
    m_ui->labelWifi->hide();
    // The buttons' icons are not in the form, so that a tile decodes none of its own.
    setUpButtons();
}

SubWidget::~SubWidget() = default;

void SubWidget::setDevice(const Device &device)
{
    keepDevice(device);
    m_ui->editDevice->setText(deviceDisplayName(device));
    m_ui->labelLinkRate->setText(device.rate);
    m_ui->labelLinkRate->setToolTip(linkRateToolTip(device.rate));
    m_ui->labelWifi->setVisible(isWifiModel(device));
    describe(device, false);
    m_ui->labelLinkRate->setAccessibleName(linkRateAccessibleName(device.rate));
    setEnabled(true);
    show();
}

void SubWidget::setLeftBusVisible(bool visible)
{
    m_busLeft->setVisible(visible);
    m_ui->gridLayout_4->invalidate();
    update();
}

void SubWidget::setRightBusVisible(bool visible)
{
    m_busRight->setVisible(visible);
    m_ui->gridLayout_4->invalidate();
    update();
}

bool SubWidget::isLeftBusVisible() const
{
    return m_busLeft->isVisible();
}

bool SubWidget::isRightBusVisible() const
{
    return m_busRight->isVisible();
}

void SubWidget::paintEvent(QPaintEvent *event)
{
    DeviceTile::paintEvent(event);
    QPainter painter(this);
    for (const TileLine *line : { m_busLeft, m_drop, m_busRight, m_body })
        line->paint(painter, *this);
}

QString SubWidget::shownName() const
{
    return m_ui->editDevice->text();
}

QLineEdit *SubWidget::nameField() const
{
    return m_ui->editDevice;
}

QToolButton *SubWidget::settingsButton() const
{
    return m_ui->buttonConfigure;
}

QToolButton *SubWidget::infoButton() const
{
    return m_ui->buttonInfo;
}
