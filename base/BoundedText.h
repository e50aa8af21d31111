#pragma once

#include <QString>

// The most of one line of a tool's words that a failure quotes in passing (a derived secret's tool, a
// key).
constexpr int quotedLineLength = 200;

// A tool's words quoted in a message box: its first `lines` lines and at most `characters` characters,
// "..." where anything was left out. A box grows with its text, and a tool may print megabytes.
QString quotedWords(const QString &words, int lines = 3, int characters = 300);

// The most of its text a report's view holds; the log keeps the whole.
constexpr int reportTextLimit = 64 * 1024;

// A report's text as its view shows it: at most reportTextLimit characters of it, its beginning and its
// end, with a line between them that says how much was left out.
QString reportText(const QString &text);
