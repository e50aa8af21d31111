/*
 * Messages go into one list at file scope. The constructor empties it and installs the capturing
 * handler, and the destructor puts the saved handler back; two captures alive at once share and
 * clear the same list.
 */
#include "helpers/LogCapture.h"

namespace {

QStringList capturedLines;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLines << message;
}

} // namespace

LogCapture::LogCapture()
{
    capturedLines.clear();
    // The handler found here is kept so that the destructor can restore exactly it.
    m_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::lines() const
{
    return capturedLines;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : capturedLines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}
