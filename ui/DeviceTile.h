#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QString>
#include <QWidget>

// What the two kinds of tile, local and remote, share, and what the settings dialog and its operations
// need of a tile: the adapter's record, the name shown, showing a changed record, and the PC interface
// the adapter is reached through. Its two buttons, shown while the pointer is over the tile, open the
// settings dialog and the information box.
class DeviceTile : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceTile(QWidget *parent = nullptr);

    Device device() const { return m_device; }
    virtual void setDevice(const Device &device) = 0;
    virtual QString shownName() const = 0;
    // The linked interface of the main window that holds the tile, as it is now; an empty record
    // outside a main window.
    HostInterface linkedInterface() const;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    virtual void setButtonsShown(bool shown) = 0;
    void keepDevice(const Device &device) { m_device = device; }

private slots:
    void on_buttonConfigure_clicked();
    void on_buttonInfo_clicked();

private:
    Device m_device;
};
