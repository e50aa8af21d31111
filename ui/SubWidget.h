#pragma once

#include "ui/DeviceTile.h"

#include <QWidget>

#include <memory>

namespace Ui {
class SubWidget;
}

// Tile of one remote adapter: its name, Wi-Fi mark and link rate, hanging from the bus line.
class SubWidget : public QWidget, public DeviceTile
{
    Q_OBJECT

public:
    explicit SubWidget(QWidget *parent = nullptr);
    ~SubWidget() override;

    void setDevice(const Device &device) override;
    Device device() const override { return m_device; }
    QString shownName() const override;
    HostInterface linkedInterface() const override;

    // The outer halves of the bus, hidden on the first and last tile of the row.
    void setLeftBusVisible(bool visible);
    void setRightBusVisible(bool visible);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void on_buttonConfigure_clicked();
    void on_buttonInfo_clicked();

private:
    void setButtonIconsShown(bool shown);

    std::unique_ptr<Ui::SubWidget> m_ui;
    Device m_device;
};
