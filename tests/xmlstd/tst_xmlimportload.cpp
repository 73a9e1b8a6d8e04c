// Reading a delivery's PHOTO.XML: loading the file, refusing other encodings, the tag walk against
// the tag tables and the structure check of the first medium.
#include "support/deliveryfixture.h"
#include "support/testfiles.h"
#include "testenv.h"

#include "framework/cp932.h"
#include "framework/programfolder.h"
#include "model/text/qumastring.h"
#include "xmlstd/xmlimportfile.h"
#include "xmlstd/xmlstructurecheck.h"
#include "xmlstd/xmltagtable.h"
#include "xmlstd/xmltagwalk.h"

#include <QtTest>

namespace {

// Literals are written as QString, but the loader, the walk and the structure check take CP932
// bytes, so test text goes through here before it is fed in.
QByteArray sjis(const QString& s) { return Cp932::fromUnicode(s); }

// The outer message shared by the walk's failures. An inner text may bring its own parentheses,
// and the expected message then shows them doubled, as for a root other than photodata.
QString format2500(const QString& inner) { return QStringLiteral("XMLの書式が、不正です。(%1)").arg(inner); }

// The events of a whole walk as "S:name" (start tag), "L:name=text" (leaf), "E:name" (end tag),
// then "END" or "ERR:message".
QStringList walkEvents(const QByteArray& text, const XML_TAG_ITEM* table) {
    CXmlTagWalk walk(text, table);
    QStringList out;
    // Only End and Error leave the loop, and both return. A failing walk therefore still gives the
    // events that came before its message.
    for (;;) {
        switch (walk.next()) {
        case CXmlTagWalk::StartTag: out << QStringLiteral("S:") + Cp932::toUnicode(walk.name()); break;
        case CXmlTagWalk::Leaf:
            // The two-argument arg() fills both places in one pass, so a "%2" inside an element's
            // text is not replaced again. The text is shown as the walk gives it, with its
            // entities still undecoded.
            out << QStringLiteral("L:%1=%2").arg(Cp932::toUnicode(walk.name()), Cp932::toUnicode(walk.text()));
            break;
        case CXmlTagWalk::EndTag: out << QStringLiteral("E:") + Cp932::toUnicode(walk.name()); break;
        case CXmlTagWalk::End: out << QStringLiteral("END"); return out;
        case CXmlTagWalk::Error: out << QStringLiteral("ERR:") + walk.error(); return out;
        }
    }
}

} // namespace

// The slots named with _data feed rows to the test of the same name. Qt Test calls init() and
// cleanup() around each row, so no test may count on files or tables from the one before.
class TestXmlImportLoad : public QObject {
    Q_OBJECT

    TestEnv* m_env = nullptr;
    // Refilled by init(). The walks and the structure check are handed pointers into it, so it has
    // to outlive them, which a member does.
    XmlTagTables m_tables;

private slots:
    // The environment comes first, then the shipped ini, then the tables. Loading the tables comes
    // last so that XmlTag.ini is already in place.
    void init() {
        m_env = new TestEnv;
        ProgramFolder::ensureShippedFile(QStringLiteral("XmlTag.ini"));
        // Starts again from empty tables, so an entry the load doesn't set can't keep a value from
        // the previous test.
        m_tables = XmlTagTables();
        LoadXmlTagTables(m_tables);
    }
    // Runs even when a QVERIFY has left the test early, so the environment created by init() is
    // released after a failure too.
    void cleanup() { delete m_env; }

    // Loading doesn't judge or decode the text: zero bytes are dropped and everything else arrives
    // as it stands in the file, line ends and broken characters included.
    void loadsRawBytesWithoutZeros() {
        const QString path = m_env->path(QStringLiteral("PHOTO.XML"));
        QByteArray bytes = sjis(QStringLiteral("<a>工事\r\n</a>"));
        // "<a>" is three bytes long, so the zero falls exactly between the tag and its text.
        bytes.insert(3, '\0');
        // The second zero stands far behind the first, so removing just one isn't enough. The
        // final 0x81 is a CP932 lead byte with no trail byte, which a conversion to Unicode and
        // back could not be relied on to keep.
        bytes.append(QByteArray(300, 'x')).append('\0').append("\xff\x81", 2);
        QVERIFY(writeAll(path, bytes));
        CQumaString text;
        QString error;
        QVERIFY(XmlImportFile::LoadXmlFile(path, text, error));
        QByteArray expected = bytes;
        // Replacing with an empty array removes every zero byte, which shortens the expected text
        // by two.
        expected.replace('\0', QByteArray());
        QCOMPARE(text.toByteArray(), expected);
    }

