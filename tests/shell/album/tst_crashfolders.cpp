// Folder commands cut off anywhere: each command runs in a child process that ends abruptly (as
// after a kill -9) after its Nth step on disk (a file put in place, copied or removed; a folder
// made, renamed or removed), for every N until a child runs the command to its end. The album is
// then opened again as the program opens it (the album file, then every category's list as the
// pane opens it) and read from its bytes alone (DiskAlbum): every folder a category, every category
// a folder, every entry a record and every record an entry, every photo whole in some record, and
// nothing of the program's temporaries left. The tree is either as before the command or as after.
#include "shell/dropfixture.h"
#include "model/albumondisk.h"
#include "support/diskalbum.h"
#include "support/crashchild.h"
#include "support/otherrun.h"
#include "support/testfiles.h"

#include "shell/album/albumcommands.h"
#include "shell/album/createalbumdlg.h"
#include "shell/album/panefolderlist.h"
#include "shell/common/resourceids.h"
#include "shell/controls/folderdialog.h"

#include "framework/fileutil.h"
#include "model/foldercopy.h"

#include <QDirIterator>
#include <QtTest>
#include <atomic>
#include <memory>
#include <sys/mman.h>

namespace {

// Runs command in a child process that ends with _exit right after its nth step on disk. Cut
// when it was cut off there, Whole when the command came to its end first (it takes fewer steps),
// Broken when the child ended otherwise. The child's own queued work (the second half of a folder
// move) belongs to the command.
enum CutOff { Cut, Whole, Broken };
CutOff CutOffAfterStep(int n, const std::function<void()>& command) {
    void* shared = mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return Broken;
    auto* whole = static_cast<volatile int*>(shared);
    *whole = 0;
    const bool ended = RunThenDie([&] {
        auto steps = std::make_shared<std::atomic<int>>(0);
        FileUtil::stepHook() = [steps, n](int) {
            if (++*steps == n) _exit(0);
        };
        command();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        *whole = 1;
    });
    const CutOff result = !ended ? Broken : *whole == 1 ? Whole : Cut;
    munmap(shared, sizeof(int));
    return result;
}

// The album at albumPath opened again as the program opens it: the album file (which settles what
// cut-off commands left), then every category's list as the pane opens it.
void reopen(const QString& albumPath) {
    AlbumOnDisk::Reader reader;
    if (!reader.open(albumPath)) return;
    CRuvo11Doc& doc = reader.doc;
    for (quint32 id : doc.CategoriesDepthFirst(doc.m_nRootCategory)) {
        doc.m_nCurCategory = id;
        PaneFolderList pane;
        pane.Open(&doc);
        pane.Release(&doc);
    }
}

// The album at albumPath opened again as the program opens it, then checked by the reader of its
// bytes alone.
QStringList faultsAfterReopen(const QString& albumPath, const QList<QByteArray>& photos = {}) {
    reopen(albumPath);
    return DiskAlbum::Faults(albumPath, photos);
}

// The photos not found whole in any record file below the folders.
int photosInNoRecord(const QStringList& folders, const QList<QByteArray>& photos) {
    QList<QByteArray> missing = photos;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.dpx"), QStringLiteral("*.dpd")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray bytes = readAll(it.next());
            missing.removeIf([&](const QByteArray& p) { return bytes.contains(p); });
        }
    }
    return int(missing.size());
}

// A folder's files as they are, put back whole by restore(): what is there then and was not
// before goes.
class DiskSnapshot {
public:
    explicit DiskSnapshot(const QString& folder) : m_folder(folder) {
        if (!folder.isEmpty()) copyTree(folder, m_copy.path());
    }
    void restore() const {
        if (m_folder.isEmpty()) return;
        for (const QFileInfo& fi : QDir(m_folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (fi.isDir() && !fi.isSymLink()) QDir(fi.filePath()).removeRecursively();
            else QFile::remove(fi.filePath());
        }
        copyTree(m_copy.path(), m_folder);
    }

private:
    static void copyTree(const QString& from, const QString& to) {
        for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString target = to + u'/' + fi.fileName();
            if (fi.isDir()) {
                QDir().mkdir(target);
                copyTree(fi.filePath(), target);
            } else {
                QFile::copy(fi.filePath(), target);
            }
        }
    }
    QString m_folder;
    QTemporaryDir m_copy;
};

