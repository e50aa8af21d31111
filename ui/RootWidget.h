#pragma once

#include "ui/DeviceTile.h"

#include <memory>

namespace Ui {
class RootWidget;
}

// Tile of the local adapter, the one cabled to the PC, at the top of the devices page.
class RootWidget : public DeviceTile
{
    Q_OBJECT

public:
    explicit RootWidget(QWidget *parent = nullptr);
    ~RootWidget() override;

    void setDevice(const Device &device) override;
    QString shownName() const override;
    // Empties the tile and hides it until the next setDevice().
    void clear();

    // The line down to the bus of remote tiles, shown only when there are remote adapters.
    void setBusLineVisible(bool visible);

protected:
    QLineEdit *nameField() const override;
    QToolButton *settingsButton() const override;
    QToolButton *infoButton() const override;

private:
    std::unique_ptr<Ui::RootWidget> m_ui;
};
