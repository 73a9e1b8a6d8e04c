// Deliveries written as other programs write them, each valid against the published PHOTO05.DTD:
// one row per way the standard's XML allows to write the same delivery. Each imports whole: every
// photo, figure and value of the delivery lands in the album as the plain form would put it.
#include "xmlimportfixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace ImportFixture;

namespace {

// The delivery as every row says it: two photos, the first with every optional value and two
// figures, the second with what the DTD asks for only.
QList<Delivery::Photo> deliveryPhotos(const QString& title, const QString& figureFile) {
    // Only what matters for the comparison is set here. Serial, picture file and the other fields
    // keep the defaults of Delivery::Photo, which importsWhole reads back from the same object.
    Delivery::Photo p;
    p.japanese = QStringLiteral("橋脚.JPG");
    p.saibetsu = QStringLiteral("床掘");
    p.title = title;
    // Two of the three reserves are given, so importsWhole expects the third slot to be empty.
    p.koushuReserves = {QStringLiteral("予備1"), QStringLiteral("予備2")};
    p.representative = QStringLiteral("1");
    p.submission = QStringLiteral("0");
    Delivery::Figure f1;
    f1.japanese = QStringLiteral("位置.jpg");
    // The empty middle reserve checks that positions are kept: r3 has to arrive in m_strReserve3
    // and must not move up into m_strReserve2.
    f1.reserves = {QStringLiteral("r1"), QString(), QStringLiteral("r3")};
    Delivery::Figure f2;
    f2.file = figureFile;
    f2.title = QStringLiteral("平面図");
    p.figures = {f1, f2};
    Delivery::Photo q;
    q.serial = QStringLiteral("2");
    q.file = QStringLiteral("P0000002.JPG");
    // These fields are cleared explicitly so that no default text is left in them and the record
    // must hold empty values.
    q.place.clear();
    q.control.clear();
    q.contractor.clear();
    // The two flags are the reverse of the first photo's, so an import that swaps them or fixes
    // them at one value fails.
    q.representative = QStringLiteral("0");
    q.submission = QStringLiteral("1");
    return {p, q};
}

// The file name without its folder and extension, as the record keeps a Japanese name.
QString baseName(const QString& name) {
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole name.
    const QString file = name.mid(name.lastIndexOf(u'/') + 1);
    // Only the last dot counts, and a name without one stays whole: 橋脚.JPG gives 橋脚, and an empty
    // name gives an empty one.
    return file.left(file.lastIndexOf(u'.') < 0 ? file.size() : file.lastIndexOf(u'.'));
}

bool hasXmllint() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

// xmllint's verdict on folder/PHOTO.XML against the published DTD put beside it; empty when valid.
QString validate(const QString& folder) {
    // QFile::copy refuses to overwrite, so a DTD already in the folder has to go first.
    QFile::remove(folder + QStringLiteral("/PHOTO05.DTD"));
    if (!QFile::copy(QStringLiteral(":/DTD/292"), folder + QStringLiteral("/PHOTO05.DTD"))) return QStringLiteral("no DTD");
    QProcess lint;
    // PHOTO.XML is passed as a bare name and found through the working directory. Its DOCTYPE
    // names the DTD relatively too, hence the copy beside it.
    lint.setWorkingDirectory(folder);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--valid"), QStringLiteral("PHOTO.XML")});
    // False covers both a program that did not start and one still running after 60 seconds.
    if (!lint.waitForFinished(60000)) return QStringLiteral("xmllint did not run");
    const QString err = QString::fromLocal8Bit(lint.readAllStandardError());
    // A warning on stderr fails the row even with exit code 0. The exit code is always appended to
    // a failure, so the verdict is not empty even when xmllint printed nothing.
    return lint.exitCode() == 0 && err.isEmpty() ? QString() : err + QStringLiteral(" exit ") + QString::number(lint.exitCode());
}

} // namespace

// The rows are global data: Qt Test runs both test slots once for each row of initTestCase_data.
// Each slot writes the delivery afresh into its own TestEnv, so neither depends on the other
// having run.
class TestXmlImportForeign : public QObject {
    Q_OBJECT

