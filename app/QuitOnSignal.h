#pragma once

// On POSIX, SIGINT and SIGTERM end the event loop like closing the window does, so the staged tools
// are removed also when the program is stopped from a terminal or a session manager.
void quitEventLoopOnTerminationSignals();
