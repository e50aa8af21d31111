#pragma once

#include <QString>
#include <QStringList>

// Which tools serve the program's calls: the ones it carries (the chip makers' programs, or the
// simulator in the demo build) or Debian's toolkit for Qualcomm Atheros adapters, which reaches real
// adapters on Linux.
enum class ToolSource {
    Bundled,
    Toolkit,
};

// "--tools=toolkit" or "--tools=bundled" among `arguments` wins, then the settings value `setting`;
// the bundled tools otherwise. An unknown value is reported in `problem` and ignored.
ToolSource chooseToolSource(const QStringList &arguments, const QString &setting, QString *problem = nullptr);

// What the diagnostic report and the window call the source.
QString toolSourceName(ToolSource source);

// The source the program uses, as main() chose it.
ToolSource toolSourceInUse();
void setToolSourceInUse(ToolSource source);
