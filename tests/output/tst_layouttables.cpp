// The page-layout tables: the text rows parsed from the string table, and spot checks of the
// constant tables.
#include "output/layouttables.h"

#include <QtTest>

// Checks the layout tables at three stages: the row parser on literal text, the rows that
// BuildLayoutTable leaves in g_layoutTable, and the constant arrays read by the same layout index.
// Qt Test runs each _data slot first, then calls the slot of the same base name once per row,
// which fetches its values by column name. The last slot has no data and loops over the layouts
// itself.
class TestLayoutTables : public QObject {
    Q_OBJECT

private slots:
    void parseLayoutRow_data();
    void parseLayoutRow();
    void textRowsFromStrings_data();
    void textRowsFromStrings();
    void constantTables_data();
    void constantTables();
    void headerBoxHeights();
};

// Flattens a row in the order of the comma-separated text, so one QCOMPARE covers all five fields
// and the expected lists can be written like the strings.
static QList<int> fieldsOf(const LAYOUTROW& r) {
    return {r.nTextX, r.nTextY, r.nTextColumns, r.bTextBelow, r.nPrinterYOffset};
}

void TestLayoutTables::parseLayoutRow_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("row");
    QTest::newRow("five") << QByteArray("156,78,2,1,20") << QList<int>{156, 78, 2, 1, 20};
    QTest::newRow("missing fields give 0") << QByteArray("78,312") << QList<int>{78, 312, 0, 0, 0};
    QTest::newRow("empty") << QByteArray() << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("extra fields ignored") << QByteArray("1,2,3,4,5,6") << QList<int>{1, 2, 3, 4, 5};
    // The leading space is skipped, "x" has no digits and gives 0, "9mm" stops at the m and gives
    // 9, and the line break after 10 is ignored.
    QTest::newRow("decimal prefix") << QByteArray(" 7,-8,x,9mm,10\r\n") << QList<int>{7, -8, 0, 9, 10};
}

void TestLayoutTables::parseLayoutRow() {
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, row);
    QCOMPARE(fieldsOf(ParseLayoutRow(text)), row);
}

void TestLayoutTables::textRowsFromStrings_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QList<int>>("row");
    for (int i = 0; i < LAYOUT_COUNT; ++i) {
        // Holds for the layouts not named in the branches below.
        QList<int> row{78, 312, 1, 0, 78};
        if (i == 0) row = {156, 78, 2, 1, 20};
        else if (i == 4 || i == 9 || i == 12) row = {78, 78, 2, 1, 20};
        else if (i == 17 || i == 18) row = {39, 39, 1, 1, 10};
        QTest::addRow("%d", i) << i << row;
    }
}

void TestLayoutTables::textRowsFromStrings() {
    QFETCH(int, layout);
    QFETCH(QList<int>, row);
    // Runs again for each data row, so a repeated build must leave the same values, and a single
    // row can be run alone.
    BuildLayoutTable();
    QCOMPARE(fieldsOf(g_layoutTable[layout]), row);
}

void TestLayoutTables::constantTables_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("values");  // paper, orientation, photos, cell w h, picture w h, text pt, header pt, boxes w h w h
    QTest::newRow("0") << 0 << "Ａ４ 横 （１行×１列）" << QList<int>{9, 2, 1, 8775, 6747, 8775, 5070, 90, 90, 57, 10, 193, 10};
    // The photo count is rows times columns of the name: 2 x 2 gives 4 here, 4 x 6 gives 24 for
    // layout 18.
    QTest::newRow("3") << 3 << "Ａ４ 横 （２行×２列 袋とじ）" << QList<int>{9, 2, 4, 5070, 2691, 3588, 2691, 90, 90, 26, 8, 89, 8};
    QTest::newRow("4") << 4 << "Ａ３ 横 （１行×１列）" << QList<int>{8, 2, 1, 13923, 10285, 13923, 7387, 90, 90, 87, 10, 293, 10};
    QTest::newRow("11") << 11 << "Ｂ５ 縦 （３行×１列）" << QList<int>{13, 1, 3, 5460, 2730, 3640, 2730, 90, 90, 34, 8, 116, 8};
    QTest::newRow("13") << 13 << "Ｂ４ 縦 （２行×１列）" << QList<int>{12, 1, 2, 8463, 4875, 6513, 4875, 90, 90, 50, 10, 170, 10};
    QTest::newRow("17") << 17 << "Ａ４ 縦 （４行×３列）" << QList<int>{9, 1, 12, 2106, 2262, 2106, 1580, 80, 120, 40, 10, 135, 10};
    QTest::newRow("18") << 18 << "Ａ３ 横 （４行×６列 袋とじ）" << QList<int>{8, 2, 24, 2106, 2262, 2106, 1580, 80, 120, 40, 10, 135, 10};
}

void TestLayoutTables::constantTables() {
    QFETCH(int, layout);
    QFETCH(QString, name);
    QFETCH(QList<int>, values);
    const int i = layout;
    QCOMPARE(g_layoutName[i].toString(), name);
    // Compared by position, so this order must stay that of the "values" column; index 5, for
    // example, is the picture width.
    const QList<int> got{g_layoutPaperSize[i], g_layoutOrientation[i], g_layoutPhotoCount[i],
                         g_layoutCellSize[i].width(), g_layoutCellSize[i].height(),
                         g_layoutPictureSize[i].width(), g_layoutPictureSize[i].height(),
                         g_layoutTextPoint[i], g_layoutHeaderPoint[i],
                         g_layoutHeaderFolderBox[i].width(), g_layoutHeaderFolderBox[i].height(),
                         g_layoutHeaderTitleBox[i].width(), g_layoutHeaderTitleBox[i].height()};
    QCOMPARE(got, values);
}

// The margins page reads only the box heights: 8 mm for layouts 3, 9, 10 and 11, else 10 mm.
void TestLayoutTables::headerBoxHeights() {
    for (int i = 0; i < LAYOUT_COUNT; ++i) {
        const int expected = (i == 3 || i == 9 || i == 10 || i == 11) ? 8 : 10;
        QCOMPARE(g_layoutHeaderFolderBox[i].height(), expected);
        QCOMPARE(g_layoutHeaderTitleBox[i].height(), expected);
        // Equality is allowed: layout 0 has picture and cell both 8775 wide, while layout 3 leaves
        // 5070 - 3588 = 1482 beside the picture.
        QVERIFY(g_layoutPictureSize[i].width() <= g_layoutCellSize[i].width());
        QVERIFY(g_layoutPictureSize[i].height() <= g_layoutCellSize[i].height());
    }
}

// Starts a QCoreApplication only, so nothing tested here may need fonts or a window.
QTEST_GUILESS_MAIN(TestLayoutTables)
#include "tst_layouttables.moc"
