#pragma once

#include "Faults.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One simulated powerline adapter.
struct Adapter
{
    QString mac; // "0A:50:4C:00:10:01"
    QString family; // "brcm", "qca plc" or "qca amp"
    QString interfaceMac; // the PC interface it is cabled to; empty: reachable over the wiring only
    QString port; // "mii0"/"mii1" for a cabled Broadcom adapter, "mii" for a cabled Qualcomm Atheros one
    QString wiring; // adapters on the same wiring hear each other
    QString vendor;
    QString model;
    QString firmware; // e.g. "1.10b05"
    QString firmwareDate; // e.g. "Mar 01 2017"
    QString region; // two letters, e.g. "EU"
    QString hfidOverride; // a manufacturer HFID that does not follow the usual shape
    QString userHfid;
    QString factoryUserHfid;
    QString npw; // network password; empty when the key came without one (a flashed PIB)
    QByteArray nmkOverride; // network membership key not derived from npw
    QString dpw; // device password
    QString connectionData; // "connectionmgr_connection_data" as 2600 lower-case hex digits

    bool isBroadcom() const { return family == QLatin1String("brcm"); }
    bool isCabled() const { return !interfaceMac.isEmpty(); }
    // "<vendor>_<model>_FW<firmware>_FWDate:<date>"
    QString manufacturerHfid() const;
    QByteArray nmk() const;
    QByteArray dak() const;
    // The 7-byte network identifier derived from its key.
    QByteArray networkId() const;

    void setNetworkPassword(const QString &password);
    // A key that came without a password (set over the wire or from a flashed PIB).
    void setNetworkMembershipKey(const QByteArray &key);
    void restoreFactorySettings();
};

// Families as the tools name them.
QStringList adapterFamilies();
QString factoryUserHfid(const QString &family, const QString &model, const QString &region);
// 52 elements of 25 bytes: three that are not priority elements, then empty ones.
QString factoryConnectionData();

// The link rate from one adapter to another, in Mbit/s.
struct Link
{
    QString from;
    QString to;
    int rate = 0;
};

// The whole simulated world: adapters, link rates and staged faults.
class Network
{
public:
    QList<Adapter> adapters;
    QList<Link> links;
    QList<Fault> faults;

    static bool fromJson(const QJsonObject &object, Network *network, QString *error);
    QJsonObject toJson() const;

    // -1 when no adapter has that address (any letter case and separator).
    int indexOfMac(const QString &mac) const;
    // Adapters cabled to a PC interface, in list order.
    QList<int> cabledTo(const QString &interfaceMac) const;
    // The adapters on the same wiring with the same network membership key, the adapter included.
    QList<int> membersOf(int index) const;
    // What a tool reaches through a PC interface: the cabled adapters and the members of their networks.
    QList<int> networkReach(const QString &interfaceMac) const;
    // Every adapter on the wiring of the cabled adapters.
    QList<int> wiringReach(const QString &interfaceMac) const;

    int rate(const QString &from, const QString &to) const;

    // Gives an adapter a new address; its links follow it.
    void changeAddress(int index, const QString &mac);

    // Set by a command that changed something; only then is the state written back.
    bool changed = false;
};
