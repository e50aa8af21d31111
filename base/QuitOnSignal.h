#pragma once

// On POSIX, SIGINT and SIGTERM end the event loop like closing the window does, so the staged tools
// are removed also when the program is stopped from a terminal or a session manager.

// First thing in main(): holds the two signals until the event loop can take them.
void holdTerminationSignals();

// Once the application object exists: the held and all later signals end the event loop.
void quitEventLoopOnTerminationSignals();

// Whether a termination signal has asked the program to quit. A quit ends every event loop, so a
// question that was open then returns as if the user had declined it: an operation that goes on
// after a declined question must ask this first.
bool quitRequested();
