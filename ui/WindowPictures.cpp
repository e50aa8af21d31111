#include "ui/WindowPictures.h"

#include "ui/WifiMark.h"

#include <QGuiApplication>
#include <QPixmap>

namespace {

const int windowIconSizes[] = { 16, 32, 48, 256 };

QString windowIconFile(int size)
{
    return QStringLiteral(":/rc/orvane-icon-%1.png").arg(size);
}

// Converted here to the format the screen's pixmaps keep, so that the GUI thread only wraps them.
QHash<QString, QImage> decode(const QStringList &files)
{
    QHash<QString, QImage> pictures;
    for (const QString &file : files)
        pictures.insert(file, QImage(file, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return pictures;
}

} // namespace

WindowPictures::WindowPictures(const QStringList &iconFiles)
{
    QStringList files;
    for (const int size : windowIconSizes)
        files << windowIconFile(size);
    for (const QString &file : iconFiles) {
        int scale = 1;
        const QString atNx = atNxFile(file, qApp->devicePixelRatio(), &scale);
        files << file;
        if (atNx != file) {
            m_atNxFiles.insert(file, atNx);
            files << atNx;
        }
    }
    // Where no thread can be started, the pictures are decoded when first asked for.
    m_decoding = std::async(std::launch::async | std::launch::deferred, decode, files);
}

QPixmap WindowPictures::pixmap(const QString &file)
{
    if (m_decoding.valid())
        m_pictures = m_decoding.get();
    // Already in the screen's format (see decode()), so the pixmap shares the picture instead of converting it.
    return QPixmap::fromImage(m_pictures.value(file));
}

QIcon WindowPictures::windowIcon()
{
    QIcon icon;
    for (const int size : windowIconSizes)
        icon.addPixmap(pixmap(windowIconFile(size)));
    return icon;
}

QIcon WindowPictures::icon(const QString &file)
{
    QIcon icon;
    icon.addPixmap(pixmap(file));
    if (m_atNxFiles.contains(file))
        icon.addPixmap(pixmap(m_atNxFiles.value(file)));
    return icon;
}
