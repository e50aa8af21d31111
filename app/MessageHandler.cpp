#include "app/MessageHandler.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

void messageHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QByteArray line = message.toLocal8Bit();
    line.append('\n');
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}
