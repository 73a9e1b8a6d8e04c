// The DTD texts the export delivers: one per resource of the issue table, UTF-16LE with a
// byte-order mark, a first line naming file and issue, and element declarations that follow the
// shipped tag tables row for row (so that the two cannot drift apart).
#include "support/testfiles.h"
#include "testenv.h"

#include "framework/cp932.h"
#include "framework/programfolder.h"
#include "framework/resourcefile.h"
#include "xmlstd/xmlstandard.h"
#include "xmlstd/xmltagtable.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// One parsed element declaration. Its index in the list counts as much as its name, because the
// tag table is compared with it by row number.
struct Declaration {
    QString name;
    QStringList children;  // with their occurrence marks; empty for (#PCDATA)
};

// The element declarations of a DTD text, in order.
QList<Declaration> declarations(const QString& text) {
    QList<Declaration> out;
    // One declaration is expected per line, with the closing parenthesis right before the final
    // bracket. The greedy group runs to the last such pair on the line.
    static const QRegularExpression re(QStringLiteral("<!ELEMENT (\\S+) \\((.*)\\)>"));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = re.match(line);
        // Lines of another form, such as comments and attribute lists, are passed over silently,
        // so a caller that needs completeness has to check the count.
        if (!m.hasMatch()) continue;
        Declaration d{m.captured(1), {}};
        // The separator is a comma and one space: "a, b?" gives "a" and "b?", with the mark kept
        // on the child.
        if (m.captured(2) != u"#PCDATA") d.children = m.captured(2).split(QStringLiteral(", "));
        out.append(d);
    }
    return out;
}

// Removes at most one trailing mark, so 写真情報+ becomes 写真情報 and an unmarked name comes back as it
// was.
QString bare(QString child) {
    if (child.endsWith(u'?') || child.endsWith(u'*') || child.endsWith(u'+')) child.chop(1);
    return child;
}

} // namespace

