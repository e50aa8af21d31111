#include "app/MessageHandler.h"

#include "base/LogBuffer.h"

#include <QByteArray>
#include <QString>

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QByteArray line = message.toLocal8Bit();
    line.append('\n');
    appendLogLine(line);
    // Qt aborts the program right after a fatal message.
    if (type == QtFatalMsg)
        flushLog();
}
