#pragma once

#include <QtGlobal>

// Writes every message of the process to standard error as one line, without any prefix.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
