#pragma once
// Crash tests: a command runs in a copy of the test process (fork) that ends abruptly right after
// it, with _exit: no close, no save, no destructor runs, as after a kill -9. The test then reads
// what is on disk and compares it with what the user did.
#include <QCoreApplication>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A child made by fork runs only the code that was running in it, but every lock it inherits: GLib's
// allocator locks may be held by a thread of the parent at the moment of the fork, and the child's
// first threads (the raster painter's, made through Qt's GLib event dispatcher) then wait for ever.
// Every test that forks a crash child runs Qt without GLib: this is set before main makes the
// application.
inline const bool kCrashChildWithoutGlib = qputenv("QT_NO_GLIB", "1");

// Runs command in the child; what it posted (a queued second half of a command) runs too before the
// child ends. True when the child came to its end (a command may end it earlier itself, with
// _exit(0), to cut off a copy in the middle).
inline bool RunThenDie(const std::function<void()>& command) {
    // The pool's idle threads would not exist in the child, which would wait on them for ever (the
    // raster painter fills in parallel through it): the pool is emptied first and makes new threads
    // in the child.
    QThreadPool::globalInstance()->waitForDone();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        alarm(120);  // a child that hangs is ended, and the test fails instead of waiting for ever
        command();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::fprintf(stderr, "crash child ended with status %d (signal %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return false;
}
