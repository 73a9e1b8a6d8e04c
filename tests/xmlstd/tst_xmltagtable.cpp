// The tag tables: how a value of "XmlTag.ini" fills a row, which keys and sections are read, and
// the shipped file giving the four element trees with their links.
#include "support/testfiles.h"
#include "testenv.h"

#include "framework/cp932.h"
#include "framework/programfolder.h"
#include "xmlstd/xmltagtable.h"

#include <QFile>
#include <QtTest>

#include <cstring>
#include <functional>
#include <numeric>

namespace {

// A row every field of which differs from what the values below give, so that a field the value
// leaves alone is seen to keep its old content.
XML_TAG_ITEM sentinelRow() {
    // The row starts as zeros, so the bytes after "old" are zero too. 77 occurs in none of the
    // expected results except where a field was left alone.
    XML_TAG_ITEM row{};
    row.nId = 77;
    std::strcpy(row.szTagName, "old");
    row.nOccurrence = 77;
    row.bLastInGroup = 77;
    row.nParent = 77;
    row.nReserved = 77;
    row.nFirstChild = 77;
    return row;
}

// Tag names are kept as CP932 bytes, so expected names and file contents are converted before they
// are written or compared.
QByteArray sjis(const char* utf8) { return Cp932::fromUnicode(QString::fromUtf8(utf8)); }

// The six numbers in the order of the value's fields, without the name, which is compared on its
// own.
QList<int> rowOf(const XML_TAG_ITEM& r) {
    return {r.nId, r.nOccurrence, r.bLastInGroup, r.nParent, r.nReserved, r.nFirstChild};
}

// Compares the whole row as bytes, so remains of a name behind its terminating zero would count as
// well.
bool isZero(const XML_TAG_ITEM& row) {
    static const XML_TAG_ITEM zero{};
    return std::memcmp(&row, &zero, sizeof row) == 0;
}

// The element names of each table in row order.
const QStringList names2 = QString::fromUtf8(
    "photodata 基礎情報 ソフトウェア情報 工事情報 写真情報 "
    "写真フォルダ名 参考図フォルダ名 適用基準 媒体情報予備 "
    "ソフトウェア名 バージョン情報 メーカ名 メーカ連絡先 ソフトメーカ用TAG "
    "工事件名等 発注者情報 請負者情報 請負者備考 "
    "発注年度 工事番号 河川-路線名等 工事名称 工事箇所 工期開始日 工期終了日 "
    "発注者-大分類 発注者-中分類 発注者-小分類 発注者コード "
    "請負者名 請負者コード "
    "写真ファイル情報 撮影工種区分 付加情報 撮影情報 施工管理値情報 状況説明予備 その他 "
    "シリアル番号 写真ファイル名 写真ファイル日本語名 メディア番号 写真MIME 写真ファイル情報予備 "
    "写真-大分類 写真区分 工種 種別 細別 写真タイトル 工種区分予備 "
    "参考図ファイル名 参考図ファイル日本語名 参考図タイトル 参考図MIME 付加情報予備 "
    "撮影箇所 撮影年月日 撮影情報予備 "
    "施工管理値 施工管理値予備 "
    "請負者説明文 写真情報予備").split(u' ');

// Versions 3 and 4 share one list. Version 5 has 「提出頻度写真」 in addition at row 12, which moves the
// later rows down by one: 撮影年月日 is row 30 without it and row 31 with it.
QStringList namesOf(bool submissionFrequency) {
    // Both alternatives end in a space, which separates their last name from the first appended
    // one when the text is split.
    return QString::fromUtf8(submissionFrequency
        ? "photodata 基礎情報 写真情報 ソフトメーカ用TAG 写真フォルダ名 参考図フォルダ名 適用要領基準 "
          "写真ファイル情報 撮影工種区分 付加情報 撮影情報 代表写真 提出頻度写真 施工管理値 請負者説明文 "
        : "photodata 基礎情報 写真情報 ソフトメーカ用TAG 写真フォルダ名 参考図フォルダ名 適用要領基準 "
          "写真ファイル情報 撮影工種区分 付加情報 撮影情報 代表写真 施工管理値 請負者説明文 ")
        .append(QString::fromUtf8(
            "シリアル番号 写真ファイル名 写真ファイル日本語名 メディア番号 "
            "写真-大分類 写真区分 工種 種別 細別 写真タイトル 工種区分予備 "
            "参考図ファイル名 参考図ファイル日本語名 参考図タイトル 付加情報予備 "
            "撮影箇所 撮影年月日"))
        .split(u' ');
}

} // namespace

