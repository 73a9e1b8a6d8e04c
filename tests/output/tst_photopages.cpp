// The page printers of cards, snaps, completion drawings and index prints: what each draws where
// (recorded in device units at 1000 pixels per inch, so one pixel is one unit of the page and device
// y is minus page y), index pagination, and the faults mended: an index with no room for a cell, a
// comment font without width, the header taken after the album's own photo folder.
#include "output/printfixture.h"
#include "output/pagerecording.h"

#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/recordingdevice.h"
#include "framework/strings.h"
#include "model/record/dpdfile.h"
#include "model/text/textmeasure.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"

#include <QPainter>
#include <QtTest>

namespace {

// PrintRect is given as left, top, right, bottom. Page y grows upwards, so the foot of the sheet
// is negative. 210 x 297 mm at 1000 units per inch gives 8267 x 11692, and landscape swaps the
// two.
const PrintRect kA4Portrait{0, 0, 8267, -11692};
const PrintRect kA4Landscape{0, 0, 11692, -8267};

using Item = RecordingDevice::Item;

// Replaces font measuring with constants, so that expected positions don't depend on the fonts
// installed. Text width is counted in bytes: at 50 units a byte, one kanji (two bytes) measures
// 100 and one ASCII letter 50. The setting is global and stays until the next setFixed, so a test
// that changes it must put 125 / 50 back.
void fixMetrics(int height, int byteWidth = 50)
{
    const TextMeasure::Fixed fixed{height, 0, byteWidth};
    TextMeasure::setFixed(&fixed);
}

// Fills the settings as a print request for the given paths. The old list is released first, so
// one settings object can be filled again, and the item count must agree with the list, as both
// are kept separately.
void setList(PrintSettings& s, int kind, const QStringList& paths)
{
    s.FreePrintList();
    for (const QString& p : paths) s.m_printList.append(new CPrintFileItem{p, 0});
    s.m_nPrintItemCount = int(paths.size());
    s.m_nPrintKind = kind;
}

// Rounds to whole units, so that fractions from the painter's transform don't break an exact
// comparison.
QPoint topLeftOf(const Item& i)
{
    return QPoint(qRound(i.topLeft.x()), qRound(i.topLeft.y()));
}

// The picture drawn into a box: it lies inside and touches two opposite sides.
bool fillsBox(const QRectF& picture, const QRect& box)
{
    // Two units of slack on each edge absorb the rounding of the scaled size and of the centring.
    // Touching only one pair of sides is enough, because a picture that keeps its proportions
    // seldom has those of the box.
    const QRect p = rounded(picture);
    const bool inside = p.left() >= box.left() - 2 && p.right() <= box.right() + 2 && p.top() >= box.top() - 2
                        && p.bottom() <= box.bottom() + 2;
    const bool wide = qAbs(p.left() - box.left()) <= 2 && qAbs(p.right() - box.right()) <= 2;
    const bool high = qAbs(p.top() - box.top()) <= 2 && qAbs(p.bottom() - box.bottom()) <= 2;
    return inside && (wide || high);
}

} // namespace

