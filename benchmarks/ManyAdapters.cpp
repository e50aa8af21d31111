/*
 * Writes the network description that the many-adapter benchmarks hand to the simulated tools, and
 * picks the machine interface it hangs on. Adapter 0 is the local one and carries the interface,
 * and each remote adapter gets one link from it; both ends take their addresses from
 * manyAdaptersMac, so links always name listed adapters.
 */
#include "ManyAdapters.h"

#include "discovery/HostInterfaces.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString manyAdaptersMac(int index)
{
    // The index fills the last two octets, so it must stay below 65536: 300 gives
    // 0A:50:4C:00:01:2C.
    return QStringLiteral("0A:50:4C:00:%1:%2")
        .arg(index / 256, 2, 16, QLatin1Char('0'))
        .arg(index % 256, 2, 16, QLatin1Char('0'))
        .toUpper();
}

void writeManyAdaptersNetwork(const QString &path, const QString &cabledTo, int remoteCount)
{
    QJsonArray adapters;
    QJsonArray links;
    // The bound includes remoteCount, so the file holds remoteCount + 1 adapters; models alternate
    // so that indexes 0, 3, 6 get PX-W610, and adapter 5's link rate is 25.
    for (int i = 0; i <= remoteCount; ++i) {
        QJsonObject adapter { { "mac", manyAdaptersMac(i) }, { "family", "brcm" },
            { "model", i % 3 ? "PX-B600" : "PX-W610" }, { "firmware", "1.10b05" }, { "firmwareDate", "Mar 01 2017" } };
        if (i == 0)
            adapter.insert("interface", cabledTo);
        else
            links << QJsonObject { { "from", manyAdaptersMac(0) }, { "to", manyAdaptersMac(i) }, { "rate", 20 + i } };
        adapters << adapter;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(QJsonObject { { "adapters", adapters }, { "links", links } }).toJson());
}

QString cablingInterface()
{
    QString cabledTo;
    for (const PlatformInterface &candidate : platformInterfaces()) {
        const QString address = candidate.hardwareAddress.trimmed();
        // Seventeen characters is six colon-separated pairs; the first such address is kept unless
        // it is all zeros, which the next one then replaces.
        if (address.size() == 17 && (cabledTo.isEmpty() || cabledTo == QLatin1String("00:00:00:00:00:00")))
            cabledTo = address;
    }
    return cabledTo;
}
