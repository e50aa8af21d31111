#pragma once

#include <QList>
#include <QString>

// A network interface as the platform lists it, before it becomes a record.
struct PlatformInterface
{
    QString hardwareAddress;
    QString name;
};

// The PC's interfaces in the platform's order (QNetworkInterface). The simulator lists them with it
// too, so that its tools and the program see the same interfaces.
QList<PlatformInterface> platformInterfaces();
