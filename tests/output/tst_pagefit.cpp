// Pages that stay on the paper: every layout, the cover and the other print kinds recorded on a
// device exactly as large as the sheet (1000 pixels per inch: one pixel is one unit of the page, and
// device y is minus page y). A page whose frames pass the margins is drawn smaller about the margins'
// top-left corner; a page that fits is drawn as laid out. And lines of small text wrapped with the
// installed fonts hold every full-width character that fits the width and no more.
#include "output/printfixture.h"
#include "output/pagerecording.h"

#include "framework/fontfaces.h"
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/recordingdevice.h"
#include "model/text/textmeasure.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"

#include <QFontDatabase>
#include <QPainter>
#include <QtTest>

using Item = RecordingDevice::Item;

namespace {

// The whole sheet of a paper code (A4 9, A3 8, B4 12, B5 13) and orientation (1 portrait, 2
// landscape), as a PDF file gives it: millimetres x 1000 / 25.4, truncated.
PrintRect sheetOf(int paper, int orientation)
{
    QSize mm(210, 297);
    if (paper == 8) mm = QSize(297, 420);
    else if (paper == 12) mm = QSize(257, 364);
    else if (paper == 13) mm = QSize(182, 257);
    if (orientation == 2) mm.transpose();
    return PrintRect{0, 0, int(mm.width() * 1000 / 25.4), -int(mm.height() * 1000 / 25.4)};
}

PrintRect sheetOfLayout(int layout)
{
    return sheetOf(g_layoutPaperSize[layout], g_layoutOrientation[layout]);
}

// Records that cannot be read: each cell or page draws its frames, rules and number only.
void fillList(PrintSettings& s, int n)
{
    s.FreePrintList();
    for (int i = 0; i < n; ++i) s.m_printList.append(new CPrintFileItem{QStringLiteral("/nowhere/r%1.dpx").arg(i), 0});
    s.m_nPrintItemCount = n;
}

// One page recorded on a printing device the size of the sheet.
QList<Item> recordOnSheet(CAlbumPrintEngine& engine, const PrintRect& sheet, int page)
{
    RecordingDevice dev(QSize(sheet.Width(), -sheet.Height()), 1000);
    dev.setPrinting(true);
    CPrintInfo info;
    info.m_rectDraw = sheet;
    info.m_nCurPage = page;
    QPainter p(&dev);
    PrintJob::SetMapModeHiEnglish(&p);
    engine.PrintPage(&p, &info);
    p.end();
    return joinRuns(dev.items());
}

double scaleOf(const CAlbumPrintEngine& engine, const PrintRect& sheet, int page)
{
    CPrintInfo info;
    info.m_rectDraw = sheet;
    info.m_nCurPage = page;
    return engine.PageScale(&info);
}

// What of an item must stay inside the margins (device units): frames, rules and pictures, as drawn
// (a frame's pen stands half outside its rectangle). Texts are not: headers stand in the top margin.
QRectF boundsOf(const Item& i)
{
    switch (i.kind) {
    case Item::Line: return QRectF(i.points[0], i.points[1]).normalized();
    case Item::Rect:
    case Item::Image: return i.rect.normalized();
    case Item::Polygon: return i.points.boundingRect();
    case Item::Path: return i.path.boundingRect();
    default: return QRectF();
    }
}

// The first item of a page drawn outside the margins (or, for a text, off the sheet), described;
// empty when everything stands where it should.
QString misplaced(const QList<Item>& items, const PrintRect& sheet, const PrintSettings& s)
{
    const QRectF margins(QPointF(s.m_nMargin[0] * 39, s.m_nMargin[2] * 39),
                         QPointF(sheet.Width() - s.m_nMargin[1] * 39, -sheet.Height() - s.m_nMargin[3] * 39));
    const QRectF paper(0, 0, sheet.Width(), -sheet.Height());
    for (const Item& i : items) {
        const double pen = i.kind == Item::Image ? 0 : i.penWidth / 2 + 0.5;
        QRectF box = boundsOf(i);
        QRectF inside = margins.adjusted(-pen, -pen, pen, pen);
        if (i.kind == Item::Text) {
            box = i.clipped ? i.rect.intersected(i.clipRect) : i.rect;
            inside = paper;
        }
        if (box.isValid() && !inside.contains(box))
            return QStringLiteral("%1 %2 at (%3, %4)-(%5, %6)")
                .arg(int(i.kind))
                .arg(i.text)
                .arg(box.left())
                .arg(box.top())
                .arg(box.right())
                .arg(box.bottom());
    }
    return QString();
}

const QString kFullWidth = QStringLiteral("漢");

// The lines of a page that are made of full-width characters.
QStringList fullWidthLines(const QList<Item>& items)
{
    QStringList out;
    for (const Item& i : items)
        if (i.kind == Item::Text && i.text.startsWith(kFullWidth)) out << i.text;
    return out;
}

} // namespace

class TestPageFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        BuildLayoutTable();
        const TextMeasure::Fixed fixed{125, 0, 50};
        TextMeasure::setFixed(&fixed);
    }
    void cleanupTestCase() { TextMeasure::setFixed(nullptr); }

    void everyLayoutOnItsPaper_data()
    {
        QTest::addColumn<int>("layout");
        for (int layout = 0; layout < LAYOUT_COUNT; ++layout)
            QTest::addRow("layout %d, %s", layout, qPrintable(g_layoutName[layout].toString())) << layout;
    }
    void everyLayoutOnItsPaper()
    {
        QFETCH(int, layout);
        PrintAlbum a;
        PrintSettings s;  // the default margins: 20, 20, 10, 10 mm
        s.m_nPaperSize = qint16(layout);
        s.m_nCoverPage = 0;
        s.m_bPrintHeader = true;
        const int p = g_layoutPhotoCount[layout];
        fillList(s, p);
        CAlbumPrintEngine engine(a.doc, s);
        const PrintRect sheet = sheetOfLayout(layout);
        const QList<Item> items = recordOnSheet(engine, sheet, 1);
        const QList<Item> frames = ofKind(items, Item::Rect);
        QCOMPARE(frames.size(), p);
        QVERIFY(textItem(items, QString::number(p)));  // the last cell's number
        const QString wrong = misplaced(items, sheet, s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        const double k = scaleOf(engine, sheet, 1);
        const int rightMargin = sheet.Width() - 780;
        if (layout == 17 || layout == 18) {
            // The last column's frames ended past the sheet: now they end on the right margin, the
            // cells as large as that allows.
            QVERIFY(k < 1.0);
            double right = 0;
            for (const Item& f : frames) right = qMax(right, f.rect.right());
            QVERIFY2(qAbs(right - rightMargin) < 1.0, qPrintable(QString::number(right)));
            QCOMPARE(qRound(frames[0].rect.left()), 780);
            QCOMPARE(qRound(frames[0].rect.top()), 390);
            QCOMPARE(frames[0].rect.width(), 2106 * k);
            QCOMPARE(frames[0].penWidth, 9 * k);
        } else {
            // A page that fits is drawn exactly as laid out.
            QCOMPARE(k, 1.0);
            for (int i = 0; i < p; ++i) {
                const QPoint at = engine.CellOrigin(sheet, i);
                QCOMPARE(frames[i].rect.topLeft(), QPointF(at.x(), -at.y()));
            }
            QCOMPARE(frames[0].penWidth, 9.0);
        }
    }

    void gridKeepsOutOfTheBindingMargin_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("page");
        // 13 records: a full first page, one record on the second.
        QTest::newRow("layout 17, page 1") << 17 << 1;
        QTest::newRow("layout 17, page 2") << 17 << 2;
        QTest::newRow("layout 18, page 1") << 18 << 1;
    }
    void gridKeepsOutOfTheBindingMargin()
    {
        QFETCH(int, layout);
        QFETCH(int, page);
        PrintAlbum a;
        PrintSettings s;
        s.m_nPaperSize = qint16(layout);
        s.m_nCoverPage = 0;
        s.m_bPrintHeader = true;
        const qint16 margins[4] = {20, 10, 15, 12};  // a binding margin wider than the right one
        for (int i = 0; i < 4; ++i) s.m_nMargin[i] = margins[i];
        fillList(s, 13);
        CAlbumPrintEngine engine(a.doc, s);
        const PrintRect sheet = sheetOfLayout(layout);
        const QList<Item> items = recordOnSheet(engine, sheet, page);
        const QString wrong = misplaced(items, sheet, s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The first column stands on the left margin, the first number inside it.
        const QList<Item> frames = ofKind(items, Item::Rect);
        QVERIFY(!frames.isEmpty());
        QCOMPARE(qRound(frames[0].rect.left()), 20 * 39);
        QCOMPARE(qRound(frames[0].rect.top()), 15 * 39);
        const QString first = QString::number(page == 1 ? 1 : 13);
        for (const Item& i : items)
            if (i.kind == Item::Text && i.text == first) QVERIFY(i.rect.left() > 20 * 39);
        QVERIFY(textItem(items, first));
    }

    void fullCoverOnEveryPaper_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("scaled");
        // A layout of every paper and orientation the layouts use; 8 and 16 use half the sheet.
        QTest::newRow("A4 portrait") << 2 << false;
        QTest::newRow("A4 landscape: 施工内容 below the bottom margin") << 0 << true;
        QTest::newRow("A3 portrait") << 5 << false;
        QTest::newRow("A3 landscape") << 4 << false;
        QTest::newRow("A3 landscape, half the sheet") << 8 << false;
        QTest::newRow("B4 portrait") << 13 << false;
        QTest::newRow("B4 landscape") << 12 << false;
        QTest::newRow("B4 landscape, half the sheet") << 16 << false;
        QTest::newRow("B5 portrait") << 10 << false;
        QTest::newRow("B5 landscape: the last rows off the paper") << 9 << true;
    }
    void fullCoverOnEveryPaper()
    {
        QFETCH(int, layout);
        QFETCH(bool, scaled);
        PrintAlbum a;
        a.doc->m_strAlbumTitle = QStringLiteral("表紙");
        for (int k = 0; k < 20; ++k) a.doc->m_strKoujiInfo[k] = QStringLiteral("情報%1").arg(k);
        PrintSettings s;
        s.m_nPaperSize = qint16(layout);
        s.m_nCoverPage = 1;
        for (bool& on : s.m_bTitleItemPrint) on = true;
        fillList(s, 1);
        CAlbumPrintEngine engine(a.doc, s);
        const PrintRect sheet = sheetOfLayout(layout);
        const QList<Item> items = recordOnSheet(engine, sheet, 1);
        const QString wrong = misplaced(items, sheet, s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // Every row is there, the last ones too.
        QVERIFY(textItem(items, QStringLiteral("施工側担当者")));
        QVERIFY(textItem(items, QStringLiteral("情報17")));
        QVERIFY(textItem(items, QStringLiteral("施工内容２")));
        QCOMPARE(ofKind(items, Item::Rect).size(), 2);
        const double k = scaleOf(engine, sheet, 1);
        QCOMPARE(k < 1.0, scaled);
        if (scaled) {
            // The 施工内容 frames end on the bottom margin.
            const QRectF frame = ofKind(items, Item::Rect).first().rect;
            QVERIFY2(qAbs(frame.bottom() - (-sheet.Height() - 390)) < 1.0, qPrintable(QString::number(frame.bottom())));
        }
        // The album pages after the cover keep their own scale (1: the layouts of these papers fit).
        QCOMPARE(scaleOf(engine, sheet, 2), 1.0);
    }

    void otherKindsStayInsideTheMargins_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<int>>("margins");
        QTest::addColumn<bool>("scaled");
        const QList<int> defaults{20, 20, 10, 10};
        // Cards, snaps and completion drawings print on A4 landscape, indexes on A4 portrait; the
        // pages of the other papers are looked at too.
        for (int kind : {PRINT_CARD, PRINT_SNAP, PRINT_INDEX, PRINT_COMPLETION})
            for (int layout : {2, 0, 5, 4, 13, 12, 10, 9})
                QTest::addRow("kind %d, layout %d", kind, layout) << kind << layout << defaults << false;
        // Margins leaving less than a card's picture (4680) across an A4 sheet, or less than an index
        // cell: the page is drawn smaller.
        QTest::newRow("card, wide margins") << int(PRINT_CARD) << 2 << QList<int>{50, 50, 10, 10} << true;
        QTest::newRow("card, tall margins") << int(PRINT_CARD) << 0 << QList<int>{20, 20, 100, 100} << true;
        QTest::newRow("index, no room for a cell") << int(PRINT_INDEX) << 2 << QList<int>{100, 80, 10, 10} << true;
    }
    void otherKindsStayInsideTheMargins()
    {
        QFETCH(int, kind);
        QFETCH(int, layout);
        QFETCH(QList<int>, margins);
        QFETCH(bool, scaled);
        PrintAlbum a;
        PrintSettings s;
        s.m_nPaperSize = qint16(layout);
        s.m_nPrintKind = kind;
        for (int i = 0; i < 4; ++i) s.m_nMargin[i] = qint16(margins[i]);
        fillList(s, 40);
        CAlbumPrintEngine engine(a.doc, s);
        const PrintRect sheet = sheetOfLayout(layout);
        const QList<Item> items = recordOnSheet(engine, sheet, 1);
        QVERIFY(!items.isEmpty() || kind == PRINT_SNAP);  // a snap of a record that cannot be read is blank
        const QString wrong = misplaced(items, sheet, s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(scaleOf(engine, sheet, 1) < 1.0, scaled);
    }

    void smallTextHoldsWhatFits_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<int>("perLine");
        // A full-width character of the Gothic faces is one em wide: 8 pt 111.1 units, 10 pt 138.9,
        // 11 pt 152.8.
        // Layout 17: the description from the cell's text inset to 39 before its frame, 2106 - 78.
        QTest::newRow("8 pt, layout 17: 2028 wide") << 0 << 18;
        // The cover's 施工内容１ on A4 landscape: 975 to (11692 - 1560) / 2 - 78.
        QTest::newRow("10 pt, cover 施工内容: 4013 wide") << 1 << 28;
        // The card's description on A4 landscape, the card's paper: 780 + 5070 to 11692 - 780 - 78.
        QTest::newRow("11 pt, card description: 4984 wide") << 2 << 32;
    }
    void smallTextHoldsWhatFits()
    {
        QFETCH(int, what);
        QFETCH(int, perLine);
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("IPAGothic")));
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")));
        TextMeasure::setFixed(nullptr);
        const QString text(100, kFullWidth[0]);
        PrintAlbum a;
        PrintSettings s;
        s.m_nCoverPage = 0;
        // Only the description: it starts the cell's text column.
        for (int k = 0; k <= 8; ++k) s.m_bPrintItem[k] = false;
        PrintRect sheet = sheetOf(9, 1);
        QString path;
        if (what != 1) {
            path = a.addRecord(QStringLiteral("工程1"), QStringLiteral("t.dpx"), Qt::red, 40, 30,
                               {{STROKE_INFO_DESCRIPTION, text}});
            QVERIFY(!path.isEmpty());
        }
        if (what == 0) {
            s.m_nPaperSize = 17;
            s.m_nPrintKind = PRINT_ALBUM;
        } else if (what == 1) {
            s.m_nPaperSize = 0;
            s.m_nPrintKind = PRINT_ALBUM;
            s.m_nCoverPage = 1;
            for (bool& on : s.m_bTitleItemPrint) on = false;
            s.m_bTitleItemPrint[14] = true;
            a.doc->m_strKoujiInfo[18] = text;
            sheet = sheetOf(9, 2);
        } else {
            s.m_nPaperSize = 2;
            s.m_nPrintKind = PRINT_CARD;
            sheet = sheetOf(9, 2);
        }
        s.FreePrintList();
        s.m_printList.append(new CPrintFileItem{path.isEmpty() ? QStringLiteral("/nowhere/r.dpx") : path, 0});
        s.m_nPrintItemCount = 1;
        CAlbumPrintEngine engine(a.doc, s);
        const QStringList lines = fullWidthLines(recordOnSheet(engine, sheet, 1));
        const TextMeasure::Fixed fixed{125, 0, 50};
        TextMeasure::setFixed(&fixed);
        QVERIFY2(lines.size() >= 2 && lines[0].size() > 1, qPrintable(lines.join(u'|')));
        QCOMPARE(lines[0].size(), perLine);
        QCOMPARE(lines[1].size(), perLine);
    }
};

QTEST_MAIN(TestPageFit)
#include "tst_pagefit.moc"
