#pragma once

#include <QString>
#include <QStringList>

// What a tool prints may carry the secrets it was given (tools echo their arguments) or keys of its
// own. Everything the program logs or shows of a tool's output passes through here first.

// Shown where a secret was taken out.
extern const QString scrubbedMark;

// A line that carries a key: "NMK:" or "DAK:" anywhere (the Broadcom tool), or, once trimmed, "NMK " or
// "DAK " at its start (the parameter dumps of the Qualcomm Atheros programs).
bool isKeyLine(const QString &line);

// `text` with every occurrence of each of `secrets` replaced by scrubbedMark ("***"). A secret is
// found also where line breaks (LF, CR or CRLF) cut it, as when a tool wraps a long line; the breaks
// stay after the mark, so the text keeps its lines. A secret shorter than four characters is replaced
// only where it stands as a word of its own (no letter or digit on either side): replacing every "a"
// would shred the text, and a secret that short falls to a guess anyway. Empty secrets are ignored;
// when one secret holds another, the longer one is replaced first.
QString replaceSecrets(const QString &text, const QStringList &secrets);

// What of a tool's output may be shown: `secrets` replaced, then every key line left out.
QString scrubSecrets(const QString &text, const QStringList &secrets);