    void refusesWhatCannotBeRead_data() {
        QTest::addColumn<qint64>("size");  // -1: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << qint64(-1) << QStringLiteral("XMLファイルを開けません。");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("XMLファイルのサイズを取得できません。");
        // The plus binds tighter than the stream operator, so the row receives 1073741824 + 1 =
        // 1073741825, the first size over the limit.
        QTest::newRow("over 1 GiB") << (qint64(1) << 30) + 1
                                    << QStringLiteral("XMLファイルのサイズが、読み込める大きさ（1GB）を超えています。");
    }
    void refusesWhatCannotBeRead() {
        QFETCH(qint64, size);
        const QString path = m_env->path(QStringLiteral("PHOTO.XML"));
        // With -1 no file is made at all. With 0 an empty one is, and it must give the size
        // message, not the one for opening.
        if (size >= 0) {
            // The block ends the life of the QFile, which closes it before LoadXmlFile() opens the
            // same path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));  // sparse: nothing is written
        }
        CQumaString text;
        QString error;
        QVERIFY(!XmlImportFile::LoadXmlFile(path, text, error));
        QTEST(error, "message");
        // A refusal must leave the caller's text empty as well as return false.
        QCOMPARE(text.GetLength(), 0u);
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("named");  // empty: accepted
        // The Japanese element names matter here: without an XML declaration, their bytes are all
        // that tells CP932 from UTF-8.
        const QByteArray body = sjis(QStringLiteral("<photodata DTD_version=\"05\"><基礎情報></基礎情報></photodata>"));
        QTest::newRow("Shift_JIS") << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body << QString();
        QTest::newRow("windows-31j, single quotes") << "<?xml version='1.0' encoding='windows-31j'?>" + body << QString();
        QTest::newRow("SJIS, upper case") << "<?xml version=\"1.0\" encoding=\"SJIS\"?>" + body << QString();
        QTest::newRow("undeclared CP932") << body << QString();
        QTest::newRow("declared UTF-8") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body << QStringLiteral("UTF-8");
        QTest::newRow("declared EUC-JP") << "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>" + body << QStringLiteral("EUC-JP");
        // The byte order mark outweighs the declaration: the text claims Shift_JIS and is still
        // refused.
        QTest::newRow("UTF-8 BOM") << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body
                                   << QStringLiteral("UTF-8 BOM付き");
        // The length is given because the bytes hold zeros: FF FE, then "<" and "?" each followed
        // by 00, six in all. Without it the array would end at the first zero.
        QTest::newRow("UTF-16 BOM") << QByteArray("\xFF\xFE<\0?\0", 6) << QStringLiteral("UTF-16");
        // The same document as the accepted undeclared row, only in UTF-8 and with nothing
        // declared, so the verdict has to come from the bytes themselves.
        QTest::newRow("undeclared UTF-8") << QStringLiteral("<photodata DTD_version=\"05\"><基礎情報></基礎情報></photodata>").toUtf8()
                                          << QStringLiteral("UTF-8");
    }
    void encodings() {
        QFETCH(QByteArray, head);
        QFETCH(QString, named);
        // An empty message means accepted. Otherwise the name is looked for with both full-width
        // brackets around it, so a row expecting UTF-8 is not satisfied by the longer name used
        // for the byte order mark.
        const QString message = XmlImportFile::CheckEncoding(head.constData(), head.size());
        if (named.isEmpty()) QVERIFY2(message.isEmpty(), qPrintable(message));
        else QVERIFY2(message.contains(u'（' + named + u'）'), qPrintable(message));
    }

