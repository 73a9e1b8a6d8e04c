/*
 * Turns SIGTERM and SIGINT into a call on the event loop: the handler writes one byte to a socket
 * pair, and a notifier on the other end drains it and runs the stored function. The descriptors
 * are process-wide and created once; a later install only replaces the function and sets the
 * handlers again.
 */
#include "quitsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QuitSignals {

namespace {
int g_fds[2] = {-1, -1};
std::function<void()> g_onQuit;
QSocketNotifier* g_notifier = nullptr;

// Only async-signal-safe work here: one byte into the pipe wakes the event loop.
void handler(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
}
} // namespace

bool install(std::function<void()> onQuit) {
    g_onQuit = std::move(onQuit);
    if (g_fds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0) {
            // Back to -1, so that a later install tries the socket pair again.
            g_fds[0] = g_fds[1] = -1;
            return false;
        }
        ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_fds[1], F_SETFL, O_NONBLOCK);
        g_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read);
        QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
            char buf[16];
            while (::read(g_fds[1], buf, sizeof buf) > 0) {}
            trigger();
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0 && ::sigaction(SIGINT, &sa, nullptr) == 0;
}

void trigger() {
    if (g_onQuit) g_onQuit();
}

} // namespace QuitSignals
