// The thumbnail pane: geometry (columns, scroll sizes, the page-break tab, drop positions), the
// cell pictures, page-break marks written to the folder list at once, reordering by dragging, pictures
// dropped at a place, painting that reads only the cells shown (and nothing twice), a thousand
// records in one column, keys, rename, delete and refresh.
#include "shell/dropfixture.h"

#include "shell/album/changenamedlg.h"
#include "shell/controls/filteredit.h"
#include "shell/album/samnaleiconview.h"
#include "shell/album/thumbnailcache.h"

#include "framework/strings.h"
#include "testfiles.h"

#include "model/record/dpxfile.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

// An album window in thumbnail mode showing 工程1 with records named names.
struct ThumbnailAlbum : DropAlbum {
    explicit ThumbnailAlbum(const QStringList& names, int width = 560) {
        doc->m_wViewMode = 1;
        frame->resize(width + 300, 700);
        select(QStringLiteral("工程1"));
        if (!names.isEmpty()) addRecords(QStringLiteral("工程1"), names);
        pane()->OnUpdate(nullptr, 0, nullptr);
    }
    CSamnaleIconView* pane() const {
        return qobject_cast<CSamnaleIconView*>(frame->splitter()->GetPane(0, 1));
    }
    // Gives the pane a client area of exactly w x h pixels.
    void setClient(int w, int h) const {
        QAbstractScrollArea* area = pane()->scrollArea();
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setFrameShape(QFrame::NoFrame);
        pane()->setFixedSize(w, h);
        QTRY_COMPARE(area->viewport()->size(), QSize(w, h));
    }
    // Gives the pane the size size, its scroll bars as the program has them, once the scroll area
    // has shown or hidden its bars by their new ranges (which it does later).
    void setPaneSize(QSize size) const {
        QAbstractScrollArea* area = pane()->scrollArea();
        pane()->setFixedSize(size);
        QTRY_COMPARE(area->size(), size);
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            QTRY_COMPARE(bar->isVisible(), bar->maximum() > 0);
    }
    QStringList order() const {
        QStringList out;
        for (const CFileInfoItem2* e : doc->m_pCurFileInfoDoc->m_itemList) out << e->m_strName;
        return out;
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mouseClick(pane()->scrollArea()->viewport(), button, Qt::NoModifier, at);
    }
};

} // namespace

class TestSamnaleIconView : public QObject {
    Q_OBJECT
private slots:
    void geometry() {
        // Only whole cards, at least one.
        QCOMPARE(CSamnaleIconView::Columns(119), 1);
        QCOMPARE(CSamnaleIconView::Columns(0), 1);
        QCOMPARE(CSamnaleIconView::Columns(300), 1);
        QCOMPARE(CSamnaleIconView::Columns(359), 1);
        QCOMPARE(CSamnaleIconView::Columns(360), 2);
        QCOMPARE(CSamnaleIconView::ScrollSize(3, 2), QSize(360, 360));
        QCOMPARE(CSamnaleIconView::Columns(540), 3);
        QCOMPARE(CSamnaleIconView::Columns(719), 3);
        QCOMPARE(CSamnaleIconView::CellRect(4, 3), QRect(180, 180, 180, 180));
        QVERIFY(CSamnaleIconView::InPageTab(QPoint(11, 7)));
        QVERIFY(CSamnaleIconView::InPageTab(QPoint(64, 15)));
        QVERIFY(!CSamnaleIconView::InPageTab(QPoint(65, 7)));
        QVERIFY(!CSamnaleIconView::InPageTab(QPoint(11, 16)));
        // Three columns: right of row 0 is the start of row 1; below the rows, further still.
        QCOMPARE(CSamnaleIconView::DropPosition(QPoint(100, 100), 3), 0);
        QCOMPARE(CSamnaleIconView::DropPosition(QPoint(560, 100), 3), 3);
        QCOMPARE(CSamnaleIconView::DropPosition(QPoint(200, 400), 3), 7);
        // A thousand rows: sizes past 16 bits.
        QCOMPARE(CSamnaleIconView::ScrollSize(1000, 1), QSize(180, 180000));
    }

