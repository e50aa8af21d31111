#pragma once

#include <QString>
#include <QUrl>

// A Wi-Fi model serves its web page under a multicast-DNS name: the prefix, then the last two bytes of
// its address as four hex digits, in the ".local." domain. An address shorter than the usual form
// leaves the prefix alone. A prefix that cannot be part of a host name gives an empty URL.
QUrl webPageUrl(const QString &address, const QString &hostPrefix);

// What the user reads when no browser took the page: its address, to copy into one.
QString webPageNotOpenedText(const QUrl &url);
