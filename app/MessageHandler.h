#pragma once

#include <QtGlobal>

// Writes every message of the process to standard error as one line, without any prefix, in bursts
// (see base/LogBuffer.h); a fatal message is written at once, before Qt ends the program.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