    void elementTexts_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::newRow("entities") << QByteArray("A&amp;B&lt;1&gt;") << true << QStringLiteral("A&B<1>");
        QTest::newRow("JIS X 0208") << sjis(QStringLiteral("橋梁補修")) << true << QStringLiteral("橋梁補修");
        // These characters lie outside JIS X 0208 but exist in CP932, and reading a delivery
        // accepts them. XmlTextRule, applied to typed text, refuses both.
        QTest::newRow("CP932 only") << sjis(QStringLiteral("①髙")) << true << QStringLiteral("①髙");
        // 0x82 opens a two-byte character and the text ends there. The good "A" before it is not
        // handed out either.
        QTest::newRow("broken pair") << QByteArray("A\x82") << false << QString();
        // Here the trail byte is present, but CP932 defines no characters under the lead byte
        // 0x85.
        QTest::newRow("undefined lead") << QByteArray("\x85\x40") << false << QString();
        // The longest accepted text; one byte more is refused in the next row.
        QTest::newRow("1535 bytes") << QByteArray(1535, 'a') << true << QString(1535, u'a');
        QTest::newRow("1536 bytes") << QByteArray(1536, 'a') << false << QString();
        // The raw text is 1531 + 5 = 1536 bytes, but "&amp;" becomes one character and leaves
        // 1532. It is accepted, so the limit applies to the decoded text.
        QTest::newRow("1536 before decoding") << QByteArray(1531, 'a') + "&amp;" << true << QString(1531, u'a') + u'&';
    }
    void elementTexts() {
        QFETCH(QByteArray, raw);
        QString text, error;
        // The element name passed in is used only for the message, where it appears in the
        // parentheses. A refused text must come back empty, as the QTEST on text shows.
        QTEST(XmlImportFile::DecodeElementText(raw, QStringLiteral("工事名称"), &text, &error), "accepted");
        QTEST(text, "text");
        if (!error.isEmpty()) QCOMPARE(error, QStringLiteral("XMLの値の書式が、不正です。(工事名称)"));
    }

    void walksTheDeliveryTree() {
        Delivery::Options o;
        o.version = 3;
        Delivery::Photo p;
        // Two figures in each of two photos give the counts checked below: 2 photo elements and 2
        // x 2 = 4 additional ones.
        p.figures = {Delivery::Figure{}, Delivery::Figure{}};
        const QByteArray text = Delivery::photoXml(o, {p, p});
        const QStringList events = walkEvents(text, m_tables.m_xmlTags03);
        // END as the last event shows that every tag of the generated file was found in the table
        // and in an allowed order.
        QCOMPARE(events.last(), QStringLiteral("END"));
        QCOMPARE(events.count(QStringLiteral("S:写真情報")), 2);
        QCOMPARE(events.count(QStringLiteral("S:付加情報")), 4);
        QVERIFY(events.contains(QStringLiteral("L:写真タイトル=掘削状況")));
        QCOMPARE(events.first(), QStringLiteral("S:photodata"));  // declarations are passed over

        // The rows the handlers switch on.
        CXmlTagWalk walk(text, m_tables.m_xmlTags03);
        QList<int> leafRows;
        // The condition itself steps the walk, and next() is called once per round. Stopping on
        // Error as well as End is needed, or a failing walk would keep the loop running.
        for (CXmlTagWalk::Event e; (e = walk.next()) != CXmlTagWalk::End && e != CXmlTagWalk::Error;)
            if (e == CXmlTagWalk::Leaf) leafRows << walk.row();
        // A row is a position in the tag table, not a count of leaves in the text. That is why the
        // last leaf can have row 3 although the first has row 4.
        QCOMPARE(leafRows.mid(0, 3), (QList<int>{4, 5, 6}));
        QVERIFY(leafRows.contains(14));  // シリアル番号
        QCOMPARE(leafRows.last(), 3);    // ソフトメーカ用TAG after the photos
    }

    // An empty element is a leaf with an empty text, then its end; what XML allows besides elements
    // is passed over wherever it stands, even after the root.
    void walksWhatXmlAllows() {
        // Each part is a trap for a simple scanner: a ">" inside a quoted entity value, a line
        // break before an attribute, an empty-element tag, a "<" inside CDATA and a space before
        // the ">" of an end tag.
        const QString xml = QStringLiteral(
            "<?xml version='1.0'?><!DOCTYPE photodata SYSTEM 'PHOTO03.DTD' [<!ENTITY e '>'>]>"
            "<photodata\r\n DTD_version='03'><基礎情報><写真フォルダ名/><参考図フォルダ名><![CDATA[a<b]]></参考図フォルダ名 >"
            "<!-- c --></基礎情報><?pi x?></photodata><!-- after --><?pi y?>");
        // CDATA is given out escaped: "a<b" arrives as "a&lt;b". A leaf's text can then be decoded
        // in one way, whichever form the file used.
        QCOMPARE(walkEvents(sjis(xml), m_tables.m_xmlTags03),
                 (QStringList{QStringLiteral("S:photodata"), QStringLiteral("S:基礎情報"), QStringLiteral("L:写真フォルダ名="),
                              QStringLiteral("E:写真フォルダ名"), QStringLiteral("L:参考図フォルダ名=a&lt;b"),
                              QStringLiteral("E:参考図フォルダ名"), QStringLiteral("E:基礎情報"), QStringLiteral("E:photodata"),
                              QStringLiteral("END")}));
    }

    void walkFailures_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");
        // photodata and six nested elements make seven open levels. The depth message is expected,
        // although the element is also nested in itself.
        QTest::newRow("seventh level") << QStringLiteral("<photodata>") + QStringLiteral("<写真情報>").repeated(6) + QStringLiteral("x</写真情報>")
                                       << format2500(QStringLiteral("XMLの階層が深すぎます"));
        // Both folder elements belong here, but the table wants them the other way round. The
        // message names the parent being scanned and the element that came too late.
        QTest::newRow("sibling out of order")
            << QStringLiteral("<photodata><基礎情報><参考図フォルダ名>PHOTO/DRA</参考図フォルダ名><写真フォルダ名>PHOTO/PIC</写真フォルダ名></基礎情報></photodata>")
            << format2500(QStringLiteral("[走査タグ: 基礎情報][タグ: 写真フォルダ名]"));
        // The leaf still open is 写真タイトル when the end tag of 工種 arrives, so the message can name
        // both.
        QTest::newRow("scanner: other end tag")
            << QStringLiteral("<photodata><写真情報><撮影工種区分><写真タイトル>x</工種></撮影工種区分></写真情報></photodata>")
            << format2500(QStringLiteral("ネストしているタグ名が、一致しません。[写真タイトル]と[工種]"));
        // Here the leaf is properly closed and the wrong end tag meets its parent, 基礎情報. This
        // gives the general message without names, unlike the row above.
        QTest::newRow("lone end tag")
            << QStringLiteral("<photodata><基礎情報><写真フォルダ名>x</写真フォルダ名></写真情報></基礎情報></photodata>")
                                      << format2500(QStringLiteral("タグの始めと終わりが一致していません"));
        // For a name the table doesn't hold, the scanned tag reported is photodata, not the parent
        // 基礎情報.
        QTest::newRow("unknown element") << QStringLiteral("<photodata><基礎情報><不明>x</不明></基礎情報></photodata>")
                                         << format2500(QStringLiteral("[走査タグ: photodata][タグ: 不明]"));
        QTest::newRow("not photodata first") << QStringLiteral("<写真情報></写真情報>")
                                             << format2500(QStringLiteral("(親アイテムは、未定義です。[走査タグ: photodata][タグ: 写真情報])"));
        // The message lists the elements still open, outermost first. シリアル番号 was closed before the
        // text ended and so is missing from it.
        QTest::newRow("cut short") << QStringLiteral("<photodata><写真情報><写真ファイル情報><シリアル番号>1</シリアル番号>")
                                   << format2500(QStringLiteral("タグが閉じられていません。[photodata][写真情報][写真ファイル情報]"));
        // Ending in the middle of a tag is told apart from ending between tags: the message is
        // about the delimiter, though two elements are open as well.
        QTest::newRow("cut inside a start tag") << QStringLiteral("<photodata><写真情報>\r\n<写真")
                                                << format2500(QStringLiteral("タグ名の区切り文字が、不完全です。"));
        // The end tag belongs to the unclosed comment and closes nothing, so the text ends while a
        // delimiter is still being looked for.
        QTest::newRow("comment not closed") << QStringLiteral("<photodata><!-- </photodata>")
                                            << format2500(QStringLiteral("タグ名の区切り文字が、不完全です。"));
        // The order rule holds for empty-element tags too, with the same message as for elements
        // that have a text.
        QTest::newRow("empty element out of place")
            << QStringLiteral("<photodata><基礎情報><参考図フォルダ名/><写真フォルダ名/></基礎情報></photodata>")
            << format2500(QStringLiteral("[走査タグ: 基礎情報][タグ: 写真フォルダ名]"));
    }
    void walkFailures() {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        // Only the last event is compared. The events before the failure may change without
        // breaking a row.
        QCOMPARE(walkEvents(sjis(xml), m_tables.m_xmlTags03).last(), QStringLiteral("ERR:") + message);
    }

    // The text is well formed, so the refusal comes from the table alone: with a zeroed one, not
    // even the root is found and the scanned tag in the message is empty.
    void zeroTableStopsAtTheRoot() {
        const XmlTagTables zero;
        const QStringList events = walkEvents("<photodata></photodata>", zero.m_xmlTags02);
        QCOMPARE(events.last(), QStringLiteral("ERR:") + format2500(QStringLiteral("[index: 63][走査タグ: ][タグ: photodata]")));
    }

    void structureOfVersion2() {
        Delivery::Options o;
        o.version = 2;
        const QByteArray text = Delivery::photoXml(o, {Delivery::Photo{}});
        XmlImpAlbumInfo album;
        // Set beforehand to show that the check fills the caller's album in place and leaves this
        // entry alone; a version that cleared the array first would fail below.
        album.m_strKoujiInfo[16] = QStringLiteral("kept");
        int version = 0;
        QString error;
        QVERIFY2(XmlStructureCheck::CheckXmlStructure(text, m_tables.m_xmlTags02, &album, &version, &error),
                 qPrintable(error));
        QCOMPARE(version, 2);
        // Each date of the file is split over three entries, year, month and day: 5 to 7 for the
        // start and 8 to 10 for the end. The months and days keep their leading zero here.
        const QString expected[20] = {
            QStringLiteral("2010"), QStringLiteral("123"), QStringLiteral("国道１号"), QStringLiteral("橋梁補修工事"),
            QStringLiteral("東京都千代田区"), QStringLiteral("2010"), QStringLiteral("04"), QStringLiteral("01"),
            QStringLiteral("2011"), QStringLiteral("03"), QStringLiteral("31"), QStringLiteral("国土交通省"),
            QStringLiteral("関東地方整備局"), QStringLiteral("東京国道事務所"), QString(), QStringLiteral("山田建設"),
            QStringLiteral("kept"), QString(), QString(), QStringLiteral("備考")};
        for (int i = 0; i < 20; ++i) QCOMPARE(album.m_strKoujiInfo[i], expected[i]);
    }

    void structureFailures_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("from");  // empty: the whole text is "to"
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("backslash folder") << 2 << QStringLiteral("PHOTO/PIC") << QByteArray("PHOTO\\PIC")
                                          << QStringLiteral("XMLのタグの値が、正しくありません。(写真フォルダ名は、PHOTO/PICでなければなりません)");
        // The form is right but February has no 30th, so the date must be checked against the
        // calendar and not just by its pattern.
        QTest::newRow("bad date") << 2 << QStringLiteral("2011-03-31") << QByteArray("2011-02-30")
                                  << QStringLiteral("XMLの値の書式が、不正です。(工期終了日)");
        QTest::newRow("not CP932") << 2 << QStringLiteral("山田建設") << QByteArray("\x85\x40")
                                   << QStringLiteral("XMLの値の書式が、不正です。(請負者名)");
        // 1 and 6 lie directly outside the versions 2 to 5. The message shows the number as read,
        // so "01" becomes 1.
        QTest::newRow("DTD_version 1") << 5 << QStringLiteral("DTD_version=\"05\"") << QByteArray("DTD_version=\"01\"")
                                       << QStringLiteral("ルボでは、このDTDのバージョンに対応していません。(DTD_version：1)");
        QTest::newRow("DTD_version 6") << 5 << QStringLiteral("DTD_version=\"05\"") << QByteArray("DTD_version=\"06\"")
                                       << QStringLiteral("ルボでは、このDTDのバージョンに対応していません。(DTD_version：6)");
        // Only the closing quote is taken away. The attribute is there but has no end, which must
        // fail and not count as a missing attribute.
        QTest::newRow("DTD_version unreadable") << 5 << QStringLiteral(" DTD_version=\"05\"") << QByteArray(" DTD_version=\"05")
                                                << QStringLiteral("DTDのバージョンの取得に失敗しました。");
        QTest::newRow("no photodata") << 5 << QString() << QByteArray("<?xml version=\"1.0\"?>\r\n<!-- nothing -->\r\n")
                                      << QStringLiteral("DTDのバージョンの取得に失敗しました。");
    }
    void structureFailures() {
        QFETCH(int, version);
        QFETCH(QString, from);
        QFETCH(QByteArray, to);
        Delivery::Options o;
        o.version = version;
        QByteArray bytes = to;
        if (!from.isEmpty()) {
            bytes = Delivery::photoXml(o, {Delivery::Photo{}});
            // If the generated file no longer held this text, the replacement would do nothing and
            // the row would test an unchanged delivery, so that is caught here first.
            QVERIFY(bytes.contains(sjis(from)));
            // The new bytes go in unconverted, which is how a row can plant an invalid CP932 pair.
            bytes.replace(sjis(from), to);
        }
        XmlImpAlbumInfo album;
        int dtd = 0;
        QString error;
        QVERIFY(!XmlStructureCheck::CheckXmlStructure(bytes, m_tables.m_xmlTags02, &album, &dtd, &error));
        QTEST(error, "message");
    }

    // A photodata without DTD_version has the version its DTD fixes.
    void photodataVersion_data() {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("version");
        // The attribute wins over the document type: 4 is expected although the DTD named is
        // PHOTO05.
        QTest::newRow("given") << QByteArray("DTD_version='04'") << QByteArray("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">")
                               << true << 4;
        // With neither an attribute nor a DTD name to go by, the version is 5.
        QTest::newRow("missing, no document type") << QByteArray() << QByteArray("<photodata>") << true << 5;
        QTest::newRow("missing, PHOTO05.DTD") << QByteArray() << QByteArray("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\"><photodata>")
                                              << true << 5;
        // The DTD is recognised in lower case, behind a directory and in single quotes.
        QTest::newRow("missing, PHOTO04.DTD") << QByteArray() << QByteArray("<!DOCTYPE photodata SYSTEM 'dtd/photo04.dtd' [ ]>")
                                              << true << 4;
        // A name inside the internal subset doesn't count, here not even with a quote behind it.
        // The result is 5 and not 3.
        QTest::newRow("missing, DTD named in the subset only")
            << QByteArray() << QByteArray("<!DOCTYPE photodata [<!-- PHOTO03.DTD' -->]>") << true << 5;
        // An attribute that is present but broken is refused without falling back to the DTD, and
        // the version stays at the 0 it started with.
        QTest::newRow("unreadable") << QByteArray("DTD_version=\"05") << QByteArray() << false << 0;
    }
    void photodataVersion() {
        QFETCH(QByteArray, attributes);
        QFETCH(QByteArray, head);
        int version = 0;
        QTEST(XmlStructureCheck::PhotodataVersion(attributes, head, &version), "ok");
        QTEST(version, "version");
    }

    void laterVersionsEndAtPhotodata() {
        // Values of versions 3 to 5 are only judged while importing.
        Delivery::Options o;
        o.version = 4;
        // The same backslash folder makes version 2 fail in structureFailures(). Here the check
        // must succeed, because for version 4 it stops once the version is known and never reaches
        // the folder's value.
        const QString xml = Delivery::photoXmlText(o, {Delivery::Photo{}}).replace(QStringLiteral("PHOTO/PIC"), QStringLiteral("PHOTO\\PIC"));
        XmlImpAlbumInfo album;
        int dtd = 0;
        QString error;
        QVERIFY(XmlStructureCheck::CheckXmlStructure(sjis(xml), m_tables.m_xmlTags02, &album, &dtd, &error));
        QCOMPARE(dtd, 4);
    }
};

// The tests need no GUI, so this main creates only a QCoreApplication. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestXmlImportLoad)
#include "tst_xmlimportload.moc"
