/*
 * Reads the Qualcomm Atheros identity tools' parameter dumps. The output is cut into blocks at
 * each "PIB " header preceded by white space, and each block's keyed lines fill an IdentityBlock.
 * Lookups pick out the usable block of one address. unreadIdentityBlock writes text in the same
 * layout, so parseIdentityBlocks reads it back as an unread station.
 */
#include "discovery/IdentityBlocks.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// NMK and DAK values are cut to this many characters, dropping whatever follows the key on its
// line.
constexpr int keyLength = 47; // 16 hex pairs joined by ":"

// Splits at each match of the pattern "\s+PIB ", dropping empty parts. Searching for "PIB " and
// stepping back over the white space before it keeps this linear in the length of the output.
QStringList splitAtPibHeaders(const QString &output)
{
    static const QString header = QStringLiteral("PIB ");
    QStringList parts;
    int partStart = 0;
    int search = 0;
    while (true) {
        const int pib = output.indexOf(header, search);
        if (pib < 0)
            break;
        int spaceStart = pib;
        // The step back stops at the current part's start, so white space already consumed by an
        // earlier header is not counted again.
        while (spaceStart > partStart && output.at(spaceStart - 1).isSpace())
            --spaceStart;
        // A "PIB " with no white space before it, at the very start or glued to text, is not a
        // header, and the part continues.
        if (spaceStart < pib) {
            parts << output.mid(partStart, spaceStart - partStart);
            partStart = pib + header.size();
        }
        search = pib + header.size();
    }
    parts << output.mid(partStart);
    // This drops the empty part before a leading header, as in "\tPIB unread\n...", where the
    // first part is "".
    parts.removeAll(QString());
    return parts;
}

} // namespace

IdentityBlock readIdentityBlock(const QString &block)
{
    IdentityBlock identity;
    const QStringList lines = block.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        // The key is the first four characters of the trimmed line, space included, so a bare
        // "MAC" line or "MACX" matches nothing.
        const QStringRef key = line.leftRef(4);
        if (key == QLatin1String("MAC "))
            identity.mac = line.mid(4);
        else if (key == QLatin1String("NET "))
            identity.net = line.mid(4);
        else if (key == QLatin1String("USR "))
            identity.usr = line.mid(4);
        else if (key == QLatin1String("NMK "))
            identity.nmk = line.mid(4, keyLength);
        else if (key == QLatin1String("DAK "))
            identity.dak = line.mid(4, keyLength);
        else if (key == QLatin1String("ERR "))
            identity.unread = line.mid(4);
    }
    return identity;
}

QList<IdentityBlock> parseIdentityBlocks(const QString &output)
{
    QList<IdentityBlock> blocks;
    for (const QString &block : splitAtPibHeaders(output))
        blocks << readIdentityBlock(block);
    return blocks;
}

std::optional<IdentityBlock> findIdentityBlock(const QString &output, const QString &address)
{
    for (const IdentityBlock &block : parseIdentityBlocks(output)) {
        // Only usable blocks count, so an unread station is never returned.
        if (block.isUsable() && block.mac.compare(address, Qt::CaseInsensitive) == 0)
            return block;
    }
    return std::nullopt;
}

QString unreadIdentityBlock(const QString &address, const QString &why)
{
    // simplified() keeps the reason on one line, so it cannot spill into lines that read as other
    // keys.
    return QStringLiteral("\tPIB unread\n\tMAC %1\n\tERR %2\n").arg(address, why.simplified());
}

bool isNetworkKey(const QString &text)
{
    // The pattern is anchored at both ends, so a match is exactly 47 characters with nothing
    // around it.
    static const QRegularExpression key(QStringLiteral("\\A([0-9A-Fa-f]{2}:){15}[0-9A-Fa-f]{2}\\z"));
    return key.match(text).hasMatch();
}