// Album X: 工程1/基層工1 holds the records a to d and the sub-folders 上1 (record e) and 下1
// (record f), each picture of its own colour, so that each photo is known by its bytes.
struct CrashAlbum : DropAlbum {
    QList<QByteArray> photos;
    CrashAlbum() {
        const quint32 folder = doc->AddCategory(idOf(QStringLiteral("工程1")), QStringLiteral("基層工"))->m_nId;
        doc->AddCategory(folder, QStringLiteral("上"));
        doc->AddCategory(folder, QStringLiteral("下"));
        addPhotos(QStringLiteral("基層工1"), {"a", "b", "c", "d"});
        addPhotos(QStringLiteral("上1"), {"e"});
        addPhotos(QStringLiteral("下1"), {"f"});
        doc->SaveAlbumFile();
        tree()->RebuildTree();
        item(QStringLiteral("工程1"))->setExpanded(true);
    }
    void addPhotos(const QString& category, const QStringList& names) {
        std::unique_ptr<CRuvoFileInfoDoc> list(new CRuvoFileInfoDoc);
        list->SetFolder(folder(category) + u'/', idOf(category));
        QStringList sources;
        for (const QString& n : names) {
            const QString path = env.path(n + QStringLiteral(".jpg"));
            makeJpeg(path, QColor::fromHsv(int(photos.size()) * 50, 200, 220));
            photos << readAll(path);
            sources << path;
        }
        ImportImageFiles(sources, list.get(), nullptr, false);
        list->OnSaveDocument(list->GetPathName());
        list.release()->OnCloseDocument();
    }
    void dragFolderOnto(CCategoryTreeView* target, const QPoint& at, bool copy) {
        QByteArray payload;
        BuildFolderDragPayload(false, folder(QStringLiteral("基層工1")), tree()->PaneNumber(),
                               idOf(QStringLiteral("基層工1")), &payload);
        std::unique_ptr<QMimeData> data(CreateDragData(payload));
        dropOn(target, data.get(), at, true, copy);
    }
};

const QStringList kBefore{"", "工程1", "工程1/基層工1", "工程1/基層工1/上1", "工程1/基層工1/下1",
                          "工程2", "工程3", "工程4", "工程5"};
const QStringList kWithout{"", "工程1", "工程2", "工程3", "工程4", "工程5"};
const QStringList kCopied{"", "工程1", "工程1/基層工1", "工程1/基層工1/上1", "工程1/基層工1/下1", "工程2",
                          "工程2/基層工1", "工程2/基層工1/上1", "工程2/基層工1/下1", "工程3", "工程4", "工程5"};
const QStringList kMoved{"", "工程1", "工程2", "工程2/基層工1", "工程2/基層工1/上1", "工程2/基層工1/下1",
                         "工程3", "工程4", "工程5"};

QString describe(const QStringList& tree) { return tree.join(QStringLiteral(", ")); }

} // namespace

