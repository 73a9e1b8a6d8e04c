#pragma once
// Other runs of the program for the tests of its temporaries and caches.
// OtherRun: a child process that names a temporary of the given kind, as that run would name what
// it makes, and lives until end(). The helpers below name what runs this machine cannot start make:
// runs of another boot, namespace or machine, and names of the older forms.
#include "framework/fileutil.h"

#include <QFile>
#include <csignal>
#include <cstdio>
#include <functional>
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
    // The run, as its names carry it.
    FileUtil::RunTag run() const {
        return FileUtil::RunTag::parse(QStringView(name).mid(6, FileUtil::RunTag::kLength)).value_or(FileUtil::RunTag{});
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

// run with one thing changed: what another boot, namespace or machine would have.
inline FileUtil::RunTag changedRun(FileUtil::RunTag run, const std::function<void(FileUtil::RunTag&)>& change) {
    change(run);
    return run;
}

// The name the program gave a temporary of kind before runs carried their boot and namespace:
// "~ruvo<kind><host>-<pid>-<start>-<random>.tmp", 47 bytes.
inline QString olderTemporaryName(FileUtil::TempKind kind, const FileUtil::RunTag& run) {
    return QStringLiteral("~ruvo%1%2-%3-%4-Ab12Cd.tmp")
        .arg(QLatin1Char(char(kind)))
        .arg(run.host, 8, 16, QLatin1Char('0'))
        .arg(run.pid, 8, 16, QLatin1Char('0'))
        .arg(run.start, 12, 16, QLatin1Char('0'));
}

// Adds boot of run to the boot record at path, as a run of that boot on this machine would have.
inline bool addToBootRecord(const QString& path, const FileUtil::RunTag& run) {
    QFile record(path);
    if (!record.open(QIODevice::Append)) return false;
    char line[24];
    const int n = std::snprintf(line, sizeof line, "%08x %08x\n", run.host, run.boot);
    return record.write(line, n) == n;
}
