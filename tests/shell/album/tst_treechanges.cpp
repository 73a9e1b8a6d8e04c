// Changes to the album's tree are on disk before the next user action, and open photo windows
// follow them. The crash tests run a command in a child process that ends abruptly right after it
// (as after a kill -9) and read the album again: its tree equals the folders on disk and every
// record is listed. The window tests draw a shape that is not saved yet, run the command, and find
// the shape in the record at its new place.
#include "shell/dropfixture.h"
#include "support/diskalbum.h"
#include "model/albumrecords.h"
#include "support/crashchild.h"
#include "support/immovable.h"
#include "support/testfiles.h"

#include "shell/album/albumcommands.h"
#include "shell/album/createalbumdlg.h"
#include "shell/photo/bitmapview.h"
#include "shell/common/resourceids.h"
#include "shell/common/simplechildwnd.h"

#include "framework/fileutil.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/fileops/foldercopy.h"

#include <QPointer>
#include <QtTest>
#include <memory>

namespace {

using DiskAlbum::Faults;
using DiskAlbum::Listed;

QStringList Tree(const QString& albumPath) { return DiskAlbum::Categories(albumPath); }

// The album of every test: 工程1 holds 基層工1 (records r and a, shown in the right-hand pane) and
// the empty sub-folders b1, A1 and c1, in that order; 工程2 to 工程5 as a new album has them. The
// album file is written as the set-up ends.
struct TreeAlbum : DropAlbum {
    TreeAlbum() {
        const quint32 first = idOf(QStringLiteral("工程1"));
        doc->AddCategory(first, QStringLiteral("基層工"));
        for (const QString& name : {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")})
            doc->AddCategory(first, name);
        addRecords(QStringLiteral("基層工1"), {QStringLiteral("r"), QStringLiteral("a")});
        doc->SaveAlbumFile();
        tree()->RebuildTree();
        item(QStringLiteral("工程1"))->setExpanded(true);
        select(QStringLiteral("基層工1"));
    }
    QString rel(const QString& name) const { return folder(name).mid(doc->m_strPhotoRoot.size()); }
};

const QStringList kBefore{"", "工程1", "工程1/基層工1", "工程1/b1", "工程1/A1", "工程1/c1", "工程2", "工程3", "工程4", "工程5"};
const QStringList kSorted{"", "工程1", "工程1/A1", "工程1/b1", "工程1/c1", "工程1/基層工1", "工程2", "工程3", "工程4", "工程5"};

QStringList without(QStringList list, const QString& item) {
    list.removeAll(item);
    return list;
}

QStringList inserted(QStringList list, const QString& after, const QString& item) {
    list.insert(list.indexOf(after) + 1, item);
    return list;
}

// The shapes (not the information items) of a record's album page.
int pageShapes(const QString& record) {
    CDpxFile rec;
    if (!rec.Load(record)) return -1;
    int n = 0;
    for (const CStroke* s : rec.m_pageStrokes)
        if (s->type() < 51) ++n;
    return n;
}

// Album-page windows on an album, made the way the program makes them.
struct PageWindows {
    DocTemplate tmpl{IDR_BITMAPTYPE, [] { return nullptr; }, [] { return new CSimpleChildWnd; },
                     [] { return new CBitmapView; }};
    PageWindows() {
        theApp.LoadSettings();
        theApp.InitDrawingDefaults();
    }
    // A window on record with a rectangle drawn and not saved.
    QPointer<ChildFrameBase> openAndDraw(CRuvo11Doc* album, const QString& record) {
        album->m_szItemPath = record;
        ChildFrameBase* frame = tmpl.CreateNewFrame(album);
        tmpl.InitialUpdateFrame(frame, album, true);
        auto* view = qobject_cast<CBitmapView*>(frame->GetActiveView());
        if (!view) return frame;
        view->editor().SetTool(ID_TOOL_RECT);
        view->editor().OnLButtonDown(QPoint(100, -100));
        view->editor().OnMouseMove(QPoint(600, -500));
        view->editor().OnLButtonUp(QPoint(600, -500));
        return frame;
    }
};

} // namespace

class TestTreeChanges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { CAlbumCommands::Install(); }
    void cleanup() {
        CAlbumCommands::s_albumDialogSeam = {};
        FolderCopy::setFileCopier({});
    }

