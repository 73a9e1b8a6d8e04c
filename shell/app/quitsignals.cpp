#include "shell/app/quitsignals.h"

#include "framework/doctemplate.h"
#include "framework/prompt.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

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

namespace {

void cancelModalWindows() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
    for (int i = 0; i < 32; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) break;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
    }
}

void closeWhenUnwound(QPointer<QWidget> mainWindow) {
    // A dialog's event loop must end before the albums close under it.
    if (QThread::currentThread()->loopLevel() > 1) {
        cancelModalWindows();
        QTimer::singleShot(20, qApp, [mainWindow] { closeWhenUnwound(mainWindow); });
        return;
    }
    if (mainWindow && !mainWindow->close()) {
        // A save failed (its message went to standard error): nobody can choose to keep the album
        // open, so it is closed; its file was left as it was before the failed write.
        DocManager::instance().CloseAllDocuments();
    }
    QCoreApplication::exit(0);
}

} // namespace

void closeProgram(QWidget* mainWindow) {
    static StderrPrompt toStderr;
    if (&Prompt::instance() != &toStderr) Prompt::install(&toStderr);
    cancelModalWindows();
    QPointer<QWidget> main(mainWindow);
    QTimer::singleShot(0, qApp, [main] { closeWhenUnwound(main); });
}

} // namespace QuitSignals
