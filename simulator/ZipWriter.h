#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Writes a zip archive the way firmware releases come: every file stored (not compressed) and, with a
// password, encrypted with the traditional PKWARE scheme that Info-ZIP's "zip -P" uses and every
// extractor reads. Files are (name, contents) pairs; names use "/" between folders.
bool writeZipArchive(
    const QString &path, const QList<QPair<QString, QByteArray>> &files, const QByteArray &password, QString *error);
