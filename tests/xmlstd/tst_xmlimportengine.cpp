// The import engine and its element handlers, without windows: hand-written deliveries of each DTD
// version imported into a new album whose tree pane a fake stands in for.
#include "xmlimportfixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace ImportFixture;

namespace {

// Builds the whole log line expected when an element of the photo holds a value that is not
// allowed. The tests compare complete lines, so a change of wording in the engine has to be made
// here too. The two-argument arg fills both places in one pass, so a percent sign inside the photo
// name is not taken for a placeholder.
QString photoValueError(const QString& photo, const QString& what) {
    return QStringLiteral("写真ファイル名 '%1' に、タグの値が不正な項目が存在します。(%2)").arg(photo, what);
}
// Counterpart of photoValueError for text of the wrong form, such as a date with a one-digit month
// or a photo file name ending in small "jpg". The two sentences differ only in their middle part,
// so using the wrong helper in a row fails the comparison.
QString photoFormatError(const QString& photo, const QString& what) {
    return QStringLiteral("写真ファイル名 '%1' に、値の書式が不正な項目が存在します。(%2)").arg(photo, what);
}

} // namespace

// Each test builds its own TestEnv and Import, so records, prompts and temporary files do not pass
// from one test to the next. Within a test, repeated calls of run on one Import share the album
// and the session, which is how the tests of a second medium work. A typical test writes a
// delivery, runs the import, then compares the log, the folder's entries and the records read back
// from disk.
class TestXmlImportEngine : public QObject {
    Q_OBJECT

private slots:
    // Two photos go through one run: the first fills nearly every field and has a figure, the
    // second gives the opposite marks. The records are then read back from their files, so the
    // checks cover what was stored and not just what was parsed.
    void importsEveryFieldOfVersion5() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        Delivery::Photo p;
        // A name with drive, folder and extension is given on purpose: the record has to keep just
        // 橋脚. The figure's name below does the same with a forward slash, 図面/位置.jpg, and has to
        // become 位置.
        p.japanese = QStringLiteral("C:\\写真\\橋脚.JPG");
        p.saibetsu = QStringLiteral("床掘");
        p.koushuReserves = {QStringLiteral("予備1"), QStringLiteral("予備2")};
        p.representative = QStringLiteral("1");
        p.submission = QStringLiteral("0");
        Delivery::Figure f;
        f.japanese = QStringLiteral("図面/位置.jpg");
        // The empty middle entry shows that a reserve keeps its place. The joined check further
        // down expects "r1||r3"; if empty elements were dropped, r3 would move up to the second
        // field.
        f.reserves = {QStringLiteral("r1"), QString(), QStringLiteral("r3")};
        p.figures = {f};
        Delivery::Photo q;
        q.serial = QStringLiteral("2");
        q.file = QStringLiteral("P0000002.JPG");
        q.kind = QStringLiteral("出来形管理写真");
        q.representative = QStringLiteral("2");
        q.submission = QStringLiteral("1");
        QVERIFY(im.run(o, {p, q}));
        QCOMPARE(im.progress.log, QStringList{QStringLiteral("1 枚目の記録媒体に存在するPHOTO.XMLの読み出しを開始します。")});
        QCOMPARE(im.entries(), (QStringList{QStringLiteral("P0000001.dpd"), QStringLiteral("P0000002.dpd")}));
        QCOMPARE(im.session.m_nMediaCount, 1);
        QCOMPARE(im.session.m_nPhotoTotal, 2u);
        // While the first medium is being read the totals are not known yet, so the counters show
        // a question mark after the slash. photoOfAnotherMedium shows the other case, where the
        // second medium is counted as "3/3" and "2/3".
        QCOMPARE(im.progress.photoCounter, QStringLiteral("2/?"));
        QCOMPARE(im.progress.photoLine, QStringLiteral("写真ファイル 'P0000002.JPG' を読み出しています..."));
        QCOMPARE(im.progress.mediaCounter, QStringLiteral("1/?"));
        QCOMPARE(im.album.updates, 2);  // once per photo

        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        QCOMPARE(r.m_dwSerial, 1u);
        QCOMPARE(r.m_nMediaNo, 1);
        QCOMPARE(r.m_strImportName, QStringLiteral("P0000001"));
        QCOMPARE(r.m_strJapaneseName, QStringLiteral("橋脚"));
        // Expected values of the record's attributes 2 to 11, in that order. Two 工種区分予備 are given,
        // so entries 6 and 7 of this array check attributes 8 and 9, the empty entry 8 checks that
        // attribute 10 stays blank, and entry 9 checks the place in attribute 11.
        const QString attrs[] = {QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("道路土工"),
                                 QStringLiteral("掘削工"), QStringLiteral("床掘"), QStringLiteral("掘削状況"),
                                 QStringLiteral("予備1"), QStringLiteral("予備2"), QString(), QStringLiteral("No.1+20")};
        for (int i = 0; i < 10; ++i) QCOMPARE(r.m_strAttr[2 + i], attrs[i]);
        // The date is held as separate year, month and day fields without the hyphens of the XML,
        // so 2010-04-01 comes back as 2010, 04 and 01. Joining them compares all three at once.
        QCOMPARE(r.m_strAttr[13] + r.m_strAttr[14] + r.m_strAttr[15], QStringLiteral("20100401"));
        QCOMPARE(r.m_strAttr[19], QStringLiteral("1.25"));
        QCOMPARE(r.m_strAttr[22], QStringLiteral("説明"));
        QCOMPARE(r.m_bRepresentative, 1);
        QCOMPARE(r.m_bSubmission, 0);
        // Index 0 of the picture arrays is the photo itself and the figures follow from 1, while
        // m_addedInfo counts figures from 0. The first figure is therefore m_strImageFile[1]
        // together with m_addedInfo[0].
        QCOMPARE(readAll(r.m_strImageFile[0]), readAll(env.path(QStringLiteral("D1/PHOTO/PIC/P0000001.JPG"))));
        QCOMPARE(readAll(r.m_strImageFile[1]), readAll(env.path(QStringLiteral("D1/PHOTO/DRA/D0000001.JPG"))));
        QCOMPARE(r.m_strPictureName[1], QStringLiteral("D0000001.JPG"));
        QCOMPARE(r.m_addedInfo[0].m_strExt, QStringLiteral(".JPG"));
        QCOMPARE(r.m_addedInfo[0].m_strFileName, QStringLiteral("D0000001"));
        QCOMPARE(r.m_addedInfo[0].m_strJapaneseName, QStringLiteral("位置"));
        QCOMPARE(r.m_addedInfo[0].m_strTitle, QStringLiteral("位置図"));
        QCOMPARE(r.m_addedInfo[0].m_strReserve1 + u'|' + r.m_addedInfo[0].m_strReserve2 + u'|' + r.m_addedInfo[0].m_strReserve3,
                 QStringLiteral("r1||r3"));
        // Asks only that the figure's thumbnail is not blank: at least one of its first 57600
        // bytes must differ from zero. recordWrittenWhenItsPhotoEnds makes the exact comparison,
        // for the photo's thumbnail.
        QVERIFY(r.m_thumbnail[1].left(57600) != QByteArray(57600, '\0'));
        r.Close();
        CDpdFile r2;
        QVERIFY(im.record(QStringLiteral("P0000002.dpd"), &r2));
        QCOMPARE(r2.m_dwSerial, 2u);
        QCOMPARE(r2.m_bRepresentative, 0);  // only the number 1 marks it
        QCOMPARE(r2.m_bSubmission, 1);
        r2.Close();
        // No figure copy is left in the temporary folder.
        QCOMPARE(QDir(env.temp()).entryList(QDir::Files), QStringList());
    }

    // Each record is written when its photo ends, with its XML fields, the picture and figure bytes
    // of the medium and the thumbnail of the picture; the folder's list on disk names it by the
    // time the next record is written, and the medium's files stay where they are.
    void recordWrittenWhenItsPhotoEnds() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        Delivery::Photo p;
        p.japanese = QStringLiteral("橋脚.JPG");
        p.representative = QStringLiteral("1");
        Delivery::Figure f;
        f.japanese = QStringLiteral("位置.jpg");
        p.figures = {f};
        Delivery::Photo q;
        q.serial = QStringLiteral("2");
        q.file = QStringLiteral("P0000002.JPG");
        q.title = QStringLiteral("床掘状況");
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        // The delivery has to be written first, since it puts its own P0000001.JPG into PIC; the
        // picture written next replaces that file. The bytes are then read before the import runs,
        // so that comparing them again at the end shows the medium was left unchanged.
        QVERIFY(Delivery::writeDelivery(folder, o, {p, q}));
        const QString picture = folder + QStringLiteral("/PIC/P0000001.JPG");
        const QString figure = folder + QStringLiteral("/DRA/D0000001.JPG");
        QVERIFY(Delivery::writePicture(picture, 5, QSize(640, 480)));
        const QByteArray pictureBytes = readAll(picture), figureBytes = readAll(figure);

        // What the list file on disk names.
        auto listedOnDisk = [&] {
            // A fresh document object loads the list from its file, so entries that exist only in
            // the open album's memory do not count. Each entry becomes "name size type". If the
            // file cannot be opened the result is an empty list, which fails the comparisons
            // below.
            CRuvoFileInfoDoc onDisk;
            QStringList names;
            if (onDisk.OnOpenDocument(im.doc.m_pCurFileInfoDoc->GetPathName()))
                for (const CFileInfoItem2* e : onDisk.m_itemList)
                    names << e->m_strName + u' ' + QString::number(e->m_dwSize) + u' ' + e->m_strType;
            return names;
        };
        QList<QStringList> listed;  // when each record has been written
        // The fake tree pane calls this hook at each update, and there is one update per photo.
        // Each call takes a snapshot of the list file as it stood at that moment, while the import
        // is still running.
        im.album.onUpdate = [&] { listed << listedOnDisk(); };
        QVERIFY(im.run(folder));
        QCOMPARE(im.progress.log.size(), 1);
        // The size in the list is that of the imported picture, not of the .dpd file that holds
        // it, and the type is the picture's extension in small letters although the medium's file
        // ends in .JPG.
        const QString entry1 = QStringLiteral("P0000001.dpd %1 jpg").arg(pictureBytes.size());
        const QString entry2 =
            QStringLiteral("P0000002.dpd %1 jpg").arg(QFileInfo(folder + QStringLiteral("/PIC/P0000002.JPG")).size());
        QCOMPARE(listed.size(), 2);
        // Only the second snapshot is examined: by then the first record must already be in the
        // list file. Nothing is asked of the first snapshot, and the complete list is compared
        // after the run.
        QCOMPARE(listed[1].value(0), entry1);
        QCOMPARE(listedOnDisk(), (QStringList{entry1, entry2}));

        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        // The record on disk must carry the current format version, so one written during an
        // import is no different in this from a record the program saves in the ordinary way.
        QCOMPARE(r.LoadedVersion(), int(CDpdFile::kVersion));
        QCOMPARE(r.m_dwSerial, 1u);
        QCOMPARE(r.m_nMediaNo, 1);
        QCOMPARE(r.m_strImportName, QStringLiteral("P0000001"));
        QCOMPARE(r.m_strJapaneseName, QStringLiteral("橋脚"));
        QCOMPARE(r.m_strAttr[2] + u'|' + r.m_strAttr[3] + u'|' + r.m_strAttr[4] + u'|' + r.m_strAttr[5] + u'|' + r.m_strAttr[7],
                 QStringLiteral("工事|施工状況写真|道路土工|掘削工|掘削状況"));
        QCOMPARE(r.m_strAttr[11], QStringLiteral("No.1+20"));
        QCOMPARE(r.m_strAttr[13] + r.m_strAttr[14] + r.m_strAttr[15], QStringLiteral("20100401"));
        QCOMPARE(r.m_strAttr[19] + u'|' + r.m_strAttr[22], QStringLiteral("1.25|説明"));
        QCOMPARE(r.m_bRepresentative, 1);
        QCOMPARE(r.m_addedInfo[0].m_strJapaneseName + u'|' + r.m_addedInfo[0].m_strTitle, QStringLiteral("位置|位置図"));
        QCOMPARE(r.m_strPictureName[0] + u'|' + r.m_strPictureName[1], QStringLiteral("P0000001.JPG|D0000001.JPG"));
        QCOMPARE(r.GetFileType(), QStringLiteral("jpg"));
        QCOMPARE(r.m_dwImageSize[0], quint32(pictureBytes.size()));
        QCOMPARE(readAll(r.m_strImageFile[0]), pictureBytes);
        QCOMPARE(readAll(r.m_strImageFile[1]), figureBytes);
        // One figure was delivered, at index 1, so the next place must have no file.
        QVERIFY(r.m_strImageFile[2].isEmpty());

        // The thumbnail and the file time are those of a record made from the same picture.
        CDpdFile made;
        // Creates a record directly from the same picture to serve as the reference. Comparing
        // thumbnail, mark and both halves of the file time with it avoids fixed expected values,
        // and works because the picture on the medium has not been modified since the import.
        QVERIFY(made.Create(env.path(QStringLiteral("made.dpd")), picture));
        QCOMPARE(r.m_thumbnail[0], made.m_thumbnail[0]);
        QVERIFY(r.m_thumbnail[0].left(57600) != QByteArray(57600, '\0'));
        QCOMPARE(r.m_dwThumbMark, made.m_dwThumbMark);
        QCOMPARE(r.m_dwFileTimeLow, made.m_dwFileTimeLow);
        QCOMPARE(r.m_dwFileTimeHigh, made.m_dwFileTimeHigh);
        r.Close();

        // The medium is only read, and nothing is left in the temporary folder.
        QCOMPARE(readAll(picture), pictureBytes);
        QCOMPARE(readAll(figure), figureBytes);
        QCOMPARE(QDir(env.temp()).entryList(QDir::Files), QStringList());
    }

    // One defect in a one-photo delivery of a version, and the log line it gives; the rest imports.
    void defects_data() {
        // Each row changes one piece of an otherwise good PHOTO.XML. The last column separates
        // defects that cost the photo its record, such as a bad photo file name, from those that
        // are only reported while the photo is still taken in.
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("from");   // the text to change in PHOTO.XML ...
        QTest::addColumn<QString>("to");     // ... into this
        QTest::addColumn<QString>("line");   // the first log line after the start line
        QTest::addColumn<bool>("record");    // the photo still has its record
        const QString start = QStringLiteral("<シリアル番号>1</シリアル番号>");
        // Wraps a replacement value in the serial number's tags, so that a row changes the whole
        // element. Replacing the bare digit 1 would also hit dates, file names and other numbers
        // in the text.
        auto serial = [](const char* s) { return QStringLiteral("<シリアル番号>%1</シリアル番号>").arg(QString::fromUtf8(s)); };
        QTest::newRow("serial 0123") << 5 << start << serial("0123")
                                     << QStringLiteral("XMLの値の書式が、不正です。(シリアル番号: '0123')") << true;
        QTest::newRow("serial of eight digits") << 3 << start << serial("12345678")
                                                << QStringLiteral("XMLの値の書式が、不正です。(シリアル番号: '12345678')") << true;
        // The searched text takes in the "<" that opens the closing tag, so it matches the name
        // only at the end of an element. The picture in PIC keeps its proper name; the name in the
        // XML alone is enough to refuse the photo.
        QTest::newRow("small jpg") << 5 << QStringLiteral("P0000001.JPG<") << QStringLiteral("P0000001.jpg<")
                                   << photoFormatError(QStringLiteral("P0000001.jpg"), QStringLiteral("写真ファイル名の拡張子が、\"JPG\"ではありません。"))
                                   << false;
        QTest::newRow("letter among digits") << 2 << QStringLiteral("P0000001.JPG<") << QStringLiteral("P00A0001.JPG<")
                                             << photoFormatError(QStringLiteral("P00A0001.JPG"), QStringLiteral("写真ファイル名で、連番として不正な文字が使用されています。"))
                                             << false;
        QTest::newRow("not P") << 5 << QStringLiteral("P0000001.JPG<") << QStringLiteral("Q0000001.JPG<")
                               << photoFormatError(QStringLiteral("Q0000001.JPG"), QStringLiteral("写真ファイル名が、\"P\"から始まっていません。"))
                               << false;
        // Three 工種区分予備 fit into a record. The fourth gives the message and is left out, while the
        // photo and the first three go on as usual.
        QTest::newRow("fourth 工種区分予備") << 5 << QStringLiteral("</写真タイトル>\r\n")
                                        << QStringLiteral("</写真タイトル>\r\n<工種区分予備>1</工種区分予備><工種区分予備>2</工種区分予備>"
                                                          "<工種区分予備>3</工種区分予備><工種区分予備>4</工種区分予備>")
                                        << QStringLiteral("ルボでは、工種区分予備は、３つまでしか設定できません") << true;
        QTest::newRow("BMP figure") << 5 << QStringLiteral("<撮影情報>")
                                    << QStringLiteral("<付加情報><参考図ファイル名>X.BMP</参考図ファイル名></付加情報><撮影情報>")
                                    << photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("参考図ファイル名として、不正なファイル形式になっています"))
                                    << true;
        // The figure is refused for having a folder part in its name, whatever that path may lead
        // to. The photo keeps its record and just lacks the figure.
        QTest::newRow("figure outside DRA") << 3 << QStringLiteral("<撮影情報>")
                                            << QStringLiteral("<付加情報><参考図ファイル名>../OUT.JPG</参考図ファイル名></付加情報><撮影情報>")
                                            << photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("参考図ファイル名に、フォルダやドライブは指定できません"))
                                            << true;
        QTest::newRow("missing figure") << 5 << QStringLiteral("<撮影情報>")
                                        << QStringLiteral("<付加情報><参考図ファイル名>D0000009.JPG</参考図ファイル名></付加情報><撮影情報>")
                                        << QStringLiteral("指定された参考図ファイル名は、存在しません。") << true;
        QTest::newRow("short date") << 5 << QStringLiteral("2010-04-01") << QStringLiteral("2010-4-01")
                                    << photoFormatError(QStringLiteral("P0000001.JPG"), QStringLiteral("撮影年月日")) << true;
        QTest::newRow("backslash folder") << 5 << QStringLiteral("PHOTO/PIC") << QStringLiteral("PHOTO\\PIC")
                                          << QStringLiteral("XMLのタグの値が、正しくありません。(写真フォルダ名は、PHOTO/PICでなければなりません)") << true;
        QTest::newRow("unknown 大分類") << 3 << QStringLiteral(">工事<") << QStringLiteral(">建築<")
                                     << photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("写真-大分類に、未定義の値が記述されています")) << true;
        QTest::newRow("品質管理写真 without 工種") << 2 << QStringLiteral("<工種>道路土工</工種>") << QStringLiteral("<工種></工種>")
                                              << photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("写真区分が\"品質管理写真\"または\"出来形管理写真\"のときに、工種が指定されていません"))
                                              << true;
        // For versions 3 and 4 the long form of その他 counts as その他, so giving 工種 is reported.
        // Further messages may follow for other elements; the row checks the first one, and
        // kindConditionsByVersion checks how many there are.
        QTest::newRow("その他（公害…） with 工種, version 3") << 3 << QStringLiteral("施工状況写真") << QStringLiteral("その他（公害、環境、補償等）")
                                              << photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("写真区分が\"着手前及び完成写真\"または\"災害写真\"または\"その他\"のときに、工種が指定されています"))
                                              << true;
        // The control character is a placeholder. Two bytes that CP932 does not define have no
        // character to stand for them in a QString, so the test puts them in after the conversion.
        // In the other rows there is no such byte and that replacement does nothing.
        QTest::newRow("not CP932") << 5 << QStringLiteral("掘削状況") << QStringLiteral("\x1F")
                                   << QStringLiteral("XMLの値の書式が、不正です。(写真タイトル)") << true;
        // Without a medium number it cannot be told whether the photo belongs to the medium being
        // read, and the test expects no record for it. This differs from a badly written serial
        // number, which is reported but still imported.
        QTest::newRow("no メディア番号") << 5 << QStringLiteral("<メディア番号>1</メディア番号>") << QStringLiteral("<メディア番号></メディア番号>")
                                     << photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("メディア番号が、指定されていません")) << false;
    }
    void defects() {
        QFETCH(int, version);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, line);
        QFETCH(bool, record);
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        o.version = version;
        Delivery::Photo p;
        // This row needs a photo kind that demands 工種, which the default kind does not. The row is
        // recognised by its tag, so renaming it in the data function means changing the text here
        // as well.
        if (QTest::currentDataTag() == QByteArray("品質管理写真 without 工種")) p.kind = QStringLiteral("品質管理写真");
        QString xml = Delivery::photoXmlText(o, {p});
        // Guards the row itself. If the fixture's text changed and the searched piece were gone,
        // replace would silently do nothing and the test would be importing a delivery without a
        // defect.
        QVERIFY2(xml.contains(from), qPrintable(from));
        xml.replace(from, to);
        QByteArray bytes = Cp932::fromUnicode(xml);
        bytes.replace("\x1F", "\x85\x40");  // a code CP932 does not define
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, bytes, {p}));
        writeAll(env.path(QStringLiteral("D1/OUT.JPG")), "outside");
        QVERIFY(im.run(folder));
        // The first line is the start message, so a defect shows as a second line. Checking the
        // length first prints the log on failure and keeps at(1) within the list.
        QVERIFY2(im.progress.log.size() >= 2, qPrintable(im.progress.log.join(u'\n')));
        QCOMPARE(im.progress.log.at(1), line);
        // The file and the list entry are checked separately: a refused photo may leave neither a
        // .dpd file without an entry nor an entry without a file.
        QCOMPARE(QFile::exists(im.xmlFolder() + QStringLiteral("P0000001.dpd")), record);
        QCOMPARE(im.entries().size(), record ? 1 : 0);
        if (!record) {
            // Each later photo element names the missing record by the path it was to have.
            const QString name = QRegularExpression(QStringLiteral("<写真ファイル名>(.*)\\.JPG</写真ファイル名>"),
                                                    QRegularExpression::CaseInsensitiveOption).match(xml).captured(1);
            // The name is read back from the changed XML because the expected path follows it: the
            // row "not P" has to name Q0000001.dpd. The match ignores letter case since one row
            // ends the name in small ".jpg". An empty name would mean the pattern no longer fits
            // the text.
            QVERIFY(!name.isEmpty());
            const QString head = QStringLiteral("DPDファイル '%1%2.dpd' のオープンに失敗しました。(").arg(im.xmlFolder(), name);
            for (const QString& l : im.progress.log.mid(2)) QVERIFY2(l.startsWith(head), qPrintable(l));
        }
        // Nothing is written outside the album's folder and the temporary folder is clean.
        QCOMPARE(readAll(env.path(QStringLiteral("D1/OUT.JPG"))), QByteArray("outside"));
        QCOMPARE(QDir(env.temp()).entryList(QDir::Files), QStringList());
    }

    // A figure or value that is not taken in is named in the log and counted, so that the import
    // does not end as a whole one; the figures taken in close up without a gap. A doubtful value
    // the record keeps as delivered loses nothing.
    void whatIsNotTakenIn_data() {
        // Each row delivers three figures and disturbs the second one or another value. The count
        // and the prompts are compared along with the log, because a run with such losses still
        // returns true and the count is what tells it from a complete one.
        QTest::addColumn<QString>("figure2");       // the second figure's name in PHOTO.XML
        QTest::addColumn<QByteArray>("bytes");      // its file in DRA: null for a JPEG, empty for none
        QTest::addColumn<QString>("from");          // a change of the text ...
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("log");       // the log after its start line
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<quint32>("notRead");
        QTest::addColumn<QStringList>("figures");   // the figures the record keeps, in order
        const QString photo = QStringLiteral("P0000001.JPG");
        auto named = [&](const QString& figure) {
            return QStringLiteral("参考図ファイル '%1' は、読み込みませんでした。(写真ファイル名: '%2')").arg(figure, photo);
        };
        const QStringList firstAndThird{QStringLiteral("D0000001.JPG"), QStringLiteral("D0000003.JPG")};
        // The length has to be given because the text contains a zero byte, at which a plain C
        // string would end. The 18 bytes are 4 up to and including that zero, 13 for the words and
        // the closing zero of the literal. This row is the one that also raises a prompt.
        QTest::newRow("unreadable TIFF") << QStringLiteral("D0000002.TIF") << QByteArray("II*\0not a picture", 18) << QString()
                                         << QString() << QStringList{named(QStringLiteral("D0000002.TIF"))}
                                         << QStringList{QStringLiteral("このﾌｧｲﾙ形式は現在ｻﾎﾟｰﾄされていません。\n.TIF")} << 1u
                                         << firstAndThird;
        // Two lines are logged, one for the reason and one naming the figure left out, but the
        // loss is counted once.
        QTest::newRow("missing figure") << QStringLiteral("D0000002.JPG") << QByteArray("") << QString() << QString()
                                        << QStringList{QStringLiteral("指定された参考図ファイル名は、存在しません。"), named(QStringLiteral("D0000002.JPG"))}
                                        << QStringList{} << 1u << firstAndThird;
        QTest::newRow("BMP figure") << QStringLiteral("D0000002.BMP") << QByteArray() << QString() << QString()
                                    << QStringList{photoValueError(photo, QStringLiteral("参考図ファイル名として、不正なファイル形式になっています")),
                                                   named(QStringLiteral("D0000002.BMP"))}
                                    << QStringList{} << 1u << firstAndThird;
        // The character is written as a numeric reference, so the file itself is valid CP932 and
        // the difficulty appears only once the reference is resolved. The title loses the
        // character and that counts as one loss, while all three figures stay.
        QTest::newRow("character CP932 lacks")
            << QStringLiteral("D0000002.JPG") << QByteArray() << QStringLiteral(">掘削状況<") << QStringLiteral(">掘削&#x1F600;<")
            << QStringList{QStringLiteral("XMLの値の書式が、不正です。(写真タイトル: '&#x1F600;')")} << QStringList{} << 1u
            << QStringList{QStringLiteral("D0000001.JPG"), QStringLiteral("D0000002.JPG"), QStringLiteral("D0000003.JPG")};
        // An undefined value is reported but stored as it was delivered, so the count stays at 0.
        // This is the row that separates a warning from a loss.
        QTest::newRow("undefined 大分類, kept") << QStringLiteral("D0000002.JPG") << QByteArray() << QStringLiteral(">工事<")
                                             << QStringLiteral(">建築<")
                                             << QStringList{photoValueError(photo, QStringLiteral("写真-大分類に、未定義の値が記述されています"))}
                                             << QStringList{} << 0u
                                             << QStringList{QStringLiteral("D0000001.JPG"), QStringLiteral("D0000002.JPG"), QStringLiteral("D0000003.JPG")};
    }
    void whatIsNotTakenIn() {
        QFETCH(QString, figure2);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, figures);
        TestEnv env;
        Import im(env);
        Delivery::Photo p;
        // The titles carry the figure's place in the delivery, 図1 to 図3. After the import they
        // show which figure an entry came from, even when the figures have moved up.
        for (int i = 1; i <= 3; ++i) {
            Delivery::Figure f;
            f.file = i == 2 ? figure2 : QStringLiteral("D000000%1.JPG").arg(i);
            f.title = QStringLiteral("図%1").arg(i);
            p.figures << f;
        }
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QDir().mkpath(folder + QStringLiteral("/DRA"));
        // The row's own bytes go in before the delivery is written. The unreadable TIFF depends on
        // writeDelivery keeping a file that is already there; with a proper picture in its place
        // the figure would be accepted.
        if (!bytes.isNull()) writeAll(folder + QStringLiteral("/DRA/") + figure2, bytes);
        // Rows that change nothing in the text pass null strings for both parts, and replacing an
        // empty string by an empty string leaves the text as it is.
        const QString xml = Delivery::photoXmlText(Delivery::Options{}, {p}).replace(from, to);
        QVERIFY(Delivery::writeDelivery(folder, Cp932::fromUnicode(xml), {p}));
        // The row for a missing figure removes the file only now, after the delivery has been
        // written, so that the XML names a figure that DRA does not hold.
        if (bytes.isEmpty() && !bytes.isNull()) QVERIFY(QFile::remove(folder + QStringLiteral("/DRA/") + figure2));

        QVERIFY(im.run(folder));
        QTEST(im.progress.log.mid(1), "log");
        QTEST(env.prompt.texts(), "prompts");
        QTEST(im.session.m_nNotRead, "notRead");
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        // Goes through all the figure places a record has, not just those expected to be filled.
        // value(n) gives an empty string past the end of the list, so the places left over must
        // have no name, no title and no file.
        for (int n = 0; n < CDpdFile::kFigures; ++n) {
            QCOMPARE(r.m_strPictureName[n + 1], figures.value(n));
            // Its fields went with the figure, not into a neighbour's entry.
            QCOMPARE(r.m_addedInfo[n].m_strTitle, figures.value(n).isEmpty() ? QString()
                                                                             : QStringLiteral("図%1").arg(figures.value(n).at(7)));
            QCOMPARE(r.m_strImageFile[n + 1].isEmpty(), n >= figures.size());
        }
        r.Close();
    }

    // 写真区分 decides which of 工種, 種別 and 細別 must or must not be given: for version 2 and
    // versions 3/4 (where その他（公害、環境、補償等） counts as その他), never for version 5.
    void kindConditionsByVersion_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("messages");
        const QString other = QStringLiteral("その他（公害、環境、補償等）");
        QTest::newRow("v2 その他") << 2 << QStringLiteral("その他") << 2;  // 工種 and 種別 given
        // Version 2 knows only the short name, so the long form draws no message here, while the
        // same kind gives two in version 4.
        QTest::newRow("v2 その他（公害…） is no その他") << 2 << other << 0;
        QTest::newRow("v4 その他（公害…）") << 4 << other << 2;
        QTest::newRow("v5 その他（公害…）") << 5 << other << 0;
        // For this kind 種別 is the one element objected to. 工種 is given as well and passes, hence
        // one message and not two.
        QTest::newRow("v3 安全管理写真 with 種別") << 3 << QStringLiteral("安全管理写真") << 1;
        QTest::newRow("v5 安全管理写真 with 種別") << 5 << QStringLiteral("安全管理写真") << 0;
    }
    void kindConditionsByVersion() {
        QFETCH(int, version);
        QFETCH(QString, kind);
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        o.version = version;
        Delivery::Photo p;
        p.kind = kind;
        // 細別 is emptied so that only 工種 and 種別 can be objected to, which keeps the expected counts
        // at 2 or less.
        p.saibetsu = QString();
        QVERIFY(im.run(o, {p}));
        // The start line is in every log and is taken off, leaving the number of messages about
        // the photo.
        QTEST(int(im.progress.log.size()) - 1, "messages");
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        QCOMPARE(r.m_strAttr[3], kind);
        QCOMPARE(r.m_strAttr[4], QStringLiteral("道路土工"));  // stored after its message too
        r.Close();
    }

    // Both media carry the same PHOTO.XML with three photos, but each holds only its own picture.
    // Photos with another medium's number are passed over without a record and without being
    // reported as missing, and the second run adds to the same album.
    void photoOfAnotherMedium() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        Delivery::Photo p1, p2, p3;
        p2.serial = QStringLiteral("2");
        p2.file = QStringLiteral("P0000002.JPG");
        p2.media = QStringLiteral("2");
        p3.serial = QStringLiteral("3");
        p3.file = QStringLiteral("P0000003.JPG");
        p3.media = QStringLiteral("3");
        const QByteArray xml = Delivery::photoXml(o, {p1, p2, p3});
        const QString d1 = env.path(QStringLiteral("D1/PHOTO")), d2 = env.path(QStringLiteral("D2/PHOTO"));
        QVERIFY(Delivery::writeDelivery(d1, xml, {p1}));
        QVERIFY(Delivery::writeDelivery(d2, xml, {p2}));
        QVERIFY(im.run(d1, 1));
        // Both totals are known after the first medium, although two of the three photos were
        // passed over. That is why the counters of the second run show numbers where those of a
        // first run show question marks.
        QCOMPARE(im.session.m_nMediaCount, 3);
        QCOMPARE(im.session.m_nPhotoTotal, 3u);
        QCOMPARE(im.entries(), QStringList{QStringLiteral("P0000001.dpd")});
        QVERIFY(im.run(d2, 2));
        QCOMPARE(im.progress.photoCounter, QStringLiteral("3/3"));
        QCOMPARE(im.progress.mediaCounter, QStringLiteral("2/3"));
        QCOMPARE(im.entries(), (QStringList{QStringLiteral("P0000001.dpd"), QStringLiteral("P0000002.dpd")}));
        QCOMPARE(im.album.addCommands, 2);
        // Counts the folders named XML in the album: the second medium must go into the folder
        // made for the first and not open another one.
        int xmlFolders = 0;
        for (const CCategoryItem* c : im.doc.m_categoryList) xmlFolders += c->m_strName == u"XML";
        QCOMPARE(xmlFolders, 1);
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000002.dpd"), &r));
        QCOMPARE(r.m_nMediaNo, 2);
        QCOMPARE(r.m_dwSerial, 2u);
        QCOMPARE(r.m_strAttr[7], QStringLiteral("掘削状況"));
        r.Close();
    }

    // Each row alters one element in the PHOTO.XML of medium 2 only. The import has to notice the
    // difference from the first medium's file, stop, and name that element. The entries depend on
    // where the element stands in the file, before the photos or after them.
    void laterMediumThatDiffers_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("entries");  // what the album holds after the stop
        const QStringList first{QStringLiteral("P0000001.dpd")};
        QTest::newRow("適用基準") << 2 << QStringLiteral("平成14 年7 月") << QStringLiteral("平成16 年6 月") << QStringLiteral("適用基準") << first;
        // The closing tag is part of the searched text because the same date also appears as the
        // day the photo was taken. Without it replace would change both, and the row would no
        // longer differ in this one element.
        QTest::newRow("工期開始日") << 2 << QStringLiteral("2010-04-01</工期") << QStringLiteral("2010-04-02</工期")
                               << QStringLiteral("工期開始日") << first;
        QTest::newRow("適用要領基準") << 5 << QStringLiteral("土木201009-01") << QStringLiteral("土木200805-01")
                                << QStringLiteral("適用要領基準") << first;
        QTest::newRow("DTD_version") << 3 << QStringLiteral("\"03\"") << QStringLiteral("\"04\"") << QStringLiteral("DTD_version") << first;
        // Written after the photos: medium 2's photo is in before the stop, and stays.
        QTest::newRow("ソフトメーカ用TAG") << 3 << QStringLiteral(">RUVO<") << QStringLiteral(">OTHER<") << QStringLiteral("ソフトメーカ用TAG")
                                      << QStringList{QStringLiteral("P0000001.dpd"), QStringLiteral("P0000002.dpd")};
    }
    void laterMediumThatDiffers() {
        QFETCH(int, version);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, element);
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        o.version = version;
        Delivery::Photo p1, p2;
        p2.serial = QStringLiteral("2");
        p2.file = QStringLiteral("P0000002.JPG");
        p2.media = QStringLiteral("2");
        const QString xml = Delivery::photoXmlText(o, {p1, p2});
        QVERIFY(xml.contains(from));
        const QString d1 = env.path(QStringLiteral("D1/PHOTO")), d2 = env.path(QStringLiteral("D2/PHOTO"));
        QVERIFY(Delivery::writeDelivery(d1, Cp932::fromUnicode(xml), {p1}));
        // replace works in place, so the second medium's text is made from a copy and the first
        // medium's stays as it was.
        QVERIFY(Delivery::writeDelivery(d2, Cp932::fromUnicode(QString(xml).replace(from, to)), {p2}));
        QVERIFY(im.run(d1, 1));
        // Forgets prompts from the first medium, so that the comparison below sees only those of
        // the second. The message must appear once as a prompt and also be the last line of the
        // log.
        env.prompt.clear();
        QVERIFY(!im.run(d2, 2));
        const QString message = QStringLiteral("現在読み出し中のPHOTO.XMLの内容が、最初に読み込んだPHOTO.XMLの内容と、異なっています。(%1)").arg(element);
        QCOMPARE(im.progress.log.last(), message);
        QCOMPARE(env.prompt.texts(), QStringList{message});
        QTEST(im.entries(), "entries");  // medium 1 kept
    }

    // An element that version 3 does not accept at that place ends the reading of the medium. It
    // is put right after the second photo's serial number: the first photo is complete by then and
    // keeps its record, the second gets none.
    void unknownElementStopsTheMedium() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        o.version = 3;
        Delivery::Photo p1, p2;
        p2.serial = QStringLiteral("2");
        p2.file = QStringLiteral("P0000002.JPG");
        const QString xml = Delivery::photoXmlText(o, {p1, p2})
                                .replace(QStringLiteral("<シリアル番号>2</シリアル番号>"),
                                         QStringLiteral("<シリアル番号>2</シリアル番号><提出頻度写真>1</提出頻度写真>"));
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Cp932::fromUnicode(xml), {p1, p2}));
        QVERIFY(!im.run(folder));
        // Only the start of the line is fixed, as the text in the brackets gives the details. The
        // prompt must show exactly the same line as the log.
        QVERIFY2(im.progress.log.last().startsWith(QStringLiteral("XMLの書式が、不正です。(")), qPrintable(im.progress.log.last()));
        QCOMPARE(im.entries(), QStringList{QStringLiteral("P0000001.dpd")});
        QCOMPARE(env.prompt.texts(), QStringList{im.progress.log.last()});
    }

    // The text ends just before the first closing 写真情報 tag, so two elements are still open. The
    // message names both, from the outermost inwards. The run fails, but a photo already read is
    // not taken back.
    void fileCutShortFailsTheMedium() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        const QString xml = Delivery::photoXmlText(o, {Delivery::Photo{}});
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Cp932::fromUnicode(xml.left(xml.indexOf(QStringLiteral("</写真情報>")))), {Delivery::Photo{}}));
        QVERIFY(!im.run(folder));
        QCOMPARE(im.progress.log.last(), QStringLiteral("XMLの書式が、不正です。(タグが閉じられていません。[photodata][写真情報])"));
        // What was read before the cut stays: the photo is complete up to there.
        QCOMPARE(im.entries(), QStringList{QStringLiteral("P0000001.dpd")});
    }

    // A picture missing from PIC does not fail the run. The photo gets no record, and each of its
    // later elements with a value to store then reports that the record could not be opened, in
    // the order of the file.
    void missingPictureMakesNoRecord() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, o, {Delivery::Photo{}}));
        QVERIFY(QFile::remove(folder + QStringLiteral("/PIC/P0000001.JPG")));
        QVERIFY(im.run(folder));
        QCOMPARE(im.entries(), QStringList());
        const QString path = im.xmlFolder() + QStringLiteral("P0000001.dpd");
        const QStringList elements = {QStringLiteral("写真-大分類"), QStringLiteral("写真区分"),
                                      QStringLiteral("工種"), QStringLiteral("種別"), QStringLiteral("写真タイトル"),
                                      QStringLiteral("撮影箇所"), QStringLiteral("撮影年月日"), QStringLiteral("施工管理値"),
                                      QStringLiteral("請負者説明文")};
        // The picture is named once, with the folder it was looked for in.
        QStringList expected{im.progress.log.first(),
                             QStringLiteral("写真ファイル 'P0000001.JPG' が、PICフォルダ '%1/PIC' に存在しません。").arg(folder)};
        // Adds one line per element, so the log has 11 lines in all: the start line, the missing
        // picture and these nine. The whole list is compared, so an extra or repeated message also
        // fails.
        for (const QString& e : elements)
            expected << QStringLiteral("DPDファイル '%1' のオープンに失敗しました。(%2)").arg(path, e);
        QCOMPARE(im.progress.log, expected);
        // Counted per photo and not per message: nine failed elements still make one missing
        // picture.
        QCOMPARE(im.session.m_nPicturesMissing, 1u);
    }

    // Two photos of one delivery have the same file name, so the second meets the record of the
    // first. Answering No has to skip the later photo as a whole: one line in the log, no failures
    // for its elements, and none of its values in the record that was kept.
    void keepingAnExistingRecordSkipsThePhoto() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        Delivery::Photo p1, p2;
        p2.serial = QStringLiteral("2");      // the same 写真ファイル名 again
        p2.title = QStringLiteral("別の写真");
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, o, {p1, p2}));
        // The answer is set before the run because the question comes up in the middle of it.
        env.prompt.answer(Prompt::IdNo);
        QVERIFY(im.run(folder));
        QCOMPARE(env.prompt.entries.size(), 1);
        QCOMPARE(env.prompt.entries.first().text,
                 QStringLiteral("ｺﾋﾟｰ（移動）先のﾌｫﾙﾀﾞｰに、既に同じ名前のﾌｧｲﾙ/ﾌｫﾙﾀﾞｰが存在します。\n上書きしてよろしいですか？\n%1")
                     .arg(im.xmlFolder() + QStringLiteral("P0000001.dpd")));
        QCOMPARE(im.progress.log.mid(1),
                 QStringList{QStringLiteral("写真ファイル 'P0000001.JPG' は、既存の写真情報ファイルを残したため、読み込みませんでした。")});
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        QCOMPARE(r.m_dwSerial, 1u);
        QCOMPARE(r.m_strAttr[7], QStringLiteral("掘削状況"));
        r.Close();

        // Yes replaces it with the later photo.
        TestEnv env2;
        Import again(env2);
        QVERIFY(Delivery::writeDelivery(env2.path(QStringLiteral("D1/PHOTO")), o, {p1, p2}));
        env2.prompt.answer(Prompt::IdYes);
        QVERIFY(again.run(env2.path(QStringLiteral("D1/PHOTO"))));
        // One entry and not two: the replaced record keeps its single place in the list, while
        // serial number and title come from the second photo.
        QCOMPARE(again.entries(), QStringList{QStringLiteral("P0000001.dpd")});
        QVERIFY(again.record(QStringLiteral("P0000001.dpd"), &r));
        QCOMPARE(r.m_dwSerial, 2u);
        QCOMPARE(r.m_strAttr[7], QStringLiteral("別の写真"));
        r.Close();
    }

    // The names on the medium differ in letter case from those in PHOTO.XML, for the PIC folder,
    // the photo and the figure. On a case-sensitive file system the files are found only if names
    // are matched regardless of case. Nothing may be logged about it.
    void namesInAnyLetterCase() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        Delivery::Photo p;
        p.figures = {Delivery::Figure{}};
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, o, {p}));
        QVERIFY(QDir(folder).rename(QStringLiteral("PIC"), QStringLiteral("pic")));
        QVERIFY(QFile::rename(folder + QStringLiteral("/pic/P0000001.JPG"), folder + QStringLiteral("/pic/p0000001.jpg")));
        QVERIFY(QFile::rename(folder + QStringLiteral("/DRA/D0000001.JPG"), folder + QStringLiteral("/DRA/d0000001.Jpg")));
        QVERIFY(im.run(folder));
        QCOMPARE(im.progress.log.size(), 1);
        QCOMPARE(im.entries(), QStringList{QStringLiteral("P0000001.dpd")});
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        // The record and its import name follow the spelling in the XML, not that of the file
        // found, which is p0000001.jpg.
        QCOMPARE(r.m_strImportName, QStringLiteral("P0000001"));
        QCOMPARE(readAll(r.m_strImageFile[1]), readAll(folder + QStringLiteral("/DRA/d0000001.Jpg")));
        r.Close();
    }

    // Replaces a figure, and then a photo, by a link to a picture outside the medium's folder. The
    // target is a readable picture, so the place it lies in is the only possible reason for
    // refusing it. A refused figure costs just that figure, a refused photo costs the record.
    void linksOutOfTheMediumAreRefused() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        Delivery::Photo p;
        p.figures = {Delivery::Figure{}};
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, o, {p}));
        const QString secret = env.path(QStringLiteral("secret.jpg"));
        QVERIFY(Delivery::writePicture(secret, 9));
        // The delivered file must go first, since QFile::link does not overwrite an existing name.
        QFile::remove(folder + QStringLiteral("/DRA/D0000001.JPG"));
        QVERIFY(QFile::link(secret, folder + QStringLiteral("/DRA/D0000001.JPG")));
        QVERIFY(im.run(folder));
        QCOMPARE(im.progress.log.mid(1),
                 (QStringList{photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("参考図ファイルが、DRAフォルダの外を指しています")),
                              QStringLiteral("参考図ファイル 'D0000001.JPG' は、読み込みませんでした。(写真ファイル名: 'P0000001.JPG')")}));
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        QVERIFY(r.m_strImageFile[1].isEmpty());
        r.Close();
        // The photo itself: a link out of PIC makes no record.
        TestEnv env2;
        Import im2(env2);
        const QString folder2 = env2.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder2, o, {Delivery::Photo{}}));
        QFile::remove(folder2 + QStringLiteral("/PIC/P0000001.JPG"));
        // The target is still the picture in the first environment, which exists until the end of
        // this test.
        QVERIFY(QFile::link(secret, folder2 + QStringLiteral("/PIC/P0000001.JPG")));
        QVERIFY(im2.run(folder2));
        QCOMPARE(im2.progress.log.at(1), photoValueError(QStringLiteral("P0000001.JPG"), QStringLiteral("写真ファイルが、PICフォルダの外を指しています")));
        QCOMPARE(im2.entries(), QStringList());
    }

    // Fills the repeatable elements of a version 2 photo up to their limits and, for the figures
    // and 写真情報予備, one beyond. What fits is stored in order; what does not fit is reported and left
    // out.
    void figuresAndReserves() {
        TestEnv env;
        Import im(env);
        Delivery::Options o;
        o.version = 2;
        Delivery::Photo p;
        p.shotReserves = {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")};
        p.controlReserves = {QStringLiteral("c1"), QStringLiteral("c2")};
        p.infoReserves = {QStringLiteral("i1"), QStringLiteral("i2"), QStringLiteral("i3"), QStringLiteral("i4")};
        p.situation = QStringLiteral("状況");
        p.fileReserve = QStringLiteral("f");
        for (int i = 1; i <= 4; ++i) {
            Delivery::Figure f;
            f.file = QStringLiteral("D000000%1.JPG").arg(i);
            f.reserves = {QStringLiteral("r%1").arg(i), QStringLiteral("x%1").arg(i)};
            p.figures << f;
        }
        p.figures[1].file = QStringLiteral("D0000002.tif");  // a JPEG named .tif: accepted in any case
        QVERIFY(im.run(o, {p}));
        // The fourth figure gives a line for each of its five elements, all naming the figure,
        // with the refused value at the end. The sixth line is for the fourth 写真情報予備.
        QCOMPARE(im.progress.log.mid(1),
                 (QStringList{QStringLiteral("ルボでは、付加情報は、3つまでしか設定できません。(参考図ファイル名: 'D0000004.JPG')(ERR: D0000004.JPG)"),
                              QStringLiteral("ルボでは、付加情報は、3つまでしか設定できません。(参考図ファイル名: 'D0000004.JPG')(ERR: 位置図)"),
                              QStringLiteral("ルボでは、付加情報は、3つまでしか設定できません。(参考図ファイル名: 'D0000004.JPG')(ERR: image/jpeg)"),
                              QStringLiteral("ルボでは、付加情報は、3つまでしか設定できません。(参考図ファイル名: 'D0000004.JPG')(ERR: r4)"),
                              QStringLiteral("ルボでは、付加情報は、3つまでしか設定できません。(参考図ファイル名: 'D0000004.JPG')(ERR: x4)"),
                              QStringLiteral("ルボでは、写真情報予備は、３つまでしか設定できません")}));
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        // The first reserve of each group is an ordinary attribute and the following ones are in
        // m_strAttrEx: 0 and 1 for the shot, 2 and 3 for the control values. Only two control
        // reserves were given, so the last of those fields must be empty.
        QCOMPARE(r.m_strAttr[18] + r.m_strAttrEx[0] + r.m_strAttrEx[1], QStringLiteral("s1s2s3"));
        QCOMPARE(r.m_strAttr[20] + r.m_strAttrEx[2] + r.m_strAttrEx[3], QStringLiteral("c1c2"));
        QCOMPARE(r.m_strAttr[24] + r.m_strAttr[25] + r.m_strAttr[26], QStringLiteral("i1i2i3"));
        QCOMPARE(r.m_strAttr[21], QStringLiteral("状況"));
        QCOMPARE(r.m_strAttr[1], QStringLiteral("f"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!r.m_strImageFile[i + 1].isEmpty());
            QCOMPARE(r.m_addedInfo[i].m_strReserve1, QStringLiteral("x%1").arg(i + 1));  // version 2: the last one
            QCOMPARE(r.m_addedInfo[i].m_strMime, QStringLiteral("image/jpeg"));
        }
        // The extension is kept in the letter case of the delivery, unlike the type in the
        // folder's list.
        QCOMPARE(r.m_addedInfo[1].m_strExt, QStringLiteral(".tif"));
        r.Close();
    }

    // Without a tree pane or without an album the import refuses, and each refusal goes to the log
    // and to a prompt. The tree is still missing in the second call, yet only the album is
    // reported, so the album is tested first.
    void missingAlbumOrTree() {
        TestEnv env;
        Import im(env);
        const QString folder = env.path(QStringLiteral("D1/PHOTO"));
        QVERIFY(Delivery::writeDelivery(folder, Delivery::Options{}, {Delivery::Photo{}}));
        im.album.hasTree = false;
        QVERIFY(!im.run(folder));
        QCOMPARE(im.progress.log.last(), QStringLiteral("ツリービューのウィンドウの取得に失敗しました。"));
        CXmlImportEngine engine(im.session, im.tables, im.album, im.progress);
        QVERIFY(!engine.ImportPhotoXml(nullptr, 1));
        QCOMPARE(im.progress.log.last(), QStringLiteral("アルバムの作成に失敗しました。"));
        QCOMPARE(env.prompt.texts(), (QStringList{QStringLiteral("ツリービューのウィンドウの取得に失敗しました。"),
                                                 QStringLiteral("アルバムの作成に失敗しました。")}));
    }

    // Two unrelated edge cases in one delivery: a year below 1000 and a foreign file in the
    // temporary folder. Neither may cause a message.
    void earlyYearsAndLeftoverTemporaryFiles() {
        TestEnv env;
        Import im(env);
        // A file of the old fixed figure name does not stop figure copies.
        writeAll(env.temp() + QStringLiteral("/XDF1.tmp"), "left");
        Delivery::Options o;
        Delivery::Photo p;
        p.date = QStringLiteral("0009-02-28");
        p.figures = {Delivery::Figure{}};
        QVERIFY(im.run(o, {p}));
        QCOMPARE(im.progress.log.size(), 1);
        CDpdFile r;
        QVERIFY(im.record(QStringLiteral("P0000001.dpd"), &r));
        // The year has to keep its leading zeros: 0009, 02 and 28. Passing it through a number
        // without padding would give 90228.
        QCOMPARE(r.m_strAttr[13] + r.m_strAttr[14] + r.m_strAttr[15], QStringLiteral("00090228"));
        QVERIFY(!r.m_strImageFile[1].isEmpty());
        r.Close();
        // Exactly the file that was there before remains: the import neither removed it nor left
        // one of its own beside it.
        QCOMPARE(QDir(env.temp()).entryList(QDir::Files), QStringList{QStringLiteral("XDF1.tmp")});
    }
};

// Runs with a QCoreApplication only, so nothing these tests reach may need a QGuiApplication, as
// QPixmap or a widget would.
QTEST_GUILESS_MAIN(TestXmlImportEngine)
#include "tst_xmlimportengine.moc"
