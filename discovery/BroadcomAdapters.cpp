#include "discovery/BroadcomAdapters.h"

#include "discovery/TextSearch.h"

#include <QStringList>

namespace {

const QString deviceTag = QStringLiteral("discover_list() device ");
const QString lineTag = QStringLiteral("discover_list()");
const QString atTag = QStringLiteral(" at ");
const QString interfaceTag = QStringLiteral(" interface ");
const QString hfidTag = QStringLiteral("hfid: ");

// Where an adapter line begins: "discover_list() device " followed, anywhere later, by " at " and then
// " interface " (the report's wildcards also cross line breaks). If the first candidate has no such
// tail, no later one has: the searches only move forward.
class AdapterLineFinder
{
public:
    explicit AdapterLineFinder(const QString &report)
        : m_device(report, deviceTag)
        , m_at(report, atTag)
        , m_interface(report, interfaceTag)
    { }

    int from(int position)
    {
        const int device = m_device.from(position);
        if (device < 0)
            return -1;
        const int at = m_at.from(device + deviceTag.size());
        if (at < 0 || m_interface.from(at + atTag.size()) < 0)
            return -1;
        return device;
    }

private:
    ForwardSearch m_device;
    ForwardSearch m_at;
    ForwardSearch m_interface;
};

// The piece of one adapter rewritten as "address\tport\thfid", with the captures QRegExp gives the
// pattern: the address runs to the last " at " that still has " interface " after it, the port to the
// last " interface ", and the hfid is everything after the first "hfid: " that follows. A piece that
// lacks the tags stays as it is.
QString rewriteAdapterPiece(const QString &piece)
{
    if (!piece.startsWith(deviceTag))
        return piece;
    const int interface = piece.lastIndexOf(interfaceTag);
    if (interface < deviceTag.size())
        return piece;
    const int at = piece.lastIndexOf(atTag, interface - atTag.size());
    if (at < deviceTag.size())
        return piece;
    const int portStart = at + atTag.size();
    const int restStart = interface + interfaceTag.size();
    const int hfid = piece.indexOf(hfidTag, restStart);
    const QString hfidText = hfid >= 0 ? piece.mid(hfid + hfidTag.size()) : QString();
    return piece.mid(deviceTag.size(), at - deviceTag.size()) + QLatin1Char('\t')
        + piece.mid(portStart, interface - portStart) + QLatin1Char('\t') + hfidText;
}

} // namespace

bool hasBroadcomAdapter(const QString &report)
{
    return AdapterLineFinder(report).from(0) >= 0;
}

DeviceList parseBroadcomAdapters(const QString &report)
{
    DeviceList adapters;
    AdapterLineFinder adapterLine(report);
    // Every line of the report begins with "discover_list()": an adapter's piece ends where the next
    // line begins.
    forEachReportPiece(
        report, [&adapterLine](int from) { return adapterLine.from(from); }, lineTag, rewriteAdapterPiece,
        [&adapters](const QStringList &parts) {
            adapters << Device(parts.at(0).trimmed(), parts.at(1), parts.at(2), QString(), chipFamilyBroadcom,
                QString(), QString(), QString());
        });
    return adapters;
}
