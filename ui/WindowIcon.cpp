/*
 * Decodes the four window-icon PNG sizes on a worker thread started at construction; icon() blocks
 * on that result and turns each image into a pixmap.
 */
#include "ui/WindowIcon.h"

#include <QPixmap>

namespace {

QList<QImage> decodePictures()
{
    QList<QImage> pictures;
    for (const int size : { 16, 32, 48, 256 })
        pictures << QImage(QStringLiteral(":/rc/orvane-icon-%1.png").arg(size), "png");
    return pictures;
}

} // namespace

WindowIcon::WindowIcon()
    : m_pictures(std::async(std::launch::async, decodePictures))
{ }

QIcon WindowIcon::icon()
{
    QIcon icon;
    for (const QImage &picture : m_pictures.get())
        icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}
