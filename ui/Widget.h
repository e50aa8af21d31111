#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QWidget>

#include <memory>

namespace Ui {
class Widget;
}

// The main window: header with the action buttons, the local adapter's tile and a pageable row of
// remote adapter tiles. It owns the lists of the last scan, which every operation works on.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    const HostInterfaceList &interfaceTab() const { return m_interfaceTab; }
    const DeviceList &deviceTab() const { return m_deviceTab; }

public slots:
    void scanDevice();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_buttonRefresh_clicked();
    void on_buttonPrev_clicked();
    void on_buttonNext_clicked();

private:
    void pageTiles(int direction);
    void updatePageButtons();

    std::unique_ptr<Ui::Widget> m_ui;
    HostInterfaceList m_interfaceTab;
    DeviceList m_deviceTab;
};
