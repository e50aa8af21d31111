#include "discovery/LinkRateReports.h"

#include "discovery/TextSearch.h"

#include <QDebug>
#include <QStringList>

namespace {

const QString peerTag = QStringLiteral("Peer Mac: ");
const QString transmitTag = QStringLiteral("\n\tTx phy rate: ");
const QString receiveTag = QStringLiteral("\n\tRx phy rate: ");

// The run of non-space characters from `position` on.
QString wordAt(const QString &text, int position)
{
    int end = position;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return text.mid(position, end - position);
}

// Where the first value that is not empty begins, on a `tag` found from `from` on whose value begins
// before `end`; -1 when there is none.
int firstValueAfter(const QString &block, const QString &tag, int from, int end)
{
    for (int at = block.indexOf(tag, from); at >= 0 && at + tag.size() < end; at = block.indexOf(tag, at + 1)) {
        if (!block.at(at + tag.size()).isSpace())
            return at + tag.size();
    }
    return -1;
}

// One peer's block rewritten as "address\ttransmit\treceive", with the captures QRegExp gives the
// pattern. QRegExp settles the captures in order, each one beginning as early and then ending as late as
// a whole match allows, and an empty capture ranks after any other. So the transmit rate is the first
// value that is not empty on a transmit line with a receive line after it, and the receive rate the
// first value that is not empty on a receive line after that transmit line (after the first transmit
// line when no transmit value counts); a rate without such a value stays empty. A block without a
// transmit line followed by a receive line stays as it is.
QString rewritePeerBlock(const QString &block)
{
    if (!block.startsWith(peerTag))
        return block;
    const int firstTransmit = block.indexOf(transmitTag, peerTag.size());
    const int lastReceive = block.lastIndexOf(receiveTag);
    if (firstTransmit < 0 || lastReceive < firstTransmit + transmitTag.size())
        return block;
    // A value never holds a line break, so one that begins before the last receive line ends before it.
    int transmitValue = firstValueAfter(block, transmitTag, firstTransmit, lastReceive);
    if (transmitValue < 0)
        transmitValue = firstTransmit + transmitTag.size();
    const int receiveValue = firstValueAfter(block, receiveTag, transmitValue, block.size());
    return wordAt(block, peerTag.size()) + QLatin1Char('\t') + wordAt(block, transmitValue) + QLatin1Char('\t')
        + (receiveValue < 0 ? QString() : wordAt(block, receiveValue));
}

} // namespace

void applyLinkRateLines(DeviceList &devices, const QString &report)
{
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.trimmed().split(QLatin1Char(' '));
        if (fields.size() < 5)
            continue;
        const QString station2 = fields.at(1).toLower();
        const QString station3 = fields.at(2).toLower();
        const QString &rate = fields.at(4);
        for (Device &device : devices) {
            if (device.address != station3 && device.address != station2)
                continue;
            if (device.rate.isEmpty() || linkRateValue(rate) > linkRateValue(device.rate))
                device.rate = rate;
        }
    }
}

namespace {

// Hands `read` the parts of each peer's block, in report order.
template <typename Read> void forEachPeerBlock(const QString &report, Read read)
{
    ForwardSearch nextPeer(report, peerTag);
    forEachReportPiece(
        report, [&nextPeer](int from) { return nextPeer.from(from); }, peerTag, rewritePeerBlock, read);
}

} // namespace

QList<QStringList> peerStatisticsParts(const QString &report)
{
    QList<QStringList> blocks;
    forEachPeerBlock(report, [&blocks](const QStringList &parts) { blocks << parts; });
    return blocks;
}

void applyPeerStatistics(DeviceList &devices, const QString &report)
{
    QStringList addresses;
    int addressesSize = 0;
    for (const Device &device : devices) {
        addresses << device.address.simplified();
        addressesSize += addresses.last().size();
    }
    forEachPeerBlock(report, [&devices, &addresses, addressesSize](const QStringList &parts) {
        const QString peer = parts.at(0).toLower().simplified();
        // A line per adapter, logged as one message per peer: with 256 adapters there are 65,000 lines.
        // Sized once: appending a concatenation reserves just what it adds, which copies the whole
        // message at every line.
        QString lines;
        lines.reserve(addressesSize + int(devices.size()) * (peer.size() + 2));
        for (int i = 0; i < devices.size(); ++i) {
            lines += (i ? QStringLiteral("\n") : QString()) + addresses.at(i) + QLatin1Char(' ') + peer;
            if (addresses.at(i) == peer) {
                devices[i].rate = linkRateValue(parts.at(1)) > linkRateValue(parts.at(2)) ? parts.at(1) : parts.at(2);
            }
        }
        if (!devices.isEmpty())
            qDebug().noquote() << lines;
    });
}
