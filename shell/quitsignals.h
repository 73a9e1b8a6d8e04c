#pragma once
// SIGTERM and SIGINT (the desktop ending the program at logout, Ctrl+C in a terminal) close the
// program the way closing its main window does: every album saves itself and gives up its lock.
// The signal only wakes the event loop; the closing runs there, never inside the signal handler.
#include <functional>

namespace QuitSignals {

// Installs the handlers; onQuit runs on the event loop once per signal received.
bool install(std::function<void()> onQuit);
// Runs the installed reaction as a signal would (tests).
void trigger();

} // namespace QuitSignals
