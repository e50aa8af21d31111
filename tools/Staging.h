#pragma once

#include "tools/ToolNames.h"

#include <QString>

// The resource a tool is staged from: ":/" + its name, or ":/plcsim" in the default build, which embeds
// the simulator once for all eleven.
QString toolPayloadPath(const QString &toolName);

// True when the build embedded the simulator in place of the chip makers' tools.
bool carriesSimulator();

// The folder the tools are staged in: "<temp>/Orvane", unless that folder is not the user's own, in
// which case stageTools() picks a fresh private "<temp>/Orvane-XXXXXX". Empty when no private folder
// could be made.
QString stagingDir();

// Path of a staged tool; empty when nothing is staged.
QString stagedToolPath(const QString &toolName);

// Copies the embedded tools into stagingDir(). A file left by an earlier run is kept as it is. Fallback
// folders that no running instance holds any more (left by a crash) are removed first.
void stageTools();

// Deletes the staged tools; the "<temp>/Orvane" folder stays, a fallback folder goes with them.
void removeStagedTools();
