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

QHash<QString, QImage> decode(const QStringList &files)
{
    QHash<QString, QImage> pictures;
    for (const QString &file : files)
        pictures.insert(file, QImage(file, "png"));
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

const QImage &WindowPictures::picture(const QString &file)
{
    if (m_decoding.valid())
        m_pictures = m_decoding.get();
    return m_pictures[file];
}

QIcon WindowPictures::windowIcon()
{
    QIcon icon;
    for (const int size : windowIconSizes)
        icon.addPixmap(QPixmap::fromImage(picture(windowIconFile(size))));
    return icon;
}

QIcon WindowPictures::icon(const QString &file)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture(file)));
    if (m_atNxFiles.contains(file))
        icon.addPixmap(QPixmap::fromImage(picture(m_atNxFiles.value(file))));
    return icon;
}
