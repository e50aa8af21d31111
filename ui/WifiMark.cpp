#include "ui/WifiMark.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QtMath>

namespace {

const QString wifiMarkFile = QStringLiteral(":/rc/Button_Wifi.png");

} // namespace

QString atNxFile(const QString &file, qreal devicePixelRatio, int *scale)
{
    *scale = 1;
    // As rich text picks its pictures: the ratio rounded up, a smaller @Nx file when that one is
    // missing, and none at all when the environment turns them off.
    if (devicePixelRatio <= 1.0 || !qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"))
        return file;
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    for (int ratio = qMin(qCeil(devicePixelRatio), 9); ratio > 1; --ratio) {
        QString scaled = file;
        scaled.insert(dot < 0 ? file.size() : dot, QStringLiteral("@%1x").arg(ratio));
        if (QFileInfo::exists(scaled)) {
            *scale = ratio;
            return scaled;
        }
    }
    return file;
}

QPixmap wifiMark()
{
    static const QPixmap mark = [] {
        int scale = 1;
        QPixmap pixmap(atNxFile(wifiMarkFile, qApp->devicePixelRatio(), &scale));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }();
    return mark;
}
