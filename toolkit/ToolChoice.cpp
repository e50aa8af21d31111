/*
 * Picks the tool source from the command line and the setting and names it for display. It also
 * holds the source in use as file-level state: setToolSourceInUse() sets it, toolSourceInUse()
 * reads it, and it is Bundled until set.
 */
#include "toolkit/ToolChoice.h"

#include <QString>

#include <optional>

namespace {

const QString optionPrefix = QStringLiteral("--tools=");
ToolSource sourceInUse = ToolSource::Bundled;

std::optional<ToolSource> sourceNamed(const QString &name)
{
    if (name == QLatin1String("toolkit"))
        return ToolSource::Toolkit;
    if (name == QLatin1String("bundled"))
        return ToolSource::Bundled;
    return std::nullopt;
}

} // namespace

ToolSource chooseToolSource(const QStringList &arguments, const QString &setting, QString *problem)
{
    QString chosen = setting.trimmed();
    // The last --tools= argument overrides the setting. Setting "toolkit" with "--tools=bundled"
    // gives Bundled, and a bare "--tools=" empties the choice, which also gives Bundled. The
    // option's value is not trimmed, unlike the setting.
    for (const QString &argument : arguments) {
        if (argument.startsWith(optionPrefix))
            chosen = argument.mid(optionPrefix.size());
    }
    if (chosen.isEmpty())
        return ToolSource::Bundled;
    if (const std::optional<ToolSource> source = sourceNamed(chosen))
        return *source;
    // An unknown name falls back to Bundled; the problem text is written only when the caller
    // passes a place for it.
    if (problem) {
        // Said in the log only, which stays English.
        *problem = QStringLiteral("Unknown tools \"%1\" (toolkit or bundled): the bundled tools serve.").arg(chosen);
    }
    return ToolSource::Bundled;
}

QString toolSourceName(ToolSource source)
{
    return source == ToolSource::Toolkit ? QStringLiteral("Debian toolkit (plc-utils)")
                                         : QStringLiteral("bundled tools");
}

ToolSource toolSourceInUse()
{
    return sourceInUse;
}

void setToolSourceInUse(ToolSource source)
{
    sourceInUse = source;
}
