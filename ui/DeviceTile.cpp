#include "ui/DeviceTile.h"

#include "base/Texts.h"
#include "discovery/DeviceNaming.h"
#include "discovery/TileAccessibleTexts.h"
#include "discovery/TileTexts.h"
#include "ui/Prompter.h"
#include "ui/TileStyle.h"
#include "ui/maintenance/ConfigureDialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

namespace {

// A tile is a group of widgets to a screen reader, not an anonymous filler.
QAccessibleInterface *tileAccessible(const QString &, QObject *object)
{
    if (auto *tile = qobject_cast<DeviceTile *>(object))
        return new QAccessibleWidget(tile, QAccessible::Grouping);
    return nullptr;
}

} // namespace

DeviceTile::DeviceTile(QWidget *parent)
    : QWidget(parent)
{
    static const bool accessibleTiles = (QAccessible::installFactory(tileAccessible), true);
    Q_UNUSED(accessibleTiles)
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
}

// The form's widgets go after this; a focus change on their way out must not reach a tile half gone.
DeviceTile::~DeviceTile()
{
    disconnect(m_focusWatch);
}

QList<QWidget *> DeviceTile::tabStops() const
{
    return { nameField(), settingsButton(), infoButton() };
}

// Not in the form: a widget made inside a disabled parent is given, and keeps, the accessibility of a
// bare widget (Qt describes it while it is still half built), so a screen reader would meet the tile's
// buttons, name and rate as nameless panes.
void DeviceTile::disableUntilFilled()
{
    setEnabled(false);
}

void DeviceTile::useTileStyle()
{
    TileStyle::instance().adopt(this);
}

void DeviceTile::setUpButtons()
{
    setButtonsShown(false);
    setTabOrder(nameField(), settingsButton());
    setTabOrder(settingsButton(), infoButton());
}

void DeviceTile::describe(const Device &device, bool local)
{
    const QString name = tileAccessibleName(shownName(), device);
    const QString description = tileAccessibleDescription(device, local);
    setAccessibleName(name);
    setAccessibleDescription(description);
    nameField()->setAccessibleName(Texts::tr("Adapter name"));
    nameField()->setAccessibleDescription(description);
    settingsButton()->setAccessibleName(settingsButtonAccessibleName(name));
    settingsButton()->setAccessibleDescription(description);
    infoButton()->setAccessibleName(infoButtonAccessibleName(name));
    infoButton()->setAccessibleDescription(description);
}

void DeviceTile::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    setButtonsShown(true);
}

void DeviceTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    setButtonsShown(hasFocus() || isAncestorOf(QApplication::focusWidget()));
}

// The buttons show while the keyboard is in the tile, as they do under the pointer, and a tile the
// keyboard reaches in the scrolled row comes into view.
void DeviceTile::followFocus(QWidget *now)
{
    const bool inside = now && isAncestorOf(now);
    setButtonsShown(inside || m_hovered);
    if (!inside)
        return;
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(above)) {
            scrollArea->ensureWidgetVisible(this, 0, 0);
            return;
        }
    }
}

// The buttons are icon-only: without icons they are invisible, yet stay in place and in the Tab order.
void DeviceTile::setButtonsShown(bool shown)
{
    // Every focus change in the window reaches every tile: most change nothing.
    if (m_buttonsShown && *m_buttonsShown == shown)
        return;
    m_buttonsShown = shown;
    if (!shown) {
        settingsButton()->setIcon(QIcon());
        infoButton()->setIcon(QIcon());
        return;
    }
    // Read once for the program, however many tiles there are and however often they are hovered, and
    // only when first shown: not while the window builds its first frame.
    static const QIcon settingIcon(QStringLiteral(":/rc/Button_Setting.png"));
    static const QIcon infoIcon(QStringLiteral(":/rc/Button_Info.png"));
    settingsButton()->setIcon(settingIcon);
    infoButton()->setIcon(infoIcon);
}

// Each click opens a new dialog, titled with the name the tile shows.
void DeviceTile::on_buttonConfigure_clicked()
{
    auto *dialog = new ConfigureDialog(
        this, [this] { return device(); }, m_linked);
    connect(dialog, &ConfigureDialog::recordChanged, this, &DeviceTile::setDevice);
    dialog->setWindowTitle(shownName());
    dialog->show();
}

void DeviceTile::on_buttonInfo_clicked()
{
    prompter().informUnder(this, Texts::tr("Device Info"), deviceInfoText(deviceDisplayName(m_device), m_device));
}
