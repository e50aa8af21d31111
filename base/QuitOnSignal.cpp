/*
 * Turns SIGINT and SIGTERM into a quit of the Qt event loop on Unix, and does nothing elsewhere.
 * The signals are blocked first. Once the application exists, a handler that writes one byte into
 * a socket pair is installed and the signals are unblocked, so a signal that arrived meanwhile
 * reaches the handler then. A socket notifier reads the byte inside the event loop, records the
 * request and quits.
 */
#include "base/QuitOnSignal.h"

#include <QtGlobal>

namespace {

// Set only in the notifier's slot, on the event loop's thread, never in the signal handler itself.
bool quitAsked = false;

} // namespace

bool quitRequested()
{
    return quitAsked;
}

#ifdef Q_OS_UNIX

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = { -1, -1 };

sigset_t terminationSignals()
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    return termination;
}

void onTerminationSignal(int)
{
    // Only async-signal-safe work here: wake the event loop through the pipe.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void holdTerminationSignals()
{
    const sigset_t termination = terminationSignals();
    ::sigprocmask(SIG_BLOCK, &termination, nullptr);
}

void quitEventLoopOnTerminationSignals()
{
    // If the socket pair cannot be made, no handler is installed and the unblocked signals keep
    // their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        // The tools started later must not inherit the pipe.
        ::fcntl(signalPipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(signalPipe[1], F_SETFD, FD_CLOEXEC);
        auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
            char byte;
            [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
            quitAsked = true;
            QCoreApplication::quit();
        });

        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    // Children inherit the signal mask: release it before any tool starts.
    const sigset_t termination = terminationSignals();
    ::sigprocmask(SIG_UNBLOCK, &termination, nullptr);
}

#else

void holdTerminationSignals() { }

void quitEventLoopOnTerminationSignals() { }

#endif
