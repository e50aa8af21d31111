/*
 * Opens URLs with a settable static opener; while it is empty, the desktop's handler opens them.
 */
#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace {

UrlOpener &replacement()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

bool openUrl(const QUrl &url)
{
    return replacement() ? replacement()(url) : QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener opener)
{
    replacement() = std::move(opener);
}
