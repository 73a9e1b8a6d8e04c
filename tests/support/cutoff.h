#pragma once
// Commands cut off in the middle, for the crash tests: a child process runs the command and ends
// abruptly (_exit, as a kill -9 would) at the command's Nth step on disk (FileUtil::stepHook: a
// record put in place, a file deleted, a list written, a folder made, renamed or removed, on
// whichever thread took the step), for every N until a child runs the command whole. The album is
// then opened again EXACTLY as the next start opens it: the application opens the album file, and
// nothing else (no pane shows a folder that the program would not show by itself); what the disk
// holds, and what the album-wide commands read from it, is judged by a reader that shares no code
// with the program (support/diskalbum.h).
#include "model/albumondisk.h"
#include "framework/fileutil.h"
#include "model/folderlist/folderlistwriter.h"
#include "support/crashchild.h"
#include "support/diskalbum.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QtGlobal>
#include <QDirIterator>
#include <QList>

#include <atomic>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace CutOff {

// The most steps a command of a crash test's small fixture takes.
constexpr int kMaxSteps = 200;

// How a child that was to be cut off ended: cut at its step, Whole when the command came to its end
// first (it takes fewer steps), Broken when the child ended otherwise (a crash of its own, a hang).
// The child's own queued work (the second half of a folder move) belongs to the command.
enum Result { Cut, Whole, Broken };

inline Result AfterStep(int cutAt, const std::function<void()>& command) {
    void* shared = mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return Broken;
    auto* whole = static_cast<volatile int*>(shared);
    *whole = 0;
    const bool ended = RunThenDie([&] {
        auto steps = std::make_shared<std::atomic<int>>(0);
        FileUtil::stepHook() = [steps, cutAt](int) {
            if (++*steps == cutAt) ::_exit(0);
        };
        command();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        FileUtil::stepHook() = {};
        *whole = 1;
    });
    const Result result = !ended ? Broken : *whole == 1 ? Whole : Cut;
    munmap(shared, sizeof(int));
    return result;
}

// A list write whenever the last has ended, not at the program's pace, so that the cuts fall
// between as many writes as they can.
struct EveryChangeWritten {
    int old = PacedListWriter::IntervalMs();
    EveryChangeWritten() { PacedListWriter::IntervalMs() = 0; }
    ~EveryChangeWritten() { PacedListWriter::IntervalMs() = old; }
};

// What a folder holds (files and folders, all the way down), saved once and put back after each cut,
// so that one fixture serves every cut: the test's own objects stay as they were, since only the
// child changed the disk.
class Snapshot {
public:
    explicit Snapshot(const QString& folder) : m_folder(folder), m_saved(folder + QStringLiteral(".snapshot")) {
        copyTree(m_folder, m_saved);
    }
    ~Snapshot() { QDir(m_saved).removeRecursively(); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    void Restore() const {
        QDir(m_folder).removeRecursively();
        copyTree(m_saved, m_folder);
    }

private:
    static void copyTree(const QString& from, const QString& to) {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString copy = to + path.mid(from.size());
            if (it.fileInfo().isDir()) {
                QDir().mkpath(copy);
            } else {
                QDir().mkpath(QFileInfo(copy).absolutePath());
                QFile::copy(path, copy);
            }
        }
    }
    QString m_folder;
    QString m_saved;
};

// The album opened again as the next start opens it: the album file, and nothing else (its open
// settles what cut-off commands left and mends every folder list); false when it does not open.
inline bool ReopenAsTheProgramDoes(const QString& albumPath) {
    AlbumOnDisk::Reader reader;
    return reader.open(albumPath);
}

// Each photo (a picture's bytes) found whole in no record file (.dpx, .dpd) of the albums: a photo
// moved from one album to another may be in either.
inline QStringList PhotosInNoRecord(const QStringList& albumPaths, const QList<QByteArray>& photos) {
    QList<QByteArray> missing = photos;
    for (const QString& album : albumPaths) {
        QDirIterator it(QFileInfo(album).absolutePath() + QStringLiteral("/Photo"), {"*.dpx", "*.dpd"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && !missing.isEmpty()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            missing.removeIf([&](const QByteArray& p) { return bytes.contains(p); });
        }
    }
    QStringList faults;
    for (const QByteArray& p : std::as_const(missing))
        faults << QStringLiteral("a photo of %1 bytes is in no record").arg(p.size());
    return faults;
}

// Where the albums, opened again as the program opens them, and their disks disagree, and each
// photo that is whole in no record of theirs; "cut at N: " before each.
inline QStringList FaultsAfterReopening(int cutAt, const QStringList& albumPaths, const QList<QByteArray>& photos) {
    QStringList faults;
    for (const QString& album : albumPaths) {
        if (!ReopenAsTheProgramDoes(album)) faults << album + QStringLiteral(" does not open");
        faults += DiskAlbum::Faults(album);
    }
    faults += PhotosInNoRecord(albumPaths, photos);
    for (QString& f : faults) f.prepend(QStringLiteral("cut at %1: ").arg(cutAt));
    return faults;
}

} // namespace CutOff
