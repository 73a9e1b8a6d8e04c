#pragma once
// Crash tests: a command runs in a copy of the test process (fork) that ends abruptly right after
// it, with _exit: no close, no save, no destructor runs, as after a kill -9. The test then reads
// what is on disk and compares it with what the user did.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A child made by fork runs only the code that was running in it, but every lock it inherits: GLib's
// allocator locks may be held by a thread of the parent at the moment of the fork, and the child's
// first threads (the raster painter's, made through Qt's GLib event dispatcher) then wait for ever.
// Every test that forks a crash child runs Qt without GLib: this is set before main makes the
// application.
inline const bool kCrashChildWithoutGlib = qputenv("QT_NO_GLIB", "1");

// A child still running after kSlowChild is shown as it stands (every thread's stack, through gdb
// when the machine has it) and left to go on: a slow disk under a parallel build may stall a file
// write for a long time. One still running after kHungChild has hung: it is killed and the test
// fails with what was shown.
constexpr std::chrono::seconds kSlowChild{60};
constexpr std::chrono::seconds kHungChild{600};

class ChildWatch {
public:
    explicit ChildWatch(pid_t pid) : m_pid(pid), m_thread([this] { watch(); }) {}
    ~ChildWatch() {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

private:
    void watch() {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, kSlowChild, [this] { return m_ended; })) return;
        std::fprintf(stderr, "crash child %d still runs after %llds; its threads:\n", int(m_pid),
                     static_cast<long long>(kSlowChild.count()));
        std::fflush(stderr);
        const std::string gdb = "gdb -p " + std::to_string(m_pid) +
                                " -batch -nx -ex 'thread apply all bt 30' </dev/null 1>&2 2>/dev/null";
        lock.unlock();
        if (std::system(gdb.c_str()) != 0) std::fprintf(stderr, "(gdb could not show them)\n");
        lock.lock();
        if (m_changed.wait_for(lock, kHungChild - kSlowChild, [this] { return m_ended; })) return;
        std::fprintf(stderr, "crash child %d hung: killed\n", int(m_pid));
        ::kill(m_pid, SIGKILL);
    }
    const pid_t m_pid;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    std::thread m_thread;
};

// The threads of this process other than the caller and the test library's watchdog (which only
// waits, and is not needed in the child), by name: a thread still ending its work when the test
// forks would leave the child every lock it held.
inline std::string OtherThreads() {
    std::string names;
    const QString self = QString::number(gettid());
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task.fileName() == self) continue;
        QFile comm(task.filePath() + QStringLiteral("/comm"));
        const std::string name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed().toStdString() : "?";
        if (name == "QtTest Watchdog") continue;
        names += name + ' ';
    }
    return names;
}

// Runs command in the child; what it posted (a queued second half of a command) runs too before the
// child ends. True when the child came to its end (a command may end it earlier itself, with
// _exit(0), to cut off a copy in the middle).
inline bool RunThenDie(const std::function<void()>& command) {
    // The pool's idle threads would not exist in the child, which would wait on them for ever (the
    // raster painter fills in parallel through it): the pool is emptied first and makes new threads
    // in the child.
    QThreadPool::globalInstance()->waitForDone();
    // Threads that are ending (a finished pool's, a write's) are given a moment to go.
    std::string others = OtherThreads();
    for (int i = 0; i < 200 && !others.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        others = OtherThreads();
    }
    if (!others.empty()) std::fprintf(stderr, "crash child forked beside other threads: %s\n", others.c_str());
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        command();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    pid_t waited = -1;
    {
        // The watch is a thread of the parent only, made after the fork and gone before the next.
        const ChildWatch watch(pid);
        do {
            waited = waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
    }
    if (waited != pid) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::fprintf(stderr, "crash child ended with status %d (signal %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return false;
}
