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

// One peer's block rewritten as "address\ttransmit\treceive", with the captures QRegExp gives the
// pattern: the first transmit line after the address and the first receive line after that. A block
// that lacks them stays as it is.
QString rewritePeerBlock(const QString &block)
{
    if (!block.startsWith(peerTag))
        return block;
    const int transmit = block.indexOf(transmitTag, peerTag.size());
    if (transmit < 0)
        return block;
    const int receive = block.indexOf(receiveTag, transmit + transmitTag.size());
    if (receive < 0)
        return block;
    return wordAt(block, peerTag.size()) + QLatin1Char('\t') + wordAt(block, transmit + transmitTag.size())
        + QLatin1Char('\t') + wordAt(block, receive + receiveTag.size());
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

void applyPeerStatistics(DeviceList &devices, const QString &report)
{
    ForwardSearch nextPeer(report, peerTag);
    forEachReportPiece(
        report, [&nextPeer](int from) { return nextPeer.from(from); }, peerTag, rewritePeerBlock,
        [&devices](const QStringList &parts) {
            const QString peer = parts.at(0).toLower().simplified();
            for (Device &device : devices) {
                const QString address = device.address.simplified();
                qDebug().noquote() << address << peer;
                if (address == peer)
                    device.rate = linkRateValue(parts.at(1)) > linkRateValue(parts.at(2)) ? parts.at(1) : parts.at(2);
            }
        });
}
