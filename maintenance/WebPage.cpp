#include "maintenance/WebPage.h"

#include "base/Texts.h"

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

QString webPageNotOpenedText(const QUrl &url)
{
    if (url.isEmpty())
        return Texts::tr(
            "The web page has no address: the setting webPageHostPrefix is not the start of a host name.\n");
    return Texts::tr("The web page could not be opened. Open this address in a web browser:\n\n%1\n")
        .arg(url.toString());
}
