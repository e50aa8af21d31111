#include "base/LogBuffer.h"

#include <QAbstractEventDispatcher>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

// Written at once beyond this, so that a long stretch without a flush point holds little.
constexpr int burstBytes = 64 * 1024;

struct PendingLines
{
    QMutex mutex;
    QByteArray bytes;

    // At exit, whatever is still held.
    ~PendingLines() { writeOut(); }

    void writeOut()
    {
        if (bytes.isEmpty())
            return;
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fflush(stderr);
        bytes.clear();
    }
};

PendingLines &pending()
{
    static PendingLines lines;
    return lines;
}

} // namespace

void appendLogLine(const QByteArray &line)
{
    PendingLines &lines = pending();
    QMutexLocker lock(&lines.mutex);
    lines.bytes.append(line);
    if (lines.bytes.size() >= burstBytes)
        lines.writeOut();
}

void flushLog()
{
    PendingLines &lines = pending();
    QMutexLocker lock(&lines.mutex);
    lines.writeOut();
}

void flushLogWhenIdle()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &flushLog);
}
