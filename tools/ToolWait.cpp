#include "tools/ToolWait.h"

#include "tools/ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

KeepPainting *innermost = nullptr;
int pauseLimit = -1;

struct LaterCall
{
    QPointer<QObject> context;
    std::function<void()> call;
};
// What afterKeepPainting() holds back until the outermost KeepPainting has gone.
std::vector<LaterCall> heldBack;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

// Installed on the application for the length of one wait.
class InputDropper : public QObject
{
public:
    explicit InputDropper(const KeepPainting &keepPainting)
        : m_onCloseRequest(keepPainting.m_onCloseRequest)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_asking)
            return false;
        // Only the window system closes spontaneously: first the QWindow, then its widget.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            if (m_onCloseRequest) {
                m_asking = true;
                m_onCloseRequest(watched);
                m_asking = false;
            }
            return true;
        }
        return isUserInput(event->type());
    }

private:
    const KeepPainting::CloseRequest &m_onCloseRequest;
    bool m_asking = false;
};

namespace {

void runDroppingInput(QEventLoop &loop)
{
    InputDropper dropper(*innermost);
    loop.exec();
}

bool keepsPainting()
{
    return innermost && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

KeepPainting::KeepPainting(CloseRequest onCloseRequest)
    : m_outer(innermost)
    , m_onCloseRequest(std::move(onCloseRequest))
{
    // The step of an operation that runs in a button of its own (the reset after a firmware write)
    // keeps the operation's answer to a close request.
    if (!m_onCloseRequest && m_outer)
        m_onCloseRequest = m_outer->m_onCloseRequest;
    innermost = this;
}

KeepPainting::~KeepPainting()
{
    innermost = m_outer;
    if (innermost)
        return;
    std::vector<LaterCall> calls;
    calls.swap(heldBack);
    for (LaterCall &later : calls) {
        if (later.context)
            afterKeepPainting(later.context, std::move(later.call));
    }
}

void afterKeepPainting(QObject *context, std::function<void()> call)
{
    // Through the event loop even when nothing keeps painting: the caller may be in the middle of
    // something still.
    QTimer::singleShot(0, context, [context, call = std::move(call)]() mutable {
        if (innermost)
            heldBack.push_back({ context, std::move(call) });
        else
            call();
    });
}

// A request to quit the program ends every running event loop at once and makes new ones return at
// once until the main loop has returned. A tool or pause cut short that way would kill a flash half-way
// and skip the reset after it; whatever time is left is waited out blocking instead, so a quit takes
// effect only after the upgrade.
void waitForTool(ChildProcess &child, QDeadlineTimer deadline)
{
    const auto running = [&child] { return child.state() == ChildProcess::State::Running; };
    if (keepsPainting() && running() && !deadline.hasExpired()) {
        QEventLoop loop;
        QObject::connect(&child, &ChildProcess::ended, &loop, &QEventLoop::quit);
        child.watchFromEventLoop();
        // A coarse timer may end the loop early, leaving the rest of the wait to block painting.
        QTimer::singleShot(static_cast<int>(deadline.remainingTime()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        runDroppingInput(loop);
    }
    if (running() && !deadline.hasExpired())
        child.waitForEnd(deadline);
}

void pauseFor(int ms)
{
    if (pauseLimit >= 0)
        ms = std::min(ms, pauseLimit);
    ms = std::max(ms, 0);
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    if (keepsPainting()) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        runDroppingInput(loop);
    }
    if (!deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
}

void setPauseLimitForTests(int ms)
{
    pauseLimit = ms;
}