// Each test builds an album, lists record paths in the settings, and has an engine draw one page
// into a recording that is then searched by kind or text. Expected positions are multiples of 39
// units per millimetre: the 20 mm side margins are 780 and the 10 mm top and bottom margins 390.
// Boxes are written as QRect(QPoint, QPoint), because right() and bottom() then return exactly the
// given corner.
class TestPhotoPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the first test. The fixed metrics set here hold for all
        // of them.
        BuildLayoutTable();
        fixMetrics(125);
    }
    void cleanupTestCase() { TextMeasure::setFixed(nullptr); }

    void card()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_DATE, QStringLiteral("2012/12/07")},
                                          {STROKE_INFO_KOUSYU, QStringLiteral("道路土工")},
                                          {STROKE_INFO_DESCRIPTION, QStringLiteral("床掘り完了")}});
        {
            // The record is edited, saved and closed in its own block, because the engine gets
            // only the path and must find the memo and the stroke in the file.
            CDpxFile r;
            QVERIFY(r.Open(path));
            r.m_strReserve[3] = QStringLiteral("現場メモ\r\n二行目");
            auto* line = new CStroke;
            line->m_wType = STROKE_LINE;
            line->m_wLineStyle = LINESTYLE_DEFAULT;
            // Stroke coordinates are relative to the print origin, with y negative downwards. The
            // start (1000, -5000) is therefore expected at 1000 + 780 = 1780 across and 5000 + 390
            // = 5390 down.
            line->m_rect = StrokeRect{1000, -5000, 3000, -6000};
            r.m_cardStrokes.append(line);
            QVERIFY(r.Save());
            r.Close();
        }
        PrintSettings s;
        setList(s, PRINT_CARD, {path});
        QRect area;
        // The engine reports the printed area through this pointer.
        s.m_pDrawArea = &area;
        CAlbumPrintEngine engine(a.doc, s);
        const QList<Item> items = record(engine, kA4Landscape, 1);

        const QList<Item> pictures = ofKind(items, Item::Image);
        QCOMPARE(pictures.size(), 1);
        // The box is 4680 x 3510, exactly 4:3 like the 40 x 30 source, so here the picture reaches
        // all four sides.
        QVERIFY(fillsBox(pictures[0].rect, QRect(QPoint(780, 390), QPoint(5460, 3900))));
        const QList<Item> boxes = ofKind(items, Item::Rect);
        // The order counts: the picture's frame is drawn first, the memo box second, and their
        // pens differ by one unit.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(rounded(boxes[0].rect), QRect(QPoint(780, 390), QPoint(5460, 3900)));
        QCOMPARE(boxes[0].penWidth, 9.0);
        QCOMPARE(rounded(boxes[1].rect), QRect(QPoint(790, 3990), QPoint(10912, 7877)));
        QCOMPARE(boxes[1].penWidth, 10.0);
        // The reported area is in page coordinates, hence the negative y, unlike the recorded
        // boxes above.
        QCOMPARE(area, QRect(QPoint(780, -390), QPoint(10912, -7877)));

        // The memo, line by line as typed, in its box.
        const Item* memo = textItem(items, QStringLiteral("現場メモ"));
        QVERIFY(memo);
        // The text starts 40 units right of and 35 below the corner of the memo box. Its clip ends
        // 78 units (2 mm) short of the right and bottom margins: 10912 - 78 = 10834 and 7877 - 78
        // = 7799.
        QCOMPARE(topLeftOf(*memo), QPoint(830, 4025));
        QCOMPARE(rounded(memo->clipRect), QRect(QPoint(830, 4025), QPoint(10834, 7799)));
        const Item* second = textItem(items, QStringLiteral("二行目"));
        QVERIFY(second);
        QCOMPARE(topLeftOf(*second), QPoint(830, 4025 + 125));

        // Items at x 5850 from two lines down (lh = 125 + 39), captions right-aligned before them,
        // an empty item still taking its line; the photo number is not printed.
        QVERIFY(!textItem(items, QStringLiteral("写真番号：")));
        const Item* date = textItem(items, QStringLiteral("2012/12/07"));
        const Item* dateCaption = textItem(items, QStringLiteral("撮影日："));
        QVERIFY(date && dateCaption);
        QCOMPARE(qRound(dateCaption->clipRect.left()), 5850);
        QCOMPARE(qRound(dateCaption->topLeft.y()), 390 + 2 * 164);
        const Item* kousyu = textItem(items, QStringLiteral("道路土工"));
        QVERIFY(kousyu);
        QCOMPARE(qRound(kousyu->topLeft.y()), 390 + 4 * 164);
        QCOMPARE(qRound(kousyu->clipRect.right()), 10912 - 78);
        // The description one line below the eight items.
        const Item* description = textItem(items, QStringLiteral("床掘り完了"));
        QVERIFY(description);
        QCOMPARE(topLeftOf(*description), QPoint(5850, 390 + 11 * 164));
        // The card drawing at the print origin.
        bool drawn = false;
        // The stroke may be recorded as a plain line or as a path, so either is accepted if it
        // passes the expected start. The path's bounds are widened by 20 units as tolerance.
        for (const Item& i : items) {
            if (i.kind == Item::Line) drawn |= (i.points[0] - QPointF(1780, 5390)).manhattanLength() < 3;
            if (i.kind == Item::Path) drawn |= i.path.boundingRect().adjusted(-20, -20, 20, 20).contains(QPointF(1780, 5390));
        }
        QVERIFY(drawn);
    }

    void cardWithoutMemoOrItems()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"));
        PrintSettings s;
        setList(s, PRINT_CARD, {path});
        CAlbumPrintEngine engine(a.doc, s);
        const QList<Item> items = record(engine, kA4Landscape, 1);
        QCOMPARE(ofKind(items, Item::Rect).size(), 2);  // the memo box drawn empty
        // The memo box begins at 3990, so any text at or below that height would be memo text.
        // Captions higher up are allowed.
        for (const Item& i : ofKind(items, Item::Text)) QVERIFY2(i.topLeft.y() < 3990, qPrintable(i.text));
        // A record that cannot be read keeps its frames; a page past the list prints nothing.
        QFile::remove(path);
        // The file is gone but its path is still listed, so page 1 still exists. Page 2 is past
        // the single entry.
        QCOMPARE(ofKind(record(engine, kA4Landscape, 1), Item::Rect).size(), 2);
        QVERIFY(record(engine, kA4Landscape, 2).isEmpty());
    }

    void snapPrintsThePictureOnly()
    {
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_DATE, QStringLiteral("2012/12/07")}});
        PrintSettings s;
        setList(s, PRINT_SNAP, {path});
        CAlbumPrintEngine engine(a.doc, s);
        const QList<Item> items = record(engine, kA4Landscape, 1);
        // The record has a date, yet the picture must be the only thing drawn: no frame, caption
        // or text.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].kind, Item::Image);
        // The box is the whole area inside the margins, 10132 x 7487. Height is the limit: 7487 *
        // 4 / 3 is about 9983, so the picture touches top and bottom but not the sides.
        QVERIFY(fillsBox(items[0].rect, QRect(QPoint(780, 390), QPoint(10912, 7877))));
        QVERIFY(!items[0].clipped);
    }

    void rotationTurnsThePicture_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("card") << int(PRINT_CARD);
        QTest::newRow("snap") << int(PRINT_SNAP);
        QTest::newRow("completion") << int(PRINT_COMPLETION);
    }
    void rotationTurnsThePicture()
    {
        QFETCH(int, kind);
        PrintAlbum a;
        // The last argument stores a quarter turn in the record; the picture file itself stays 40
        // x 30.
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30, {}, false, 1);
        PrintSettings s;
        setList(s, kind, {path});
        CAlbumPrintEngine engine(a.doc, s);
        const QList<Item> pictures = ofKind(record(engine, kA4Landscape, 1), Item::Image);
        QCOMPARE(pictures.size(), 1);
        // 40 x 30 turned a quarter is upright: higher than wide.
        QVERIFY(pictures[0].rect.height() > pictures[0].rect.width());
    }

    void completionDrawing()
    {
        PrintAlbum a;
        QStringList commentLines;
        // Twenty lines, three more than the page has rules for, to reach the cut-off tested at the
        // end.
        for (int k = 0; k < 20; ++k) commentLines << QStringLiteral("行%1").arg(k);
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_TITLE, QStringLiteral("県道１号線")},
                                          {STROKE_INFO_COMMENT, commentLines.join(QStringLiteral("\r\n"))}});
        PrintSettings s;
        setList(s, PRINT_COMPLETION, {path});
        CAlbumPrintEngine engine(a.doc, s);
        const QList<Item> items = record(engine, kA4Landscape, 1);

        const QList<Item> pictures = ofKind(items, Item::Image);
        QCOMPARE(pictures.size(), 1);
        // This box is 7324 x 6512, so width is the limit: the picture is about 5493 high and
        // touches left and right.
        QVERIFY(fillsBox(pictures[0].rect, QRect(QPoint(780, 1365), QPoint(8104, 7877))));
        const QList<Item> lines = ofKind(items, Item::Line);
        // One rule under the title, then 17 for the comment. They are 390 apart from 1560, so the
        // last lies at 1560 + 16 * 390 = 7800; an eighteenth at 8190 would pass the bottom margin
        // at 7877.
        QCOMPARE(lines.size(), 1 + 17);
        QCOMPARE(QLineF(lines[0].points[0], lines[0].points[1]).toLine(), QLine(780, 1248, 8104, 1248));
        for (int k = 0; k < 17; ++k)
            QCOMPARE(QLineF(lines[1 + k].points[0], lines[1 + k].points[1]).toLine(),
                     QLine(8299, 1560 + 390 * k, 10912, 1560 + 390 * k));
        QCOMPARE(topLeftOf(*textItem(items, QStringLiteral("工事完成図"))), QPoint(780, 468));
        QCOMPARE(topLeftOf(*textItem(items, QStringLiteral("県道１号線"))), QPoint(780, 936));
        for (int k = 0; k < 17; ++k) {
            const Item* line = textItem(items, QStringLiteral("行%1").arg(k));
            QVERIFY2(line, qPrintable(QString::number(k)));
            // Each comment line starts 234 units above its own rule: 1560 - 234 = 1326 for the
            // first.
            QCOMPARE(topLeftOf(*line), QPoint(8299, 1326 + 390 * k));
        }
        // More lines than rules: the excess is dropped.
        QVERIFY(!textItem(items, QStringLiteral("行17")));
    }

    void completionCommentPieces_data()
    {
        QTest::addColumn<int>("xWidth");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QStringList>("lines");
        // 2613 / 50 = 52 bytes a line; a double-byte character is never split.
        QTest::newRow("long line cut") << 50 << QString(60, u'a') << QStringList{QString(52, u'a'), QString(8, u'a')};
        // 51 letters leave one byte of the 52, too little for a kanji, so the line is cut early
        // and both characters move to the next.
        QTest::newRow("double-byte kept whole")
            << 50 << (QString(51, u'a') + QStringLiteral("漢字"))
            << QStringList{QString(51, u'a'), QStringLiteral("漢字")};
        // At 5 units a byte the width would hold 2613 / 5 = 522 bytes, so the limit of 256 decides
        // and 44 remain.
        QTest::newRow("at most 256 bytes") << 5 << QString(300, u'b') << QStringList{QString(256, u'b'), QString(44, u'b')};
        // Without a width the bytes per line can't be computed, so the comment is left out instead
        // of dividing by zero.
        QTest::newRow("no X width, no comment") << 0 << QStringLiteral("abc") << QStringList{};
    }
    void completionCommentPieces()
    {
        QFETCH(int, xWidth);
        QFETCH(QString, comment);
        QFETCH(QStringList, lines);
        PrintAlbum a;
        const QString path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("p.dpx"), Qt::red, 40, 30,
                                         {{STROKE_INFO_COMMENT, comment}});
        PrintSettings s;
        setList(s, PRINT_COMPLETION, {path});
        CAlbumPrintEngine engine(a.doc, s);
        fixMetrics(125, xWidth);
        const QList<Item> items = record(engine, kA4Landscape, 1);
        // Restored before the comparison, because a failing QCOMPARE returns from the function and
        // would leave the odd width to the tests that follow.
        fixMetrics(125);
        QStringList drawn;
        // The fixed heading is printed on every completion page and is filtered out, leaving the
        // comment pieces in drawing order.
        for (const Item& i : ofKind(items, Item::Text))
            if (i.text != QStringLiteral("工事完成図")) drawn << i.text;
        QCOMPARE(drawn, lines);
    }

    void indexPagination_data()
    {
        QTest::addColumn<QList<int>>("folderSizes");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("pages");
        // A4 portrait, margins 20/20/10/10: 4 columns x 7 rows.
        QTest::newRow("29 of one folder") << QList<int>{29} << 0 << 2;
        // The exact fit guards against an empty extra page; the 29 above needs a second page for
        // one record.
        QTest::newRow("28 fill one page") << QList<int>{28} << 0 << 1;
        // A new folder starts a new page, so 15 records that would fit on one page take three.
        QTest::newRow("three folders of five") << QList<int>{5, 5, 5} << 0 << 3;
        // Margins of 100 mm leave no room for a cell: a page per record, no division by zero.
        QTest::newRow("no room") << QList<int>{3, 2} << 100 << 5;
    }
    void indexPagination()
    {
        QFETCH(QList<int>, folderSizes);
        QFETCH(int, margin);
        QFETCH(int, pages);
        PrintAlbum a;
        PrintSettings s;
        QStringList paths;
        for (int f = 0; f < folderSizes.size(); ++f)
            for (int i = 0; i < folderSizes[f]; ++i) paths << QStringLiteral("/a/Photo/X/f%1/r%2.dpx").arg(f).arg(i);
        // These files don't exist: pagination has to work from the paths alone.
        setList(s, PRINT_INDEX, paths);
        if (margin)
            for (qint16& m : s.m_nMargin) m = qint16(margin);
        CAlbumPrintEngine engine(a.doc, s);
        CPrintInfo info;
        info.m_rectDraw = kA4Portrait;
        // Runs one page past the expected end, so that a count too high fails as well as one too
        // low.
        for (int page = 1; page <= pages + 1; ++page) {
            info.m_nCurPage = page;
            QCOMPARE(engine.HasIndexPrintPage(nullptr, &info), page <= pages);
        }
        if (margin) {
            // Two margins of 3900 leave 8267 - 7800 = 467 units across, less than a cell, so the
            // grid has no columns.
            QCOMPARE(engine.IndexGrid(kA4Portrait).width(), 0);
            // Each record at the first cell of its page.
            info.m_nCurPage = 4;
            // With one record a page, the first folder takes pages 1 to 3, and page 4 holds r0 of
            // the second. Its name starts at the left margin, 100 * 39 = 3900.
            const QList<Item> items = record(engine, kA4Portrait, 4);
            const QList<Item> names = ofKind(items, Item::Text);
            QCOMPARE(names.size(), 1);
            QCOMPARE(names[0].text, QStringLiteral("r0"));
            QCOMPARE(qRound(names[0].clipRect.left()), 3900);
        }
    }

    void indexCellsAndHeaders()
    {
        PrintAlbum a;
        QStringList paths;
        for (const QString& folder : {QStringLiteral("工程1"), QStringLiteral("工程2"), QStringLiteral("工程3")})
            for (int i = 0; i < 7; ++i) {
                const QString p = a.addRecord(folder, QStringLiteral("%1%2.dpx").arg(folder).arg(i));
                QVERIFY(!p.isEmpty());
                paths << p;
            }
        PrintSettings s;
        s.m_bPrintHeader = true;
        setList(s, PRINT_INDEX, paths);
        CAlbumPrintEngine engine(a.doc, s);
        // Each folder starts its own page, so page 2 holds the seven records of the second folder.
        const QList<Item> items = record(engine, kA4Portrait, 2);
        // Cell j = 6 (counted from 1) of the page of 工程2: column 1, row 1.
        const QList<Item> pictures = ofKind(items, Item::Image);
        QCOMPARE(pictures.size(), 7);
        // The sixth cell of four columns: (6 - 1) % 4 = 1 and (6 - 1) / 4 = 1. The picture is 960
        // high from 1740, so it ends at 2700, where the name's box begins.
        QCOMPARE(pictures[5].rect.topLeft().toPoint(), QPoint(2420, 1740));
        QVERIFY(qAbs(pictures[5].rect.width() - 1280) <= 1 && qAbs(pictures[5].rect.height() - 960) <= 1);
        const Item* name = textItem(items, QStringLiteral("工程25"));
        QVERIFY(name);
        QCOMPARE(rounded(name->clipRect), QRect(QPoint(2300, 2700), QPoint(3580, 3090)));
        // Centred in its box as measured (6 bytes of 50 units).
        QCOMPARE(qRound(name->topLeft.x()), 2300 + (1280 - 300) / 2);
        // The folder header after the album's own photo folder, in the band above the top margin.
        const Item* header = textItem(items, QStringLiteral("X/工程2"));
        QVERIFY(header);
        // The band is 390 high and ends at the top margin, so here it starts at the very edge of
        // the sheet.
        QCOMPARE(rounded(header->clipRect), QRect(QPoint(780, 390 - 390), QPoint(8267 - 780, 390)));
        // Without the header setting there is none.
        s.m_bPrintHeader = false;
        // The same engine is used again, so it must read the setting when it prints, not keep a
        // value from its construction.
        QVERIFY(!textItem(record(engine, kA4Portrait, 2), QStringLiteral("X/工程2")));
    }

    void indexHeaderAfterTheAlbumsPhotoFolder()
    {
        PrintAlbum a;
        PrintSettings s;
        // An album that lies below another folder named "Photo".
        a.doc->m_strPhotoRoot = QStringLiteral("/data/Photo/jobs/Photo/X/");
        setList(s, PRINT_INDEX,
                {QStringLiteral("/data/Photo/jobs/Photo/X/工程1/a.dpx"), QStringLiteral("/elsewhere/Photo/b.dpx")});
        CAlbumPrintEngine engine(a.doc, s);
        // The header begins with the last folder of the album's root. Cutting at the first "Photo"
        // in the path would give "jobs/Photo/X/工程1" instead.
        QCOMPARE(engine.IndexHeaderFolder(0), QStringLiteral("X/工程1"));
        // This path also contains "Photo" but lies outside the album's root, so it gets no header.
        QCOMPARE(engine.IndexHeaderFolder(1), QString());
    }

    void xmlIndexPrintsTheDpdRecords()
    {
        PrintAlbum a;
        const QString jpg = a.env.path(QStringLiteral("src.jpg"));
        QVERIFY(Fixtures::writeSolidJpeg(jpg, 40, 30, Qt::blue));
        QDir().mkpath(a.folder(QString()) + QStringLiteral("XML"));
        const QString dpd = a.folder(QString()) + QStringLiteral("XML/P0000001.dpd");
        CDpdFile made;
        QVERIFY(made.Create(dpd, jpg));
        PrintSettings s;
        // One record of each type is listed, so each kind of index has one to print and one to
        // pass over. The .dpx is never created; its name alone shows whether it was taken.
        setList(s, PRINT_INDEX_XML, {dpd, a.folder(QString()) + QStringLiteral("XML/other.dpx")});
        CAlbumPrintEngine engine(a.doc, s);
        const QList<Item> items = record(engine, kA4Portrait, 1);
        QCOMPARE(ofKind(items, Item::Image).size(), 1);
        QVERIFY(textItem(items, QStringLiteral("P0000001")));
        QVERIFY(!textItem(items, QStringLiteral("other")));
        // The album index passes over the .dpd record.
        s.m_nPrintKind = PRINT_INDEX;
        const QList<Item> album = record(engine, kA4Portrait, 1);
        QVERIFY(!textItem(album, QStringLiteral("P0000001")));
        QVERIFY(textItem(album, QStringLiteral("other")));
    }
};

// Creates the application object that painting and fonts need, then runs the private slots in
// order. The .moc include after it is required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestPhotoPages)
#include "tst_photopages.moc"
