#pragma once
// SIGTERM and SIGINT (the desktop ending the program at logout, Ctrl+C in a terminal) close the
// program the way closing its main window does: every album saves itself and gives up its lock.
// The signal only wakes the event loop; the closing runs there, never inside the signal handler.
#include <functional>

class QWidget;

namespace QuitSignals {

// Installs the handlers; onQuit runs on the event loop once per signal received.
bool install(std::function<void()> onQuit);
// Runs the installed reaction as a signal would (tests).
void trigger();

// Ends the program without a question, as the reaction to a signal: from now on every message goes
// to standard error (nobody is there to answer); open dialogs and menus are cancelled, and once
// their event loops have ended the main window closes (every album saves itself and gives up its
// lock). An album whose save fails is closed all the same, then the event loop quits with status 0.
void closeProgram(QWidget* mainWindow);

} // namespace QuitSignals