    // Each command, then an abrupt end: the album read again equals the folders on disk.
    void treeCommandsAreOnDiskAtOnce_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("records");  // the folder that lists r and a
        QTest::newRow("rename") << "rename"
                                << QStringList(kBefore).replaceInStrings("基層工1", "基層工A") << "工程1/基層工A";
        QTest::newRow("delete") << "delete" << without(kBefore, "工程1/基層工1") << "";
        QTest::newRow("move") << "move" << inserted(without(kBefore, "工程1/基層工1"), "工程2", "工程2/基層工1")
                              << "工程2/基層工1";
        QTest::newRow("copy") << "copy" << inserted(kBefore, "工程2", "工程2/基層工1") << "工程2/基層工1";
        QTest::newRow("sort") << "sort" << kSorted << "工程1/基層工1";
        // The rebuild also starts from the list the pane shows, sorted and not yet saved.
        QTest::newRow("rebuild") << "rebuild" << kSorted << "工程1/基層工1";
    }
    void treeCommandsAreOnDiskAtOnce() {
        QFETCH(QString, command);
        QFETCH(QStringList, tree);
        QFETCH(QString, records);
        TreeAlbum w;
        QCOMPARE(Tree(w.albumPath), kBefore);
        QVERIFY(w.doc->m_pCurFileInfoDoc);
        w.doc->m_pCurFileInfoDoc->SortItems(0);  // a, r: changed in the pane only

        QTreeWidgetItem* item = w.item(QStringLiteral("基層工1"));
        QVERIFY(RunThenDie([&] {
            if (command == u"rename") {
                const QString name = QStringLiteral("基層工A");
                w.tree()->OnEndLabelEdit(item, &name);
            } else if (command == u"delete") {
                w.tree()->DeleteCategoryItem(item);
            } else if (command == u"move" || command == u"copy") {
                QByteArray payload;
                BuildFolderDragPayload(false, w.folder(QStringLiteral("基層工1")), w.tree()->PaneNumber(),
                                       w.idOf(QStringLiteral("基層工1")), &payload);
                std::unique_ptr<QMimeData> data(CreateDragData(payload));
                dropOn(w.tree(), data.get(), w.pointOf(QStringLiteral("工程2")), true, command == u"copy");
            } else if (command == u"sort") {
                w.select(QStringLiteral("工程1"));
                w.tree()->SortFolder();
            } else if (command == u"rebuild") {
                w.env.prompt.answer(Prompt::IdNo);  // no thumbnails
                w.doc->OnCmdMsg(CRuvo11Doc::ID_FILE_REBUILD_ALBUM);
            }
        }));

        QCOMPARE(Faults(w.albumPath), QStringList());
        QCOMPARE(Tree(w.albumPath), tree);
        if (!records.isEmpty()) {
            const QStringList listed = Listed(w.doc->m_strPhotoRoot + records);
            QCOMPARE(QSet<QString>(listed.begin(), listed.end()), (QSet<QString>{"a.dpx", "r.dpx"}));
        }
        if (command == u"rebuild") QCOMPARE(Listed(w.doc->m_strPhotoRoot + records), (QStringList{"a.dpx", "r.dpx"}));
    }