class TestXmlTagTable : public QObject {
    Q_OBJECT

private slots:
    void valueFillsRow_data();
    void valueFillsRow();
    void keysAndSections();
    void missingFileLeavesTablesZero();
    void shippedFileGivesFourTables_data();
    void shippedFileGivesFourTables();
    void shippedLinksOfThePhotoElements();
    void tableForDtdVersion();
};

void TestXmlTagTable::valueFillsRow_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QList<int>>("numbers");  // nId, nOccurrence, bLastInGroup, nParent, nReserved, nFirstChild

    // A value reads id, name, then five more numbers. The expected list leaves out the name, so
    // the value's third field is the list's second number.
    QTest::newRow("seven fields") << sjis("4,写真情報,1,1,0,0,31") << sjis("写真情報") << QList<int>{4, 1, 1, 0, 0, 31};
    // Fields missing at the end keep what the row held, here 77 for the last two.
    QTest::newRow("five fields keep reserved and first child")
        << sjis("5,写真フォルダ名,0,0,1") << sjis("写真フォルダ名") << QList<int>{5, 0, 0, 1, 77, 77};
    QTest::newRow("two fields") << QByteArray("3,abc") << QByteArray("abc") << QList<int>{3, 77, 77, 77, 77, 77};
    // An empty field is not a missing one: it sets the number to 0 or the name to empty and does
    // not keep the old content.
    QTest::newRow("empty fields give 0 and an empty name")
        << QByteArray("7,,0,1,,0,-1") << QByteArray() << QList<int>{7, 0, 1, 0, 0, -1};
    // The last comma merely closes the fifth field, so nReserved stays 77. With one comma more, as
    // in the next row, there is an empty sixth field and nReserved becomes 0.
    QTest::newRow("final comma adds no field")
        << QByteArray("1,a,0,1,0,") << QByteArray("a") << QList<int>{1, 0, 1, 0, 77, 77};
    QTest::newRow("empty sixth field") << QByteArray("1,a,0,1,0,,") << QByteArray("a") << QList<int>{1, 0, 1, 0, 0, 77};
    // A tab ends the field's content but not the field: "2\t9" gives 2, and reading goes on after
    // the next comma.
    QTest::newRow("tab cuts a field") << sjis("8,名前\tcomment,2\t9,0,1,0,-1") << sjis("名前") << QList<int>{8, 2, 0, 1, 0, -1};
    // Cutting at the tab leaves nothing of "\t5", and an empty field counts as 0.
    QTest::newRow("tab before a number gives 0")
        << QByteArray("8,x,\t5,0,1,0,-1") << QByteArray("x") << QList<int>{8, 0, 0, 1, 0, -1};
    QTest::newRow("CR cuts the last field") << QByteArray("6,photo\rdata") << QByteArray("photo") << QList<int>{6, 77, 77, 77, 77, 77};
    // The seventh field is the last one used, so the 7 and 8 at the end have no effect.
    QTest::newRow("more than seven fields") << QByteArray("1,a,2,3,4,5,6,7,8") << QByteArray("a") << QList<int>{1, 2, 3, 4, 5, 6};
    // Leading blanks and one sign are accepted and reading stops at the first other character: "
    // +12x" gives 12 and "0x5" gives 0. Without a leading number, as in "z9" or "--1", the result
    // is 0.
    QTest::newRow("numbers as atoi reads them")
        << QByteArray(" +12x,n, -3,0x5,,z9,--1") << QByteArray("n") << QList<int>{12, -3, 0, 0, 0, 0};
    // The enclosing quotes have to go before the fields are split. Otherwise the id would begin
    // with a quote and read as 0.
    QTest::newRow("quotes around the value") << QByteArray("\"2,q,0,0,0,0,-1\"") << QByteArray("q") << QList<int>{2, 0, 0, 0, 0, -1};
    // 24 bytes: cut to 22, since 23 would split the last double-byte character.
    QTest::newRow("long name cut whole") << sjis("9,写真ファイル日本語名予備,0,0,0,0,-1")
                                        << sjis("写真ファイル日本語名予") << QList<int>{9, 0, 0, 0, 0, -1};
    // The name has room for 24 bytes including the terminating zero, so 26 letters are cut after
    // the 23rd.
    QTest::newRow("23 single bytes kept") << QByteArray("9,abcdefghijklmnopqrstuvwxyz") << QByteArray("abcdefghijklmnopqrstuvw")
                                         << QList<int>{9, 77, 77, 77, 77, 77};
}

