// The PHOTO.XML writer on one medium: the whole file against golden bytes, the lines each issue
// writes (each file valid against the DTD delivered beside it), the pictures copied byte for byte,
// exports that fail without leaving a delivery behind, and each folder delivered as the album
// holds it on disk, whatever a command cut off in the middle left in its list.
#include "xmlalbumfixture.h"

#include "framework/cp932.h"
#include "framework/resourcefile.h"
#include "xmlstd/xmlexporter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <sys/stat.h>

namespace {

struct RecordingView : XmlExportView {
    QStringList log;
    int repaints = 0;
    QString counts[2], captions[2];
    int ranges[2] = {0, 0}, positions[2] = {0, 0};
    void AppendLog(const QString& text) override { log << text; }
    void SetBarRange(Bar bar, int maximum) override { ranges[bar] = maximum; }
    void SetBarPos(Bar bar, int pos) override { positions[bar] = pos; }
    void SetCount(Bar bar, const QString& text) override { counts[bar] = text; }
    void SetCaption(Bar bar, const QString& text) override { captions[bar] = text; }
    void Repaint(bool) override { ++repaints; }
};

QByteArray lines(const QStringList& text) { return Cp932::fromUnicode(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

QString photoXml(const QString& folder) { return Cp932::toUnicode(readAll(folder + QStringLiteral("/PHOTO/PHOTO.XML"))); }

// xmllint's verdict on a delivery's PHOTO.XML, validated against the DTD beside it.
QString validate(const QString& xmlPath) {
    QProcess lint;
    lint.setWorkingDirectory(QFileInfo(xmlPath).path());
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--valid"), xmlPath});
    if (!lint.waitForFinished(60000)) return QStringLiteral("xmllint did not run");
    const QString err = QString::fromLocal8Bit(lint.readAllStandardError());
    return lint.exitCode() == 0 && err.isEmpty() ? QString() : err + QStringLiteral(" exit ") + QString::number(lint.exitCode());
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// The 写真タイトル of each photo of a PHOTO.XML, in serial order.
QStringList titles(const QByteArray& xml) {
    QStringList out;
    static const QRegularExpression re(QStringLiteral("<写真タイトル>([^<]*)</写真タイトル>"));
    for (auto it = re.globalMatch(Cp932::toUnicode(xml)); it.hasNext();) out << it.next().captured(1);
    return out;
}

// Drops the entry of a record from its folder's list, the record staying on disk: an import or a
// move cut off before it wrote the list.
bool unlist(const XmlFixture::Album& album, quint32 id, const QString& name) {
    CRuvoFileInfoDoc list;
    list.m_bDpdFolder = true;
    if (!list.OnOpenDocument(album.listPath(id))) return false;
    list.SetPathName(album.listPath(id));
    for (const CFileInfoItem2* e : std::as_const(list.m_itemList))
        if (e->m_strName == name) return list.RemoveItem(e->m_nId, CRuvoFileInfoDoc::KeepFile) && list.OnSaveDocument(album.listPath(id));
    return false;
}

QString titled(XmlFixture::Album& album, quint32 id, const QString& name) {
    return album.addRecord(id, name + QStringLiteral(".dpd"), [&name](CDpdFile& rec) {
        XmlFixture::cleanPhotoInfo(rec);
        rec.m_strAttr[7] = name;
    });
}

} // namespace

class TstXmlExport : public QObject {
    Q_OBJECT
private slots:
    // Index 6: a record in XML with figures in slots 1 and 3, a .dpx entry, a record with an empty
    // year, a record in a sub-folder; the whole file against golden bytes, the pictures against
    // the stored ones.
    void goldenPhotoXml() {
        XmlFixture::Album album;
        const QString r1 = album.addRecord(album.xmlId, QStringLiteral("r1.dpd"), [](CDpdFile& rec) {
            rec.m_strAttr[2] = QStringLiteral("工事");
            rec.m_strAttr[3] = QStringLiteral("施工状況写真");
            rec.m_strAttr[4] = QStringLiteral("道路土工");
            rec.m_strAttr[5] = QStringLiteral("掘削工");
            rec.m_strAttr[6] = QStringLiteral("土砂");
            rec.m_strAttr[7] = QStringLiteral("A&B<1>");
            rec.m_strAttr[8] = QStringLiteral("予備一");
            rec.m_strAttr[11] = QStringLiteral("第1工区");
            rec.m_strAttr[13] = QStringLiteral("2010");
            rec.m_strAttr[14] = QStringLiteral("4");
            rec.m_strAttr[15] = QStringLiteral("1");
            rec.m_strAttr[19] = QStringLiteral("施工管理値１");
            rec.m_strAttr[22] = QStringLiteral("説明文");
            rec.m_strJapaneseName = QStringLiteral("写真一");
            rec.m_bRepresentative = 1;
            rec.m_addedInfo[0].m_strJapaneseName = QStringLiteral("図一");
            rec.m_addedInfo[0].m_strTitle = QStringLiteral("参考図1");
            rec.m_addedInfo[0].m_strReserve1 = QStringLiteral("備考");
            rec.m_addedInfo[2].m_strTitle = QStringLiteral("参考図3");
            rec.m_addedInfo[2].m_strReserve2 = QStringLiteral("R2");
            rec.m_addedInfo[2].m_strReserve3 = QStringLiteral("R3");
        }, {{1, XmlFixture::jpegBytes(11)}, {3, XmlFixture::jpegBytes(13)}});
        album.addDpxEntry(album.xmlId, QStringLiteral("x.dpx"));
        const QString r2 = album.addRecord(album.xmlId, QStringLiteral("r2.dpd"), [](CDpdFile& rec) {
            rec.m_strAttr[2] = QStringLiteral("工事");
            rec.m_strAttr[7] = QStringLiteral("写真二");
            rec.m_strAttr[14] = QStringLiteral("5");  // month and day without a year: no date
            rec.m_strAttr[15] = QStringLiteral("6");
        });
        const QString r3 = album.addRecord(album.subId, QStringLiteral("r3.dpd"), [](CDpdFile& rec) {
            rec.m_strAttr[2] = QStringLiteral("測量");
            rec.m_strAttr[7] = QStringLiteral("写真三");
            rec.m_addedInfo[1].m_strTitle = QStringLiteral("参考図2");
        }, {{2, XmlFixture::jpegBytes(12)}});
        QVERIFY(!r1.isEmpty() && !r2.isEmpty() && !r3.isEmpty());

        RecordingView view;
        CXmlExporter exporter(&album.doc, &view);
        const QString out = album.env.path(QStringLiteral("out"));
        exporter.m_strOutputFolder = out + u'/';  // a trailing '/' changes nothing
        QVERIFY(exporter.DoExport());
        QVERIFY(album.env.prompt.entries.isEmpty());

        const QStringList expected = {
            QStringLiteral("<?xml version=\"1.0\" encoding=\"shift_jis\" ?>"),
            QStringLiteral("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\" >"),
            QStringLiteral("<photodata DTD_version=\"05\">"),
            QStringLiteral(" <基礎情報>"),
            QStringLiteral("  <写真フォルダ名>PHOTO/PIC</写真フォルダ名>"),
            QStringLiteral("  <参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>"),
            QStringLiteral("  <適用要領基準>土木201009-01</適用要領基準>"),
            QStringLiteral(" </基礎情報>"),
            QStringLiteral(" <写真情報>"),
            QStringLiteral("  <写真ファイル情報>"),
            QStringLiteral("  <シリアル番号>1</シリアル番号>"),
            QStringLiteral("  <写真ファイル名>P0000001.JPG</写真ファイル名>"),
            QStringLiteral("  <写真ファイル日本語名>写真一.JPG</写真ファイル日本語名>"),
            QStringLiteral("  <メディア番号>1</メディア番号>"),
            QStringLiteral("  </写真ファイル情報>"),
            QStringLiteral("  <撮影工種区分>"),
            QStringLiteral("  <写真-大分類>工事</写真-大分類>"),
            QStringLiteral("  <写真区分>施工状況写真</写真区分>"),
            QStringLiteral("  <工種>道路土工</工種>"),
            QStringLiteral("  <種別>掘削工</種別>"),
            QStringLiteral("  <細別>土砂</細別>"),
            QStringLiteral("  <写真タイトル>A&amp;B&lt;1&gt;</写真タイトル>"),
            QStringLiteral("  <工種区分予備>予備一</工種区分予備>"),
            QStringLiteral("  </撮影工種区分>"),
            QStringLiteral("  <付加情報>"),
            QStringLiteral("  <参考図ファイル名>D0000001.JPG</参考図ファイル名>"),
            QStringLiteral("  <参考図ファイル日本語名>図一.JPG</参考図ファイル日本語名>"),
            QStringLiteral("  <参考図タイトル>参考図1</参考図タイトル>"),
            QStringLiteral("  <付加情報予備>備考</付加情報予備>"),
            QStringLiteral("  </付加情報>"),
            QStringLiteral("  <付加情報>"),
            QStringLiteral("  <参考図ファイル名>D0000002.JPG</参考図ファイル名>"),
            QStringLiteral("  <参考図タイトル>参考図3</参考図タイトル>"),
            QStringLiteral("  <付加情報予備>R2</付加情報予備>"),
            QStringLiteral("  <付加情報予備>R3</付加情報予備>"),
            QStringLiteral("  </付加情報>"),
            QStringLiteral("  <撮影情報>"),
            QStringLiteral("  <撮影箇所>第1工区</撮影箇所>"),
            QStringLiteral("  <撮影年月日>2010-04-01</撮影年月日>"),
            QStringLiteral("  </撮影情報>"),
            QStringLiteral("  <代表写真>1</代表写真>"),
            QStringLiteral("  <提出頻度写真>0</提出頻度写真>"),
            QStringLiteral("  <施工管理値>施工管理値１</施工管理値>"),
            QStringLiteral("  <請負者説明文>説明文</請負者説明文>"),
            QStringLiteral(" </写真情報>"),
            QStringLiteral(" <写真情報>"),
            QStringLiteral("  <写真ファイル情報>"),
            QStringLiteral("  <シリアル番号>2</シリアル番号>"),
            QStringLiteral("  <写真ファイル名>P0000002.JPG</写真ファイル名>"),
            QStringLiteral("  <メディア番号>1</メディア番号>"),
            QStringLiteral("  </写真ファイル情報>"),
            QStringLiteral("  <撮影工種区分>"),
            QStringLiteral("  <写真-大分類>工事</写真-大分類>"),
            QStringLiteral("  <写真タイトル>写真二</写真タイトル>"),
            QStringLiteral("  </撮影工種区分>"),
            QStringLiteral("  <撮影情報>"),
            QStringLiteral("  </撮影情報>"),
            QStringLiteral("  <代表写真>0</代表写真>"),
            QStringLiteral("  <提出頻度写真>0</提出頻度写真>"),
            QStringLiteral(" </写真情報>"),
            QStringLiteral(" <写真情報>"),
            QStringLiteral("  <写真ファイル情報>"),
            QStringLiteral("  <シリアル番号>3</シリアル番号>"),
            QStringLiteral("  <写真ファイル名>P0000003.JPG</写真ファイル名>"),
            QStringLiteral("  <メディア番号>1</メディア番号>"),
            QStringLiteral("  </写真ファイル情報>"),
            QStringLiteral("  <撮影工種区分>"),
            QStringLiteral("  <写真-大分類>測量</写真-大分類>"),
            QStringLiteral("  <写真タイトル>写真三</写真タイトル>"),
            QStringLiteral("  </撮影工種区分>"),
            QStringLiteral("  <付加情報>"),
            QStringLiteral("  <参考図ファイル名>D0000003.JPG</参考図ファイル名>"),
            QStringLiteral("  <参考図タイトル>参考図2</参考図タイトル>"),
            QStringLiteral("  </付加情報>"),
            QStringLiteral("  <撮影情報>"),
            QStringLiteral("  </撮影情報>"),
            QStringLiteral("  <代表写真>0</代表写真>"),
            QStringLiteral("  <提出頻度写真>0</提出頻度写真>"),
            QStringLiteral(" </写真情報>"),
            QStringLiteral("<ソフトメーカ用TAG>Ruvo11</ソフトメーカ用TAG>"),
            QStringLiteral("</photodata>"),
        };
        QCOMPARE(photoXml(out).split(QStringLiteral("\r\n")), expected + QStringList{QString()});
        QCOMPARE(readAll(out + QStringLiteral("/PHOTO/PHOTO.XML")), lines(expected));
        QCOMPARE(readAll(out + QStringLiteral("/PHOTO/PHOTO05.DTD")), Resources::load(QStringLiteral("DTD"), 292));
        // Photos 2 and 3 have no shooting date: the DTD, as strict as the published one, refuses
        // them (the checker and the export wizard name such records beforehand).
        QVERIFY(validate(out + QStringLiteral("/PHOTO/PHOTO.XML")).contains(QStringLiteral("撮影情報")));

        QCOMPARE(filesIn(out + QStringLiteral("/PHOTO")), QStringList({"PHOTO.XML", "PHOTO05.DTD"}));  // no temporary left
        const QString pic = out + QStringLiteral("/PHOTO/PIC/");
        const QString dra = out + QStringLiteral("/PHOTO/DRA/");
        QCOMPARE(filesIn(pic), QStringList({"P0000001.JPG", "P0000002.JPG", "P0000003.JPG"}));
        QCOMPARE(filesIn(dra), QStringList({"D0000001.JPG", "D0000002.JPG", "D0000003.JPG"}));
        QCOMPARE(readAll(pic + "P0000001.JPG"), XmlFixture::Album::storedPicture(r1, 0));
        QCOMPARE(readAll(pic + "P0000002.JPG"), XmlFixture::Album::storedPicture(r2, 0));
        QCOMPARE(readAll(pic + "P0000003.JPG"), XmlFixture::Album::storedPicture(r3, 0));
        QCOMPARE(readAll(dra + "D0000001.JPG"), XmlFixture::jpegBytes(11));
        QCOMPARE(readAll(dra + "D0000002.JPG"), XmlFixture::jpegBytes(13));
        QCOMPARE(readAll(dra + "D0000003.JPG"), XmlFixture::jpegBytes(12));
        // No work files are left, and the album's records are not written.
        QCOMPARE(filesIn(album.env.temp()), QStringList());

        // The log and the final counts.
        QCOMPARE(view.log.first(), QStringLiteral("XMLの出力を行っています。"));
        QVERIFY(view.log.contains(QStringLiteral("基礎情報を出力しています。")));
        QCOMPARE(view.counts[XmlExportView::Overall], QStringLiteral("2 / 2"));
        QCOMPARE(view.counts[XmlExportView::Folder], QStringLiteral("1 / 1"));
    }

    // What each issue writes, and each file valid against the DTD delivered beside it; an empty
    // folder gives the header-only file, whose size EstimateHeaderSize foretells.
    void issues_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("dtd");
        QTest::addColumn<int>("resource");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString v2Standard = QStringLiteral("  <適用基準>デジタル写真管理基準(案)平成14 年7 月 国土交通省</適用基準>");
        QTest::newRow("0") << 0 << "PHOTO02.DTD" << 263
                           << QStringList{v2Standard, "  <媒体情報予備></媒体情報予備>", " <ソフトウェア情報>",
                                          "  <ソフトウェア名>デジタル工事アルバムルボ</ソフトウェア名>",
                                          "  <バージョン情報>Ver.3.0</バージョン情報>", "  <施工管理値></施工管理値>",
                                          "  <写真MIME>image/jpeg</写真MIME>", "  <その他>"}
                           << QStringList{"工事情報", "ソフトメーカ用TAG", "適用要領基準", "代表写真"};
        QTest::newRow("1") << 1 << "PHOTO02.DTD" << 263
                           << QStringList{v2Standard, " <工事情報>", "  <発注年度></発注年度>",
                                          "  <工期開始日>2010-04-01</工期開始日>", "  <工期終了日>0000-00-00</工期終了日>",
                                          "  <施工管理値></施工管理値>"}
                           << QStringList{"河川-路線名等", "発注者-中分類", "ソフトメーカ用TAG"};
        QTest::newRow("2") << 2 << "PHOTO03.DTD" << 281
                           << QStringList{"  <適用要領基準>土木200406-01</適用要領基準>", "<ソフトメーカ用TAG>Ruvo11</ソフトメーカ用TAG>",
                                          "  <代表写真>0</代表写真>"}
                           << QStringList{"ソフトウェア情報", "施工管理値", "提出頻度写真", "工事情報", "適用基準>", "写真MIME"};
        QTest::newRow("3") << 3 << "PHOTO04.DTD" << 286 << QStringList{"  <適用要領基準>土木200601-01</適用要領基準>"}
                           << QStringList{"ソフトウェア情報", "施工管理値", "提出頻度写真"};
        QTest::newRow("4") << 4 << "PHOTO03.DTD" << 288 << QStringList{"  <適用要領基準>農村振興土木200504-01</適用要領基準>"}
                           << QStringList{"ソフトウェア情報", "施工管理値", "提出頻度写真"};
        QTest::newRow("5") << 5 << "PHOTO05.DTD" << 292
                           << QStringList{"  <適用要領基準>土木200805-01</適用要領基準>", "  <提出頻度写真>1</提出頻度写真>"}
                           << QStringList{"ソフトウェア情報", "施工管理値"};
        QTest::newRow("6") << 6 << "PHOTO05.DTD" << 292
                           << QStringList{"  <適用要領基準>土木201009-01</適用要領基準>", "  <提出頻度写真>1</提出頻度写真>"}
                           << QStringList{"ソフトウェア情報", "施工管理値", "工事情報"};
    }
    void issues() {
        QFETCH(int, index);
        QFETCH(QString, dtd);
        QFETCH(int, resource);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        XmlFixture::Album album;
        album.setStandard(index);
        album.doc.m_strXmlKoujiInfo[1] = QStringLiteral("123");
        album.doc.m_strXmlKoujiInfo[3] = QStringLiteral("道路改良工事");
        album.doc.m_strXmlKoujiInfo[4] = QStringLiteral("東京都");
        album.doc.m_strXmlKoujiInfo[5] = QStringLiteral("2010");
        album.doc.m_strXmlKoujiInfo[6] = QStringLiteral("4");
        album.doc.m_strXmlKoujiInfo[7] = QStringLiteral("1");
        album.doc.m_strXmlKoujiInfo[11] = QStringLiteral("国土交通省");
        album.doc.m_strXmlKoujiInfo[14] = QStringLiteral("12345678");
        album.doc.m_strXmlKoujiInfo[15] = QStringLiteral("請負株式会社");
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("r.dpd"), [](CDpdFile& rec) {
            rec.m_strAttr[2] = QStringLiteral("工事");
            rec.m_strAttr[7] = QStringLiteral("写真");
            rec.m_strAttr[13] = QStringLiteral("2010");
            rec.m_strAttr[14] = QStringLiteral("4");
            rec.m_strAttr[15] = QStringLiteral("1");
            rec.m_bSubmission = 1;
        }).isEmpty());

        CXmlExporter exporter(&album.doc);
        exporter.m_strOutputFolder = album.env.path(QStringLiteral("out"));
        QVERIFY(exporter.DoExport());
        const QString text = photoXml(exporter.m_strOutputFolder);
        QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"shift_jis\" ?>\r\n<!DOCTYPE photodata SYSTEM \"")
                                + dtd + QStringLiteral("\" >\r\n")));
        for (const QString& line : present) QVERIFY2(text.contains(line + QStringLiteral("\r\n")), qPrintable(line));
        for (const QString& part : absent) QVERIFY2(!text.contains(part), qPrintable(part));
        QCOMPARE(readAll(exporter.m_strOutputFolder + QStringLiteral("/PHOTO/") + dtd), Resources::load(QStringLiteral("DTD"), unsigned(resource)));
        QCOMPARE(validate(exporter.m_strOutputFolder + QStringLiteral("/PHOTO/PHOTO.XML")), QString());

        // A photo without a shooting date: the file is written, and the DTD beside it refuses it
        // as the published DTD of the issue does.
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("nodate.dpd"), [](CDpdFile& rec) {
            rec.m_strAttr[2] = QStringLiteral("工事");
            rec.m_strAttr[7] = QStringLiteral("日付なし");
        }).isEmpty());
        CXmlExporter undated(&album.doc);
        undated.m_strOutputFolder = album.env.path(QStringLiteral("undated"));
        QVERIFY(undated.DoExport());
        const QString refusal = validate(undated.m_strOutputFolder + QStringLiteral("/PHOTO/PHOTO.XML"));
        QVERIFY2(refusal.contains(QStringLiteral("撮影情報")), qPrintable(refusal));

        // The empty sub-folder: the header-only file, exactly as large as estimated. It holds no
        // 写真情報, which the DTD requires, so it does not pass it.
        album.doc.m_nCurCategory = album.subId;
        CXmlExporter empty(&album.doc);
        empty.m_strOutputFolder = album.env.path(QStringLiteral("empty"));
        QVERIFY(empty.DoExport());
        const QString xml = empty.m_strOutputFolder + QStringLiteral("/PHOTO/PHOTO.XML");
        QCOMPARE(quint64(QFileInfo(xml).size()), empty.EstimateHeaderSize());
        QVERIFY(!photoXml(empty.m_strOutputFolder).contains(QStringLiteral("写真情報")));
        QCOMPARE(filesIn(empty.m_strOutputFolder + QStringLiteral("/PHOTO/PIC")), QStringList());
        QVERIFY(validate(xml).contains(QStringLiteral("photodata")));
    }

    // Every file of a delivery, PHOTO.XML included, gets the mode the user's umask gives, on one
    // medium and on several: whoever may read the delivery can read its PHOTO.XML.
    void deliveryFilesFollowTheUmask() {
        const mode_t old = ::umask(022);
        auto restore = qScopeGuard([old] { ::umask(old); });
        XmlFixture::Album album;
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("r.dpd"), {}, {{1, XmlFixture::jpegBytes(1)}}).isEmpty());
        auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        for (const bool divide : {false, true}) {
            CXmlExporter exporter(&album.doc);
            exporter.m_strOutputFolder = album.env.path(divide ? QStringLiteral("split") : QStringLiteral("single"));
            exporter.m_bDivide = divide;
            exporter.m_nDivideSize = 630 * 1048576ull;
            QVERIFY(exporter.DoExport());
            const QString photo = exporter.m_strOutputFolder + (divide ? QStringLiteral("/DISK1/PHOTO/") : QStringLiteral("/PHOTO/"));
            for (const QString& file : {QStringLiteral("PHOTO.XML"), QStringLiteral("PHOTO05.DTD"),
                                        QStringLiteral("PIC/P0000001.JPG"), QStringLiteral("DRA/D0000001.JPG")})
                QVERIFY2(modeOf(photo + file) == 0644, qPrintable(QStringLiteral("%1: %2").arg(photo + file).arg(modeOf(photo + file), 0, 8)));
        }
    }

    // A photo that cannot be copied ends the export with its log line; the PHOTO folder it made is
    // gone (no truncated PHOTO.XML), so the folder can be chosen again and the next export works.
    void failedCopyLeavesNoDelivery() {
        XmlFixture::Album album;
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("a.dpd")).isEmpty());
        const QString damaged = album.addRecord(album.xmlId, QStringLiteral("b.dpd"));
        const QByteArray whole = readAll(damaged);
        QVERIFY(writeAll(damaged, whole.left(whole.size() - 10)));  // its photo runs past the end

        const QString out = album.env.path(QStringLiteral("out"));
        QDir().mkpath(out);
        RecordingView view;
        CXmlExporter exporter(&album.doc, &view);
        exporter.m_strOutputFolder = out;
        QVERIFY(!exporter.DoExport());
        QVERIFY(view.log.contains(QStringLiteral("写真ファイル '") + out + QStringLiteral("/PHOTO/PIC' の作成に、失敗しました。")));
        QVERIFY(album.env.prompt.entries.isEmpty());  // logged, not shown
        QVERIFY(QFileInfo(out).isDir());
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/PHOTO")));

        QVERIFY(writeAll(damaged, whole));
        CXmlExporter again(&album.doc);
        again.m_strOutputFolder = out;
        QVERIFY(again.DoExport());
        QCOMPARE(filesIn(out + QStringLiteral("/PHOTO/PIC")), QStringList({"P0000001.JPG", "P0000002.JPG"}));
    }

    // A DTD that cannot be written fails the pass with a message; the folders the export made go,
    // the one that was there stays.
    void unwritableDtdFailsThePass() {
        XmlFixture::Album album;
        QVERIFY(!album.addRecord(album.xmlId, QStringLiteral("a.dpd")).isEmpty());
        const QString out = album.env.path(QStringLiteral("out"));
        QDir().mkpath(out + QStringLiteral("/PHOTO/PHOTO05.DTD"));  // a folder where the DTD goes
        CXmlExporter exporter(&album.doc);
        exporter.m_strOutputFolder = out;
        QVERIFY(!exporter.DoExport());
        QCOMPARE(album.env.prompt.texts(),
                 QStringList{QStringLiteral("DTDファイル '%1/PHOTO/PHOTO05.DTD' の作成に失敗しました。").arg(out)});
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/PHOTO/PIC")));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/PHOTO/PHOTO.XML")));
        QVERIFY(QFileInfo(out + QStringLiteral("/PHOTO/PHOTO05.DTD")).isDir());

        // Without the DTD copy the same folder takes the delivery.
        album.doc.m_bXmlIncludeDtd = false;
        CXmlExporter plain(&album.doc);
        plain.m_strOutputFolder = out;
        QVERIFY(plain.DoExport());
    }

    // The export refuses a category outside the XML folder, an XML category without a folder and
    // an output folder too long for the delivery's paths.
    void refusals() {
        XmlFixture::Album album;
        album.doc.m_bXmlFolder = false;
        RecordingView view;
        CXmlExporter exporter(&album.doc, &view);
        exporter.m_strOutputFolder = album.env.path(QStringLiteral("out"));
        QVERIFY(!exporter.DoExport());
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("XMLフォルダが選択されていないため、XMLの出力が行えません。"));
        QCOMPARE(view.log.last(), QStringLiteral("XMLフォルダが選択されていないため、XMLの出力が行えません。"));
        album.doc.m_bXmlFolder = true;
        album.doc.m_nCurCategory = 0x12345;
        QVERIFY(!exporter.DoExport());
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("選択されているXMLフォルダの取得に失敗しました。"));
        QVERIFY(!QFileInfo::exists(exporter.m_strOutputFolder));

        // An output folder too long for the delivery's paths is refused for what it is.
        album.doc.m_nCurCategory = album.xmlId;
        exporter.m_strOutputFolder = album.env.path(QString(240, u'a'));
        QVERIFY(!exporter.DoExport());
        QCOMPARE(album.env.prompt.lastText(), QStringLiteral("XML情報を保存するフォルダのパスが長すぎます。\n短いパスのフォルダを指定してください。"));
        QVERIFY(!QFileInfo::exists(exporter.m_strOutputFolder));
    }

    // The XML folder's list names a record that is gone and lacks two that are on disk; the
    // sub-folder has records and no list at all. Every record on disk is delivered once: each
    // folder's listed records in list order, then its unlisted ones in name order; the gone one
    // not at all. A .dpx record in the list is left out and named in the log.
    void deliversTheFolderAsOnDisk_data() {
        QTest::addColumn<bool>("divide");
        QTest::newRow("one medium") << false;
        QTest::newRow("split") << true;
    }
    void deliversTheFolderAsOnDisk() {
        QFETCH(bool, divide);
        XmlFixture::Album album;
        QStringList records;
        for (const char* name : {"a", "gone", "d", "c", "b"}) records << titled(album, album.xmlId, QString::fromLatin1(name));
        for (const char* name : {"s2", "s1"}) records << titled(album, album.subId, QString::fromLatin1(name));
        QVERIFY(!records.contains(QString()));
        QVERIFY(QFile::remove(records[1]));                            // a delete cut off: the entry stays
        QVERIFY(unlist(album, album.xmlId, QStringLiteral("d.dpd")));  // an import cut off: no entries
        QVERIFY(unlist(album, album.xmlId, QStringLiteral("b.dpd")));
        QVERIFY(QFile::remove(album.listPath(album.subId)));
        album.addDpxEntry(album.xmlId, QStringLiteral("x.dpx"));
        QVERIFY(writeAll(album.folder(album.xmlId) + QStringLiteral("x.dpx"), "an ordinary record"));

        RecordingView view;
        CXmlExporter exporter(&album.doc, &view);
        const QString out = album.env.path(QStringLiteral("out"));
        exporter.m_strOutputFolder = out;
        exporter.m_bDivide = divide;
        exporter.m_nDivideSize = 630 * 1048576ull;
        QVERIFY2(exporter.DoExport(), qPrintable(view.log.join(u'\n')));
        QVERIFY(album.env.prompt.entries.isEmpty());

        const QString photo = out + (divide ? QStringLiteral("/DISK1/PHOTO/") : QStringLiteral("/PHOTO/"));
        QCOMPARE(titles(readAll(photo + QStringLiteral("PHOTO.XML"))),
                 QStringList({"a", "c", "b", "d", "s1", "s2"}));
        const QList<int> order = {0, 3, 4, 2, 6, 5};  // indexes into records
        QStringList pics;
        for (int serial = 1; serial <= order.size(); ++serial) pics << QStringLiteral("P%1.JPG").arg(serial, 7, 10, QLatin1Char('0'));
        QCOMPARE(filesIn(photo + QStringLiteral("PIC")), pics);
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(readAll(photo + QStringLiteral("PIC/") + pics[i]), XmlFixture::Album::storedPicture(records[order[i]], 0));
        const QString dpxLine = QStringLiteral("写真ファイル '%1x.dpx' は、XMLフォルダの写真情報ファイルではないため、出力しません。")
                                    .arg(album.folder(album.xmlId));
        QCOMPARE(view.log.count(dpxLine), 1);  // once, though a split reads the folder in three passes
    }

    // A record that cannot be delivered stops the export, and the user is told which: in the log
    // when the export has one, in a message box when it has none. Nothing of the delivery stays.
    void unreadableRecordStopsNamed_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("divide");
        QTest::addColumn<bool>("withLog");
        QTest::addColumn<QString>("partLine");  // the walk's own line before the record's, if any
        const QString pic = QStringLiteral("写真ファイル '%1/PHOTO/PIC' の作成に、失敗しました。");
        const QString dra = QStringLiteral("参考図ファイル '%1/PHOTO/DRA' の作成に失敗しました。");
        const QString size = QStringLiteral("写真ファイルまたは参考図ファイルのサイズの取得に、失敗しました。");
        QTest::newRow("garbage, one medium, log") << "garbage" << false << true << QString();
        QTest::newRow("garbage, split, no log") << "garbage" << true << false << QString();
        QTest::newRow("photo cut off, one medium, no log") << "photo" << false << false << pic;
        QTest::newRow("photo cut off, split, log") << "photo" << true << true << size;
        QTest::newRow("figure cut off, one medium, log") << "figure" << false << true << dra;
    }
    void unreadableRecordStopsNamed() {
        QFETCH(QString, damage);
        QFETCH(bool, divide);
        QFETCH(bool, withLog);
        QFETCH(QString, partLine);
        XmlFixture::Album album;
        QVERIFY(!titled(album, album.xmlId, QStringLiteral("a")).isEmpty());
        const QString bad = album.addRecord(album.xmlId, QStringLiteral("bad.dpd"), XmlFixture::cleanPhotoInfo,
                                            {{1, XmlFixture::jpegBytes(9, 4096)}});
        QVERIFY(!bad.isEmpty());
        const QByteArray whole = readAll(bad);
        const qint64 cut = damage == QStringLiteral("figure") ? 100 : 4096 + 100;  // into the figure, or the photo
        QVERIFY(writeAll(bad, damage == QStringLiteral("garbage") ? QByteArray(whole.size(), 'x') : whole.left(whole.size() - cut)));

        RecordingView view;
        CXmlExporter exporter(&album.doc, withLog ? &view : nullptr);
        const QString out = album.env.path(QStringLiteral("out"));
        QDir().mkpath(out);
        exporter.m_strOutputFolder = out;
        exporter.m_bDivide = divide;
        exporter.m_nDivideSize = 630 * 1048576ull;
        QVERIFY(!exporter.DoExport());

        const QString named = QStringLiteral("写真情報ファイル '%1' を読み込めませんでした。").arg(bad);
        QStringList why;
        if (!partLine.isEmpty()) why << (partLine.contains(u'%') ? partLine.arg(out + (divide ? QStringLiteral("/DISK1") : QString())) : partLine);
        why << named;
        if (withLog) {
            QCOMPARE(view.log.mid(view.log.size() - why.size()), why);
            QVERIFY(album.env.prompt.entries.isEmpty());
        } else {
            QCOMPARE(album.env.prompt.texts(), QStringList{why.join(u'\n')});
        }
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(TstXmlExport)
#include "tst_xmlexport.moc"
