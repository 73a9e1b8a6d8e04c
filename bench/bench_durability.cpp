// What the syncs that a power cut needs cost: a move of 1,000 records by a drop on another folder
// (each record copied through a temporary file, the list written as the move goes, each source
// deleted once its copy and the list naming it are on the disk) and a backup of an album of 1,000
// records (the folder copy, every file and folder synced before it is put in place). Each is timed
// four ways, through the disk calls' test seam:
//   no syncs        every sync skipped: what the command costs without durability (the limit);
//   files only      file syncs made, folder syncs skipped: the move as it was before folders were
//                   synced (the backup then synced nothing but its album file: "no syncs");
//   as built        files synced, each folder once per list write or once per copy;
//   folder per file as built plus a sync of the file's folder after every file: what grouping the
//                   folder syncs saves.
// The records are .dpx files of camera-like JPEGs (1024 x 768, 4:2:0, every other one progressive),
// made by the program's own writer; the 1,000 of a folder are hard links of ten of them. The
// folders lie in a temporary folder of the current folder (run it on the disk to measure: a memory
// file system syncs for free). Prints the medians of 3 runs.
// Usage: bench_durability [records=1000]
#include "benchalbum.h"
#include "benchpictures.h"

#include "framework/diskcalls.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "model/album/ruvo11doc.h"
#include "model/fileops/foldercopy.h"
#include "model/folderlist/folderlistwriter.h"
#include "model/folderlist/importimagefiles.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kRuns = 3;

enum Mode { NoSyncs, FilesOnly, AsBuilt, FolderPerFile, kModes };
const char* const kModeNames[kModes] = {"no syncs", "files only", "as built", "folder per file"};

// The seam set for mode: syncs skipped, or a folder sync added after each file's own.
void useMode(Mode mode) {
    if (mode == AsBuilt) {
        DiskCalls::hook() = nullptr;
        return;
    }
    DiskCalls::hook() = [mode](DiskCalls::Call call, const QString& path, const QString&) -> int {
        if (call == DiskCalls::SyncFolder) return mode == FilesOnly || mode == NoSyncs ? DiskCalls::kSkipSync : 0;
        if (call != DiskCalls::SyncFile) return 0;
        if (mode == NoSyncs) return DiskCalls::kSkipSync;
        if (mode == FolderPerFile) {
            const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                (void)::fsync(fd);
                ::close(fd);
            }
        }
        return 0;
    };
}

double medianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    QList<double> times;
    for (int i = 0; i < kRuns; ++i) {
        DiskCalls::hook() = nullptr;
        prepare();
        ::sync();  // what the preparation wrote does not weigh on the command
        QElapsedTimer t;
        t.start();
        work();
        times << double(t.nsecsElapsed()) / 1e6;
    }
    DiskCalls::hook() = nullptr;
    std::sort(times.begin(), times.end());
    return times.at(kRuns / 2);
}

// Fills folder with count records named R0000.dpx..., hard links of masters in turn; their paths.
QStringList linkRecords(const QStringList& masters, const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QString::asprintf("/R%04d.dpx", i);
        const QString& master = masters.at(i % masters.size());
        if (::link(QFile::encodeName(master).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(master, path);
        out << path;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir dir(QDir::currentPath() + "/bench_durability-XXXXXX");
    useScratchFolder(dir.path());
    YesPrompt prompt;
    Prompt::install(&prompt);

    // Ten records made by the program from camera-like photos.
    QStringList masters;
    {
        const QString camera = dir.path() + "/camera";
        QDir().mkpath(camera);
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(dir.path() + "/masters/", 1);
        QDir().mkpath(dir.path() + "/masters");
        for (int i = 0; i < 10; ++i) {
            const QString photo = camera + QString::asprintf("/DSC%05d.JPG", i);
            if (!writeCameraJpeg(photo, 1024, 768, quint32(i + 1), i % 2 == 1) ||
                !list->AddFile(photo, QString::asprintf("M%02d.dpx", i))) {
                std::fprintf(stderr, "cannot make the records\n");
                return 1;
            }
            masters << dir.path() + QString::asprintf("/masters/M%02d.dpx", i);
        }
        list->SetModifiedFlag(false);
        list->OnCloseDocument();
    }
    const qint64 recordBytes = QFileInfo(masters.first()).size();

    // The move: count records of one folder dropped on another.
    const QString from = dir.path() + "/from", to = dir.path() + "/to";
    double move[kModes];
    for (int m = 0; m < kModes; ++m) {
        QStringList sources;
        move[m] = medianMs(
            [&] {
                FileUtil::removeTree(from);
                FileUtil::removeTree(to);
                QDir().mkpath(to);
                sources = linkRecords(masters, from, count);
            },
            [&] {
                useMode(Mode(m));
                auto* list = new CRuvoFileInfoDoc;
                list->SetFolder(to + u'/', 2);
                ImportImageFiles(sources, list, true);
                list->OnCloseDocument();
            });
        if (!QDir(from).entryList(QDir::Files).isEmpty()) std::fprintf(stderr, "the move left sources\n");
    }

    // The backup: an album of count records in one folder, copied with its album file.
    CRuvo11Doc doc;
    doc.m_bAutoDelete = false;
    const QString albumPath = dir.path() + "/A.dpa";
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.path() + "/Photo/A");
    doc.SetPathName(albumPath);
    doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("A");
    doc.InitNewAlbum();
    doc.SaveAlbumFile();
    const quint32 first = doc.m_categoryList.size() > 1 ? doc.m_categoryList[1]->m_nId : doc.m_nRootCategory;
    linkRecords(masters, doc.GetCategoryPath(first), count);
    const QString backups = dir.path() + "/backup";
    double backup[kModes];
    for (int m = 0; m < kModes; ++m) {
        backup[m] = medianMs(
            [&] {
                FileUtil::removeTree(backups);
                QDir().mkpath(backups);
            },
            [&] {
                useMode(Mode(m));
                FolderCopy copy;
                if (doc.WriteBackup(backups, copy) != CRuvo11Doc::BackupDone) std::fprintf(stderr, "backup failed\n");
            });
    }
    doc.OnCloseDocument();

    std::printf("%d records of %lld bytes, medians of %d runs, ms\n\n", count, recordBytes, kRuns);
    std::printf("%-30s", "");
    for (const char* name : kModeNames) std::printf(" %15s", name);
    std::printf("   as built / no syncs\n");
    auto row = [&](const char* name, const double (&ms)[kModes]) {
        std::printf("%-30s", name);
        for (double v : ms) std::printf(" %15.1f", v);
        std::printf("   %.2f (no limit)\n", ms[AsBuilt] / ms[NoSyncs]);
    };
    row(qPrintable(QString::asprintf("move of %d records by a drop", count)), move);
    row(qPrintable(QString::asprintf("backup of %d records", count)), backup);
    std::printf("\nsyncs cost per record: move %.2f ms (grouped) against %.2f ms (folder per file); "
                "backup %.2f ms against %.2f ms\n",
                (move[AsBuilt] - move[NoSyncs]) / count, (move[FolderPerFile] - move[NoSyncs]) / count,
                (backup[AsBuilt] - backup[NoSyncs]) / count, (backup[FolderPerFile] - backup[NoSyncs]) / count);
    return 0;
}
