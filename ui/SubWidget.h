#pragma once

#include "ui/DeviceTile.h"

#include <memory>

namespace Ui {
class SubWidget;
}
class TileLine;

// Tile of one remote adapter: its name, Wi-Fi mark and link rate, hanging from the bus line.
class SubWidget : public DeviceTile
{
    Q_OBJECT

public:
    explicit SubWidget(QWidget *parent = nullptr);
    ~SubWidget() override;

    void setDevice(const Device &device) override;
    QString shownName() const override;

    // The outer halves of the bus, hidden on the first and last tile of the row.
    void setLeftBusVisible(bool visible);
    void setRightBusVisible(bool visible);
    bool isLeftBusVisible() const;
    bool isRightBusVisible() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QLineEdit *nameField() const override;
    QToolButton *settingsButton() const override;
    QToolButton *infoButton() const override;

private:
    std::unique_ptr<Ui::SubWidget> m_ui;
    // Owned by the form's layouts.
    TileLine *m_busLeft;
    TileLine *m_drop; // from the bus down to the rate
    TileLine *m_busRight;
    TileLine *m_body; // between the two buttons, down to the name
};
