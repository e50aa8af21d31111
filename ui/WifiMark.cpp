#include "ui/WifiMark.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

QPixmap loadWifiMark()
{
    const QString file = QStringLiteral(":/rc/Button_Wifi.png");
    for (int ratio = qRound(qApp->devicePixelRatio()); ratio > 1; --ratio) {
        const QString scaled = QStringLiteral(":/rc/Button_Wifi@%1x.png").arg(ratio);
        if (QFileInfo::exists(scaled)) {
            QPixmap pixmap(scaled);
            pixmap.setDevicePixelRatio(ratio);
            return pixmap;
        }
    }
    return QPixmap(file);
}

} // namespace

QPixmap wifiMark()
{
    static const QPixmap mark = loadWifiMark();
    return mark;
}
