// The issues of the photo management standard: DTD version, DTD file and the 基礎情報 value per index.
#include "xmlstd/xmlstandard.h"

#include <QtTest>

class TestXmlStandard : public QObject {
    Q_OBJECT

private slots:
    void issue_data();
    void issue();
    void outOfRangeIndexGivesTheDefaultIssue();
};

// One row per index from 0 to 6. Rows 0 and 1 agree in all but the construction information, rows
// 5 and 6 in all but the value of the standard.
void TestXmlStandard::issue_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("dtdVersion");
    QTest::addColumn<QString>("dtdFile");
    QTest::addColumn<int>("dtdResource");
    QTest::addColumn<bool>("koujiInfo");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    // The text is compared character by character, including the spaces after the numbers, so it
    // must not be tidied up.
    const QString h14 = QStringLiteral("デジタル写真管理基準(案)平成14 年7 月 国土交通省");
    QTest::newRow("0") << 0 << 2 << "PHOTO02.DTD" << 263 << false << "適用基準" << h14;
    QTest::newRow("1") << 1 << 2 << "PHOTO02.DTD" << 263 << true << "適用基準" << h14;
    QTest::newRow("2") << 2 << 3 << "PHOTO03.DTD" << 281 << false << "適用要領基準" << "土木200406-01";
    QTest::newRow("3") << 3 << 4 << "PHOTO04.DTD" << 286 << false << "適用要領基準" << "土木200601-01";
    // Index 4 goes back to version 3 and shares its DTD file name with index 2, yet it has
    // resource 288 and not 281. The resource must therefore be looked up by index, not by version.
    QTest::newRow("4 (2005, after 2006)") << 4 << 3 << "PHOTO03.DTD" << 288 << false << "適用要領基準" << "農村振興土木200504-01";
    QTest::newRow("5") << 5 << 5 << "PHOTO05.DTD" << 292 << false << "適用要領基準" << "土木200805-01";
    QTest::newRow("6") << 6 << 5 << "PHOTO05.DTD" << 292 << false << "適用要領基準" << "土木201009-01";
}

void TestXmlStandard::issue() {
    QFETCH(int, index);
    QFETCH(int, dtdVersion);
    QFETCH(QString, dtdFile);
    QFETCH(int, dtdResource);
    QFETCH(bool, koujiInfo);
    QFETCH(QString, element);
    QFETCH(QString, value);
    QCOMPARE(XmlStandard::dtdVersion(index), dtdVersion);
    // The file name is looked up by DTD version, while the other lookups take the standard index.
    // Mixing up the two arguments would still compile, as both are int.
    QCOMPARE(XmlStandard::dtdFileName(dtdVersion), dtdFile);
    QCOMPARE(XmlStandard::issue(index).dtdResource, dtdResource);
    QCOMPARE(XmlStandard::issue(index).writesKoujiInfo, koujiInfo);
    QCOMPARE(XmlStandard::applicableStandardElement(index), element);
    QCOMPARE(XmlStandard::applicableStandardValue(index), value);
}

void TestXmlStandard::outOfRangeIndexGivesTheDefaultIssue() {
    QCOMPARE(QString::fromUtf16(XmlStandard::issue(XmlStandard::Default).name), QStringLiteral("平成22年9月デジタル写真管理情報基準"));
    // The addresses are compared, so the fallback must be the table's own default entry and not an
    // equal copy. 7 is the first index past the end and -1 lies before the start.
    QCOMPARE(&XmlStandard::issue(7), &g_xmlStandard[XmlStandard::Default]);
    QCOMPARE(&XmlStandard::issue(-1), &g_xmlStandard[XmlStandard::Default]);
}

QTEST_GUILESS_MAIN(TestXmlStandard)
#include "tst_xmlstandard.moc"
