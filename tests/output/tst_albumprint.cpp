// The album print engine: collecting records from a pane or a folder tree, page counts, the page-break
// table, and what album pages, their header and the cover page draw where (recorded in device units
// at 1000 pixels per inch, so one pixel is one unit of the page and device y is minus page y).
#include "output/printfixture.h"
#include "output/pagerecording.h"

#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/recordingdevice.h"
#include "framework/strings.h"
#include "framework/view.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"
#include "output/printitemsource.h"
#include "model/text/textmeasure.h"

#include <QPainter>
#include <QtTest>

namespace {

// Sheets in thousandths of an inch: 210 mm are 8267 units and 297 mm are 11692. The bottom is
// negative because page y falls towards the foot of the sheet, while the recorded device y grows.
const PrintRect kA4Portrait{0, 0, 8267, -11692};
const PrintRect kA4Landscape{0, 0, 11692, -8267};
const PrintRect kA3Landscape{0, 0, 16535, -11692};

// A right-hand pane as the engine sees it: rows showing entry ids, some selected.
class FakePane : public View, public PrintItemSource {
public:
    Kind kind = ListSource;
    QList<quint32> rows;
    // May be shorter than rows: value() yields false past its end, so such a row counts as not
    // selected.
    QList<bool> selected;
    Kind printSourceKind() const override { return kind; }
    int printRowCount() const override { return int(rows.size()); }
    bool printRowSelected(int row) const override { return selected.value(row); }
    quint32 printRowItemId(int row) const override { return rows.value(row); }
};

// An engine whose allocations fail on demand.
class FailingEngine : public CAlbumPrintEngine {
public:
    using CAlbumPrintEngine::CAlbumPrintEngine;
    bool failTable = false;
    // Counts down with each item handed out: 1 gives one item and then nullptr, and a negative
    // value leaves the base class in charge.
    int itemsBeforeFailure = -1;  // -1: never fails
protected:
    int* allocatePageTable(int entries) override
    {
        return failTable ? nullptr : CAlbumPrintEngine::allocatePageTable(entries);
    }
    CPrintFileItem* newPrintItem() override
    {
        // Zero is tested before the countdown, so the counter stays at 0 and later calls fail as
        // well; it cannot slip to -1, which would switch the failure off.
        if (itemsBeforeFailure == 0) return nullptr;
        if (itemsBeforeFailure > 0) --itemsBeforeFailure;
        return CAlbumPrintEngine::newPrintItem();
    }
};

QStringList fileNames(const PrintSettings& s)
{
    QStringList out;
    for (const CPrintFileItem* i : s.m_printList) out << i->m_strPath.section(u'/', -1);
    return out;
}

// Replaces the list by n records r0.dpx, r1.dpx and so on, with a page-break mark on the indexes
// in marks. The files are not created, so the engine has paths to work with but no pictures to
// read.
void fillList(PrintSettings& s, int n, const QList<int>& marks = {}, const QString& folder = QStringLiteral("/nowhere"))
{
    s.FreePrintList();
    for (int i = 0; i < n; ++i) {
        auto* item = new CPrintFileItem;
        item->m_strPath = QDir::cleanPath(folder + QStringLiteral("/r%1.dpx").arg(i));
        item->m_bPageBreak = marks.contains(i) ? 1 : 0;
        s.m_printList.append(item);
    }
    // The count is a field of its own, and GetPrintPageCount works from it even without a list, so
    // it has to follow the list.
    s.m_nPrintItemCount = n;
}

// Settings that print one record with a layout, no cover.
void printOne(PrintSettings& s, int layout, const QString& path)
{
    // m_nPaperSize holds the layout number, not a sheet size; the sheet comes from the rectangle
    // given to record().
    s.m_nPaperSize = qint16(layout);
    s.m_nCoverPage = 0;
    s.FreePrintList();
    s.m_printList.append(new CPrintFileItem{path, 0});
    s.m_nPrintItemCount = 1;
}

// Adds an entry for a file that need not exist to the list of a folder.
// An entry, and its record on disk (empty: the walks list records, they do not read them).
void addEntryIn(const QString& folder, const QString& name, quint32 id)
{
    QFile record(folder + u'/' + name);
    record.open(QIODevice::WriteOnly);
    record.close();
    auto* list = new CRuvoFileInfoDoc;
    const QString fid = FolderListIn(folder);
    list->OnOpenDocument(fid);
    list->SetPathName(fid);
    auto* e = new CFileInfoItem2;
    e->m_nId = id;
    e->m_strName = name;
    list->m_itemList.append(e);
    // No save is called here: the flag marks the list as changed so that closing it writes the
    // file the tests read later.
    list->SetModifiedFlag();
    list->OnCloseDocument();
}

void addEntry(PrintAlbum& a, const QString& category, const QString& name, quint32 id)
{
    addEntryIn(a.folder(category), name, id);
}

// Every font measures height units high and 50 units a byte wide.
void fixMetrics(int height)
{
    const TextMeasure::Fixed fixed{height, 0, 50};
    TextMeasure::setFixed(&fixed);
}

// The horizontal rules of a page (lines, however the painter handed them over).
QList<QLineF> rules(const QList<RecordingDevice::Item>& items)
{
    // No slope is tested: a two-point line in any direction is returned, in the order drawn, and
    // the cover tests index into that order.
    QList<QLineF> out;
    for (const auto& i : items)
        if (i.kind == RecordingDevice::Item::Line && i.points.size() == 2) out << QLineF(i.points[0], i.points[1]);
    return out;
}

} // namespace

