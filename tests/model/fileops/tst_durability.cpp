// What a power cut keeps of the file-operation layer's commands, read from the order of their calls
// on the disk: a file is synced before it takes its name, every folder whose entries changed is
// synced before the command ends, and a move or delete removes nothing before what replaces it (the
// copy, its folder, the list or album file that names it) is on the disk. And nothing is removed
// after a step that failed; a link never lends its target to a call.
#include "model/albumrecords.h"
#include "model/testalbum.h"
#include "support/diskcallrecorder.h"
#include "support/otherrun.h"
#include "support/testfiles.h"

#include "framework/diskcalls.h"
#include "framework/fileutil.h"
#include "framework/strings.h"
#include "model/fileops/fileops.h"
#include "model/fileops/foldercopy.h"
#include "model/folderlist/folderlistwriter.h"
#include "model/folderlist/importimagefiles.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <sys/stat.h>

using namespace AlbumRecords;

namespace {

QString clean(const QString& path) { return QDir::cleanPath(path); }
QString parentOf(const QString& path) { return clean(path).section(u'/', 0, -2); }
bool under(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + u'/');
}

// The recorded calls replayed as a power cut sees them: what was written or changed and is not
// yet forced out to the disk.
struct PowerCut {
    QSet<QString> data;     // files written and not synced
    QSet<QString> entries;  // entries made, renamed or removed whose folder was not synced since
    QStringList faults;     // a file or folder put in place before its data was synced

    void step(const DiskCallRecorder::Entry& e) {
        const QString p = clean(e.path);
        switch (e.call) {
        case DiskCalls::WriteFile: data << p; entries << p; break;
        case DiskCalls::SyncFile: data.remove(p); break;
        case DiskCalls::SyncFolder:
            entries.removeIf([&](const QString& entry) { return parentOf(entry) == p; });
            break;
        case DiskCalls::Rename: {
            const QString to = clean(e.other);
            for (const QString& d : std::as_const(data))
                if (under(d, p)) faults << QStringLiteral("%1 renamed before %2 was synced").arg(p, d);
            // What changed inside a folder renamed goes with it.
            QSet<QString> moved;
            for (const QString& entry : std::as_const(entries))
                moved << (under(entry, p) && entry != p ? to + entry.mid(p.size()) : entry);
            entries = moved << p << to;
            break;
        }
        case DiskCalls::RemoveFile: data.remove(p); entries << p; break;
        case DiskCalls::MakeFolder: entries << p; break;
        case DiskCalls::RemoveFolder:
            // What changed inside a folder removed needs no sync: it went with the folder.
            entries.removeIf([&](const QString& entry) { return under(entry, p); });
            entries << p;
            break;
        case DiskCalls::SetMode:
        case DiskCalls::ReadFolder: break;
        }
    }
    void replay(const DiskCallRecorder& disk, int upTo = -1) {
        const QList<DiskCallRecorder::Entry>& calls = disk.calls();
        for (int i = 0; i < (upTo < 0 ? calls.size() : upTo); ++i) step(calls[i]);
    }
    QStringList pending() const {
        QStringList out = faults;
        for (const QString& d : data) out << QStringLiteral("not synced: ") + d;
        for (const QString& e : entries) out << QStringLiteral("folder not synced after: ") + e;
        out.sort();
        return out;
    }
};

// Everything a command changed is on the disk when it ends, and nothing was put in place unsynced.
#define VERIFY_ALL_SYNCED(disk)                                                                 \
    do {                                                                                        \
        PowerCut cut;                                                                           \
        cut.replay(disk);                                                                       \
        QVERIFY2(cut.pending().isEmpty(), qPrintable((cut.pending() + (disk).lines()).join(u'\n'))); \
    } while (false)

