#pragma once

#include <QString>
#include <QStringList>

// The eleven embedded tools, in the order they are staged and removed. Each is embedded at ":/" + name.
extern const QStringList toolNames;

// The folder the tools are staged in: "<temp>/Orvane", unless that folder is not the user's own, in
// which case stageTools() picks a fresh private folder.
QString stagingDir();

// Path of a staged tool.
QString stagedToolPath(const QString &toolName);

// Copies the embedded tools into stagingDir(). A file left by an earlier run is kept as it is.
void stageTools();

// Deletes the staged tools; the "<temp>/Orvane" folder stays.
void removeStagedTools();