void TestXmlTagTable::valueFillsRow() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, name);
    QFETCH(QList<int>, numbers);
    TestEnv env;
    // The loader is given the bare name "XmlTag.ini" below, so the file has to lie in the home
    // folder of the test environment.
    QVERIFY(writeAll(env.home() + "/XmlTag.ini", "[PHOTO02_XML]\r\nTAG_ITEM1=" + value + "\r\n"));

    XML_TAG_ITEM table[XML_TAG_ROWS];
    // Filling all rows beforehand shows both what a value leaves alone in row 1 and that row 0,
    // which has no key in the file, is not touched.
    for (auto& row : table) row = sentinelRow();
    LoadXmlTagTable(table, 63, "XmlTag.ini", "PHOTO02_XML");

    QCOMPARE(table[1].tagName(), name);
    QCOMPARE(rowOf(table[1]), numbers);
    // The last byte must be zero even for names that were cut, since the name is read as a
    // zero-terminated string.
    QCOMPARE(table[1].szTagName[23], '\0');
    // Rows without a key keep everything.
    QCOMPARE(rowOf(table[0]), rowOf(sentinelRow()));
    QCOMPARE(table[0].tagName(), QByteArray("old"));
}

void TestXmlTagTable::keysAndSections() {
    TestEnv env;
    // Several rules are packed into one file: section and key names match regardless of case and
    // of blanks around them, comment lines are passed over, and the first of two equal keys or
    // sections counts. Thus row 0 is "photodata", and row 1 stays empty because its key stands
    // only in the second section.
    QVERIFY(writeAll(env.path("tags.ini"),
              "[OTHER]\r\nTAG_ITEM0=1,wrong,1,1,1,1,1\r\n"
              "  [photo03_xml]  \r\n"
              "; a comment line\r\n"
              "  tag_item0 =  0,photodata,0,1,-1,0,1  \r\n"
              "TAG_ITEM0=5,second key of one name,0,0,0,0,0\r\n"
              "TAG_ITEM40=40,beyond the rows in use,0,1,0,0,-1\n"
              "TAG_ITEM63=63,never read,0,1,0,0,-1\r\n"
              "[PHOTO03_XML]\r\nTAG_ITEM1=1,second section,0,1,0,0,-1\r\n"));

    XML_TAG_ITEM table[XML_TAG_ROWS] = {};
    // The count of 31 does not stop the loader from filling row 40, whereas key 63 is not read.
    LoadXmlTagTable(table, 31, env.path("tags.ini"), "PHOTO03_XML");

    QCOMPARE(table[0].tagName(), QByteArray("photodata"));
    QCOMPARE(rowOf(table[0]), (QList<int>{0, 0, 1, -1, 0, 1}));
    QCOMPARE(table[40].tagName(), QByteArray("beyond the rows in use"));
    // All other rows must still be zero, which also catches entries taken from the wrong section
    // or key.
    for (int r = 1; r < XML_TAG_ROWS; ++r)
        if (r != 40) QVERIFY2(isZero(table[r]), qPrintable(QString::number(r)));
}

// No file is placed in the new environment, so loading has nothing to read. The tables must then
// be entirely zero, not filled with leftovers.
void TestXmlTagTable::missingFileLeavesTablesZero() {
    TestEnv env;
    XmlTagTables tables;
    LoadXmlTagTables(tables);
    for (const XML_TAG_ITEM* t : {tables.m_xmlTags02, tables.m_xmlTags03, tables.m_xmlTags04, tables.m_xmlTags05})
        for (int r = 0; r < XML_TAG_ROWS; ++r) QVERIFY(isZero(t[r]));
}

void TestXmlTagTable::shippedFileGivesFourTables_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("02") << 2 << names2;
    QTest::newRow("03") << 3 << namesOf(false);
    QTest::newRow("04") << 4 << namesOf(false);
    QTest::newRow("05") << 5 << namesOf(true);
}

