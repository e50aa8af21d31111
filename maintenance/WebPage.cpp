#include "maintenance/WebPage.h"

QUrl webPageUrl(const QString &address, const QString &hostPrefix)
{
    const QString suffix = address.mid(12).remove(QLatin1Char(':'));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // Set as a host, so that nothing in the prefix setting can turn into a path or another server.
    url.setHost(hostPrefix + suffix + QStringLiteral(".local."), QUrl::TolerantMode);
    if (url.host().isEmpty())
        return QUrl(); // opens nothing
    url.setPath(QStringLiteral("/"));
    return url;
}
