#pragma once

#include <QByteArray>

// The log's lines on their way to standard error. They are written in bursts rather than one write
// per line: a scan of many adapters logs tens of thousands of lines. What is held is written before
// each tool call starts, whenever the event loop goes back to waiting, when much has gathered, and at
// exit, so that a crash loses nothing that was logged before the last tool call began.

// Holds one line (with its line break) until the next flush.
void appendLogLine(const QByteArray &line);
// Writes every line held so far to standard error.
void flushLog();
// Flushes each time the calling thread's event loop is about to wait; call it once the application
// object exists.
void flushLogWhenIdle();
