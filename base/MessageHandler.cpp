#include "base/MessageHandler.h"

#include "base/LogBuffer.h"

#include <QByteArray>
#include <QString>

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QByteArray line = message.toLocal8Bit();
    line.append('\n');
    appendLogLine(line);
    // Qt aborts the program right after a fatal message, and after a warning or a critical one too when
    // QT_FATAL_WARNINGS or QT_FATAL_CRITICALS is set: anything but debug and info is written at once.
    if (type != QtDebugMsg && type != QtInfoMsg)
        flushLog();
}