// Sets up an album or bare settings, runs CAlbumPrintEngine and checks the numbers it returns, the
// list it leaves in PrintSettings or the items a page puts on the recording device. The engine
// works on the album document and the settings it is given: the page-start table lives in the
// document, the collected records in the settings. Tests that draw rely on the layout table and
// the fixed text metrics from initTestCase, so a test that changes the metrics has to put them
// back.
class TestAlbumPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        BuildLayoutTable();
        fixMetrics(125);
    }
    void cleanupTestCase() { TextMeasure::setFixed(nullptr); }

    void pageCounts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cover");
        QTest::addColumn<int>("pages");
        // Ten records at three a page need 4 album pages; the cover adds one, giving 5.
        QTest::newRow("album, cover") << 0 << 1 << 5;
        QTest::newRow("album, no cover") << 0 << 0 << 4;
        QTest::newRow("album and below, cover") << 1 << 1 << 5;
        // Here each record takes a page of its own and the cover is not added: ten records, ten
        // pages.
        QTest::newRow("cards") << 2 << 1 << 10;
        QTest::newRow("snaps") << 3 << 1 << 10;
        QTest::newRow("completion drawings") << 6 << 1 << 10;
        QTest::newRow("index: ended page by page") << 4 << 1 << 65535;
        QTest::newRow("index of XML records") << 5 << 1 << 0;
    }
    void pageCounts()
    {
        QFETCH(int, kind);
        QFETCH(int, cover);
        QFETCH(int, pages);
        PrintSettings s;
        s.m_nPaperSize = 2;
        s.m_nCoverPage = qint16(cover);
        s.m_nPrintItemCount = 10;
        CAlbumPrintEngine engine(nullptr, s);
        QCOMPARE(engine.GetPrintPageCount(kind), pages);
    }

    // Each row lists the marks and the table expected: the index of the first record of each album
    // page, with -1 for a page left empty. The cover is not in the table, but it counts in the
    // last page number.
    void pageBreaks_data()
    {
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QList<int>>("table");
        QTest::addColumn<int>("maxPage");
        QTest::newRow("no marks") << QList<int>{} << QList<int>{0, 4, 8} << 4;
        // Pages start at 0 and 4; the mark starts another at 5, and four records on comes 9. Four
        // album pages and the cover make 5.
        QTest::newRow("mark on 5") << QList<int>{5} << QList<int>{0, 4, 5, 9} << 5;
        // Record 4 would open the second page by itself. The mark still adds a break, so that page
        // is left empty (-1) and record 4 opens the next one.
        QTest::newRow("mark where a page starts anyway") << QList<int>{4} << QList<int>{0, -1, 4, 8} << 5;
        QTest::newRow("mark on the first record") << QList<int>{0} << QList<int>{-1, 0, 4, 8} << 5;
    }
    void pageBreaks()
    {
        QFETCH(QList<int>, marks);
        QFETCH(QList<int>, table);
        QFETCH(int, maxPage);
        PrintAlbum a;
        PrintSettings s;
        s.m_nPaperSize = 3;  // four photos a page
        s.m_nCoverPage = 1;
        fillList(s, 10, marks);
        CAlbumPrintEngine engine(a.doc, s);
        CPrintInfo info;
        QVERIFY(engine.BuildAlbumPageBreaks(&info));
        // The table is a plain array in the document whose length is known from m_nPageStartCount
        // alone, so freeing it has to reset both.
        QCOMPARE(QList<int>(a.doc->m_pnPageStart, a.doc->m_pnPageStart + a.doc->m_nPageStartCount), table);
        QCOMPARE(info.GetMaxPage(), maxPage);
        engine.FreeAlbumPageBreaks();
        QVERIFY(!a.doc->m_pnPageStart);
        QCOMPARE(a.doc->m_nPageStartCount, 0);
    }

    // Page numbers count the cover as page 1, so page p reads table entry p - 2. The column first
    // is the record that opens the page, next the one that opens the following page with records,
    // and -1 stands for none.
    void recordsOfAlbumPages_data()
    {
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("next");
        QTest::newRow("page 2: records 0-3") << QList<int>{} << 2 << 0 << 4;
        QTest::newRow("page 4: records 8, 9") << QList<int>{} << 4 << 8 << -1;
        QTest::newRow("mark 5, page 3: record 4 alone") << QList<int>{5} << 3 << 4 << 5;
        QTest::newRow("mark 4, page 3: empty") << QList<int>{4} << 3 << -1 << 4;
        // The table is 0, -1, 4, 8: for page 2 the search for the end passes over the -1 and stops
        // at 4, so the page holds records 0 to 3.
        QTest::newRow("mark 4, page 2 ends before the empty page") << QList<int>{4} << 2 << 0 << 4;
        QTest::newRow("past the table") << QList<int>{} << 9 << -1 << -1;
    }
    void recordsOfAlbumPages()
    {
        QFETCH(QList<int>, marks);
        QFETCH(int, page);
        QFETCH(int, first);
        QFETCH(int, next);
        PrintAlbum a;
        PrintSettings s;
        s.m_nPaperSize = 3;
        fillList(s, 10, marks);
        CAlbumPrintEngine engine(a.doc, s);
        QVERIFY(engine.BuildAlbumPageBreaks(nullptr));
        int f = 0, n = 0;
        engine.GetAlbumPageRecords(page, &f, &n);
        QCOMPARE(f, first);
        QCOMPARE(n, next);
    }

    void lastPageShowsItsRecordsAndEmptyCells()
    {
        PrintAlbum a;
        PrintSettings s;
        s.m_nPaperSize = 3;
        s.m_nPrintKind = PRINT_ALBUM;
        fillList(s, 10);  // records that cannot be read: frame and number only
        CAlbumPrintEngine engine(a.doc, s);
        QVERIFY(engine.BuildAlbumPageBreaks(nullptr));
        // Page 4 is the third album page after the cover and starts at record 8; of its four cells
        // two have records.
        const auto items = record(engine, kA4Landscape, 4);
        // Records 8 and 9 get their frames; the two cells after the list stay empty.
        QCOMPARE(ofKind(items, RecordingDevice::Item::Rect).size(), 2);
        QVERIFY(textItem(items, QStringLiteral("9")));
        QVERIFY(textItem(items, QStringLiteral("10")));
        QVERIFY(!textItem(items, QStringLiteral("11")));
        QVERIFY(ofKind(items, RecordingDevice::Item::Image).isEmpty());
        // Nothing is said while printing.
        QVERIFY(a.env.prompt.entries.isEmpty());
        // A page past the list draws nothing.
        QVERIFY(record(engine, kA4Landscape, 6).isEmpty());
    }

    // First the user refuses to go on and the build fails, then agrees and it succeeds without a
    // table. In the second case GetAlbumPageRecords has to work out the page from the number of
    // records a page: page 3 is the second after the cover, so it starts at 1 * 3 = 3.
    void noMemoryForThePageTable()
    {
        PrintAlbum a;
        PrintSettings s;
        fillList(s, 10, {5});
        FailingEngine engine(a.doc, s);
        engine.failTable = true;
        a.env.prompt.answer(Prompt::IdNo);
        QVERIFY(!engine.BuildAlbumPageBreaks(nullptr));
        QCOMPARE(a.env.prompt.entries.size(), 1);
        QCOMPARE(a.env.prompt.entries[0].caption, QStringLiteral("警告"));
        QCOMPARE(a.env.prompt.entries[0].icon, Prompt::Question);
        QCOMPARE(a.env.prompt.entries[0].buttons, Prompt::YesNo);
        QCOMPARE(a.env.prompt.entries[0].text,
                 QStringLiteral("メモリが不足しているため、改頁情報を取得できません。\n処理を続行しますか？"));
        // Yes prints on without the table: three records a page, the mark not honoured.
        a.env.prompt.answer(Prompt::IdYes);
        QVERIFY(engine.BuildAlbumPageBreaks(nullptr));
        QVERIFY(!a.doc->m_pnPageStart);
        int first = 0, next = 0;
        engine.GetAlbumPageRecords(3, &first, &next);
        QCOMPARE(first, 3);
    }

    // Folders are walked in the order of the category tree, not by entry id or by the order in
    // which entries were added: 工程1 with its sub-folder comes before 工程2, although b.dpx was added
    // first.
    void collectFolderTreeDepthFirst()
    {
        PrintAlbum a;
        const quint32 sub = a.doc->AddCategory(a.idOf(QStringLiteral("工程1")), QStringLiteral("工程"))->m_nId;
        QVERIFY(sub != 0xFFFFFFFFu);
        addEntry(a, QString(), QStringLiteral("root.dpx"), 1);
        addEntry(a, QStringLiteral("工程2"), QStringLiteral("b.dpx"), 2);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("a.dpx"), 3);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("x.dPx"), 4);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("y.dpd"), 5);
        addEntryIn(a.doc->GetCategoryPath(sub), QStringLiteral("s.dpx"), 7);
        a.doc->m_nCurCategory = a.doc->m_nRootCategory;
        addEntry(a, QString(), QStringLiteral("z.jpg"), 6);
        PrintSettings s;
        CAlbumPrintEngine engine(a.doc, s);
        QCOMPARE(engine.CollectPrintItemsFromFolder(CAlbumPrintEngine::FILTER_DPX), 5);
        // A folder's own records, then each sub-folder with everything below it.
        QCOMPARE(fileNames(s), (QStringList{QStringLiteral("root.dpx"), QStringLiteral("a.dpx"), QStringLiteral("x.dPx"),
                                            QStringLiteral("s.dpx"), QStringLiteral("b.dpx")}));
        // The second call starts with an empty list: y.dpd stands alone, without the five records
        // found before.
        QCOMPARE(engine.CollectPrintItemsFromFolder(CAlbumPrintEngine::FILTER_DPD), 1);
        QCOMPARE(fileNames(s), QStringList{QStringLiteral("y.dpd")});
        QCOMPARE(engine.CollectPrintItemsFromFolder(CAlbumPrintEngine::FILTER_ALL), 7);
        // Nothing was said: with no pane the current list is simply not saved.
        QVERIFY(a.env.prompt.entries.isEmpty());
    }

    // The file on disk still has a.dpx first. The collected order b, a comes from the changed
    // list, so the engine must have written it before it walked the folder.
    void collectFolderSavesThePanesListFirst()
    {
        PrintAlbum a;
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("a.dpx"), 1);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("b.dpx"), 2);
        CRuvoFileInfoDoc list;
        const QString fid = a.listFile(QStringLiteral("工程1"));
        QVERIFY(list.OnOpenDocument(fid));
        list.SetPathName(fid);
        list.m_itemList.swapItemsAt(0, 1);  // sorted in the pane, not saved yet
        list.SetModifiedFlag();
        a.doc->m_pCurFileInfoDoc = &list;
        a.doc->m_nCurCategory = a.idOf(QStringLiteral("工程1"));
        PrintSettings s;
        CAlbumPrintEngine engine(a.doc, s);
        QCOMPARE(engine.CollectPrintItemsFromFolder(CAlbumPrintEngine::FILTER_DPX), 2);
        QCOMPARE(fileNames(s), (QStringList{QStringLiteral("b.dpx"), QStringLiteral("a.dpx")}));
        // The list is destroyed before the album, which was declared first; without this reset the
        // document would be left with a pointer to a dead object.
        a.doc->m_pCurFileInfoDoc = nullptr;
    }

    void collectFromThePane_data()
    {
        QTest::addColumn<bool>("thumbnails");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{QStringLiteral("c.dpx"), QStringLiteral("a.dpx"), QStringLiteral("b.dpx")};
        // The rows show ids 3, 1, 2, so the flags on rows 0 and 2 pick c.dpx and b.dpx.
        QTest::newRow("selected rows in row order") << false << true << QList<bool>{true, false, true}
                                                    << QStringList{QStringLiteral("c.dpx"), QStringLiteral("b.dpx")};
        QTest::newRow("none selected: every row") << false << true << QList<bool>{false, false, false} << all;
        QTest::newRow("the tree: every row") << false << false << QList<bool>{true, false, false} << all;
        // Thumbnails ignore row order and selection and take the entries as the list holds them:
        // a, b, c rather than c, a, b.
        QTest::newRow("thumbnails: the whole list")
            << true << true << QList<bool>{true, false, false}
            << QStringList{QStringLiteral("a.dpx"), QStringLiteral("b.dpx"), QStringLiteral("c.dpx")};
    }
    void collectFromThePane()
    {
        QFETCH(bool, thumbnails);
        QFETCH(bool, selectedOnly);
        QFETCH(QList<bool>, selected);
        QFETCH(QStringList, expected);
        PrintAlbum a;
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("a.dpx"), 1);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("b.dpx"), 2);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("c.dpx"), 3);
        CRuvoFileInfoDoc list;
        const QString fid = a.listFile(QStringLiteral("工程1"));
        QVERIFY(list.OnOpenDocument(fid));
        list.SetPathName(fid);
        a.doc->m_pCurFileInfoDoc = &list;
        list.m_itemList[2]->m_bPageBreak = 1;
        FakePane pane;
        pane.kind = thumbnails ? PrintItemSource::ThumbnailSource : PrintItemSource::ListSource;
        pane.rows = {3, 1, 2, 99};  // the list sorted by the user; 99 names no entry
        pane.selected = selected;
        // The engine is given no pane, so it has to reach this one through the document it is
        // attached to.
        pane.AttachDocument(a.doc);
        PrintSettings s;
        CAlbumPrintEngine engine(a.doc, s);
        QCOMPARE(engine.CollectPrintItemsFromView(selectedOnly), int(expected.size()));
        QCOMPARE(fileNames(s), expected);
        for (const CPrintFileItem* i : s.m_printList)
            QCOMPARE(i->m_bPageBreak, i->m_strPath.endsWith(QLatin1String("c.dpx")) ? 1 : 0);
        a.doc->m_pCurFileInfoDoc = nullptr;
    }

    // The three records filled in first are leftovers: a collection that finds no pane has to
    // clear them, or they would be printed.
    void collectWithoutAListOrPane()
    {
        PrintAlbum a;
        PrintSettings s;
        fillList(s, 3);
        CAlbumPrintEngine engine(a.doc, s);
        QCOMPARE(engine.CollectPrintItemsFromView(true), 0);  // no pane
        QVERIFY(s.m_printList.isEmpty());
        FakePane pane;
        pane.rows = {1};
        pane.AttachDocument(a.doc);
        QCOMPARE(engine.CollectPrintItemsFromView(true), 0);  // a pane without its folder list
        // This is the id that idOf returns for an unknown name: there is no folder to start from,
        // hence 0 records and no message.
        a.doc->m_nCurCategory = 0xFFFFFFFFu;
        QCOMPARE(engine.CollectPrintItemsFromFolder(CAlbumPrintEngine::FILTER_DPX), 0);
        QVERIFY(a.env.prompt.entries.isEmpty());
    }

    // a.dpx uses up the one allowed item and b.dpx fails. c.dpx in the next folder checks that the
    // failure ends the whole walk, and the single message that no outer folder reports it again.
    void noMemoryForAnItem()
    {
        PrintAlbum a;
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("a.dpx"), 1);
        addEntry(a, QStringLiteral("工程1"), QStringLiteral("b.dpx"), 2);
        addEntry(a, QStringLiteral("工程2"), QStringLiteral("c.dpx"), 3);
        a.doc->m_nCurCategory = a.doc->m_nRootCategory;
        PrintSettings s;
        FailingEngine engine(a.doc, s);
        engine.itemsBeforeFailure = 1;
        QCOMPARE(engine.CollectPrintItemsInTree(a.doc->m_nRootCategory, CAlbumPrintEngine::FILTER_DPX), false);
        // What was appended stays; the walk went no further.
        QCOMPARE(fileNames(s), QStringList{QStringLiteral("a.dpx")});
        QCOMPARE(a.env.prompt.entries.size(), 1);
        QCOMPARE(a.env.prompt.entries[0].icon, Prompt::Error);
        QVERIFY(a.env.prompt.entries[0].text.startsWith(QStringLiteral("メモリが不足しているため、処理を続行できません。")));
    }

    // Cells count from 0 and run down a column before the next one starts. With three columns of
    // four rows in layout 17, cell 11 is column 2, row 3. Positions are integers: 2 * 8267 / 3 is
    // 5511, while 2 * (8267 / 3) would be 5510.
    void cellOrigins_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPoint>("origin");
        // A4 portrait, margins 20/20/10/10 mm: L = R = 780, T = B = 390, A = 10912.
        QTest::newRow("layout 1, cell 1") << 1 << 1 << QPoint(780, -390 - 5456);
        QTest::newRow("layout 2, cell 2") << 2 << 2 << QPoint(780, -390 - 2 * 3637);
        QTest::newRow("layout 17, cell 4") << 17 << 4 << QPoint(3535, -390);
        QTest::newRow("layout 17, cell 11") << 17 << 11 << QPoint(2 * 8267 / 3 + 780, -390 - 3 * 2728);
        QTest::newRow("layout 3, cell 2") << 3 << 2 << QPoint(8267 / 2 + 780, -390);
        QTest::newRow("layout 8, cell 4") << 8 << 4 << QPoint(8267 / 2 + 780, -390 - 3637);
    }
    void cellOrigins()
    {
        QFETCH(int, layout);
        QFETCH(int, cell);
        QFETCH(QPoint, origin);
        PrintSettings s;
        s.m_nPaperSize = qint16(layout);
        CAlbumPrintEngine engine(nullptr, s);
        QCOMPARE(engine.CellOrigin(kA4Portrait, cell), origin);
    }

    // Frame, picture, clip and text of the upper cell of an A4 page. The frame runs from the left
    // margin to 8267 - 780 = 7487 and is 3900 high, so it ends at 390 + 3900 = 4290.
    void albumCellOfLayout1()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30);
        QVERIFY(!path.isEmpty());
        PrintSettings s;
        printOne(s, 1, path);
        QRect drawArea;
        // The engine writes the cell's area through this pointer, so the variable has to outlive
        // the drawing; the result is in page units with negative y, unlike the recorded
        // rectangles.
        s.m_pDrawArea = &drawArea;
        CAlbumPrintEngine engine(a.doc, s);
        const auto items = record(engine, kA4Portrait, 1);
        const auto frames = ofKind(items, RecordingDevice::Item::Rect);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(rounded(frames[0].rect), QRect(QPoint(780, 390), QPoint(7487, 4290)));
        QCOMPARE(frames[0].penWidth, 9.0);
        // The 4:3 picture fills its 5187 x 3900 box (a 4:3 picture is 3890 high in it, centred).
        const auto pictures = ofKind(items, RecordingDevice::Item::Image);
        QCOMPARE(pictures.size(), 1);
        const QRect picture = rounded(pictures[0].rect);
        QCOMPARE(picture.left(), 780);
        QCOMPARE(picture.right(), 5967);
        // 5187 * 3 / 4 is 3890, ten short of the box, so centring leaves 5 units above and below.
        QVERIFY(qAbs(picture.top() - 390) <= 5 && qAbs(picture.bottom() - 4290) <= 5);
        QCOMPARE(rounded(frames[0].clipRect), QRect(QPoint(780, 390), QPoint(7497, 4300)));
        QCOMPARE(drawArea, QRect(QPoint(780, -390), QPoint(7497, -4300)));
        // The photo number's caption starts the text beside the picture, raised on paper.
        const auto* caption = textItem(items, QStringLiteral("写真番号："));
        QVERIFY(caption);
        QCOMPARE(qRound(caption->topLeft.y()), 624);
        // The picture box ends at 780 + 5187 = 5967; the text starts 78 further on.
        QCOMPARE(qRound(caption->clipRect.left()), 6045);
        QVERIFY(textItem(items, QStringLiteral("1")));
        const auto screenItems = record(engine, kA4Portrait, 1, false);
        const auto* onScreen = textItem(screenItems, QStringLiteral("写真番号："));
        QVERIFY(onScreen);
        QCOMPARE(qRound(onScreen->topLeft.y()), 702);
    }

    void textColumnsOfLayout0()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_DATE, QStringLiteral("2012/12/07")}});
        PrintSettings s;
        printOne(s, 0, path);
        CAlbumPrintEngine engine(a.doc, s);
        auto items = record(engine, kA4Landscape, 1);
        const auto* first = textItem(items, QStringLiteral("写真番号："));
        QVERIFY(first);
        QCOMPARE(first->clipRect.topLeft().toPoint(), QPoint(936, 5518));
        // Four lines a column with taller lines: the fifth starts the next column, 5183 further right.
        fixMetrics(300);
        // At 125 a line nine items fit in a column, so higher lines are needed to force the break
        // after four.
        items = record(engine, kA4Landscape, 1);
        // Put back before the checks: a failing QVERIFY returns at once and would leave the tall
        // lines to the tests that follow.
        fixMetrics(125);
        const auto* fifth = textItem(items, FormatText(QStringLiteral("%s："), {s.m_szPhotoItem[4]}));
        QVERIFY(fifth);
        QCOMPARE(fifth->clipRect.topLeft().toPoint(), QPoint(936 + 5183, 5518));
        QVERIFY(textItem(items, QStringLiteral("2012/12/07")));
    }

    // Item lines are 164 apart, the text height 125 and 39 more. In layout 1 the description
    // therefore starts at 624 + 1476 = 2100 after nine items and at 952 after two; in layout 0 it
    // takes the second column either way.
    void descriptions_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("fewItems");
        QTest::addColumn<QPoint>("at");
        // Layout 0 (A4 landscape): two text columns of nine lines from (936, -5518), pitch 5183.
        QTest::newRow("layout 0, nine lines: top of the second column") << 0 << false << QPoint(936 + 5183, 5518);
        QTest::newRow("layout 0, two lines: top of the second column") << 0 << true << QPoint(936 + 5183, 5518);
        // Layout 1 (A4 portrait): one column beside the picture; the description follows the items.
        QTest::newRow("layout 1: after the items") << 1 << false << QPoint(6045, 624 + 9 * 164);
        QTest::newRow("layout 1, two lines") << 1 << true << QPoint(6045, 624 + 2 * 164);
    }
    void descriptions()
    {
        QFETCH(int, layout);
        QFETCH(bool, fewItems);
        QFETCH(QPoint, at);
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("d.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_DESCRIPTION, QStringLiteral("舗装工\r\n完了")}});
        PrintSettings s;
        printOne(s, layout, path);
        // Switching off items 2 to 8 leaves 0 and 1, the two lines that the row names speak of.
        if (fewItems)
            for (int k = 2; k <= 8; ++k) s.m_bPrintItem[k] = false;
        CAlbumPrintEngine engine(a.doc, s);
        const auto items = record(engine, layout == 0 ? kA4Landscape : kA4Portrait, 1);
        const auto* first = textItem(items, QStringLiteral("舗装工"));
        const auto* second = textItem(items, QStringLiteral("完了"));
        QVERIFY(first && second);
        QCOMPARE(first->topLeft.toPoint(), at);
        // The next line one line height (125 + 0) below; no caption.
        QCOMPARE(second->topLeft.toPoint(), at + QPoint(0, 125));
        QVERIFY(!textItem(items, QStringLiteral("説明文：")));
    }

    // The text width is 7487 - 39 - 6045 = 1403 units, room for 28 characters of 50. 3000
    // characters then take 108 lines, far more than the frame holds; the engine draws them all and
    // leaves the cutting to the clip.
    void longDescriptionRunsBelowTheFrame()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("l.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_DESCRIPTION, QString(3000, u'a')}});
        PrintSettings s;
        printOne(s, 1, path);
        CAlbumPrintEngine engine(a.doc, s);
        const auto items = record(engine, kA4Portrait, 1);
        int lines = 0;
        // With nine item lines above, the last line's top comes to 2100 + 107 * 125 = 15475, still
        // inside the 17000 pixels of the recording device.
        double lowest = 0;
        for (const auto& i : items)
            if (i.kind == RecordingDevice::Item::Text && i.text.startsWith(u'a')) {
                ++lines;
                lowest = qMax(lowest, i.topLeft.y());
                // Wrapped at the text width: from 6045 to 7487 - 39, 50 units a character.
                QVERIFY(i.text.size() <= (7487 - 39 - 6045) / 50);
                // The cell's clip cuts it 10 units below the frame.
                QCOMPARE(rounded(i.clipRect), QRect(QPoint(780, 390), QPoint(7497, 4300)));
            }
        QCOMPARE(lines, (3000 + 27) / 28);
        QVERIFY(lowest > 4290);
    }

    // The header stands in the top margin, 0 to 390. The folder name has to come from the record's
    // path, since the record files do not exist here, and a record in the photo root has none to
    // show.
    void pageHeader_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("folderShown");
        QTest::newRow("record in 工程1") << QStringLiteral("工程1") << true;
        QTest::newRow("record in the photo root") << QString() << false;
    }
    void pageHeader()
    {
        QFETCH(QString, category);
        QFETCH(bool, folderShown);
        PrintAlbum a;
        a.doc->m_strKoujiInfo[3] = QStringLiteral("県道改良工事");
        PrintSettings s;
        s.m_nPaperSize = 2;
        s.m_nCoverPage = 0;
        s.m_bPrintHeader = true;
        fillList(s, 1, {}, a.folder(category));
        CAlbumPrintEngine engine(a.doc, s);
        const auto items = record(engine, kA4Portrait, 1);
        const auto* folder = textItem(items, QStringLiteral("工程1"));
        QCOMPARE(bool(folder), folderShown);
        if (folder) QCOMPARE(rounded(folder->clipRect), QRect(QPoint(780, 0), QPoint(2340, 390)));
        const auto* title = textItem(items, QStringLiteral("県道改良工事"));
        QVERIFY(title);
        QCOMPARE(rounded(title->clipRect), QRect(QPoint(2730, 0), QPoint(7995, 390)));
        QCOMPARE(qRound(title->topLeft.x()), 2730);
    }

    // Layout 2 holds three records a page, and without a cover page 2 shows records 3 to 5. The
    // number is the album's start plus the index: 1 + 5 = 6, then 101 + 5 = 106. Both recordings
    // use the same engine, so the start is read anew when drawing.
    void photoNumbersStartAtTheAlbumsNumber()
    {
        PrintAlbum a;
        a.doc->m_nStartPhotoNo = 1;
        PrintSettings s;
        s.m_nPaperSize = 2;
        s.m_nCoverPage = 0;
        fillList(s, 6);
        CAlbumPrintEngine engine(a.doc, s);
        auto items = record(engine, kA4Portrait, 2);
        QVERIFY(textItem(items, QStringLiteral("6")));
        QVERIFY(textItem(items, QStringLiteral("4")));
        a.doc->m_nStartPhotoNo = 101;
        items = record(engine, kA4Portrait, 2);
        QVERIFY(textItem(items, QStringLiteral("106")));
    }

    void turnedPictureAndDrawings()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("t.dpx"), Qt::blue, 40, 30, {}, false, 1);
        {
            CDpxFile r;
            QVERIFY(r.Open(path));
            auto* box = new CStroke;
            box->m_wType = STROKE_RECT;
            box->m_wLineStyle = LINESTYLE_DEFAULT;
            // Corners relative to the cell: with the origin at (780, 390) on the device the top
            // side runs from 880 to 1380 at 490.
            box->m_rect = StrokeRect{100, -100, 600, -600};
            r.m_pageStrokes.append(box);
            QVERIFY(r.Save());
            r.Close();
        }
        PrintSettings s;
        printOne(s, 1, path);
        CAlbumPrintEngine engine(a.doc, s);
        const auto items = record(engine, kA4Portrait, 1);
        const auto pictures = ofKind(items, RecordingDevice::Item::Image);
        QCOMPARE(pictures.size(), 1);
        // Turned by a quarter: 3:4, as high as the box and centred in it.
        QCOMPARE(qRound(pictures[0].rect.height()), 3900);
        QCOMPARE(qRound(pictures[0].rect.width()), 2925);
        // (5187 - 2925) / 2 = 1131 is the free strip on each side, so the left edge lies at 1911.
        QCOMPARE(qRound(pictures[0].rect.left()), 780 + (5187 - 2925) / 2);
        // The drawing stands at the cell's origin, not turned.
        QVERIFY(rules(items).contains(QLineF(880, 490, 1380, 490)));
    }

    // The measures are offsets from the margin corner. The printable width is 8267 - 1560 = 6707,
    // one half of it 3353; a framed field starts 936 into its half and ends 39 before the half
    // does.
    void coverWithEveryRow()
    {
        PrintAlbum a;
        a.doc->m_strAlbumTitle = QStringLiteral("表紙の題");
        a.doc->m_strKoujiInfo[18] = QStringLiteral("舗装\r\n排水");
        PrintSettings s;
        s.m_nPaperSize = 2;
        s.m_nCoverPage = 1;
        fillList(s, 1);
        CAlbumPrintEngine engine(a.doc, s);
        const auto items = record(engine, kA4Portrait, 1);
        // From the margin corner (780, 390 on the device).
        const auto* title = textItem(items, QStringLiteral("表紙の題"));
        QVERIFY(title);
        QCOMPARE(rounded(title->clipRect), QRect(QPoint(780, 390 + 844), QPoint(780 + 6707, 390 + 1160)));
        const QList<QLineF> lines = rules(items);
        QVERIFY(lines.size() >= 6);
        QCOMPARE(lines[0], QLineF(780, 390 + 1443, 780 + 1950, 390 + 1443));
        bool finished = false;
        for (const QLineF& l : lines) finished |= qRound(l.y1()) == 390 + 3861;
        QVERIFY(finished);
        const auto frames = ofKind(items, RecordingDevice::Item::Rect);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(rounded(frames[0].rect), QRect(QPoint(780 + 936, 390 + 6942), QPoint(780 + 3314, 390 + 7722)));
        QCOMPARE(rounded(frames[1].rect),
                 QRect(QPoint(780 + 3353 + 936, 390 + 6942), QPoint(780 + 6707 - 39, 390 + 7722)));
        QVERIFY(textItem(items, QStringLiteral("施工年度")));
        QVERIFY(textItem(items, QStringLiteral("年度")));
        const auto* contents = textItem(items, QStringLiteral("舗装"));
        QVERIFY(contents);
        // The text stands 39 units inside the frame both ways: 936 + 39 = 975 and 6942 + 39 =
        // 6981.
        QCOMPARE(contents->topLeft.toPoint(), QPoint(780 + 975, 390 + 6981));
        QVERIFY(textItem(items, QStringLiteral("排水")));
        // Nothing of the album page on the cover.
        QVERIFY(ofKind(items, RecordingDevice::Item::Image).isEmpty());
        QVERIFY(!textItem(items, QStringLiteral("写真番号：")));
    }

    // The title does not depend on the flags, so one text remains. Rows switched off take no room:
    // the framed row that stands at 6942 with all rows on moves up to 1209, keeping its height of
    // 780.
    void coverRowsSwitchedOff()
    {
        PrintAlbum a;
        a.doc->m_strAlbumTitle = QStringLiteral("題");
        PrintSettings s;
        s.m_nPaperSize = 2;
        fillList(s, 1);
        for (bool& b : s.m_bTitleItemPrint) b = false;
        CAlbumPrintEngine engine(a.doc, s);
        auto items = record(engine, kA4Portrait, 1);
        QCOMPARE(ofKind(items, RecordingDevice::Item::Text).size(), 1);
        QVERIFY(rules(items).isEmpty());
        QVERIFY(ofKind(items, RecordingDevice::Item::Rect).isEmpty());
        // 施工内容２ alone takes the left half of its row.
        s.m_bTitleItemPrint[15] = true;
        items = record(engine, kA4Portrait, 1);
        const auto frames = ofKind(items, RecordingDevice::Item::Rect);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(rounded(frames[0].rect), QRect(QPoint(780 + 936, 390 + 1209), QPoint(780 + 3314, 390 + 1989)));
        QVERIFY(textItem(items, QStringLiteral("施工内容２")));
    }

    // The rule at index 1 spans the width in use. Layout 8 works with 16535 / 2 = 8267 less 1560
    // for both margins, so it ends at 7487, as on an A4 portrait sheet; in layout 7 it ends at
    // 15755.
    void coverOnAFoldedA3SheetUsesHalfTheWidth()
    {
        PrintAlbum a;
        PrintSettings s;
        s.m_nPaperSize = 8;
        fillList(s, 1);
        CAlbumPrintEngine engine(a.doc, s);
        const QList<QLineF> lines = rules(record(engine, kA3Landscape, 1));
        QVERIFY(lines.size() > 2);
        QCOMPARE(qRound(lines[1].x2()), 780 + 16535 / 2 - 1560);
        // The engine refers to the same settings object, so a change after its construction takes
        // effect at the next page drawn.
        s.m_nPaperSize = 7;  // the other folded layouts keep the whole width
        QCOMPARE(qRound(rules(record(engine, kA3Landscape, 1))[1].x2()), 780 + 16535 - 1560);
    }
};

QTEST_MAIN(TestAlbumPrint)
#include "tst_albumprint.moc"