// The first call at or after from that takes something away under folder (a removal, or a rename
// out of it); -1 when none.
int firstRemovalUnder(const DiskCallRecorder& disk, const QString& folder, int from = 0) {
    const QList<DiskCallRecorder::Entry>& calls = disk.calls();
    for (int i = from; i < calls.size(); ++i) {
        const auto& c = calls[i];
        const bool removes = c.call == DiskCalls::RemoveFile || c.call == DiskCalls::RemoveFolder ||
                             (c.call == DiskCalls::Rename && !under(clean(c.other), clean(folder)));
        if (removes && under(clean(c.path), clean(folder))) return i;
    }
    return -1;
}

QString makeJpeg(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Fixtures::writeSolidJpeg(path, 16, 12) ? path : QString();
}

int modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The errors a disk gives a refused step: full, not permitted, no access, read-only.
void addErrnoRows() {
    QTest::addColumn<int>("error");
    QTest::newRow("ENOSPC") << ENOSPC;
    QTest::newRow("EPERM") << EPERM;
    QTest::newRow("EACCES") << EACCES;
    QTest::newRow("EROFS") << EROFS;
}

} // namespace

class TestDurability : public QObject {
    Q_OBJECT
private slots:
    // A file written whole: written, synced, renamed over the old one, its folder synced; a failed
    // step leaves the old file and no temporary.
    void safeWrite_data() {
        QTest::addColumn<int>("failing");  // the call that fails, -1 for none
        QTest::addColumn<int>("error");
        QTest::newRow("whole") << -1 << 0;
        QTest::newRow("write refused") << int(DiskCalls::WriteFile) << ENOSPC;
        QTest::newRow("sync fails") << int(DiskCalls::SyncFile) << EIO;
        QTest::newRow("rename refused") << int(DiskCalls::Rename) << EROFS;
    }
    void safeWrite() {
        QFETCH(int, failing);
        QFETCH(int, error);
        TestEnv env;
        const QString path = env.path(QStringLiteral("list.fid"));
        QVERIFY(writeAll(path, "old"));
        DiskCallRecorder disk;
        if (failing >= 0) disk.failAt(DiskCalls::Call(failing), 1, error);
        QString why;
        QCOMPARE(FileOps::WriteWhole(path, QByteArray("new"), &why), failing < 0);
        QCOMPARE(readAll(path), QByteArray(failing < 0 ? "new" : "old"));
        QCOMPARE(FileUtil::listFolder(env.work()), QStringList{"list.fid"});
        if (failing >= 0) {
            QVERIFY2(why.contains(DiskCalls::errorText(error)), qPrintable(why));
            return;
        }
        // The replacement takes the old file's mode before it takes its name.
        const QString temp = disk.calls().first().path;
        QCOMPARE(disk.lines(), (QStringList{"write " + temp, "sync " + temp, "chmod " + temp,
                                            "rename " + temp + " -> " + path, "syncdir " + env.work()}));
    }

    // Folders made, renamed and removed are followed by a sync of the folder that holds them.
    void foldersChangedAreSynced() {
        TestEnv env;
        DiskCallRecorder disk;
        QVERIFY(FileOps::MakeFolderPath(env.path(QStringLiteral("a/b/c"))));
        QVERIFY(FileOps::RenameFolder(env.path(QStringLiteral("a/b")), env.path(QStringLiteral("b2"))));
        QVERIFY(FileOps::RemoveTree(env.path(QStringLiteral("b2"))));
        QVERIFY(FileOps::RemoveEmptyFolder(env.path(QStringLiteral("a"))));
        VERIFY_ALL_SYNCED(disk);
        QCOMPARE(FileUtil::listFolder(env.work()), QStringList());
    }

