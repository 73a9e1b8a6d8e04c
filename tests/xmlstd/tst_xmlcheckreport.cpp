// The report of the XML information check: its header per issue, the blocks in walk order (the
// start folder, then each sub-folder followed by its own), the clean and unreadable records, and
// a check that writes nothing.
#include "xmlalbumfixture.h"

#include "xmlstd/xmlcheckreport.h"

#include <QFileDevice>
#include <QtTest>

using XmlFixture::Album;
using XmlFixture::cleanPhotoInfo;

class TstXmlCheckReport : public QObject {
    Q_OBJECT
private slots:
    void dtdVersions() {
        const int expected[] = {2, 2, 3, 4, 3, 5, 5};
        for (int i = 0; i < 7; ++i) QCOMPARE(XmlCheckReport::DtdVersion(i), expected[i]);
    }

    // Three records of the start folder in list order (one clean), a .dpx entry without a block,
    // then the sub-folders: start, A, A1, B.
    void reportInWalkOrder() {
        Album album;
        const quint32 a = album.subId;
        const quint32 a1 = album.doc.AddCategory(a, QStringLiteral("A1"))->m_nId;
        const quint32 b = album.doc.AddCategory(album.xmlId, QStringLiteral("B"))->m_nId;
        const QString r1 = album.addRecord(album.xmlId, QStringLiteral("r1.dpd"), [](CDpdFile& r) {
            cleanPhotoInfo(r);
            r.m_strAttr[7].clear();
        });
        const QString r2 = album.addRecord(album.xmlId, QStringLiteral("r2.dpd"), cleanPhotoInfo);
        album.addDpxEntry(album.xmlId, QStringLiteral("old.dpx"));
        const QString r3 = album.addRecord(album.xmlId, QStringLiteral("r3.dpd"), [](CDpdFile& r) {
            cleanPhotoInfo(r);
            r.m_strAttr[2] = QStringLiteral("土木");
            r.m_bRepresentative = 1;
            r.m_bSubmission = 0;
        });
        const QString ra = album.addRecord(a, QStringLiteral("a.dpd"), cleanPhotoInfo);
        const QString ra1 = album.addRecord(a1, QStringLiteral("a1.dpd"), cleanPhotoInfo);
        const QString rb = album.addRecord(b, QStringLiteral("b.dpd"), cleanPhotoInfo);
        QVERIFY(!rb.isEmpty() && !r3.isEmpty());

        const QString ok = QStringLiteral("  異常ありません。\r\n");
        auto head = [](const QString& path) { return QStringLiteral("写真情報ファイル '") + path + QStringLiteral("'\r\n"); };
        QString expected = QStringLiteral("平成 22 年 9 月 デジタル写真管理情報基準の写真情報チェック\r\n");
        expected += head(r1) + QStringLiteral("  写真タイトルが入力されていません。\r\n");
        expected += head(r2) + ok;
        expected += head(r3) +
                    QStringLiteral("  写真-大分類は、「工事」、「測量」、「調査」、「地質」、「広報」、「設計」、「その他」 のいずれかを設定してください。\r\n"
                                   "  提出頻度写真でないものを、代表写真に設定することはできません。\r\n");
        expected += head(ra) + ok + head(ra1) + ok + head(rb) + ok;
        QCOMPARE(XmlCheckReport::Build(album.doc), expected);

        // Another issue: its own header, the same walk.
        album.setStandard(0);
        const QString again = XmlCheckReport::Build(album.doc);
        QVERIFY(again.startsWith(QStringLiteral("平成 14 年 7 月 デジタル写真管理情報基準(案)の写真情報チェック\r\n写真情報ファイル '")));
        QCOMPARE(again.count(QStringLiteral("平成")), 1);
    }

    // The published DTD of every issue requires 撮影年月日: a record without one is named in each
    // issue's report and by what the export wizard tells before it writes (with the record count).
    void missingDateNamedInEveryIssue_data() {
        QTest::addColumn<int>("standard");
        for (int i = 0; i < 7; ++i) QTest::addRow("%d", i) << i;
    }
    void missingDateNamedInEveryIssue() {
        QFETCH(int, standard);
        Album album;
        album.setStandard(standard);
        const QString dated = album.addRecord(album.xmlId, QStringLiteral("dated.dpd"), cleanPhotoInfo);
        const QString undated = album.addRecord(album.xmlId, QStringLiteral("undated.dpd"), [](CDpdFile& r) {
            cleanPhotoInfo(r);
            for (int i = 13; i <= 15; ++i) r.m_strAttr[i].clear();
        });
        QVERIFY(!dated.isEmpty() && !undated.isEmpty());
        const QString report = XmlCheckReport::Build(album.doc);
        QVERIFY(report.contains(QStringLiteral("写真情報ファイル '%1'\r\n  異常ありません。\r\n").arg(dated)));
        QVERIFY2(report.contains(QStringLiteral("写真情報ファイル '%1'\r\n  撮影年月日が入力されていません。\r\n").arg(undated)),
                 qPrintable(report));

        const XmlCheckReport::RequiredElements found = XmlCheckReport::CheckRequiredElements(album.doc, album.xmlId);
        QCOMPARE(found.records, 2);
        QCOMPARE(found.lacking, QStringList{undated});
        const XmlCheckReport::RequiredElements empty = XmlCheckReport::CheckRequiredElements(album.doc, album.subId);
        QCOMPARE(empty.records, 0);
        QVERIFY(empty.lacking.isEmpty());
    }

    // A record that cannot be read gets one line of its own; the check changes no file, not even
    // a read-only attribute.
    void unreadableRecordAndNoWrites() {
        Album album;
        const QString good = album.addRecord(album.xmlId, QStringLiteral("g.dpd"), cleanPhotoInfo);
        const QString bad = album.addRecord(album.xmlId, QStringLiteral("x.dpd"), cleanPhotoInfo);
        QVERIFY(writeAll(bad, QByteArray("not a record")));
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
        QVERIFY(QFile::setPermissions(good, readOnly));
        const QByteArray before = readAll(good);
        const QString report = XmlCheckReport::Build(album.doc);
        QVERIFY(report.endsWith(QStringLiteral("写真情報ファイル '") + bad +
                                QStringLiteral("'\r\n  写真情報ファイルを読み込めませんでした。\r\n")));
        QVERIFY(report.contains(QStringLiteral("写真情報ファイル '") + good + QStringLiteral("'\r\n  異常ありません。\r\n")));
        QCOMPARE(QFile::permissions(good) & QFileDevice::WriteOwner, QFileDevice::Permissions());
        QCOMPARE(readAll(good), before);
        QFile::setPermissions(good, readOnly | QFileDevice::WriteOwner);
    }

    // A damaged album whose ids repeat and whose parents loop: every category once, and the walk ends.
    void damagedTreeWalkedOnce() {
        Album album;
        CRuvo11Doc& doc = album.doc;
        const quint32 a1 = doc.AddCategory(album.subId, QStringLiteral("A1"))->m_nId;
        doc.m_categoryList.append(new CCategoryItem(album.subId, album.xmlId, QStringLiteral("工程")));  // repeated id
        doc.m_categoryList.append(new CCategoryItem(album.xmlId, a1, QStringLiteral("XML")));           // loops back
        const QString record = album.addRecord(a1, QStringLiteral("r.dpd"), cleanPhotoInfo);
        QVERIFY(!record.isEmpty());
        QCOMPARE(XmlCheckReport::Build(doc).count(QStringLiteral("写真情報ファイル '")), 1);
    }
};

QTEST_MAIN(TstXmlCheckReport)
#include "tst_xmlcheckreport.moc"
