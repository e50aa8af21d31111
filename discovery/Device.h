#pragma once

#include <QList>
#include <QString>

// One powerline adapter as the last scan found it. Plain value, copied freely.
struct Device
{
    Device() = default;
    Device(const QString &address, const QString &linkedInterface, const QString &hfid, const QString &rate,
        const QString &chipFamily, const QString &userHfid, const QString &nmk, const QString &dak);

    QString address; // MAC, lower-cased
    QString linkedInterface; // "mii", "mii0", "mii1" for the local adapter; "PLC", "SDR", ... for remote ones
    QString hfid; // identification text: model name, firmware version and date
    QString rate; // Mbit/s to the local adapter, decimal text as the tool printed it
    QString chipFamily; // "qca plc", "qca amp" or "brcm"
    QString userHfid;
    QString nmk; // network membership key, secret
    QString dak; // device access key, secret

    bool operator==(const Device &other) const;
    bool operator!=(const Device &other) const { return !(*this == other); }
};

using DeviceList = QList<Device>;

inline const QString chipFamilyBroadcom = QStringLiteral("brcm");
inline const QString chipFamilyQcaPlc = QStringLiteral("qca plc");
inline const QString chipFamilyQcaAmp = QStringLiteral("qca amp");

// The ports by which Qualcomm Atheros discovery, on either path, names the adapter cabled to the PC
// and the remote ones.
inline const QString qcaLocalPort = QStringLiteral("mii");
inline const QString qcaRemotePort = QStringLiteral("PLC");

// Whether the record is of the Qualcomm Atheros adapter cabled to the PC.
inline bool isQcaLocalAdapter(const Device &device)
{
    return device.linkedInterface == qcaLocalPort;
}

// Every operation picks its tools by this: "brcm" exactly takes the Broadcom path, any other tag the
// Qualcomm Atheros one.
inline bool isBroadcom(const Device &device)
{
    return device.chipFamily == chipFamilyBroadcom;
}

// A rate text read as a whole number; 0 when it is not one.
inline int linkRateValue(const QString &rate)
{
    return rate.toInt(nullptr, 10);
}

// The Broadcom tool names the adapter cabled to the PC by a port longer than three characters
// ("mii0", "mii1"); every other port is shorter.
inline bool isBroadcomLocalPort(const Device &device)
{
    return device.linkedInterface.size() > 3;
}