    // A link goes itself: the read-only mark of the file behind it stays.
    void removingALinkLeavesItsTarget() {
        TestEnv env;
        const QString file = env.path(QStringLiteral("photo.dpx"));
        const QString link = env.path(QStringLiteral("link.dpx"));
        QVERIFY(writeAll(file, "x"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
        QVERIFY(QFile::link(file, link));
        QVERIFY(FileOps::RemoveFile(link));
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(modeOf(file), 0444);
        QVERIFY(QFile::link(file, link));
        QVERIFY(!FileUtil::setReadOnly(link, false));
        QCOMPARE(modeOf(file), 0444);
        // The file itself, read-only, goes.
        QVERIFY(FileOps::RemoveFile(file));
        QVERIFY(!QFileInfo::exists(file));
    }

    // A move by drop deletes a source only once its record, the record's folder entry and a list
    // naming it are on the disk; the target folder is synced once per list write, not per record.
    void moveByDropRemovesSourcesAfterTheirCopies() {
        TestEnv env;
        const QString target = clean(env.work());
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(env.work(), 5);
        QStringList sources;
        for (int i = 0; i < 6; ++i) sources << makeJpeg(env.root() + QStringLiteral("/pics/p%1.jpg").arg(i));
        DiskCallRecorder disk;
        ImportImageFiles(sources, list, true);
        const QString listPath = list->GetPathName();
        list->OnCloseDocument();

        for (const QString& source : std::as_const(sources)) QVERIFY(!QFileInfo::exists(source));
        const QList<DiskCallRecorder::Entry>& calls = disk.calls();
        int syncsOfTarget = 0, listWrites = 0;
        for (const auto& c : calls) {
            syncsOfTarget += c.call == DiskCalls::SyncFolder && clean(c.path) == target;
            listWrites += c.call == DiskCalls::Rename && c.other == listPath;
        }
        // Each list write syncs the folder, and so does each batch of removals before it starts.
        QVERIFY2(syncsOfTarget <= 2 * listWrites + 1, qPrintable(disk.lines().join(u'\n')));
        for (int i = 0; i < sources.size(); ++i) {
            const int removed = disk.indexOf(DiskCalls::RemoveFile, sources[i]);
            QVERIFY(removed > 0);
            PowerCut cut;
            cut.replay(disk, removed);
            const QString record = target + QStringLiteral("/p%1.dpx").arg(i);
            QVERIFY2(cut.faults.isEmpty(), qPrintable(cut.faults.join(u'\n')));
            QVERIFY2(disk.indexOf(DiskCalls::Rename, record) >= 0 && !cut.entries.contains(record),
                     qPrintable(record + u'\n' + disk.lines().mid(0, removed + 1).join(u'\n')));
            QVERIFY(disk.indexOf(DiskCalls::Rename, listPath) >= 0 && disk.indexOf(DiskCalls::Rename, listPath) < removed);
            QVERIFY(!cut.entries.contains(clean(listPath)));
        }
        VERIFY_ALL_SYNCED(disk);
    }

    // When the target folder cannot be synced, no source goes.
    void moveByDropKeepsSourcesWhenTheCopyIsNotOnTheDisk_data() { addErrnoRows(); }
    void moveByDropKeepsSourcesWhenTheCopyIsNotOnTheDisk() {
        QFETCH(int, error);
        TestEnv env;
        const int interval = std::exchange(PacedListWriter::IntervalMs(), 0);
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(env.work(), 5);
        QStringList sources;
        for (int i = 0; i < 3; ++i) sources << makeJpeg(env.root() + QStringLiteral("/pics/p%1.jpg").arg(i));
        {
            DiskCallRecorder disk;
            disk.failAt(DiskCalls::SyncFolder, 1, error, env.work(), true);
            ImportImageFiles(sources, list, true);
            QCOMPARE(disk.indexOf(DiskCalls::RemoveFile, sources.first()), -1);
        }
        list->SetModifiedFlag(false);
        list->OnCloseDocument();
        PacedListWriter::IntervalMs() = interval;
        for (const QString& source : std::as_const(sources)) QVERIFY(QFileInfo::exists(source));
        QCOMPARE(env.prompt.texts(), QStringList{FormatText(Strings::get(9603), {clean(env.work())})});
    }

    // A folder move: the copy (its records, folders, lists) and the album file naming it are on
    // the disk before anything of the source goes; at the end every change is synced.
    void folderMoveRemovesSourcesAfterTheCopy() {
        TestAlbum a;
        const quint32 k1 = a.id(QStringLiteral("工程1"));
        const quint32 k2 = a.id(QStringLiteral("工程2"));
        const quint32 sub = a.doc->AddCategory(k1, QStringLiteral("詳細"))->m_nId;
        for (const char* name : {"a.dpx", "b.dpx"}) QVERIFY(!addRecord(*a.doc, k1, QLatin1String(name)).isEmpty());
        QVERIFY(!addRecord(*a.doc, sub, QStringLiteral("c.dpx")).isEmpty());
        const QString source = a.folder(QStringLiteral("工程1"));

        DiskCallRecorder disk;
        QStringList taken;
        QVERIFY(a.doc->CopyCategory(k1, k2, &taken));
        QCOMPARE(taken.size(), 3);
        QCOMPARE(a.doc->DeleteMovedCategory(k1, source, taken), CRuvo11Doc::MovedAwayWhole);
        QVERIFY(!QFileInfo::exists(source));
        QVERIFY(QFileInfo::exists(a.folder(QStringLiteral("工程2")) + QStringLiteral("/工程1/詳細1/c.dpx")));

        const int first = firstRemovalUnder(disk, source);
        QVERIFY(first > 0);
        PowerCut cut;
        cut.replay(disk, first);
        QVERIFY2(cut.pending().isEmpty(), qPrintable((cut.pending() + disk.lines().mid(0, first + 1)).join(u'\n')));
        VERIFY_ALL_SYNCED(disk);
    }

    // A folder delete: the folder leaves the tree in one rename, the album file without it is on
    // the disk before any of its files goes, and every removal is synced by the end.
    void folderDeleteRemovesAfterTheAlbumFile() {
        TestAlbum a;
        const quint32 k1 = a.id(QStringLiteral("工程1"));
        QVERIFY(!addRecord(*a.doc, k1, QStringLiteral("a.dpx")).isEmpty());
        const QString album = a.doc->GetPathName();
        DiskCallRecorder disk;
        QVERIFY(a.doc->DeleteCategory(k1));
        const int albumWritten = disk.indexOf(DiskCalls::Rename, album);
        const int albumSynced = disk.indexOf(DiskCalls::SyncFolder, clean(a.env.work()), albumWritten);
        int removal = -1;
        for (int i = 0; i < disk.calls().size() && removal < 0; ++i)
            if (disk.calls()[i].call == DiskCalls::RemoveFile) removal = i;
        QVERIFY(albumWritten >= 0 && albumSynced > albumWritten && removal > albumSynced);
        VERIFY_ALL_SYNCED(disk);
    }

    // Backup and Save As: every file and folder of the copy is synced before it is put in place.
    void backupAndSaveAsAreOnTheDiskWhenDone() {
        TestAlbum a;
        QVERIFY(!addRecord(*a.doc, a.id(QStringLiteral("工程1")), QStringLiteral("a.dpx")).isEmpty());
        QVERIFY(QDir().mkpath(a.env.path(QStringLiteral("backup"))));
        {
            DiskCallRecorder disk;
            FolderCopy copy;
            QCOMPARE(a.doc->WriteBackup(a.env.path(QStringLiteral("backup")), copy), CRuvo11Doc::BackupDone);
            VERIFY_ALL_SYNCED(disk);
        }
        {
            DiskCallRecorder disk;
            QString kouji[20];
            for (int i = 0; i < 20; ++i) kouji[i] = a.doc->m_strKoujiInfo[i];
            kouji[3] = QStringLiteral("Y");
            FolderCopy copy;
            QCOMPARE(a.doc->SaveAsNewAlbum(a.env.work() + u'/', QStringLiteral("新"), kouji, copy),
                     CRuvo11Doc::SaveAsDone);
            QVERIFY(QFileInfo::exists(a.env.path(QStringLiteral("Photo/Y/工程1/a.dpx"))));
            VERIFY_ALL_SYNCED(disk);
        }
    }

    // A copy whose file or folder cannot be synced fails, and nothing of it is left.
    void folderCopyFailsWhenItCannotBeSynced_data() {
        QTest::addColumn<int>("failing");
        QTest::newRow("a file") << int(DiskCalls::SyncFile);
        QTest::newRow("a folder") << int(DiskCalls::SyncFolder);
    }
    void folderCopyFailsWhenItCannotBeSynced() {
        QFETCH(int, failing);
        TestEnv env;
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("src/sub"))));
        QVERIFY(writeAll(env.path(QStringLiteral("src/sub/a.dpx")), "a"));
        QVERIFY(writeAll(env.path(QStringLiteral("src/b.dpx")), "b"));
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::Call(failing), 1, EIO, env.path(QStringLiteral("copy")));
        FolderCopy copy;
        QCOMPARE(copy.copy(env.path(QStringLiteral("src")), env.path(QStringLiteral("copy"))), FolderCopy::Failed);
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("copy"))));
        QCOMPARE(copy.reason(), DiskCalls::errorText(EIO));
    }

    // Settling what an ended run left: a folder or list that cannot be put back keeps its
    // staging, with everything in it, and the names of what stays are handed back.
    void settlingKeepsWhatCannotBePutBack_data() { addErrnoRows(); }
    void settlingKeepsWhatCannotBePutBack() {
        QFETCH(int, error);
        TestEnv env;
        OtherRun other(FileUtil::TempFolder);
        other.end();
        const QString folder = env.work() + u'/';
        QVERIFY(QDir().mkpath(folder + other.name + QStringLiteral("/中1")));
        QVERIFY(writeAll(folder + other.name + QStringLiteral("/中1/r.dpx"), "photo"));
        {
            DiskCallRecorder disk;
            disk.failAt(DiskCalls::Rename, 1, error);
            const QStringList kept =
                FileOps::SettleStagedFolders(folder, {other.name}, [](const QString&) { return true; });
            QCOMPARE(kept, QStringList{folder + other.name + QStringLiteral("/中1")});
        }
        QCOMPARE(readAll(folder + other.name + QStringLiteral("/中1/r.dpx")), QByteArray("photo"));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("中1")));
        {
            // A staging that cannot be listed is not known to hold nothing else: it stays whole.
            DiskCallRecorder disk;
            disk.failAt(DiskCalls::ReadFolder, 1, error, other.name);
            QCOMPARE(FileOps::SettleStagedFolders(folder, {other.name}, [](const QString&) { return true; }),
                     QStringList{folder + other.name});
        }
        QCOMPARE(readAll(folder + other.name + QStringLiteral("/中1/r.dpx")), QByteArray("photo"));
        // Once the disk takes it, the folder goes back and the staging goes.
        QCOMPARE(FileOps::SettleStagedFolders(folder, {other.name}, [](const QString&) { return true; }), QStringList());
        QCOMPARE(readAll(folder + QStringLiteral("中1/r.dpx")), QByteArray("photo"));
        QVERIFY(!QFileInfo::exists(folder + other.name));

        OtherRun rebuild(FileUtil::TempRebuild);
        rebuild.end();
        const QString staged = folder + rebuild.name + QStringLiteral("/7.fid");
        QVERIFY(QDir().mkpath(folder + rebuild.name));
        QVERIFY(writeAll(staged, "list"));
        bool othersRemoved = false;
        {
            DiskCallRecorder disk;
            disk.failAt(DiskCalls::Rename, 1, error);
            QCOMPARE(FileOps::SettleStagedLists(folder, {rebuild.name}, QStringLiteral("7.fid"),
                                                [&] { othersRemoved = true; }),
                     QStringList{staged});
        }
        QVERIFY(!othersRemoved);
        QCOMPARE(readAll(staged), QByteArray("list"));
    }

    // The open says which folders it could not put back; they stay for a later open.
    void openSaysWhatItCouldNotPutBack() {
        TestAlbum a;
        const quint32 k1 = a.id(QStringLiteral("工程1"));
        QVERIFY(!addRecord(*a.doc, k1, QStringLiteral("a.dpx")).isEmpty());
        const QString path = a.folder(QStringLiteral("工程1"));
        const QString parent = parentOf(path);
        OtherRun other(FileUtil::TempFolder);
        other.end();
        const QString staging = parent + u'/' + other.name;
        QVERIFY(QDir().mkdir(staging));
        QVERIFY(QDir().rename(path, staging + QStringLiteral("/工程1")));

        CRuvo11Doc doc;
        doc.m_bAutoDelete = false;
        const auto ask = std::exchange(CRuvo11Doc::LockedAlbumQuestion(), [] { return Prompt::IdOk; });
        {
            DiskCallRecorder disk;
            disk.failAt(DiskCalls::Rename, 1, EROFS, other.name);
            QVERIFY(doc.OnOpenDocument(a.doc->GetPathName()));
        }
        CRuvo11Doc::LockedAlbumQuestion() = ask;
        doc.OnCloseDocument();
        QVERIFY(QFileInfo::exists(staging + QStringLiteral("/工程1/a.dpx")));
        QVERIFY(a.env.prompt.texts().contains(FormatText(Strings::get(9871), {staging + QStringLiteral("/工程1")})));
    }

    // A delete whose album file cannot be written puts the folder back; when that fails too, the
    // folder waits in the staging and the user is told where, nothing of it deleted.
    void deleteThatCannotPutBackSaysWhere() {
        TestAlbum a;
        const quint32 k1 = a.id(QStringLiteral("工程1"));
        const QString record = addRecord(*a.doc, k1, QStringLiteral("a.dpx"));
        const QString path = a.folder(QStringLiteral("工程1"));
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::SyncFile, 1, ENOSPC, a.env.work() + QStringLiteral("/~ruvo"));
        disk.failAt(DiskCalls::Rename, 2, EACCES);
        QVERIFY(!a.doc->DeleteCategory(k1));
        QVERIFY(a.doc->FindCategory(k1));
        const QStringList texts = a.env.prompt.texts();
        QVERIFY2(!texts.isEmpty() && texts.last().startsWith(Strings::get(9871).section(u'\n', 0, 0)),
                 qPrintable(texts.join(u'\n')));
        const QString where = texts.last().section(u'\n', 1);
        QVERIFY2(QFileInfo::exists(where + QStringLiteral("/a.dpx")), qPrintable(where));
        QVERIFY(!QFileInfo::exists(record));
    }

    // A folder move whose source record cannot be deleted names it among what stayed.
    void folderMoveNamesTheSourcesItCouldNotDelete() {
        TestAlbum a;
        const quint32 k1 = a.id(QStringLiteral("工程1"));
        const quint32 k2 = a.id(QStringLiteral("工程2"));
        const QString kept = addRecord(*a.doc, k1, QStringLiteral("a.dpx"));
        const QString moved = addRecord(*a.doc, k1, QStringLiteral("b.dpx"));
        const QString source = a.folder(QStringLiteral("工程1"));
        QVERIFY(writeAll(source + QStringLiteral("/memo.txt"), "the user's"));  // the folder stays
        QStringList taken;
        QVERIFY(a.doc->CopyCategory(k1, k2, &taken));
        DiskCallRecorder disk;
        disk.failAt(DiskCalls::RemoveFile, 1, EPERM, QStringLiteral("a.dpx"));
        QStringList left;
        QCOMPARE(a.doc->DeleteMovedCategory(k1, source, taken, &left), CRuvo11Doc::MovedAwayPartly);
        QVERIFY(left.contains(kept));
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(!QFileInfo::exists(moved));
        VERIFY_ALL_SYNCED(disk);
    }
};

QTEST_MAIN(TestDurability)
#include "tst_durability.moc"
