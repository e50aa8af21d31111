#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

#include <future>

// The window icon, made of its 16, 32, 48 and 256 px PNG files (PNG is built into Qt GUI, so no image
// plugin is needed for it). Decoding them is a good share of building the main window, so they are
// decoded on a worker thread from construction on, while the window builds its form; icon() waits
// for them, once, on the GUI thread. Like any future of std::async, an unclaimed one still waits for
// its worker when it is destroyed.
class WindowIcon
{
public:
    WindowIcon();

    QIcon icon();

private:
    std::future<QList<QImage>> m_pictures;
};