    // A delete is one step as the album sees it: the folder leaves the tree and the album file at
    // once, also when some of its files cannot be removed (they wait in the program's temporary
    // beside, which a later open tries again). A folder that cannot be moved away stays, with its
    // categories, and the user is told.
    void deleteIsOneStepOrNothing() {
        TreeAlbum w;
        const quint32 third = w.idOf(QStringLiteral("工程3"));
        w.doc->AddCategory(third, QStringLiteral("残"));
        const QString kept = w.addRecords(QStringLiteral("残1"), {QStringLiteral("k")}).first();
        w.doc->SaveAlbumFile();
        w.tree()->RebuildTree();
        QString left;
        {
            Immovable guard;
            if (!guard.make(kept)) QSKIP("no way to make a file undeletable here");
            w.tree()->DeleteCategoryItem(w.item(QStringLiteral("工程3")));
            const QStringList temps = FileUtil::listFolder(w.doc->m_strPhotoRoot, QStringLiteral("~ruvo*"));
            left = w.doc->m_strPhotoRoot + temps.value(0);
            // The guard lets go of the file where it is now.
            if (QFileInfo::exists(left + QStringLiteral("/工程3/残1/k.dpx"))) guard.path = left + QStringLiteral("/工程3/残1/k.dpx");
            QCOMPARE(temps.size(), 1);
            QVERIFY(QFileInfo::exists(guard.path));
            QVERIFY(w.env.prompt.texts().isEmpty());
            QVERIFY(!w.item(QStringLiteral("工程3")));
            QCOMPARE(Tree(w.albumPath), without(kBefore, "工程3"));
        }
        QVERIFY(FileUtil::removeTree(left));

        Immovable stuck;
        if (!stuck.make(w.folder(QStringLiteral("工程2")))) QSKIP("no way to make a folder immovable here");
        w.tree()->DeleteCategoryItem(w.item(QStringLiteral("工程2")));
        QCOMPARE(w.env.prompt.lastText(), Strings::get(2006));
        QVERIFY(w.item(QStringLiteral("工程2")));
        QCOMPARE(Tree(w.albumPath), without(kBefore, "工程3"));
        QCOMPARE(Faults(w.albumPath), QStringList());
        QCOMPARE(FileUtil::listFolder(w.doc->m_strPhotoRoot, QStringLiteral("~ruvo*")), QStringList());
    }

    // Renaming a folder above an open album page: the page saves what it drew and closes; the
    // record at its new path holds the shape, and the album file has the new name.
    void renameSavesAndClosesThePhotoWindowsInside() {
        TreeAlbum w;
        PageWindows pages;
        const QString record = w.folder(QStringLiteral("基層工1")) + QStringLiteral("/r.dpx");
        QPointer<ChildFrameBase> page = pages.openAndDraw(w.doc, record);
        QVERIFY(page);
        const QString name = QStringLiteral("工程A");
        QVERIFY(w.tree()->OnEndLabelEdit(w.item(QStringLiteral("工程1")), &name));
        QVERIFY(!page);
        QVERIFY(w.env.prompt.texts().isEmpty());
        QCOMPARE(pageShapes(w.env.path(QStringLiteral("Photo/X/工程A/基層工1/r.dpx"))), 1);
        QCOMPARE(Tree(w.albumPath).value(1), QStringLiteral("工程A"));

        // A window that cannot save stays open, and the folder keeps its name.
        QPointer<ChildFrameBase> stuck =
            openRecordWindow(w.doc, w.folder(QStringLiteral("基層工1")) + QStringLiteral("/a.dpx"), true);
        const QString other = QStringLiteral("工程B");
        QVERIFY(!w.tree()->OnEndLabelEdit(w.item(QStringLiteral("工程A")), &other));
        QVERIFY(stuck);
        QVERIFY(QFileInfo::exists(w.env.path(QStringLiteral("Photo/X/工程A/基層工1/a.dpx"))));
        QCOMPARE(Tree(w.albumPath).value(1), QStringLiteral("工程A"));
        delete stuck.data();
    }

    // Deleting a folder above open photo windows: they close first (an album page saves as it
    // goes); while one refuses to close nothing is deleted.
    void deleteClosesThePhotoWindowsInsideOrDeletesNothing() {
        TreeAlbum w;
        PageWindows pages;
        const QString folder = w.folder(QStringLiteral("基層工1"));
        QPointer<ChildFrameBase> stuck = openRecordWindow(w.doc, folder + QStringLiteral("/a.dpx"), true);
        QPointer<ChildFrameBase> page = pages.openAndDraw(w.doc, folder + QStringLiteral("/r.dpx"));
        w.tree()->DeleteCategoryItem(w.item(QStringLiteral("工程1")));
        QVERIFY(stuck);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/a.dpx")));
        QVERIFY(w.doc->FindCategory(w.idOf(QStringLiteral("基層工1"))));
        QCOMPARE(Tree(w.albumPath), kBefore);
        QCOMPARE(pageShapes(folder + QStringLiteral("/r.dpx")), 1);  // the page that could close saved

        delete stuck.data();
        page = pages.openAndDraw(w.doc, folder + QStringLiteral("/r.dpx"));
        w.tree()->DeleteCategoryItem(w.item(QStringLiteral("工程1")));
        QVERIFY(!page);
        QVERIFY(!QFileInfo::exists(w.env.path(QStringLiteral("Photo/X/工程1"))));
        QCOMPARE(Tree(w.albumPath), (QStringList{"", "工程2", "工程3", "工程4", "工程5"}));
    }

