/*
 * Fills and reads back the four QoS lists. setDeviceList puts each device in Medium, High or
 * Highest when the caller's matching list holds its address, and in Low otherwise. OK rebuilds the
 * caller's three lists from the entries the user left in those widgets, as devices that carry only
 * an address.
 */
#include "ui/qos/QosDialog.h"

#include "ui_QosDialog.h"

#include "discovery/DeviceNaming.h"
#include "qos/PriorityParameter.h"
#include "ui/WindowStyle.h"

#include <algorithm>

namespace {

// The entries keep their device's address under a plain role number, which a drag carries along.
constexpr int addressRole = 16;

bool holdsAddress(const DeviceList &list, const QString &address)
{
    // Devices are matched by address alone.
    return std::any_of(
        list.cbegin(), list.cend(), [&address](const Device &device) { return device.address == address; });
}

} // namespace

QosDialog::QosDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::QosDialog>())
{
    styleLikeItsWindow(this);
    m_ui->setupUi(this);
}

QosDialog::~QosDialog() = default;

void QosDialog::setDeviceList(const DeviceList &devices, DeviceList *qosList)
{
    m_qosList = qosList;
    // The order maps level 0, 1 and 2 to Medium, High and Highest, the same order used to index
    // qosList.
    const std::array<QListWidget *, qosLevelCount> priorityWidgets { m_ui->listMed, m_ui->listHigh, m_ui->listHighest };
    m_ui->listLow->clear();
    for (QListWidget *list : priorityWidgets)
        list->clear();

    for (const Device &device : devices) {
        auto *entry = new QListWidgetItem(deviceDisplayName(device));
        entry->setData(addressRole, device.address);
        QListWidget *target = m_ui->listLow;
        for (int level = 0; level < qosLevelCount; ++level) {
            // A null qosList puts every device in Low. The lowest level that matches wins: an
            // address held in both qosList[0] and qosList[2] lands in Medium.
            if (qosList && holdsAddress(qosList[level], device.address)) {
                target = priorityWidgets.at(level);
                break;
            }
        }
        target->addItem(entry);
    }
}

void QosDialog::on_buttonCancel_clicked()
{
    // Cancel leaves the caller's lists untouched.
    reject();
    close();
}

void QosDialog::on_buttonOK_clicked()
{
    // With no lists remembered, OK acts as Cancel.
    if (!m_qosList) {
        reject();
        close();
        return;
    }
    const std::array<const QListWidget *, qosLevelCount> priorityWidgets { m_ui->listMed, m_ui->listHigh,
        m_ui->listHighest };
    for (int level = 0; level < qosLevelCount; ++level) {
        DeviceList &list = m_qosList[level];
        // Each list is cleared and refilled; entries left in Low are in none of the three lists.
        list.clear();
        const QListWidget *widget = priorityWidgets.at(level);
        for (int row = 0; row < widget->count(); ++row)
            list << Device(widget->item(row)->data(addressRole).toString(), {}, {}, {}, {}, {}, {}, {});
    }
    accept();
    close();
}
