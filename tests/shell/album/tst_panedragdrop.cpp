// Drag and drop between the tree and list panes: folders copied and moved (also between album
// windows and after reopening), refused drops, records moved or copied onto folders, what a move
// may delete, drops from another process, drag scrolling, and photo windows saved and closed
// before their record is deleted, moved or renamed.
#include "shell/dropfixture.h"

#include "framework/strings.h"
#include "support/diskalbum.h"
#include "support/testfiles.h"

#include <QDragEnterEvent>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

namespace {

// The names of the categories directly below name's category, in list order.
QStringList subCategories(const CRuvo11Doc* doc, quint32 parent) {
    QStringList out;
    for (const CCategoryItem* c : doc->m_categoryList)
        if (c->m_nParentId == parent) out << c->m_strName;
    return out;
}

} // namespace

class TestPaneDragDrop : public QObject {
    Q_OBJECT
private slots:
    void folderDropRefusedOntoItselfOrAbove_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("message");
        QTest::newRow("itself") << "工程1" << 2005;
        QTest::newRow("its parent") << "X" << 2005;
        QTest::newRow("inside it") << "内" << 2005;
        QTest::newRow("a taken name") << "工程2" << 2010;
    }
    void folderDropRefusedOntoItselfOrAbove() {
        QFETCH(QString, target);
        QFETCH(int, message);
        DropAlbum w;
        QVERIFY(w.doc->RenameCategory(w.doc->AddCategory(w.idOf("工程1"), "a")->m_nId, "内"));
        // 工程2 already holds a folder 工程1.
        QVERIFY(w.doc->RenameCategory(w.doc->AddCategory(w.idOf("工程2"), "b")->m_nId, "工程1"));
        w.tree()->RebuildTree();
        w.tree()->GetTreeCtrl()->expandAll();
        const QString source = w.folder("工程1");
        QByteArray payload;
        QVERIFY(BuildFolderDragPayload(false, source, w.tree()->PaneNumber(), w.idOf("工程1"), &payload));
        std::unique_ptr<QMimeData> data(CreateDragData(payload));
        const int before = int(w.doc->m_categoryList.size());
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf(target), true), int(DROPEFFECT_MOVE));
        QCOMPARE(w.env.prompt.lastText(), Strings::get(message));
        QVERIFY(!w.env.prompt.lastText().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(int(w.doc->m_categoryList.size()), before);
        QVERIFY(QFileInfo(source).isDir());
        QVERIFY(!w.tree()->DropHighlightItem());
    }

    void folderMovesOntoSiblingWithRecordsAndSubFolders() {
        DropAlbum w;
        QVERIFY(w.doc->RenameCategory(w.idOf("工程5"), "工程10"));
        QVERIFY(w.doc->RenameCategory(w.doc->AddCategory(w.idOf("工程1"), "a")->m_nId, "詳細"));
        w.addRecords("工程1", {"p1", "p2"});
        w.addRecords("詳細", {"d1"});
        w.tree()->RebuildTree();
        const QString source = w.folder("工程1");
        QByteArray payload;
        QVERIFY(BuildFolderDragPayload(false, source, w.tree()->PaneNumber(), w.idOf("工程1"), &payload));
        std::unique_ptr<QMimeData> data(CreateDragData(payload));
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程10"), true), int(DROPEFFECT_MOVE));
        // The source pane deletes the moved folder once the drop has returned.
        QTRY_VERIFY(!QFileInfo::exists(source));
        const quint32 target = w.idOf("工程10");
        QCOMPARE(subCategories(w.doc, w.doc->m_nRootCategory), (QStringList{"工程2", "工程3", "工程4", "工程10"}));
        QCOMPARE(subCategories(w.doc, target), QStringList{"工程1"});
        QCOMPARE(w.childNames(w.item("工程10")), QStringList{"工程1"});
        QCOMPARE(w.listed("工程1"), (QStringList{"p1.dpx", "p2.dpx"}));
        QCOMPARE(w.listed("詳細"), QStringList{"d1.dpx"});
        QVERIFY(w.folder("詳細").startsWith(w.folder("工程10") + "/工程1/"));

        // Also after the album was saved and read again.
        QVERIFY(w.doc->OnSaveDocument(w.albumPath));
        CRuvo11Doc again;
        again.m_bAutoDelete = false;
        QVERIFY(again.OnOpenDocument(w.albumPath));
        quint32 moved = 0xFFFFFFFFu;
        for (const CCategoryItem* c : again.m_categoryList)
            if (c->m_strName == "工程1") moved = c->m_nId;
        QCOMPARE(again.FindCategory(moved)->m_nParentId, target);
        QCOMPARE(subCategories(&again, moved), QStringList{"詳細"});
        again.OnCloseDocument();
    }

    // A folder move takes every record of the folder, listed or not, and deletes only what its copy
    // holds: a folder that keeps anything else (a file of the user's) stays in the tree, and the user
    // is told which files stayed; a sub-folder that keeps nothing goes.
    void folderMoveDeletesOnlyWhatItsCopyHolds() {
        DropAlbum w;
        const quint32 kept = w.doc->AddCategory(w.idOf("工程1"), "詳細")->m_nId;  // 詳細1
        w.doc->AddCategory(w.idOf("工程1"), "別");                                 // 別1
        w.addRecords("工程1", {"p1", "p2"});
        w.addRecords("詳細1", {"d1"});
        w.addRecords("別1", {"e1"});
        // p3 was written by an import cut off before its list named it.
        QVERIFY(QFile::copy(w.folder("工程1") + "/p1.dpx", w.folder("工程1") + "/p3.dpx"));
        const QString notes = w.folder("詳細1") + "/notes.txt";
        QVERIFY(writeAll(notes, "the user's"));
        w.tree()->RebuildTree();
        const QString source = w.folder("工程1");
        QByteArray payload;
        QVERIFY(BuildFolderDragPayload(false, source, w.tree()->PaneNumber(), w.idOf("工程1"), &payload));
        std::unique_ptr<QMimeData> data(CreateDragData(payload));
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程2"), true), int(DROPEFFECT_MOVE));
        QTRY_VERIFY(!w.env.prompt.entries.isEmpty());
        QCOMPARE(w.env.prompt.texts(), QStringList{FormatText(Strings::get(9660), {notes})});

        // The copy holds every record; of the source, 工程1 and 詳細 stay with only the user's file.
        QCOMPARE(DiskAlbum::Listed(w.folder("工程2") + "/工程1"), (QStringList{"p1.dpx", "p2.dpx", "p3.dpx"}));
        QCOMPARE(DiskAlbum::Listed(w.folder("工程2") + "/工程1/詳細1"), QStringList{"d1.dpx"});
        QCOMPARE(DiskAlbum::Listed(w.folder("工程2") + "/工程1/別1"), QStringList{"e1.dpx"});
        QCOMPARE(w.doc->GetCategoryPath(kept), source + "/詳細1");
        QCOMPARE(subCategories(w.doc, w.idOf("工程1")), QStringList{"詳細1"});
        QCOMPARE(DiskAlbum::Listed(source), QStringList{});
        QCOMPARE(DiskAlbum::Listed(source + "/詳細1"), QStringList{});
        QVERIFY(QFileInfo::exists(notes));
        QVERIFY(!QFileInfo::exists(source + "/別1"));
        QCOMPARE(w.childNames(w.item("工程1")), QStringList{"詳細1"});
        QCOMPARE(DiskAlbum::Faults(w.albumPath), QStringList());
    }

    void folderMovesBetweenAlbumWindowsAndCopiesWithCtrl() {
        DropAlbum a;
        DropAlbum b;
        // The second album is another album file in the same folder.
        a.addRecords("工程1", {"p1"});
        const QString source = a.folder("工程1");
        QByteArray payload;
        QVERIFY(BuildFolderDragPayload(false, source, a.tree()->PaneNumber(), a.idOf("工程1"), &payload));
        std::unique_ptr<QMimeData> data(CreateDragData(payload));

        // Ctrl copies: both have it.
        QCOMPARE(dropOn(b.tree(), data.get(), b.pointOf("工程3"), true, true), int(DROPEFFECT_COPY));
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(source + "/p1.dpx"));
        QVERIFY(QFileInfo::exists(b.folder("工程3") + "/工程1/p1.dpx"));

        // Without Ctrl it moves; the source album's pane completes the move.
        QCOMPARE(dropOn(b.tree(), data.get(), b.pointOf("工程4"), true), int(DROPEFFECT_MOVE));
        QTRY_VERIFY(!QFileInfo::exists(source));
        QVERIFY(!a.item("工程1"));
        QCOMPARE(b.childNames(b.item("工程4")), QStringList{"工程1"});
        QVERIFY(QFileInfo::exists(b.folder("工程4") + "/工程1/p1.dpx"));
    }

    void rightButtonDropAsksAndOffersOnlyCopyAcrossKinds() {
        DropAlbum w;
        w.tree()->OnAddXmlFolder();
        w.addRecords("工程1", {"p1"});
        const QString source = w.folder("工程1");
        QByteArray payload;
        QVERIFY(BuildFolderDragPayload(false, source, w.tree()->PaneNumber(), w.idOf("工程1"), &payload));
        std::unique_ptr<QMimeData> data(CreateDragData(payload));
        QList<bool> moveOffered;
        int answer = CCategoryTreeView::ID_DROP_MOVE;
        const auto previous = CCategoryTreeView::s_trackDropMenu;
        CCategoryTreeView::s_trackDropMenu = [&](QMenu* menu, const QPoint&) {
            moveOffered << menu->actions().at(1)->isEnabled();
            return answer;
        };
        // Onto the XML folder: copy only, even when the menu were to answer move.
        QCOMPARE(dropOn(w.tree(), data.get(), w.tree()->GetTreeCtrl()->visualItemRect(
                             w.tree()->GetTreeCtrl()->topLevelItem(1)).center(), true, false, true),
                 int(DROPEFFECT_MOVE));
        QTRY_COMPARE(moveOffered, QList<bool>{false});
        QTRY_VERIFY(QFileInfo::exists(w.folder("XML") + "/工程1"));
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(source));
        // Onto an ordinary folder the menu's move moves.
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程2"), true, false, true), int(DROPEFFECT_MOVE));
        QTRY_COMPARE(moveOffered, (QList<bool>{false, true}));
        QTRY_VERIFY(!QFileInfo::exists(source));
        QVERIFY(QFileInfo::exists(w.folder("工程2") + "/工程1/p1.dpx"));
        CCategoryTreeView::s_trackDropMenu = previous;
    }

    void dropsFromAnotherProcessOnlyCopy() {
        DropAlbum w;
        const QStringList records = w.addRecords("工程1", {"p1"});
        // A folder: copied, and the source (in this test the same album) is never deleted.
        QByteArray payload;
        QVERIFY(BuildFolderDragPayload(false, w.folder("工程1"), w.tree()->PaneNumber(), w.idOf("工程1"), &payload));
        std::unique_ptr<QMimeData> folder(CreateDragData(payload));
        QCOMPARE(dropOn(w.tree(), folder.get(), w.pointOf("工程2"), false), int(DROPEFFECT_COPY));
        // Records, even when the drop would move them: copied in, the sources stay.
        std::unique_ptr<QMimeData> data = recordDrag(false, records);
        w.select("工程3");
        PaneDrop drop;
        drop.data = data.get();
        drop.sameProcess = false;
        w.list()->OnDragEnter(drop);
        QVERIFY(w.list()->dropAccepted());
        w.list()->OnDrop(drop, DROPEFFECT_MOVE);
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(records.first()));
        QVERIFY(QFileInfo::exists(w.folder("工程2") + "/工程1/p1.dpx"));
        QVERIFY(QFileInfo::exists(w.folder("工程3") + "/p1.dpx"));
        QVERIFY(w.item("工程1"));

        // Through the toolkit's events: a drop with no source in this process.
        w.select("工程4");
        QWidget* viewport = w.list()->GetListCtrl()->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropEvent(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropEvent);
        QVERIFY(QFileInfo::exists(records.first()));
        QVERIFY(QFileInfo::exists(w.folder("工程4") + "/p1.dpx"));
    }

    void recordsMoveOntoFolderAndLeaveTheSourceList() {
        DropAlbum w;
        w.select("工程1");
        const QStringList records = w.addRecords("工程1", {"p1", "p2"});
        w.list()->OnUpdate(nullptr, 0, nullptr);
        QCOMPARE(w.list()->GetListCtrl()->rowCount(), 2);
        std::unique_ptr<QMimeData> data = recordDrag(false, {records[0]});
        // Ctrl copies.
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程2"), true, true), int(DROPEFFECT_COPY));
        QVERIFY(QFileInfo::exists(records[0]));
        QCOMPARE(w.listed("工程2"), QStringList{"p1.dpx"});
        // Without it the record moves, and leaves the source list, shown and on disk, as it goes:
        // no refresh is needed for that.
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程3"), true), int(DROPEFFECT_MOVE));
        QVERIFY(!QFileInfo::exists(records[0]));
        QCOMPARE(w.listed("工程3"), QStringList{"p1.dpx"});
        QCOMPARE(w.listed("工程1"), QStringList{"p2.dpx"});
        QCOMPARE(w.list()->GetListCtrl()->rowCount(), 1);
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
        // Records of the XML folder dropped on an ordinary folder are copied.
        std::unique_ptr<QMimeData> xml = recordDrag(true, {records[1]});
        QCOMPARE(dropOn(w.tree(), xml.get(), w.pointOf("工程4"), true), int(DROPEFFECT_COPY));
        QVERIFY(QFileInfo::exists(records[1]));
        // Nothing drops beside the folders, and a payload without records imports nothing.
        QCOMPARE(dropOn(w.tree(), data.get(), QPoint(5, 5000), true), int(DROPEFFECT_NONE));
        std::unique_ptr<QMimeData> empty = recordDrag(false, {});
        dropOn(w.tree(), empty.get(), w.pointOf("工程5"), true);
        QCOMPARE(w.listed("工程5"), QStringList());
    }

    void moveDeletesOnlyRecordsOfOpenAlbums() {
        DropAlbum w;
        // A record outside every album and a picture: imported, never deleted by a move.
        auto outside = std::make_unique<CRuvoFileInfoDoc>();
        QDir().mkpath(w.env.path("loose"));
        outside->SetFolder(w.env.path("loose/"), 1);
        ImportImageFiles({makeJpeg(w.env.path("o.jpg"))}, outside.get(), false);
        const QString looseRecord = w.env.path("loose/o.dpx");
        const QString picture = makeJpeg(w.env.path("pic.jpg"));
        QVERIFY(QFileInfo::exists(looseRecord));
        std::unique_ptr<QMimeData> data = recordDrag(false, {looseRecord, picture});
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程2"), true), int(DROPEFFECT_MOVE));
        QCOMPARE(w.listed("工程2"), (QStringList{"o.dpx", "pic.dpx"}));
        QVERIFY(QFileInfo::exists(looseRecord));
        QVERIFY(QFileInfo::exists(picture));
    }

    void listRefusesItsOwnRecordsAndFolders() {
        DropAlbum w;
        w.select("工程1");
        const QStringList records = w.addRecords("工程1", {"p1"});
        std::unique_ptr<QMimeData> data = recordDrag(false, records);
        w.list()->m_bOwnDrag = true;
        QCOMPARE(dropOn(w.list(), data.get(), QPoint(5, 5), true), int(DROPEFFECT_NONE));
        w.list()->m_bOwnDrag = false;
        QByteArray payload;
        BuildFolderDragPayload(false, w.folder("工程2"), w.tree()->PaneNumber(), w.idOf("工程2"), &payload);
        std::unique_ptr<QMimeData> folder(CreateDragData(payload));
        QCOMPARE(dropOn(w.list(), folder.get(), QPoint(5, 5), true), int(DROPEFFECT_NONE));
        // Desktop files are copied into the shown folder.
        const QString picture = makeJpeg(w.env.path("desk.jpg"));
        std::unique_ptr<QMimeData> files = fileDrag({picture});
        QCOMPARE(dropOn(w.list(), files.get(), QPoint(5, 5), false), int(DROPEFFECT_COPY));
        QVERIFY(QFileInfo::exists(picture));
        QCOMPARE(w.listed("工程1"), (QStringList{"p1.dpx", "desk.dpx"}));
    }

    void dragScrollsALinePerMoveNearTheEdge() {
        DropAlbum w;
        w.select("工程1");
        CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
        addEntries(list, 200);
        w.list()->OnUpdate(nullptr, 0, nullptr);
        CategoryListCtrl* ctrl = w.list()->GetListCtrl();
        QScrollBar* bar = ctrl->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        std::unique_ptr<QMimeData> data = fileDrag({makeJpeg(w.env.path("a.jpg"))});
        const QPoint low(20, ctrl->viewport()->height() - 5);
        QDragEnterEvent enter(low, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ctrl->viewport(), &enter);
        for (int i = 1; i <= 3; ++i) {
            QDragMoveEvent move(low, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(ctrl->viewport(), &move);
            QCOMPARE(bar->value(), i * bar->singleStep());
        }
        QDragMoveEvent middle(QPoint(20, ctrl->viewport()->height() / 2), Qt::CopyAction, data.get(), Qt::NoButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(ctrl->viewport(), &middle);
        QCOMPARE(bar->value(), 3 * bar->singleStep());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(ctrl->viewport(), &leave);
        qDeleteAll(list->m_itemList);
        list->m_itemList.clear();
    }

    void treeMarksTheFolderUnderTheDrag() {
        DropAlbum w;
        std::unique_ptr<QMimeData> data = fileDrag({makeJpeg(w.env.path("a.jpg"))});
        PaneDrop drop;
        drop.data = data.get();
        drop.pos = w.pointOf("工程3");
        QCOMPARE(w.tree()->OnDragEnter(drop), int(DROPEFFECT_COPY));
        QCOMPARE(w.tree()->DropHighlightItem(), w.item("工程3"));
        drop.pos = w.pointOf("工程4");
        w.tree()->OnDragOver(drop);
        QCOMPARE(w.tree()->DropHighlightItem(), w.item("工程4"));
        w.tree()->OnDragLeave();
        QVERIFY(!w.tree()->DropHighlightItem());
        QVERIFY(!w.item("工程4")->background(0).style());
    }

    void recordWindowsSaveAndCloseFirst() {
        DropAlbum w;
        w.select("工程1");
        const QStringList records = w.addRecords("工程1", {"p1", "p2", "p3"});
        w.list()->OnUpdate(nullptr, 0, nullptr);
        RecordViewStub::saved.clear();

        // Deleted: the window showing it (found in any letter case) saves and goes first.
        QPointer<ChildFrameBase> showing = openRecordWindow(w.doc, records[0].toUpper());
        w.list()->GetListCtrl()->setRowSelected(0);
        w.env.prompt.answer(Prompt::IdYes);
        w.list()->OnItemDelete();
        QVERIFY(!showing);
        QCOMPARE(RecordViewStub::saved, QStringList{records[0].toUpper()});
        QVERIFY(!QFileInfo::exists(records[0]));

        // A window that does not close (its save failed) keeps its record where it is, and its
        // entry: the delete names it.
        QPointer<ChildFrameBase> stuck = openRecordWindow(w.doc, records[1], true);
        w.list()->GetListCtrl()->setRowSelected(0);
        w.env.prompt.answer(Prompt::IdYes);
        w.list()->OnItemDelete();
        QVERIFY(QFileInfo::exists(records[1]));
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(9651), {records[1]}));
        QCOMPARE(w.listed("工程1"), (QStringList{"p2.dpx", "p3.dpx"}));
        const QString typed = "q.dpx";
        w.list()->OnEndLabelEdit(0, &typed);
        QVERIFY(QFileInfo::exists(records[1]));
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(9650), {records[1]}));
        QVERIFY(stuck);
        delete stuck.data();

        // Moved by a drop: saved and closed before the copy is made.
        QPointer<ChildFrameBase> moving = openRecordWindow(w.doc, records[2]);
        std::unique_ptr<QMimeData> data = recordDrag(false, {records[2]});
        QCOMPARE(dropOn(w.tree(), data.get(), w.pointOf("工程2"), true), int(DROPEFFECT_MOVE));
        QVERIFY(!moving);
        QVERIFY(RecordViewStub::saved.contains(records[2]));
        QVERIFY(!QFileInfo::exists(records[2]));
        QCOMPARE(w.listed("工程2"), QStringList{"p3.dpx"});
    }
};

QTEST_MAIN(TestPaneDragDrop)
#include "tst_panedragdrop.moc"