class TestCrashFolders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        CAlbumCommands::Install();
        // The children write hundreds of small files, each forced out to the disk: on a file system
        // in memory that costs nothing, and where a command can be cut off is the same.
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable()) qputenv("TMPDIR", "/dev/shm");
    }
    void cleanup() {
        FileUtil::stepHook() = {};
        CAlbumCommands::s_albumDialogSeam = {};
        CFolderDialog::setHook({});
    }

    void cutOffAnywhere_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("folder copy") << "copy";
        QTest::newRow("folder move") << "move";
        QTest::newRow("folder move into another album") << "move away";
        QTest::newRow("folder delete") << "delete";
        QTest::newRow("save as") << "save as";
        QTest::newRow("backup") << "backup";
        QTest::newRow("rebuild") << "rebuild";
    }
    void cutOffAnywhere() {
        QFETCH(QString, command);
        // The album windows are made once: the command runs only in the children, so the windows
        // keep describing the disk as it was, which is put back after each child.
        CrashAlbum w;
        std::unique_ptr<DropAlbum> other;
        if (command == u"move away") {
            other = std::make_unique<DropAlbum>();
            other->doc->SaveAlbumFile();
        }
        theApp.m_strBaseFolder = w.env.work() + u'/';
        const QString backups = w.env.path(QStringLiteral("backups"));
        QDir().mkpath(backups);
        CAlbumCommands::s_albumDialogSeam = [](CCreateAlbumDlg& dlg) {
            dlg.m_strKoujiMei = QStringLiteral("Y");
            return int(CCreateAlbumDlg::IDOK);
        };
        CFolderDialog::setHook([backups](const CFolderDialog&) { return backups; });
        const DiskSnapshot before(w.env.work()), otherBefore(other ? other->env.work() : QString());

        for (int n = 1, result = Cut; result != Whole; ++n) {
            QVERIFY2(n < 200, "the command never came to its end");
            before.restore();
            otherBefore.restore();
            result = CutOffAfterStep(n, [&] {
                if (command == u"copy") w.dragFolderOnto(w.tree(), w.pointOf(QStringLiteral("工程2")), true);
                else if (command == u"move") w.dragFolderOnto(w.tree(), w.pointOf(QStringLiteral("工程2")), false);
                else if (command == u"move away") w.dragFolderOnto(other->tree(), other->pointOf(QStringLiteral("工程2")), false);
                else if (command == u"delete") w.tree()->DeleteCategoryItem(w.item(QStringLiteral("基層工1")));
                else if (command == u"save as") w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
                else if (command == u"backup") w.doc->OnCmdMsg(ID_FILE_BACKUP);
                else {
                    w.env.prompt.answer(Prompt::IdNo);  // the thumbnails stay
                    w.doc->OnCmdMsg(CRuvo11Doc::ID_FILE_REBUILD_ALBUM);
                }
            });
            const QString at = QStringLiteral("cut off after step %1").arg(n);
            QVERIFY2(result != Broken, qPrintable(at + ": the child broke down"));

            if (command == u"move away") {
                // Each album agrees with its disk, and every photo is whole in one of them. The other
                // album is a new one: it gets the folder as the source loses it in a move at home.
                QCOMPARE(faultsAfterReopen(w.albumPath), QStringList());
                QCOMPARE(faultsAfterReopen(other->albumPath), QStringList());
                QCOMPARE(photosInNoRecord({w.doc->m_strPhotoRoot, other->doc->m_strPhotoRoot}, w.photos), 0);
                const QStringList source = DiskAlbum::Categories(w.albumPath);
                const QStringList target = DiskAlbum::Categories(other->albumPath);
                QVERIFY2(source == kBefore || source == kWithout, qPrintable(at + ": " + describe(source)));
                QVERIFY2(target == kWithout || target == kMoved, qPrintable(at + ": " + describe(target)));
                QVERIFY2(source == kBefore || target == kMoved, qPrintable(at + ": the folder went from both"));
                if (result == Whole) QVERIFY(source == kWithout && target == kMoved);
                continue;
            }

            // A delete may take the photos only with the folder.
            const QStringList tree = DiskAlbum::Categories(w.albumPath);
            const bool keepsPhotos = command != u"delete" || tree == kBefore;
            QCOMPARE(faultsAfterReopen(w.albumPath, keepsPhotos ? w.photos : QList<QByteArray>()), QStringList());
            // The tree as before, or as the command leaves it (a move: after its copy, or at its end).
            QList<QStringList> allowed{kBefore};
            if (command == u"copy") allowed << kCopied;
            else if (command == u"move") allowed << kCopied << kMoved;
            else if (command == u"delete") allowed << kWithout;
            QVERIFY2(allowed.contains(tree), qPrintable(at + ": " + describe(tree)));
            if (result == Whole) QCOMPARE(tree, allowed.last());
            if (command == u"save as") {
                // The new album is whole or absent; a copy cut off short of it is removed by the next.
                const QString y = w.env.path(QStringLiteral("Y.dpa"));
                if (result == Whole) QVERIFY(QFileInfo::exists(y));
                if (QFileInfo::exists(y)) {
                    QCOMPARE(faultsAfterReopen(y, w.photos), QStringList());
                    QCOMPARE(DiskAlbum::Categories(y), kBefore);
                } else {
                    for (const QString& name : FileUtil::listFolder(w.env.path(QStringLiteral("Photo"))))
                        QVERIFY2(name == u"X" || FileUtil::isEndedRunTemporary(name, FileUtil::TempSaveAs),
                                 qPrintable(at + ": " + name));
                }
            }
            if (command == u"backup") {
                const QString copy = backups + QStringLiteral("/X/X.dpa");
                if (result == Whole) QVERIFY(QFileInfo::exists(copy));
                for (const QString& name : FileUtil::listFolder(backups))
                    QVERIFY2(name == u"X" || FileUtil::isEndedRunTemporary(name, FileUtil::TempBackup),
                             qPrintable(at + ": " + name));
                if (QFileInfo::exists(backups + QStringLiteral("/X"))) {
                    QCOMPARE(faultsAfterReopen(copy, w.photos), QStringList());
                    QCOMPARE(DiskAlbum::Categories(copy), kBefore);
                }
            }
        }
    }

    // A folder's write temporaries of a run that has ended (a record made ahead, a list, cut off)
    // go when the album that holds the lock opens the folder's list; a live run's stay, and so does
    // anything not of the program's form.
    void listOpenRemovesEndedRunsWriteTemporaries() {
        DropAlbum w;
        const QString lock = CRuvo11Doc::LockFilePath(w.albumPath);
        QVERIFY(writeAll(lock, {}));
        w.doc->m_szLockFile = lock;
        const QString folder = w.folder(QStringLiteral("工程1")) + u'/';
        OtherRun ended(FileUtil::TempWrite), live(FileUtil::TempWrite);
        ended.end();
        const QString older = QStringLiteral("~ruvoAbc123.tmp");
        for (const QString& name : {ended.name, live.name, older}) QVERIFY(writeAll(folder + name, "half"));
        w.select(QStringLiteral("工程1"));
        QVERIFY(!QFileInfo::exists(folder + ended.name));
        QVERIFY(QFileInfo::exists(folder + live.name));
        QVERIFY(QFileInfo::exists(folder + older));
        w.doc->m_szLockFile.clear();
    }
};

QTEST_MAIN(TestCrashFolders)
#include "tst_crashfolders.moc"
