#pragma once

#include <QString>

// The questions asked before a step on one adapter that cannot be undone. Each begins with its own
// question and then names the adapter it acts on, by the name its tile shows and its MAC address (two
// adapters of one model share a name), so that a question answered by habit still says which one.

// "Living room (00:0b:52:00:00:01)".
QString adapterInQuestion(const QString &shownName, const QString &address);

QString factoryResetQuestion(const QString &shownName, const QString &address);

// The label of the key change's password prompt.
QString keyChangePrompt(const QString &shownName, const QString &address);

// The keep question of a firmware upgrade, which is where the user agrees to the write: one sentence
// with the file, the adapter and the firmware it runs now (as discovery read it; it may be unknown),
// then what each answer does.
QString firmwareWriteQuestion(
    const QString &shownName, const QString &address, const QString &currentFirmware, const QString &filePath);