    void cellPictures_data() {
        QTest::addColumn<bool>("xml");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("id");
        QTest::addColumn<QColor>("card");    // the frame under the name
        QTest::addColumn<QColor>("tab");     // inside the page-break tab
        QTest::addColumn<QColor>("border");  // two pixels inside the cell's edge
        const QColor mid(128, 128, 128), light(192, 192, 192), red(255, 0, 0), green(0, 128, 0);
        QTest::newRow("xml focus") << true << true << false << 161 << mid << light << light;
        QTest::newRow("xml") << true << false << true << 162 << light << light << light;
        QTest::newRow("marked focus") << false << true << true << 257 << mid << red << green;
        QTest::newRow("marked") << false << false << true << 258 << light << red << green;
        QTest::newRow("plain") << false << false << false << 259 << light << green << light;
        QTest::newRow("plain focus") << false << true << false << 260 << mid << green << light;
    }
    void cellPictures() {
        QFETCH(bool, xml);
        QFETCH(bool, focus);
        QFETCH(bool, mark);
        QFETCH(int, id);
        QCOMPARE(CSamnaleIconView::CellPictureId(xml, focus, mark), id);
        const QImage cell = CSamnaleIconView::CellPicture(id);
        QCOMPARE(cell.size(), QSize(180, 180));
        QTEST(QColor(cell.pixel(90, 155)), "card");
        QTEST(QColor(cell.pixel(30, 10)), "tab");
        QTEST(QColor(cell.pixel(2, 90)), "border");
        // The black window of the thumbnail.
        QCOMPARE(QColor(cell.pixel(10, 20)), QColor(Qt::black));
        QCOMPARE(QColor(cell.pixel(169, 139)), QColor(Qt::black));
    }

    void columnsFollowTheWidth() {
        ThumbnailAlbum w({"a", "b", "c"});
        w.setClient(360, 400);
        QCOMPARE(w.pane()->columns(), 2);
        QCOMPARE(w.pane()->scrollArea()->horizontalScrollBar()->maximum(), 0);
        w.setClient(300, 400);
        QCOMPARE(w.pane()->columns(), 1);
        QCOMPARE(w.pane()->scrollArea()->horizontalScrollBar()->maximum(), 0);
        // Narrower than a card: the rest of it is scrolled to.
        w.setClient(119, 400);
        QCOMPARE(w.pane()->columns(), 1);
        QCOMPARE(w.pane()->scrollArea()->horizontalScrollBar()->maximum(), 180 - 119);
        QCOMPARE(w.pane()->scrollArea()->verticalScrollBar()->maximum(), 3 * 180 - 400);
    }

