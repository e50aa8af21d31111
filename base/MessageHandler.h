#pragma once

#include <QtGlobal>

// Writes every message of the process to standard error as one line, without any prefix, in bursts
// (see base/LogBuffer.h); a warning, critical or fatal message is written at once with what was held,
// since Qt may end the program right after it.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
