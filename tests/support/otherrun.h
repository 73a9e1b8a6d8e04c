#pragma once
// Another run of the program for the tests of its temporaries: a child process that names a
// temporary of the given kind, as that run would name what it makes, and lives until end().
#include "framework/fileutil.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

struct OtherRun {
    pid_t pid = -1;
    QString name;
    explicit OtherRun(FileUtil::TempKind kind) {
        int named[2];
        if (::pipe(named) != 0) return;
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::close(named[0]);
            const QByteArray n = FileUtil::temporaryName(kind).toLatin1();
            (void)!::write(named[1], n.constData(), size_t(n.size()));
            ::close(named[1]);
            for (;;) ::pause();  // until the test ends it
        }
        ::close(named[1]);
        char buffer[128];
        const ssize_t n = ::read(named[0], buffer, sizeof buffer);
        ::close(named[0]);
        if (n > 0) name = QString::fromLatin1(buffer, int(n));
    }
    void end() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~OtherRun() { end(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;
};
