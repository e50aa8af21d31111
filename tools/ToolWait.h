#pragma once

#include <QDeadlineTimer>

#include <functional>

class ChildProcess;
class QObject;

// A firmware write takes minutes, a scan seconds. While a KeepPainting lives, waits for tools and pauses
// run the event loop instead of blocking the thread: windows repaint and timers fire, but user input is
// dropped, so nothing else can start and the operation's calls keep their order. A request to close a
// window during such a wait is not carried out; it is handed to `onCloseRequest` (the user may be
// asked there: input reaches the question while it is open). One made without `onCloseRequest` inside
// another hands close requests to the outer one's.
class KeepPainting
{
public:
    using CloseRequest = std::function<void(QObject *window)>; // the QWindow or window widget asked to close

    explicit KeepPainting(CloseRequest onCloseRequest = {});
    ~KeepPainting();
    KeepPainting(const KeepPainting &) = delete;
    KeepPainting &operator=(const KeepPainting &) = delete;

private:
    friend class InputDropper;

    KeepPainting *m_outer;
    CloseRequest m_onCloseRequest;
};

// Calls `call` on `context` from the event loop once no KeepPainting lives: what an operation met is
// shown when the operation is over, not from inside one of its waits, where input would not reach it.
void afterKeepPainting(QObject *context, std::function<void()> call);

// The tool runner's wait for a started child: until it ends or `deadline` has passed, even when the
// program is asked to quit meanwhile.
void waitForTool(ChildProcess &child, QDeadlineTimer deadline);

// A fixed wait, such as the time an adapter needs to restart; a quit does not shorten it either.
void pauseFor(int ms);
// Tests shorten every pause with this; the program never does.
void setPauseLimitForTests(int ms);
