// Folder commands cut off anywhere: each command runs in a child process that ends abruptly (as
// after a kill -9) after its Nth step on disk (a file put in place, copied or removed; a folder
// made, renamed or removed), for every N until a child runs the command to its end. The album is
// then opened again as the next start opens it (the album file, and nothing else) and read from its
// bytes alone (DiskAlbum): every folder a category, every category
// a folder, every entry a record and every record an entry, every photo whole in some record, and
// nothing of the program's temporaries left. The tree is either as before the command or as after.
#include "shell/dropfixture.h"
#include "model/albumondisk.h"
#include "support/diskalbum.h"
#include "support/cutoff.h"
#include "support/otherrun.h"
#include "support/testfiles.h"

#include "shell/album/albumcommands.h"
#include "shell/album/createalbumdlg.h"
#include "shell/common/resourceids.h"
#include "shell/controls/folderdialog.h"

#include "framework/fileutil.h"
#include "model/fileops/foldercopy.h"

#include <QDirIterator>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// The album at albumPath opened again as the next start opens it, then checked by the reader of
// its bytes alone.
QStringList faultsAfterReopen(const QString& albumPath, const QList<QByteArray>& photos = {}) {
    CutOff::ReopenAsTheProgramDoes(albumPath);
    return DiskAlbum::Faults(albumPath, photos);
}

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
        ImportImageFiles(sources, list.get(), false);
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
        const CutOff::Snapshot before(w.env.work());
        std::optional<CutOff::Snapshot> otherBefore;
        if (other) otherBefore.emplace(other->env.work());

        for (int n = 1, result = CutOff::Cut; result != CutOff::Whole; ++n) {
            QVERIFY2(n < CutOff::kMaxSteps, "the command never came to its end");
            before.Restore();
            if (otherBefore) otherBefore->Restore();
            result = CutOff::AfterStep(n, [&] {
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
            QVERIFY2(result != CutOff::Broken, qPrintable(at + ": the child broke down"));

            if (command == u"move away") {
                // Each album agrees with its disk, and every photo is whole in one of them. The other
                // album is a new one: it gets the folder as the source loses it in a move at home.
                QCOMPARE(faultsAfterReopen(w.albumPath), QStringList());
                QCOMPARE(faultsAfterReopen(other->albumPath), QStringList());
                QCOMPARE(CutOff::PhotosInNoRecord({w.albumPath, other->albumPath}, w.photos), QStringList());
                const QStringList source = DiskAlbum::Categories(w.albumPath);
                const QStringList target = DiskAlbum::Categories(other->albumPath);
                QVERIFY2(source == kBefore || source == kWithout, qPrintable(at + ": " + describe(source)));
                QVERIFY2(target == kWithout || target == kMoved, qPrintable(at + ": " + describe(target)));
                QVERIFY2(source == kBefore || target == kMoved, qPrintable(at + ": the folder went from both"));
                if (result == CutOff::Whole) QVERIFY(source == kWithout && target == kMoved);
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
            if (result == CutOff::Whole) QCOMPARE(tree, allowed.last());
            if (command == u"save as") {
                // The new album is whole or absent; a copy cut off short of it is removed by the next.
                const QString y = w.env.path(QStringLiteral("Y.dpa"));
                if (result == CutOff::Whole) QVERIFY(QFileInfo::exists(y));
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
                if (result == CutOff::Whole) QVERIFY(QFileInfo::exists(copy));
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
