#pragma once

#include <QString>
#include <QStringList>

// The chip makers' eleven tools, by the file names they are staged and called under. Every call and
// the staging name them through here.
namespace Tool {
// The Broadcom tool: every command to a Broadcom adapter, and the keys of every family.
inline const QString l2command = QStringLiteral("l2command.exe");
// The Qualcomm Atheros toolkit's programs; "amp" and "plc" are its two families of adapters.
inline const QString ampinit = QStringLiteral("ampinit.exe");
inline const QString amprate = QStringLiteral("amprate.exe");
inline const QString amprule = QStringLiteral("amprule.exe");
inline const QString hpavkey = QStringLiteral("hpavkey.exe");
inline const QString mac2pw = QStringLiteral("mac2pw.exe");
inline const QString modpib = QStringLiteral("modpib.exe");
inline const QString pcapdevs = QStringLiteral("pcapdevs.exe");
inline const QString plcinit = QStringLiteral("plcinit.exe");
inline const QString plcrate = QStringLiteral("plcrate.exe");
inline const QString plcrule = QStringLiteral("plcrule.exe");
} // namespace Tool

// All eleven, in the order they are staged and removed.
inline const QStringList toolNames = {
    Tool::l2command,
    Tool::ampinit,
    Tool::amprate,
    Tool::amprule,
    Tool::hpavkey,
    Tool::mac2pw,
    Tool::modpib,
    Tool::pcapdevs,
    Tool::plcinit,
    Tool::plcrate,
    Tool::plcrule,
};