    // Save As: the photo windows save and close before the copy, so the new album's record holds
    // what they drew. A Save As cut off in the middle of its copy leaves nothing under the new
    // name, and the next try succeeds; a folder that only looks like a leftover is never removed.
    void saveAsCarriesWindowsAndSurvivesACopyCutOff() {
        TreeAlbum w;
        PageWindows pages;
        theApp.m_strBaseFolder = w.env.work() + u'/';
        static QString newName;
        CAlbumCommands::s_albumDialogSeam = [](CCreateAlbumDlg& dlg) {
            dlg.m_strKoujiMei = newName;
            return int(CCreateAlbumDlg::IDOK);
        };
        QPointer<ChildFrameBase> page =
            pages.openAndDraw(w.doc, w.folder(QStringLiteral("基層工1")) + QStringLiteral("/r.dpx"));
        newName = QStringLiteral("Y");
        w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
        QVERIFY(w.env.prompt.texts().isEmpty());
        QCOMPARE(w.doc->GetPathName(), w.env.path(QStringLiteral("Y.dpa")));
        QVERIFY(!page);
        QCOMPARE(pageShapes(w.env.path(QStringLiteral("Photo/Y/工程1/基層工1/r.dpx"))), 1);
        QCOMPARE(Faults(w.env.path(QStringLiteral("Y.dpa"))), QStringList());

        // Cut off after the first file of the copy.
        newName = QStringLiteral("Z");
        QVERIFY(RunThenDie([&] {
            auto files = std::make_shared<int>(0);
            FolderCopy::setFileCopier([files](FolderCopy& copy, const QString& from, const QString& to) {
                if (++*files == 2) _exit(0);
                return copy.copyFile(from, to);
            });
            w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
        }));
        QVERIFY(!QFileInfo::exists(w.env.path(QStringLiteral("Z.dpa"))));
        QVERIFY(!QFileInfo::exists(w.env.path(QStringLiteral("Photo/Z"))));
        w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
        QVERIFY(w.env.prompt.texts().isEmpty());
        QCOMPARE(w.doc->GetPathName(), w.env.path(QStringLiteral("Z.dpa")));
        QCOMPARE(QDir(w.env.path(QStringLiteral("Photo"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"X", "Y", "Z"}));
        QCOMPARE(Faults(w.env.path(QStringLiteral("Z.dpa"))), QStringList());
        QCOMPARE(Tree(w.env.path(QStringLiteral("Z.dpa"))), kBefore);

        // Folders that only look like leftovers (an older form, a name without a run) stay.
        const QString photo = w.env.path(QStringLiteral("Photo/"));
        for (const QString& name : {QStringLiteral("W.saveas-tmp"), QStringLiteral("~ruvoW.tmp")}) {
            QVERIFY(QDir().mkpath(photo + name));
            QVERIFY(writeAll(photo + name + QStringLiteral("/keep.dpx"), "k"));
        }
        newName = QStringLiteral("W");
        w.doc->OnCmdMsg(ID_FILE_SAVE_AS);
        QVERIFY(w.env.prompt.texts().isEmpty());
        QCOMPARE(w.doc->GetPathName(), w.env.path(QStringLiteral("W.dpa")));
        QVERIFY(QFileInfo::exists(photo + QStringLiteral("W.saveas-tmp/keep.dpx")));
        QVERIFY(QFileInfo::exists(photo + QStringLiteral("~ruvoW.tmp/keep.dpx")));
    }
};

QTEST_MAIN(TestTreeChanges)
#include "tst_treechanges.moc"
