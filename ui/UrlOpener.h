#pragma once

#include <QUrl>

#include <functional>

// Hands `url` to the desktop's default handler (the web browser); false when none took it.
bool openUrl(const QUrl &url);

// Tests open URLs with an opener of their own; an empty one puts the desktop's back.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);
