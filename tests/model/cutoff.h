#pragma once
// Commands cut off in the middle, for the crash tests: a child process runs the command and ends
// abruptly (_exit, as a kill -9 would) at the command's Nth step on disk (FileUtil::stepHook: a
// record put in place, a file deleted, a list written, on whichever thread took the step); the album is then opened again as the program opens it (the
// album file read anew, every category's list opened as a pane opens it, which writes what it
// mends), and what the disk holds is judged by a reader that shares no code with the program.
#include "model/albumondisk.h"
#include "framework/fileutil.h"
#include "model/folderlistwriter.h"
#include "support/crashchild.h"
#include "support/diskalbum.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QtGlobal>
#include <QDirIterator>
#include <QList>

#include <atomic>
#include <memory>
#include <unistd.h>

namespace CutOff {

// The most steps a command of a crash test's small fixture takes.
constexpr int kMaxSteps = 200;

// Runs command in a child that ends at its step cutAt; true when the command ran whole there
// (it then leaves the file doneMark).
inline bool RunEndingAt(int cutAt, const QString& doneMark, const std::function<void()>& command) {
    const bool ended = RunThenDie([&] {
        auto steps = std::make_shared<std::atomic<int>>(0);
        FileUtil::stepHook() = [steps, cutAt](int) {
            if (++*steps == cutAt) ::_exit(0);
        };
        command();
        FileUtil::stepHook() = {};
        writeAll(doneMark, "done");
    });
    return ended && QFileInfo::exists(doneMark);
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

// The album opened again as the program opens it; false when its file does not open.
inline bool ReopenAsTheProgramDoes(const QString& albumPath) {
    AlbumOnDisk::Reader reader;
    if (!reader.open(albumPath)) return false;
    for (quint32 id : reader.doc.CategoriesDepthFirst(reader.doc.m_nRootCategory))
        if (CRuvoFileInfoDoc* list = reader.doc.OpenCategoryList(id)) list->OnCloseDocument();
    return true;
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