    // The pane's client area and columns beside the bars the cards need (bars 15 pixels thick).
    void layOut_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("full");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("columns");
        QTest::newRow("all in sight") << 4 << QSize(370, 400) << QSize(370, 400) << 2;
        QTest::newRow("vertical bar") << 30 << QSize(730, 400) << QSize(715, 400) << 3;
        // Without the bar two columns (of three rows, too high), with it one.
        QTest::newRow("bar takes a column") << 5 << QSize(370, 400) << QSize(355, 400) << 1;
        QTest::newRow("no cards, no bars") << 0 << QSize(100, 50) << QSize(100, 50) << 1;
        // Narrower than a card: the horizontal bar, whose height then wants the vertical one.
        QTest::newRow("narrower than a card") << 1 << QSize(150, 190) << QSize(135, 175) << 1;
        QTest::newRow("narrower, one row fits") << 1 << QSize(150, 200) << QSize(150, 185) << 1;
    }
    void layOut() {
        QFETCH(int, count);
        QFETCH(QSize, full);
        const CSamnaleIconView::CardLayout layout = CSamnaleIconView::LayOut(count, full, 15, 15);
        QTEST(layout.client, "client");
        QTEST(layout.columns, "columns");
    }

    // A row holds only the cards that fit the pane: none is cut at the right edge and no
    // horizontal bar shows at any width of a card or more (and, where the cards need a vertical
    // bar, the bar beside it); a pane that holds its cards without a vertical bar shows none.
    void cardsFitThePaneWidth_data() {
        QTest::addColumn<int>("width");  // of the client area without bars, 600 high
        QTest::addColumn<int>("records");
        const QList<std::pair<int, int>> rows{{180, 3},  {250, 3},  {250, 40}, {360, 3},  {370, 5},
                                              {370, 40}, {540, 3},  {550, 7},  {700, 3},  {700, 40},
                                              {719, 40}, {850, 40}, {1100, 40}};
        for (const auto& [width, records] : rows)
            QTest::addRow("%d px, %d records", width, records) << width << records;
    }
    void cardsFitThePaneWidth() {
        QFETCH(int, width);
        QFETCH(int, records);
        QStringList names;
        for (int i = 0; i < records; ++i) names << QString("r%1").arg(i, 2, 10, QChar('0'));
        ThumbnailAlbum w(names);
        QAbstractScrollArea* area = w.pane()->scrollArea();
        const int frame = 2 * area->frameWidth();
        // From a small pane (one column beside a vertical bar) to the size.
        w.setPaneSize(QSize(200 + frame, 300 + frame));
        w.setPaneSize(QSize(width + frame, 600 + frame));
        const QSize client = area->viewport()->size();
        const int columns = w.pane()->columns();
        QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(QString("client %1").arg(client.width())));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(columns, client.width() / 180);  // every card that fits, and no other
        QVERIFY(CSamnaleIconView::CellRect(columns - 1, columns).right() < client.width());
        const int height = CSamnaleIconView::ScrollSize(records, columns).height();
        QScrollBar* bar = area->verticalScrollBar();
        QCOMPARE(bar->isVisible(), height > client.height());
        if (bar->isVisible())  // needed at the whole width too
            QVERIFY(CSamnaleIconView::ScrollSize(records, CSamnaleIconView::Columns(width)).height() > 600);
        QCOMPARE(bar->maximum(), qMax(0, height - client.height()));
    }

    void tabTogglesThePageBreakWrittenAtOnce() {
        ThumbnailAlbum w({"a", "b", "c"});
        w.setClient(560, 400);
        const QString fid = w.doc->m_pCurFileInfoDoc->GetPathName();
        auto mark = [&] { return w.doc->m_pCurFileInfoDoc->m_itemList.at(1)->m_bPageBreak; };
        const QPoint cell1(180, 0);
        auto stored = [&](int i) {
            CRuvoFileInfoDoc list;
            return list.OnOpenDocument(fid) ? list.m_itemList.at(i)->m_bPageBreak : -1;
        };
        w.click(cell1 + QPoint(11, 7));
        QCOMPARE(mark(), 1);
        QCOMPARE(stored(1), 1);
        QCOMPARE(w.pane()->m_dwFocusId, w.doc->m_pCurFileInfoDoc->m_itemList.at(1)->m_nId);
        w.click(cell1 + QPoint(64, 15));
        QCOMPARE(mark(), 0);
        QCOMPARE(stored(1), 0);
        w.click(cell1 + QPoint(65, 7));
        QCOMPARE(mark(), 0);
        w.click(cell1 + QPoint(11, 7));
        QCOMPARE(mark(), 1);
        // Right of the last column and below the last entry nothing happens.
        const quint32 focus = w.pane()->m_dwFocusId;
        w.click(QPoint(100, 300));
        QCOMPARE(w.pane()->m_dwFocusId, focus);
        QCOMPARE(stored(1), 1);
        QCOMPARE(stored(0), 0);
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
    }

    void ownDragReorders() {
        ThumbnailAlbum w({"a", "b", "c", "d", "e"});
        w.setClient(560, 400);
        QCOMPARE(w.pane()->columns(), 3);
        CSamnaleIconView* pane = w.pane();
        std::unique_ptr<QMimeData> data = recordDrag(false, {pane->m_szFocusPath});
        pane->m_bOwnDrag = true;
        pane->m_nDragFrom = 0;
        // Right of row 0: the start of the next row.
        QCOMPARE(dropOn(pane, data.get(), QPoint(545, 90), true, true), int(DROPEFFECT_MOVE));
        QCOMPARE(w.order(), (QStringList{"b.dpx", "c.dpx", "d.dpx", "a.dpx", "e.dpx"}));
        QCOMPARE(pane->m_nFocusIndex, 3);
        QCOMPARE(pane->m_szFocusPath, w.folder("工程1") + "/a.dpx");
        // Below all: the end.
        pane->m_nDragFrom = 0;
        dropOn(pane, data.get(), QPoint(10, 390), true);
        QCOMPARE(w.order(), (QStringList{"c.dpx", "d.dpx", "a.dpx", "e.dpx", "b.dpx"}));
        QCOMPARE(w.listed("工程1"), w.order());  // written at once
        QVERIFY(!w.doc->m_pCurFileInfoDoc->IsModified());
        pane->m_bOwnDrag = false;
        // Folders never drop here.
        QByteArray payload;
        BuildFolderDragPayload(false, w.folder("工程2"), w.tree()->PaneNumber(), w.idOf("工程2"), &payload);
        std::unique_ptr<QMimeData> folder(CreateDragData(payload));
        QCOMPARE(dropOn(pane, folder.get(), QPoint(10, 10), true), int(DROPEFFECT_NONE));
    }

    void droppedPicturesGoWhereTheyAreDropped() {
        ThumbnailAlbum w({"a", "b", "c"});
        w.setClient(560, 400);
        const QStringList pictures{makeJpeg(w.env.path("x.jpg")), makeJpeg(w.env.path("b.jpg"), Qt::blue),
                                   makeJpeg(w.env.path("y.jpg"))};
        std::unique_ptr<QMimeData> data = fileDrag(pictures);
        w.env.prompt.answer(Prompt::IdNo);  // b.dpx exists: kept
        QCOMPARE(dropOn(w.pane(), data.get(), QPoint(200, 90), false), int(DROPEFFECT_COPY));
        QCOMPARE(w.order(), (QStringList{"a.dpx", "x.dpx", "y.dpx", "b.dpx", "c.dpx"}));
        QCOMPARE(w.listed("工程1"), w.order());  // saved at once
        for (const QString& p : pictures) QVERIFY(QFileInfo::exists(p));
        // Dropped far below: at the end; a replaced record moves too.
        w.env.prompt.answer(Prompt::IdYes);
        std::unique_ptr<QMimeData> again = fileDrag({pictures[0]});
        dropOn(w.pane(), again.get(), QPoint(10, 395), false);
        QCOMPARE(w.order(), (QStringList{"a.dpx", "y.dpx", "b.dpx", "c.dpx", "x.dpx"}));
        // Records of another pane moved in: the source goes, the entry stands at the drop.
        const QStringList others = w.addRecords("工程2", {"m"});
        std::unique_ptr<QMimeData> moved = recordDrag(false, others);
        QCOMPARE(dropOn(w.pane(), moved.get(), QPoint(10, 10), true), int(DROPEFFECT_MOVE));
        QCOMPARE(w.order().first(), QStringLiteral("m.dpx"));
        QVERIFY(!QFileInfo::exists(others.first()));
    }

    // Pictures whose names the list cannot keep come in as records named otherwise, told once,
    // and stand where they were dropped all the same.
    void droppedPicturesRenamedStandWhereDropped() {
        ThumbnailAlbum w({"a", "b", "c"});
        w.setClient(560, 400);
        const QStringList pictures{makeJpeg(w.env.path("café.jpg")), makeJpeg(w.env.path("No.1〜3.jpg"), Qt::blue)};
        std::unique_ptr<QMimeData> data = fileDrag(pictures);
        QCOMPARE(dropOn(w.pane(), data.get(), QPoint(200, 90), false), int(DROPEFFECT_COPY));
        QCOMPARE(w.order(), (QStringList{"a.dpx", "caf_.dpx", "No.1～3.dpx", "b.dpx", "c.dpx"}));
        QCOMPARE(w.listed("工程1"), w.order());
        QCOMPARE(w.env.prompt.entries.size(), 1);
    }

    void severalDroppedBelowTheLastRowEndTheList() {
        ThumbnailAlbum w({"a", "b", "c"});
        w.setClient(560, 400);
        const QStringList pictures{makeJpeg(w.env.path("z.jpg")), makeJpeg(w.env.path("a.jpg"), Qt::blue),
                                   makeJpeg(w.env.path("y.jpg"))};
        w.env.prompt.answer(Prompt::IdYes);  // a.dpx is replaced
        std::unique_ptr<QMimeData> data = fileDrag(pictures);
        dropOn(w.pane(), data.get(), QPoint(10, 395), false);
        QCOMPARE(w.order(), (QStringList{"b.dpx", "c.dpx", "z.dpx", "a.dpx", "y.dpx"}));
        QCOMPARE(w.listed("工程1"), w.order());
        QCOMPARE(w.pane()->m_nItemCount, 5);
    }

    void paintingReadsOnlyTheCellsShownAndNothingTwice() {
        QStringList names;
        for (int i = 0; i < 24; ++i) names << QString("r%1").arg(i, 2, 10, QChar('0'));
        ThumbnailAlbum w(names);
        w.setClient(400, 300);  // two columns, two rows in sight
        ThumbnailCache& cache = CSamnaleIconView::Thumbnails();
        cache.clear();
        QWidget* viewport = w.pane()->scrollArea()->viewport();
        viewport->grab();
        QCOMPARE(cache.reads(), 4);
        viewport->grab();
        QCOMPARE(cache.reads(), 4);
        QScrollBar* bar = w.pane()->scrollArea()->verticalScrollBar();
        bar->setValue(540);  // rows 3 and 4
        viewport->grab();
        QCOMPARE(cache.reads(), 8);
        bar->setValue(0);
        viewport->grab();
        QCOMPARE(cache.reads(), 8);
        // A record rewritten since is read again.
        const QString first = w.folder("工程1") + "/r00.dpx";
        QFile f(first);
        QVERIFY(f.open(QIODevice::Append));
        f.write("x");
        f.close();
        viewport->grab();
        QCOMPARE(cache.reads(), 9);
    }

    void thumbnailsAsTheRecordDrawsThem() {
        TestEnv env;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) picture.setPixel(x, y, qRgb(200, 0, 0));  // red top-left quarter
        QVERIFY(picture.save(env.path("p.jpg"), "JPG", 95));
        CDpxFile record;
        QVERIFY(record.Create(env.path("p.dpx"), env.path("p.jpg")));
        QImage drawn(160, 120, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter p(&drawn);
        QVERIFY(record.DrawThumbnail(&p, 0, 0, 160, 120));
        p.end();
        const QImage read = ThumbnailCache::Read(env.path("p.dpx"));
        QCOMPARE(read.convertToFormat(QImage::Format_RGB32), drawn);
        QVERIFY(qRed(read.pixel(60, 45)) > 150 && qGreen(read.pixel(60, 45)) < 80);  // centred, not enlarged
        // A damaged record is black.
        const QString bad = env.path("bad.dpx");
        QVERIFY(writeAll(bad, QByteArray("\xFF\xFF\xFF\xFF garbage", 12)));
        const QImage image = ThumbnailCache::Read(bad);
        QCOMPARE(image.size(), QSize(160, 120));
        QCOMPARE(QColor(image.pixel(80, 60)), QColor(Qt::black));
    }

    void aThousandRecordsInOneColumnAreReachable() {
        ThumbnailAlbum w({});
        w.setClient(150, 600);
        CRuvoFileInfoDoc* list = w.doc->m_pCurFileInfoDoc;
        addEntries(list, 1000);
        w.pane()->OnUpdate(nullptr, 0, nullptr);
        QScrollBar* bar = w.pane()->scrollArea()->verticalScrollBar();
        QCOMPARE(bar->maximum(), 1000 * 180 - 600);
        bar->setValue(bar->maximum());
        QCOMPARE(w.pane()->HitTest(QPoint(50, 590)), 999);
        QCOMPARE(w.pane()->HitTest(QPoint(50, 10)), 996);
        w.pane()->OnKey(Qt::Key_Up);  // from the first entry, stays
        QCOMPARE(w.pane()->m_nFocusIndex, 0);
        qDeleteAll(list->m_itemList);
        list->m_itemList.clear();
    }

    void keysMoveTheFocusWithinTheList() {
        ThumbnailAlbum w({"a", "b", "c", "d", "e"});
        w.setClient(560, 400);
        CSamnaleIconView* pane = w.pane();
        pane->OnKey(Qt::Key_Left);
        QCOMPARE(pane->m_nFocusIndex, 0);
        pane->OnKey(Qt::Key_Down);
        QCOMPARE(pane->m_nFocusIndex, 3);
        pane->OnKey(Qt::Key_Down);  // clamped to the last
        QCOMPARE(pane->m_nFocusIndex, 4);
        pane->OnKey(Qt::Key_Right);
        QCOMPARE(pane->m_nFocusIndex, 4);
        pane->OnKey(Qt::Key_Up);
        QCOMPARE(pane->m_nFocusIndex, 1);
        QCOMPARE(pane->m_szFocusPath, w.folder("工程1") + "/b.dpx");
    }

    void paneKeysComeBeforeMenuShortcuts() {
        // A menu command whose shortcut is Del (as the Edit menu's 削除 is) does not take the key
        // from the panes: they claim the keys they act on before any shortcut is looked up.
        auto claimed = [](QWidget* target, int key) {
            QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
            override.ignore();
            QCoreApplication::sendEvent(target, &override);
            return override.isAccepted();
        };
        ThumbnailAlbum w({"a", "b"});
        QAbstractScrollArea* area = w.pane()->scrollArea();
        for (int key : {int(Qt::Key_Delete), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Down)})
            QVERIFY2(claimed(area, key), qPrintable(QKeySequence(key).toString()));
        QVERIFY(!claimed(area, Qt::Key_F5));
        w.env.prompt.answer(Prompt::IdNo);
        QTest::keyClick(area, Qt::Key_Delete);
        QCOMPARE(w.env.prompt.lastText(), Strings::get(2115));
        QTest::keyClick(area, Qt::Key_Right);
        QCOMPARE(w.pane()->m_nFocusIndex, 1);
        // The list and the tree likewise.
        w.doc->m_wViewMode = 0;
        w.select(QStringLiteral("工程2"));
        w.select(QStringLiteral("工程1"));
        QTRY_VERIFY(w.list());
        QVERIFY(claimed(w.list()->GetListCtrl(), Qt::Key_Delete));
        QVERIFY(claimed(w.list()->GetListCtrl(), Qt::Key_Return));
        QVERIFY(claimed(w.tree()->GetTreeCtrl(), Qt::Key_Delete));
        QCOMPARE(w.listed("工程1"), (QStringList{"a.dpx", "b.dpx"}));
    }

    void renameMovesTheFileFirst() {
        ThumbnailAlbum w({"a", "b"});
        CSamnaleIconView* pane = w.pane();
        pane->MoveFocus(1);
        auto renameTo = [&](const QString& typed) {
            QTimer::singleShot(0, [typed] {
                auto* dlg = qobject_cast<CChangeNameDlg*>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                dlg->m_editName->setText(typed);
                if (!dlg->OnOK()) dlg->reject();
            });
            pane->OnItemRename();
        };
        // The dialog shows a name of forty full-width characters whole.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<CChangeNameDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            const QFontMetrics fm(dlg->m_editName->font());
            const int forty = fm.horizontalAdvance(QString(40, QChar(0x5de5)));
            QVERIFY2(dlg->m_editName->contentsRect().width() >= forty,
                     qPrintable(QStringLiteral("%1 < %2").arg(dlg->m_editName->contentsRect().width()).arg(forty)));
            dlg->reject();
        });
        pane->OnItemRename();
        renameTo("新");
        QCOMPARE(w.order(), (QStringList{"a.dpx", "新.dpx"}));
        QCOMPARE(w.listed("工程1"), w.order());
        QVERIFY(QFileInfo::exists(w.folder("工程1") + "/新.dpx"));
        // A file that cannot move keeps its entry (9650).
        const QString gone = w.folder("工程1") + "/a.dpx";
        QVERIFY(QFile::rename(gone, w.env.path("elsewhere.dpx")));
        pane->MoveFocus(0);
        renameTo("c");
        QCOMPARE(w.env.prompt.lastText(), FormatText(Strings::get(9650), {gone}));
        QCOMPARE(w.order(), (QStringList{"a.dpx", "新.dpx"}));
    }

    void deleteAsksAndRefreshDropsWhatWent() {
        ThumbnailAlbum w({"a", "b", "c"});
        CSamnaleIconView* pane = w.pane();
        pane->MoveFocus(1);
        QPointer<ChildFrameBase> window = openRecordWindow(w.doc, w.folder("工程1") + "/b.dpx");
        w.env.prompt.answer(Prompt::IdNo);
        pane->OnItemDelete();
        QCOMPARE(w.env.prompt.lastText(), Strings::get(2115));
        QCOMPARE(w.order().size(), 3);
        w.env.prompt.answer(Prompt::IdYes);
        pane->OnItemDelete();
        QVERIFY(!window);
        QCOMPARE(w.listed("工程1"), (QStringList{"a.dpx", "c.dpx"}));
        QVERIFY(!QFileInfo::exists(w.folder("工程1") + "/b.dpx"));
        QCOMPARE(pane->m_nItemCount, 2);
        // Records taken away elsewhere leave at the refresh, which saves at once.
        QVERIFY(!pane->OnRefreshList());
        QVERIFY(QFile::remove(w.folder("工程1") + "/c.dpx"));
        QVERIFY(pane->OnRefreshList());
        QCOMPARE(w.listed("工程1"), QStringList{"a.dpx"});
    }
};

QTEST_MAIN(TestSamnaleIconView)
#include "tst_samnaleiconview.moc"
