#pragma once

#include "ui/DeviceTile.h"

#include <QWidget>

#include <memory>

namespace Ui {
class RootWidget;
}

// Tile of the local adapter, the one cabled to the PC, at the top of the devices page.
class RootWidget : public QWidget, public DeviceTile
{
    Q_OBJECT

public:
    explicit RootWidget(QWidget *parent = nullptr);
    ~RootWidget() override;

    void setDevice(const Device &device) override;
    Device device() const override { return m_device; }
    QString shownName() const override;
    HostInterface linkedInterface() const override;
    // Empties the tile and hides it until the next setDevice().
    void clear();

    // The line down to the bus of remote tiles, shown only when there are remote adapters.
    void setBusLineVisible(bool visible);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void on_buttonConfigure_clicked();
    void on_buttonInfo_clicked();

private:
    void setButtonsShown(bool shown);

    std::unique_ptr<Ui::RootWidget> m_ui;
    Device m_device;
};
