#pragma once

#include <QList>
#include <QString>

#include <optional>

// One adapter's parameter dump as the Qualcomm Atheros identity tools print it: lines such as
// "MAC 00:B0:52:00:00:01", "NET <manufacturer hfid>", "USR <user hfid>", "NMK <key>", "DAK <key>".
struct IdentityBlock
{
    QString mac;
    QString net;
    QString usr;
    QString nmk; // secret
    QString dak; // secret
    QString unread; // why the identity of a station known by its address alone could not be read

    // Only a block with both an address and an identification names an adapter.
    bool isUsable() const { return !mac.isEmpty() && !net.isEmpty(); }
    // A station that its network lists but that did not give its identity: an adapter of unknown model.
    bool isUnread() const { return !mac.isEmpty() && net.isEmpty() && !unread.isEmpty(); }
};

// Splits a tool output at every run of white space followed by "PIB ", and reads each block.
QList<IdentityBlock> parseIdentityBlocks(const QString &output);

// Reads the keyed lines of one block; a later line with the same key wins.
IdentityBlock readIdentityBlock(const QString &block);

// The usable block of the adapter with `address` (any letter case), if the output holds one.
std::optional<IdentityBlock> findIdentityBlock(const QString &output, const QString &address);

// The block of a station that its network lists but whose identity could not be read, `why` in one
// line: "MAC <address>" and "ERR <why>". The identity tools print no "ERR" line of their own.
QString unreadIdentityBlock(const QString &address, const QString &why);

// Whether `text` is a whole key as the dumps print it: 16 hex pairs joined by ":".
bool isNetworkKey(const QString &text);
