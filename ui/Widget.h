#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"
#include "discovery/HostInterfaces.h"

#include <QWidget>

#include <functional>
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
    // The local adapter's priority parameter as it was last read whole; empty until a read gives one.
    const QString &connectionData() const { return m_connectionData; }

    // Where a scan takes the PC's interfaces from: the platform, unless a test hands in its own.
    using InterfaceSource = std::function<QList<PlatformInterface>()>;
    void setInterfaceSource(InterfaceSource source);

public slots:
    // Rebuilds both lists and the tiles from nothing: interfaces, capture numbers, Broadcom and then
    // Qualcomm Atheros discovery, one link-rate measurement, tiles.
    void scanDevice();
    void qcaScanDevice();
    void brcmScanDevice();
    void qcaDeviceRate();
    void brcmDeviceRate();
    // One new random network password for every adapter of the last scan, the local one last.
    void autoLock();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_buttonRefresh_clicked();
    void on_buttonRescan_clicked();
    void on_buttonDiag_clicked();
    void on_buttonAutoLock_clicked();
    void on_buttonPrev_clicked();
    void on_buttonNext_clicked();
    void on_buttonQos_clicked();

private:
    void showTiles();
    // After a scan that found no adapter the tile area says so, and what to check.
    void explainEmptyNetwork();
    // Tab goes through the window's buttons, then tile by tile: the local tile, then the row in order.
    void orderTabStops();
    void pageTiles(int direction);
    void updatePageButtons();
    // The priorities of a Broadcom local adapter; `qosList` points at three lists.
    void brcmGetQos(Device device, DeviceList *qosList);
    void brcmSetQos(Device device, DeviceList *qosList);

    std::unique_ptr<Ui::Widget> m_ui;
    HostInterfaceList m_interfaceTab;
    DeviceList m_deviceTab;
    QString m_connectionData;
    QString m_qosReadProblem; // why the last read gave no whole parameter; empty when it did
    InterfaceSource m_interfaceSource = platformInterfaces;
    bool m_firstScanArmed = false;
};
