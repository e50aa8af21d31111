#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

// What the two kinds of tile, local and remote, share, and what the settings dialog and its operations
// need of a tile: the adapter's record, the name shown, showing a changed record, and the PC interface
// the adapter is reached through. Its two buttons, shown while the pointer is over the tile or the
// keyboard focus is in it, open the settings dialog and the information box.
class DeviceTile : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceTile(QWidget *parent = nullptr);
    ~DeviceTile() override;

    Device device() const { return m_device; }
    virtual void setDevice(const Device &device) = 0;
    virtual QString shownName() const = 0;
    // The PC interface the adapter is reached through, as the scan that made the tile found it; an
    // empty record until one is set.
    HostInterface linkedInterface() const { return m_linked; }
    void setLinkedInterface(const HostInterface &linked) { m_linked = linked; }

    // Where the Tab key stops in the tile, in order: its name, its settings button, its information
    // button. The main window chains the tiles' stops tile by tile.
    QList<QWidget *> tabStops() const;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keepDevice(const Device &device) { m_device = device; }

    // The parts of the tile's form that the two kinds share.
    virtual QLineEdit *nameField() const = 0;
    virtual QToolButton *settingsButton() const = 0;
    virtual QToolButton *infoButton() const = 0;

    // For the constructor, right after the form is built: the tile stays disabled until setDevice().
    void disableUntilFilled();
    // For the constructor, once the form is built: the tile and its form drawn as the window's sheet
    // draws them.
    void useTileStyle();
    // For the constructor, once the form is built: the buttons hidden, the tile's own Tab order.
    void setUpButtons();
    // For setDevice(), once the name is shown: what a screen reader says of the tile and its buttons.
    void describe(const Device &device, bool local);

private slots:
    void on_buttonConfigure_clicked();
    void on_buttonInfo_clicked();

private:
    void followFocus(QWidget *now);
    void setButtonsShown(bool shown);

    Device m_device;
    HostInterface m_linked;
    bool m_hovered = false;
    std::optional<bool> m_buttonsShown; // nothing until the constructor hides them
    QMetaObject::Connection m_focusWatch;
};