void TestXmlTagTable::shippedFileGivesFourTables() {
    QFETCH(int, version);
    QFETCH(QStringList, names);
    TestEnv env;
    // The shipped file must be in place before loading, because without it the tables would
    // silently stay zero.
    QVERIFY(ProgramFolder::ensureShippedFile("XmlTag.ini"));
    XmlTagTables tables;
    LoadXmlTagTables(tables);
    const XML_TAG_ITEM* t = tables.forDtdVersion(version);
    const int count = int(names.size());

    for (int r = 0; r < count; ++r) {
        QCOMPARE(t[r].tagName(), Cp932::fromUnicode(names[r]));
        // A first child is either -1 or lies below its parent's row. The walk further down relies
        // on this: as it moves only to higher rows, it cannot run in circles.
        QVERIFY2(t[r].nFirstChild == -1 || t[r].nFirstChild > r, qPrintable(names[r]));
    }
    // Rows behind the last element must be empty, so an element too many in the file is noticed as
    // well.
    for (int r = count; r < XML_TAG_ROWS; ++r) QVERIFY(isZero(t[r]));

    // The links must describe exactly the rows in the order of a depth-first walk from photodata:
    // each element's group is the consecutive rows from its first child to the row marked last,
    // all with that element as parent.
    QCOMPARE(t[0].nParent, -1);
    QCOMPARE(t[0].bLastInGroup, 1);
    QList<int> order{0};
    // Appends the whole group of an element before going down into its members. In version 2 this
    // gives rows 1 to 4 under photodata, then 5 to 8 under row 1, then the children of row 2. It
    // is a std::function so that it can call itself by name.
    std::function<void(int)> visit = [&](int e) {
        if (t[e].nFirstChild < 0) return;
        QList<int> group;
        for (int r = t[e].nFirstChild; r < count; ++r) {
            group.append(r);
            if (t[r].bLastInGroup) break;
        }
        for (int r : group) QCOMPARE(t[r].nParent, e);
        order += group;
        for (int r : group) visit(r);
    };
    visit(0);
    QList<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    // Equality with 0, 1, 2 and so on means that each row is reached exactly once and in table
    // order. A wrong link would skip, repeat or move rows.
    QCOMPARE(order, all);
}

void TestXmlTagTable::shippedLinksOfThePhotoElements() {
    TestEnv env;
    QVERIFY(ProgramFolder::ensureShippedFile("XmlTag.ini"));
    XmlTagTables tables;
    LoadXmlTagTables(tables);
    // bLastInGroup, nParent, nFirstChild of the rows the import's handlers rely on.
    auto links = [](const XML_TAG_ITEM& r) { return QList<int>{r.bLastInGroup, r.nParent, r.nFirstChild}; };
    QCOMPARE(tables.m_xmlTags02[4].tagName(), sjis("写真情報"));
    // Row 4 is the last child of row 0, and its own children begin at row 31. A first child of -1
    // in the lines below marks an element without children.
    QCOMPARE(links(tables.m_xmlTags02[4]), (QList<int>{1, 0, 31}));
    QCOMPARE(links(tables.m_xmlTags02[5]), (QList<int>{0, 1, -1}));   // 写真フォルダ名
    QCOMPARE(links(tables.m_xmlTags02[37]), (QList<int>{1, 4, 61}));  // その他
    QCOMPARE(links(tables.m_xmlTags02[62]), (QList<int>{1, 37, -1})); // 写真情報予備
    QCOMPARE(links(tables.m_xmlTags03[2]), (QList<int>{0, 0, 7}));    // 写真情報
    QCOMPARE(links(tables.m_xmlTags04[10]), (QList<int>{0, 2, 29}));  // 撮影情報
    QCOMPARE(tables.m_xmlTags05[12].tagName(), sjis("提出頻度写真"));
    // This row exists in version 5 alone. Because of it the children of 撮影情報 begin at row 30 here
    // but at 29 in version 4.
    QCOMPARE(links(tables.m_xmlTags05[12]), (QList<int>{0, 2, -1}));
    QCOMPARE(links(tables.m_xmlTags05[7]), (QList<int>{0, 2, 15}));   // 写真ファイル情報
    QCOMPARE(links(tables.m_xmlTags05[10]), (QList<int>{0, 2, 30}));  // 撮影情報
    QCOMPARE(links(tables.m_xmlTags05[31]), (QList<int>{1, 10, -1})); // 撮影年月日
}

// Addresses are compared, not contents, so no file needs to be loaded. Versions other than 2, 3
// and 4, including 0 and negative ones, get the table of version 5.
void TestXmlTagTable::tableForDtdVersion() {
    XmlTagTables tables;
    QCOMPARE(tables.forDtdVersion(2), tables.m_xmlTags02);
    QCOMPARE(tables.forDtdVersion(3), tables.m_xmlTags03);
    QCOMPARE(tables.forDtdVersion(4), tables.m_xmlTags04);
    for (int other : {5, 0, 1, 6, -2}) QCOMPARE(tables.forDtdVersion(other), tables.m_xmlTags05);
}

QTEST_GUILESS_MAIN(TestXmlTagTable)
#include "tst_xmltagtable.moc"
