#include "base/LogBuffer.h"

#include <QAbstractEventDispatcher>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>

namespace {

// Written at once beyond this, so that a long stretch without a flush point holds little.
constexpr int burstBytes = 64 * 1024;

// Set once the held lines are gone with the other statics at exit; a plain atomic flag, which is never
// destroyed, so that lines logged by later destructors still reach standard error, one write each.
std::atomic<bool> pendingLinesGone { false };

void writeStraightThrough(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

struct PendingLines
{
    QMutex mutex;
    QByteArray bytes;

    // At exit, whatever is still held.
    ~PendingLines()
    {
        QMutexLocker lock(&mutex);
        writeOut();
        pendingLinesGone = true;
    }

    void writeOut()
    {
        if (bytes.isEmpty())
            return;
        writeStraightThrough(bytes);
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
    if (pendingLinesGone) {
        writeStraightThrough(line);
        return;
    }
    PendingLines &lines = pending();
    QMutexLocker lock(&lines.mutex);
    lines.bytes.append(line);
    if (lines.bytes.size() >= burstBytes)
        lines.writeOut();
}

void flushLog()
{
    if (pendingLinesGone)
        return;
    PendingLines &lines = pending();
    QMutexLocker lock(&lines.mutex);
    lines.writeOut();
}

void flushLogWhenIdle()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &flushLog);
}
