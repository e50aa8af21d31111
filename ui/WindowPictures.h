#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <future>

// The main window's own pictures: its icon, made of its 16, 32, 48 and 256 px PNG files, and its
// buttons' icons. Decoding them is a good share of building the window, so they are decoded on a
// worker thread from construction on, while the window builds its form. The getters wait for the
// worker and must be called on the GUI thread. Like any future of std::async, an unclaimed one still
// waits for its worker when it is destroyed.
class WindowPictures
{
public:
    // Starts decoding the window icon's files and `iconFiles`, each with the @Nx form that QIcon
    // would add for the screens' pixel ratio.
    explicit WindowPictures(const QStringList &iconFiles);

    QIcon windowIcon();
    // As QIcon(file) makes it: the file's picture and its @Nx form's, when there is one.
    QIcon icon(const QString &file);

private:
    QPixmap pixmap(const QString &file);

    std::future<QHash<QString, QImage>> m_decoding;
    QHash<QString, QImage> m_pictures;
    QHash<QString, QString> m_atNxFiles;
};
