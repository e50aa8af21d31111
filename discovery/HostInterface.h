#pragma once

#include <QList>
#include <QString>

// One network interface of the PC.
struct HostInterface
{
    HostInterface() = default;
    HostInterface(const QString &address, const QString &name, const QString &pcapIndex, bool linked)
        : address(address)
        , name(name)
        , pcapIndex(pcapIndex)
        , linked(linked)
    { }

    QString address; // hardware address as the platform reports it: upper-case hex pairs joined by ":"
    QString name;
    QString pcapIndex; // packet-capture interface number, empty until matched
    bool linked = false; // a local adapter answered behind this interface

    bool operator==(const HostInterface &other) const
    {
        return address == other.address && name == other.name && pcapIndex == other.pcapIndex && linked == other.linked;
    }
};

using HostInterfaceList = QList<HostInterface>;

// The first interface behind which a local adapter answered, or an empty record. Tools name the PC
// interface through it.
HostInterface pickLinkedInterface(const HostInterfaceList &interfaceTab);