class TstXmlDtd : public QObject {
    Q_OBJECT
private slots:
    // Resources 281 and 288 share version 3 and so the same tag table; only their first lines
    // differ.
    void dtdFollowsTagTable_data() {
        QTest::addColumn<int>("resource");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("rows");
        QTest::newRow("263") << 263 << 2 << "<!-- PHOTO02.DTD 2002/07 デジタル写真管理情報基準(案) -->" << 63;
        QTest::newRow("281") << 281 << 3 << "<!-- PHOTO03.DTD 2004/06 デジタル写真管理情報基準(案) -->" << 31;
        QTest::newRow("288") << 288 << 3 << "<!-- PHOTO03.DTD 2005/04 電子化写真データの作成要領(案) -->" << 31;
        QTest::newRow("286") << 286 << 4 << "<!-- PHOTO04.DTD 2006/01 デジタル写真管理情報基準(案) -->" << 31;
        QTest::newRow("292") << 292 << 5 << "<!-- PHOTO05.DTD 2008/05 デジタル写真管理情報基準(案) -->" << 32;
    }
    void dtdFollowsTagTable() {
        QFETCH(int, resource);
        QFETCH(int, version);
        QFETCH(QString, firstLine);
        QFETCH(int, rows);
        TestEnv env;
        QVERIFY(ProgramFolder::ensureShippedFile(QStringLiteral("XmlTag.ini")));
        XmlTagTables tables;
        LoadXmlTagTables(tables);
        const XML_TAG_ITEM* table = tables.forDtdVersion(version);

        const QByteArray bytes = Resources::load(QStringLiteral("DTD"), unsigned(resource));
        QCOMPARE(Resources::size(QStringLiteral("DTD"), unsigned(resource)), qint64(bytes.size()));
        // This also proves that two bytes are there to be skipped when the text is decoded.
        QVERIFY(bytes.startsWith("\xff\xfe"));
        QCOMPARE(bytes.size() % 2, 0);
        // The length is in 16-bit units without the mark: 10 bytes give (10 - 2) / 2 = 4 units.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        QVERIFY(text.endsWith(QStringLiteral(">\r\n")));
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));  // every line ends in CR LF
        QCOMPARE(text.section(QStringLiteral("\r\n"), 0, 0), firstLine);
        // The version is padded to two digits, so 5 is looked for as "05", and the line breaks in
        // the pattern make the attribute list a line of its own.
        QVERIFY(text.contains(QStringLiteral("\r\n<!ATTLIST photodata DTD_version CDATA #FIXED \"%1\">\r\n")
                                  .arg(version, 2, 10, QLatin1Char('0'))));

        const QList<Declaration> decls = declarations(text);
        // The loop below indexes the declarations up to this count, so a mismatch has to end the
        // test here.
        QCOMPARE(decls.size(), rows);
        for (int r = 0; r < rows; ++r) {
            const XML_TAG_ITEM& row = table[r];
            QCOMPARE(decls[r].name, Cp932::toUnicode(row.tagName()));
            QStringList expected;
            // Children are consecutive rows: a first child of 4 with the group's last flag on row
            // 6 gives rows 4, 5 and 6. A negative first child gives none, which matches the empty
            // list of a #PCDATA element. The upper bound ends the walk if no flag is met.
            for (int c = row.nFirstChild; c >= 0 && c < rows; ++c) {
                expected << decls[c].name;
                if (table[c].bLastInGroup) break;
            }
            // The comparison covers names and order only; occurrences() checks the marks that are
            // dropped here.
            QStringList got;
            for (const QString& child : decls[r].children) got << bare(child);
            QCOMPARE(got, expected);
        }
    }

    // The occurrence marks are those of the published DTDs: at least one photo, any number of maker
    // tags, the figure folder optional and the shooting date required in every issue.
    void occurrences() {
        // Joins the children of the first declaration with that name. A missing element and a
        // #PCDATA element both give an empty string, so either fails against the non-empty texts
        // expected below.
        auto children = [](int resource, const QString& element) {
            const QByteArray bytes = Resources::load(QStringLiteral("DTD"), unsigned(resource));
            for (const Declaration& d : declarations(QString::fromUtf16(
                     reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)))
                if (d.name == element) return d.children.join(u' ');
            return QString();
        };
        // Resource 263 is checked on its own because its structure differs: ソフトメーカ用TAG sits under
        // ソフトウェア情報, while the other four have it directly under photodata.
        QCOMPARE(children(263, QStringLiteral("photodata")), QStringLiteral("基礎情報 ソフトウェア情報 工事情報? 写真情報+"));
        QCOMPARE(children(263, QStringLiteral("基礎情報")), QStringLiteral("写真フォルダ名 参考図フォルダ名? 適用基準 媒体情報予備*"));
        QCOMPARE(children(263, QStringLiteral("ソフトウェア情報")),
                 QStringLiteral("ソフトウェア名 バージョン情報 メーカ名 メーカ連絡先 ソフトメーカ用TAG*"));
        QCOMPARE(children(263, QStringLiteral("撮影情報")), QStringLiteral("撮影箇所? 撮影年月日 撮影情報予備*"));
        QCOMPARE(children(263, QStringLiteral("付加情報")),
                 QStringLiteral("参考図ファイル名 参考図ファイル日本語名? 参考図タイトル 参考図MIME 付加情報予備?"));
        QCOMPARE(children(263, QStringLiteral("施工管理値情報")), QStringLiteral("施工管理値 施工管理値予備*"));
        for (const int resource : {281, 286, 288, 292}) {
            QCOMPARE(children(resource, QStringLiteral("photodata")), QStringLiteral("基礎情報 写真情報+ ソフトメーカ用TAG*"));
            QCOMPARE(children(resource, QStringLiteral("基礎情報")), QStringLiteral("写真フォルダ名 参考図フォルダ名? 適用要領基準"));
            QCOMPARE(children(resource, QStringLiteral("撮影情報")), QStringLiteral("撮影箇所? 撮影年月日"));
        }
        QCOMPARE(children(292, QStringLiteral("写真情報")),
                 QStringLiteral("写真ファイル情報 撮影工種区分 付加情報* 撮影情報 代表写真 提出頻度写真 施工管理値? 請負者説明文?"));
        // The reserve element may repeat here, while 263 allows it at most once and also lists
        // 参考図MIME.
        QCOMPARE(children(286, QStringLiteral("付加情報")),
                 QStringLiteral("参考図ファイル名 参考図ファイル日本語名? 参考図タイトル 付加情報予備*"));
    }

    // Every issue names a DTD resource the program has; extraction writes its bytes unchanged.
    void extractionIsByteExact() {
        TestEnv env;
        for (int index = 0; index < XmlStandard::Count; ++index)
            QVERIFY(Resources::size(QStringLiteral("DTD"), unsigned(g_xmlStandard[index].dtdResource)) > 0);
        const QString target = env.path(QStringLiteral("PHOTO05.DTD"));
        // The target already exists with other content, so the comparison below fails if
        // extraction appends to it or leaves old bytes behind.
        QVERIFY(writeAll(target, QByteArray(10000, 'x')));
        QVERIFY(ExtractResourceToFile(target, 292, QStringLiteral("DTD")));
        QCOMPARE(readAll(target), Resources::load(QStringLiteral("DTD"), 292));
        // An unknown resource number must give false and must not leave an empty file at the
        // target.
        QVERIFY(!ExtractResourceToFile(env.path(QStringLiteral("none")), 999, QStringLiteral("DTD")));
        QVERIFY(!QFile::exists(env.path(QStringLiteral("none"))));
        // A target whose parent folders do not exist must be reported as a failure, although the
        // resource itself is there.
        QVERIFY(!ExtractResourceToFile(env.path(QStringLiteral("no/such/folder/X.DTD")), 292, QStringLiteral("DTD")));
    }
};

QTEST_MAIN(TstXmlDtd)
#include "tst_xmldtd.moc"