    // The delivery of the current row in folder: PHOTO.XML as the row writes it, the pictures and
    // figures; its photos as they are meant.
    QList<Delivery::Photo> writeRow(const QString& folder) {
        QFETCH_GLOBAL(QString, title);
        QFETCH_GLOBAL(QStringList, edits);
        QFETCH_GLOBAL(bool, tiff);
        const QList<Delivery::Photo> photos =
            deliveryPhotos(title, tiff ? QStringLiteral("D0000002.TIF") : QStringLiteral("D0000002.JPG"));
        QString xml = Delivery::photoXmlText(Delivery::Options{}, photos);
        // Edits are applied in order, each to the result of the one before, and replace every
        // occurrence. Inserted text is not scanned again by the same edit, so a replacement may
        // contain its own search text, as "<photodata" does in the comments row.
        for (int i = 0; i + 1 < edits.size(); i += 2) {
            // An edit without a match leaves the text as it was and the row goes on, so this
            // warning is the sign that the row no longer tests its own spelling.
            if (!xml.contains(edits[i])) qWarning("the row's edit finds nothing: %s", qPrintable(edits[i]));
            xml.replace(edits[i], edits[i + 1]);
        }
        if (tiff) {
            // A drawing as a scanner writes it: a TIFF of its own size.
            QDir().mkpath(folder + QStringLiteral("/DRA"));
            // importsWhole checks this size and colour again after the conversion, so the numbers
            // have to be changed in both places.
            QImage drawing(300, 200, QImage::Format_RGB32);
            drawing.fill(QColor(30, 90, 200));
            // Saving needs Qt's TIFF image plugin. An empty list is how writeRow reports failure,
            // and both callers check for it.
            if (!drawing.save(folder + QStringLiteral("/DRA/D0000002.TIF"), "TIFF")) return {};
        }
        if (!Delivery::writeDelivery(folder, Cp932::fromUnicode(xml), photos)) return {};
        return photos;
    }

private slots:
    void initTestCase_data() {
        QTest::addColumn<QString>("title");       // the first photo's 写真タイトル as meant
        QTest::addColumn<QStringList>("edits");   // pairs: what the plain text says, how the row says it
        QTest::addColumn<bool>("tiff");           // the second figure is a TIFF
        const QString plainTitle = QStringLiteral("掘削状況");
        // Removing every line break puts the whole document on one line, so the import cannot rely
        // on reading line by line.
        QTest::newRow("one line") << plainTitle << QStringList{QStringLiteral("\r\n"), QString()} << false;
        // An optional element written empty must import like one left out. Most edits reach the
        // second photo only, through text the first lacks: its file name, 種別 followed directly by
        // the title, or a submission flag of 1. The reserve edit rewrites the first figure's empty
        // middle reserve.
        QTest::newRow("empty elements <x/>")
            << plainTitle
            << QStringList{QStringLiteral("P0000002.JPG</写真ファイル名>\r\n"),
                           QStringLiteral("P0000002.JPG</写真ファイル名>\r\n<写真ファイル日本語名/>\r\n"),
                           QStringLiteral("</種別>\r\n<写真タイトル>"), QStringLiteral("</種別>\r\n<細別 />\r\n<写真タイトル>"),
                           QStringLiteral("<付加情報予備></付加情報予備>"), QStringLiteral("<付加情報予備/>"),
                           QStringLiteral("<撮影情報>\r\n<撮影年月日>"), QStringLiteral("<撮影情報>\r\n<撮影箇所/><撮影年月日>"),
                           QStringLiteral("<提出頻度写真>1</提出頻度写真>\r\n"),
                           QStringLiteral("<提出頻度写真>1</提出頻度写真>\r\n<施工管理値/>\r\n<請負者説明文\r\n/>\r\n")}
            << false;
        // A root tag inside a comment must not be taken for the root, and a title split by a
        // comment must be joined again: 掘削 and 状況 give 掘削状況.
        QTest::newRow("comments everywhere")
            << plainTitle
            << QStringList{QStringLiteral("<photodata"), QStringLiteral("<!-- <photodata> -->\r\n<photodata"),
                           QStringLiteral("掘削状況<"), QStringLiteral("掘削<!-- 工 -->状況<"),
                           QStringLiteral("</写真情報>"), QStringLiteral("<!-- 写真 --></写真情報>"),
                           QStringLiteral("</photodata>\r\n"), QStringLiteral("<!-- 終わり -->\r\n</photodata>\r\n<!-- after the root -->\r\n")}
            << false;
        // An instruction ends at "?>" and not at the first ">", which "a>b" tests. One also stands
        // after the root element.
        QTest::newRow("processing instructions")
            << plainTitle
            << QStringList{QStringLiteral("<!DOCTYPE"), QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"PHOTO05.XSL\"?>\r\n<!DOCTYPE"),
                           QStringLiteral("</撮影情報>"), QStringLiteral("<?maker a>b?></撮影情報>"),
                           QStringLiteral("</photodata>\r\n"), QStringLiteral("</photodata>\r\n<?maker end?>\r\n")}
            << false;
        // The subset ends only at the last "]>". The bracket, ">" and apostrophe in the comment,
        // and the "]>" inside the quoted entity value, must not end it early.
        QTest::newRow("internal subset")
            << plainTitle
            << QStringList{QStringLiteral("\"PHOTO05.DTD\">"),
                           QStringLiteral("\"PHOTO05.DTD\" [\r\n<!-- a ] comment > it's -->\r\n<!ENTITY maker \"製作所]>\">\r\n<?maker x?>\r\n]>")}
            << false;
        // The edit looks for the raw characters, so it takes effect only if photoXmlText writes
        // the title unescaped. The second edit wraps part of a value: "No." and the section "1+20"
        // must join to No.1+20.
        QTest::newRow("CDATA") << QStringLiteral("A<B & C>D")
                               << QStringList{QStringLiteral("A<B & C>D"), QStringLiteral("<![CDATA[A<B & C>D]]>"),
                                              QStringLiteral(">No.1+20<"), QStringLiteral(">No.<![CDATA[1+20]]><")}
                               << false;
        // importsWhole still expects version 5 here, although the attribute is gone.
        QTest::newRow("no DTD_version") << plainTitle << QStringList{QStringLiteral(" DTD_version=\"05\""), QString()} << false;
        // Decimal and hexadecimal references are mixed with plain characters: &#x2460; is ①,
        // &#12354; is あ, &#x3044; is い, &#20301; is 位 and &#43; is the plus sign.
        QTest::newRow("character references")
            << QStringLiteral("①番 あい")
            << QStringList{QStringLiteral("①番 あい"), QStringLiteral("&#x2460;番 &#12354;&#x3044;"),
                           QStringLiteral(">位置図<"), QStringLiteral(">&#20301;置図<"),
                           QStringLiteral(">No.1+20<"), QStringLiteral(">No.1&#43;20<")}
            << false;
        QTest::newRow("single quotes, attribute on its own line")
            << plainTitle
            << QStringList{QStringLiteral("version=\"1.0\" encoding=\"Shift_JIS\""), QStringLiteral("version='1.0' encoding='Shift_JIS'"),
                           QStringLiteral("SYSTEM \"PHOTO05.DTD\""), QStringLiteral("SYSTEM 'PHOTO05.DTD'"),
                           QStringLiteral("<photodata DTD_version=\"05\">"), QStringLiteral("<photodata\r\n    DTD_version='05'\r\n>")}
            << false;
        QTest::newRow("blanks in end tags")
            << plainTitle
            << QStringList{QStringLiteral("</写真タイトル>"), QStringLiteral("</写真タイトル >"),
                           QStringLiteral("</photodata>"), QStringLiteral("</photodata\r\n>")}
            << false;
        // There are no edits: the XML differs from the plain form only in the second figure's file
        // name, which ends in .TIF.
        QTest::newRow("TIFF figure") << plainTitle << QStringList{} << true;
    }

    // This tests the rows themselves and not the importer: a row the DTD rejects would prove
    // nothing about reading valid deliveries.
    void validAgainstTheDtd() {
        if (!hasXmllint()) QSKIP("xmllint is not installed");
        TestEnv env;
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(!writeRow(folder).isEmpty());
        const QString verdict = validate(folder);
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    void importsWhole() {
        QFETCH_GLOBAL(bool, tiff);
        TestEnv env;
        Import im(env);
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        const QList<Delivery::Photo> photos = writeRow(folder);
        QVERIFY(!photos.isEmpty());
        QVERIFY(im.run(folder));
        // The log is compared whole, so any further message, such as a warning about the row's
        // spelling, fails the test.
        QCOMPARE(im.progress.log, QStringList{QStringLiteral("1 枚目の記録媒体に存在するPHOTO.XMLの読み出しを開始します。")});
        QCOMPARE(im.session.m_nNotRead, 0u);
        QCOMPARE(im.session.m_nDtdVersion, 5);
        // writeRow builds the text from default Options too, so these are the values the
        // delivery's header was written with.
        const Delivery::Options o;
        QVERIFY(im.session.m_firstMedium.values().contains(o.guide));
        QVERIFY(im.session.m_firstMedium.values().contains(o.makerTag));
        QCOMPARE(im.entries(), (QStringList{QStringLiteral("P0000001.dpd"), QStringLiteral("P0000002.dpd")}));

        for (const Delivery::Photo& p : photos) {
            CDpdFile r;
            QVERIFY(im.record(baseName(p.file) + QStringLiteral(".dpd"), &r));
            QCOMPARE(r.m_dwSerial, p.serial.toUInt());
            QCOMPARE(r.m_nMediaNo, p.media.toInt());
            QCOMPARE(r.m_strImportName, baseName(p.file));
            QCOMPARE(r.m_strJapaneseName, baseName(p.japanese));
            // The order follows the record's attribute slots from 2 on: major lands in
            // m_strAttr[2], title in m_strAttr[7] and place in m_strAttr[11]. value() gives an
            // empty string for a reserve the photo lacks.
            const QString attrs[] = {p.major, p.kind, p.koushu, p.shubetsu, p.saibetsu, p.title,
                                     p.koushuReserves.value(0), p.koushuReserves.value(1), p.koushuReserves.value(2), p.place};
            for (int i = 0; i < 10; ++i) QCOMPARE(r.m_strAttr[2 + i], attrs[i]);
            // The record keeps the date in three slots. Joined with hyphens they must give the
            // delivery's text exactly, leading zeros included.
            QCOMPARE(r.m_strAttr[13] + u'-' + r.m_strAttr[14] + u'-' + r.m_strAttr[15], p.date);
            QCOMPARE(r.m_strAttr[19], p.control);
            QCOMPARE(r.m_strAttr[22], p.contractor);
            QCOMPARE(r.m_bRepresentative, p.representative == u"1" ? 1 : 0);
            QCOMPARE(r.m_bSubmission, p.submission == u"1" ? 1 : 0);
            QCOMPARE(readAll(r.m_strImageFile[0]), readAll(folder + QStringLiteral("/PIC/") + p.file));
            // Image slot 0 holds the photo, so figure n has its file, name and thumbnail at n + 1
            // but its added information at n.
            for (int n = 0; n < CDpdFile::kFigures; ++n) {
                const CAddedInfo& a = r.m_addedInfo[n];
                if (n >= p.figures.size()) {
                    QVERIFY(r.m_strImageFile[n + 1].isEmpty());
                    continue;
                }
                const Delivery::Figure& f = p.figures[n];
                const bool converted = tiff && f.file.endsWith(QStringLiteral(".TIF"));
                // The picture name keeps the delivered extension, even .TIF, while m_strExt below
                // tells the stored format.
                QCOMPARE(r.m_strPictureName[n + 1], f.file);
                QCOMPARE(a.m_strFileName, baseName(f.file));
                QCOMPARE(a.m_strJapaneseName, baseName(f.japanese));
                QCOMPARE(a.m_strTitle, f.title);
                QCOMPARE(a.m_strReserve1, f.reserves.value(0));
                QCOMPARE(a.m_strReserve2, f.reserves.value(1));
                QCOMPARE(a.m_strReserve3, f.reserves.value(2));
                // A thumbnail left all zero in this range was never drawn.
                QVERIFY(r.m_thumbnail[n + 1].left(57600) != QByteArray(57600, '\0'));
                const QByteArray stored = readAll(r.m_strImageFile[n + 1]);
                if (!converted) {
                    QCOMPARE(a.m_strExt, QStringLiteral(".JPG"));
                    // A figure that needs no conversion must be stored byte for byte.
                    QCOMPARE(stored, readAll(folder + QStringLiteral("/DRA/") + f.file));
                    continue;
                }
                // A TIFF figure is kept as a JPEG of its own size and colours.
                QCOMPARE(a.m_strExt, QStringLiteral(".JPG"));
                // FF D8 are the bytes every JPEG starts with, so a TIFF merely renamed fails here.
                QVERIFY(stored.startsWith("\xFF\xD8"));
                const QImage picture = QImage::fromData(stored, "JPG");
                QCOMPARE(picture.size(), QSize(300, 200));
                const QColor centre = picture.pixelColor(150, 100);
                // JPEG is lossy, so each channel may be off by up to 7: red passes from 23 to 37.
                QVERIFY2(qAbs(centre.red() - 30) < 8 && qAbs(centre.green() - 90) < 8 && qAbs(centre.blue() - 200) < 8,
                         qPrintable(centre.name()));
            }
            // The record is closed before the next one is opened and before the check below that
            // the temporary folder holds no files.
            r.Close();
        }
        // The converted figure's work file went with the record.
        QCOMPARE(QDir(env.temp()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestXmlImportForeign)
#include "tst_xmlimportforeign.moc"
