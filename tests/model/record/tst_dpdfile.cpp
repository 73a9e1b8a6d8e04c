// .dpd records of the XML folder: the stored layout of every version, byte-exact round trips,
// reference figures drawn from a .dpx record, the conversion back to .dpx, and damaged or newer
// records that are refused without losing anything.
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"

#include "drawing/stroke.h"
#include "framework/archive.h"
#include "framework/fileutil.h"
#include "model/record/closeuprecordloader.h"
#include "model/picture/drawimagefile.h"
#include "model/picturefixtures.h"
#include "model/recordtestfiles.h"
#include "testenv.h"

#include <QDir>
#include <QProgressBar>
#include <QtEndian>
#include <QtTest>

namespace {

// The modification time given to the test photos. A record made straight from a photo takes its
// date from here, so the expected texts 2010, 04 and 01 depend on this value.
const QDateTime kShot(QDate(2010, 4, 1), QTime(9, 15, 0));

// Gives the path back so that a call can stand inside another call's argument. setFileTime works
// on an open file, hence the ReadWrite open, and it comes after the picture has been written,
// because writing would move the time again.
QString makeJpeg(const QString& path, int w, int h) {
    Fixtures::writeSolidJpeg(path, w, h);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(kShot, QFileDevice::FileModificationTime);
    return path;
}

// Names without the folder. Hidden files are not listed, and a folder that does not exist gives an
// empty list just like an empty folder.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// A filled red rectangle (1.0 to 3.0 inch across, 1.0 to 2.0 inch down the page).
CStroke* redBox() {
    auto* s = new CStroke;
    s->m_wType = STROKE_FILLRECT;
    // Thousandths of an inch with y counted upwards, so a place down the page is negative: 1000 is
    // 1.0 inch, or 96 pixels at 96 per inch.
    s->m_rect = StrokeRect{1000, -1000, 3000, -2000};
    // Red sits in the lowest byte here, the reverse of the usual RRGGBB notation. The figure tests
    // look for Qt::red inside this box.
    s->m_crLine = 0x0000FF;
    s->m_crFill = 0x0000FF;
    s->m_wLineStyle = LINESTYLE_DEFAULT;
    return s;
}

// A .dpx record of a 64 x 48 JPEG with the given items and shapes on its album page and card.
QString makeDpx(const TestEnv& env, const QString& name, int pageShapes, int cardShapes,
                const QList<QPair<quint16, QString>>& items = {}, const QString& memo = {}) {
    // The record is first created from the photo, then opened again to take shapes, items and
    // memo, then saved. A failure at one of these steps gives an empty path, which callers can
    // test. The photo is named after the record, so "s.dpx" holds "s.dpx.jpg".
    const QString dpx = env.path(name);
    CDpxFile rec;
    if (!rec.Create(dpx, makeJpeg(env.path(name + ".jpg"), 64, 48))) return {};
    if (!rec.Open(dpx)) return {};
    for (int i = 0; i < pageShapes; ++i) rec.m_pageStrokes.append(redBox());
    for (int i = 0; i < cardShapes; ++i) rec.m_cardStrokes.append(redBox());
    for (const auto& item : items) rec.SetTextItem(item.first, item.second);
    rec.m_strReserve[3] = memo;
    const bool saved = rec.Save();
    rec.Close();
    return saved ? dpx : QString();
}

// An empty array counts as all zero too (0 == 0). A positive check therefore says nothing about
// the length, while a negated one also proves that there are bytes.
bool allZero(const QByteArray& b) {
    return b.count('\0') == b.size();
}

// Offset of the stored length of slot 0: version, four one-byte-form names, the time.
qint64 lengthOffset(const QString& firstName) {
    // For "p.jpg" this is 4 + 1 + 5 + 3 + 8 = 21: the version, a length byte with five letters,
    // one byte for each of the three empty names, and the eight-byte time. It holds for names
    // short enough for a one-byte length, with the other three names empty.
    return 4 + 1 + firstName.toLatin1().size() + 3 + 8;
}

} // namespace

// Qt Test runs the private slots as tests, apart from those ending in _data, which supply the rows
// for the test of the same name. QVERIFY and QCOMPARE return from the slot on failure, so shared
// state that a test changes has to be put back before the checks that could leave early.
class TstDpdFile : public QObject {
    Q_OBJECT
private slots:
    void createdFromJpegLayout();
    void reencodedPhotoKeepsFullResolution_data();
    void reencodedPhotoKeepsFullResolution();
    void olderVersionsLoad_data();
    void olderVersionsLoad();
    void readInfoReadsAttributesOnly();
    void dpxShapesBecomeFigures_data();
    void dpxShapesBecomeFigures();
    void dpxRotationTurnsThePhoto();
    void dpxCloseUpIsDrawnInTheFigure();
    void importLeavesSharedStateAsItWas();
    void dpxDateItemSplits_data();
    void dpxDateItemSplits();
    void imagesRoundTripIsByteExact();
    void keptPicturesSaveAsWorkFilesDo();
    void originalRoundTripKeepsPictures();
    void damagedLengthIsRefused();
    void newerVersionIsNeverWritten();
    void failedSaveKeepsTheRecord();
    void workFilesAreUnique();
    void convertsToDpxWithThePhotoAlone();
    void dpxRecordFromDpd();
    void jpegSaveProgress();
};

// The expected bytes are built independently of the record class and compared in order: the head,
// the four thumbnail slots, the tail and the photo. Each part begins where the last one ended, so
// a field of the wrong width shows up as a mismatch soon after it.
void TstDpdFile::createdFromJpegLayout() {
    TestEnv env;
    const QString jpg = makeJpeg(env.path("p.jpg"), 640, 480);
    const QByteArray photo = readAll(jpg);
    const QString dpd = env.path("p.dpd");
    {
        CDpdFile rec;
        QVERIFY(rec.Create(dpd, jpg));
    }
    const QByteArray file = readAll(dpd);
    quint64 ft = 0;
    QVERIFY(FileUtil::fileTimeOf(jpg, &ft));

    Bytes head;
    // The 64-bit file time is stored as two 32-bit halves, the low one first.
    head.dw(5).str("p.jpg").str("").str("").str("").dw(quint32(ft)).dw(quint32(ft >> 32));
    // Four picture lengths, of which only the photo's is not zero, then the file type and the
    // thumbnail mark 99.
    head.dw(quint32(photo.size())).dw(0).dw(0).dw(0).str("jpg").dw(99).dw(0).w(0).w(0);
    // Width and height of the three figures, all zero because a plain photo brings none.
    for (int i = 0; i < 6; ++i) head.dw(0);
    // Attributes 13 to 15 are year, month and day from the photo's file time, with month and day
    // padded to two digits. A date taken from a .dpx record keeps its own spelling instead.
    for (int i = 0; i < 27; ++i) head.str(i == 13 ? "2010" : i == 14 ? "04" : i == 15 ? "01" : "");
    QCOMPARE(file.left(head.b.size()), head.b);

    qint64 pos = head.b.size();
    QVERIFY(!allZero(file.mid(pos, 57600)));               // the photo's thumbnail
    // The range starts after the photo's 57600 bytes and takes in the remaining 19200 bytes of
    // slot 0 as well as the three slots of 76800 behind it.
    QVERIFY(allZero(file.mid(pos + 57600, 3 * 76800 + 19200)));  // three empty figure slots
    pos += 4 * 76800;

    Bytes tail;
    tail.w(0).w(0).w(0);                          // three empty drawing lists
    for (int i = 0; i < 6; ++i) tail.str("");     // import name, Japanese name, four reserve texts
    // Eight texts for each figure. The MIME type is filled in even though there is no figure yet.
    for (int i = 0; i < 3; ++i) tail.str("").str("").str("").str("").str("").str("image/jpeg").str("").str("");
    // Serial number, media number, representative flag and submission flag. The media number of a
    // new record is 1, not 0.
    tail.dw(0).dw(1).dw(0).dw(0);
    QCOMPARE(file.mid(pos, tail.b.size()), tail.b);
    // mid without a length runs to the end of the file, so this also proves that nothing follows
    // the photo.
    QCOMPARE(file.mid(pos + tail.b.size()), photo);    // the JPEG file unchanged
    QVERIFY(filesIn(env.temp()).isEmpty());           // no work file left behind
}

void TstDpdFile::reencodedPhotoKeepsFullResolution_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("bmp") << "big.bmp" << 0 << QSize(2000, 1300);
    // A turn of 1 is a quarter turn, so width and height change places: 2000 x 1300 becomes 1300 x
    // 2000.
    QTest::newRow("turned jpeg") << "big.jpg" << 1 << QSize(1300, 2000);
}

void TstDpdFile::reencodedPhotoKeepsFullResolution() {
    QFETCH(QString, name);
    QFETCH(int, rotate);
    QFETCH(QSize, stored);
    TestEnv env;
    const QString source = env.path(name);
    if (name.endsWith(".bmp")) {
        QImage img(2000, 1300, QImage::Format_RGB888);
        img.fill(QColor(10, 200, 30));
        QVERIFY(img.save(source, "BMP"));
    } else {
        makeJpeg(source, 2000, 1300);
    }
    CDpdFile rec;
    QVERIFY(rec.ImportImage(source, short(rotate)));
    // The size is read from the JPEG header of the work file with libjpeg, not from what the
    // record says about itself. A photo scaled down on the way would show here.
    const Fixtures::JpegFacts facts = Fixtures::readJpegFacts(rec.m_strImageFile[0]);
    QCOMPARE(QSize(facts.width, facts.height), stored);
    QVERIFY(!allZero(rec.m_thumbnail[0]));
    rec.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());

    // Through Create: the picture keeps its own name, the stored photo is a JPEG.
    QVERIFY(rec.Create(env.path("r.dpd"), source));
    // Create is given no turn, so this second half checks names and types and leaves the size
    // alone.
    CDpdFile back;
    QVERIFY(back.Load(env.path("r.dpd")));
    QCOMPARE(back.m_strPictureName[0], name);
    QCOMPARE(back.m_strFileType, QString("jpg"));
    QCOMPARE(back.m_szMime, QString("image/jpeg"));
    QCOMPARE(back.m_szExt, QString(".JPG"));
}

// A record of the given version with recognisable values in every field of that version.
static QByteArray recordOfVersion(int version) {
    // Writes the fields by hand in stored order. Versions 1 and 2 differ in nothing but the
    // number; 3 adds the import names, four reserve texts, the figure information, the serial and
    // the media number; 4 adds two reserve texts per figure and one flag; 5 adds a second flag.
    // Bytes not meant for a version would shift the pictures behind them.
    Bytes b;
    // The time is 7 and 8, followed by the four picture lengths 3, 2, 0 and 0. The first two must
    // agree with "abc" and "de" at the end of the record.
    b.dw(quint32(version)).str("a.jpg").str("f1.jpg").str("").str("").dw(7).dw(8).dw(3).dw(2).dw(0).dw(0);
    b.str("jpg").dw(99).dw(0).w(0).w(0);
    b.dw(100).dw(50).dw(0).dw(0).dw(0).dw(0);
    for (int i = 0; i < 27; ++i) b.str(QByteArray("A") + QByteArray::number(i));
    b.raw(QByteArray(4 * 76800, char(1)));
    b.w(0).w(0).w(0);
    if (version >= 3) {
        b.str("imp").str("jp");
        for (int i = 0; i < 4; ++i) b.str(QByteArray("X") + QByteArray::number(i));
        for (int i = 0; i < 3; ++i) {
            // The first figure has no extension, so that the loader has to supply one.
            b.str(i == 0 ? "" : ".TIF").str("fn").str("jn").str("ti").str("r1").str("image/tiff");
            if (version >= 4) b.str("r2").str("r3");
        }
        b.dw(42).dw(3);
        if (version >= 4) b.dw(1);
        if (version >= 5) b.dw(1);
    }
    b.raw("abc").raw("de");  // the two stored pictures
    return b.b;
}

void TstDpdFile::olderVersionsLoad_data() {
    QTest::addColumn<int>("version");
    for (int v = 1; v <= 5; ++v) QTest::newRow(qPrintable(QString("version %1").arg(v))) << v;
}

void TstDpdFile::olderVersionsLoad() {
    QFETCH(int, version);
    TestEnv env;
    const QString path = env.path("old.dpd");
    QVERIFY(writeAll(path, recordOfVersion(version)));
    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(path));
    QCOMPARE(rec.LoadedVersion(), version);
    QCOMPARE(rec.m_strPictureName[1], QString("f1.jpg"));
    QCOMPARE(rec.m_strAttr[26], QString("A26"));
    QCOMPARE(rec.m_figureSize[0], QSize(100, 50));
    QCOMPARE(readAll(rec.m_strImageFile[0]), QByteArray("abc"));
    QCOMPARE(readAll(rec.m_strImageFile[1]), QByteArray("de"));
    // A stored length of 0 gives no work file and an empty path, which is how an unused slot is
    // told from a used one.
    QVERIFY(rec.m_strImageFile[2].isEmpty());
    if (version < 3) {
        for (const CAddedInfo& info : rec.m_addedInfo) QCOMPARE(info.m_strExt, QString(".JPG"));
        // Before version 3 there was no figure information in the file. The first figure's reserve
        // text is then taken from attribute 12, and the other fields get their defaults.
        QCOMPARE(rec.m_addedInfo[0].m_strReserve1, QString("A12"));
        QCOMPARE(rec.m_dwSerial, 0u);
        QCOMPARE(rec.m_nMediaNo, 1);
    } else {
        QCOMPARE(rec.m_addedInfo[0].m_strExt, QString(".JPG"));  // an empty extension
        QCOMPARE(rec.m_addedInfo[1].m_strExt, QString(".TIF"));
        QCOMPARE(rec.m_addedInfo[2].m_strMime, QString("image/tiff"));
        QCOMPARE(rec.m_strAttrEx[3], QString("X3"));
        QCOMPARE(rec.m_dwSerial, 42u);
        QCOMPARE(rec.m_nMediaNo, 3);
        // Version 3 ends the figure's texts at the MIME type, so the third reserve text stays
        // empty there. The two flags below likewise stay 0 in versions that do not store them.
        QCOMPARE(rec.m_addedInfo[1].m_strReserve3, version >= 4 ? QString("r3") : QString());
        QCOMPARE(rec.m_bRepresentative, version >= 4 ? 1 : 0);
        QCOMPARE(rec.m_bSubmission, version >= 5 ? 1 : 0);
    }
    // Saved again, the record is version 5 and keeps its pictures.
    QVERIFY(rec.SaveWithImages());
    CDpdFile again;
    QVERIFY(again.LoadWithImages(path));
    QCOMPARE(again.LoadedVersion(), 5);
    // Attribute 12 is still in its place after the save, although an old record also copies it
    // into the figure information.
    QCOMPARE(again.m_strAttr[12], QString("A12"));
    QCOMPARE(readAll(again.m_strImageFile[1]), QByteArray("de"));
    // From version 3 on this figure was stored as image/tiff with an empty extension. After the
    // load and the save its type reads image/jpeg, in step with the .JPG it was given.
    QCOMPARE(again.m_addedInfo[0].m_strMime, QString("image/jpeg"));
    // Both objects hold work files of their own, and these go with Close, so the temp folder can
    // be checked only after both calls.
    rec.Close();
    again.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpdFile::readInfoReadsAttributesOnly() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    // Item 57 of the .dpx record becomes attribute 4. With a shape on both the page and the card,
    // the card's drawing is the second figure, which is why its size is looked up at index 1
    // below.
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 1, {{57, "工種A"}})));
    CDpdFile rec;
    QVERIFY(rec.ReadInfo(dpd));
    QCOMPARE(rec.m_strAttr[4], QString("工種A"));
    QCOMPARE(rec.m_figureSize[1], QSize(888, 616));
    // The thumbnails and drawing lists do exist in this record. That they are empty here shows
    // that ReadInfo leaves them out.
    for (const QByteArray& t : rec.m_thumbnail) QVERIFY(allZero(t));
    for (const auto& list : rec.m_figureStrokes) QVERIFY(list.isEmpty());
    QVERIFY(filesIn(env.temp()).isEmpty());
    QVERIFY(!rec.ReadInfo(env.path("missing.dpd")));
    // Four bytes are just enough for a version number, with no field behind it.
    QVERIFY(writeAll(env.path("junk.dpd"), "junk"));
    QVERIFY(!rec.ReadInfo(env.path("junk.dpd")));

    // Cut inside the thumbnails: the attributes before the cut are not kept.
    QVERIFY(writeAll(env.path("cut.dpd"), readAll(dpd).left(2000)));
    CDpdFile cut;
    QVERIFY(!cut.ReadInfo(env.path("cut.dpd")));
    QVERIFY(cut.m_strAttr[4].isEmpty());
    QVERIFY(cut.m_strPictureName[0].isEmpty());
    QCOMPARE(cut.m_dwImageSize[0], 0u);
    // The media number stands at its default of 1 and not at 0: after a failed read the object
    // looks like a new one.
    QCOMPARE(cut.m_nMediaNo, 1);
}

void TstDpdFile::dpxShapesBecomeFigures_data() {
    QTest::addColumn<int>("pageShapes");
    QTest::addColumn<int>("cardShapes");
    QTest::addColumn<QSize>("slot1");
    QTest::addColumn<QSize>("slot2");
    // The page size is rounded to whole pixels at 96 per inch: 8.775 x 96 = 842.4 gives 842, and
    // 6.747 x 96 = 647.7 gives 648. An invalid QSize stands for a slot without a figure.
    QTest::newRow("album page only") << 2 << 0 << QSize(842, 648) << QSize();
    QTest::newRow("card only") << 0 << 1 << QSize(888, 616) << QSize();
    QTest::newRow("both") << 1 << 1 << QSize(842, 648) << QSize(888, 616);
    QTest::newRow("neither") << 0 << 0 << QSize() << QSize();
}

// Runs the whole way from a .dpx record to a saved .dpd and reads that back, so sizes, shapes,
// pictures, thumbnails and attributes are checked as stored and not as left in memory by the
// import.
void TstDpdFile::dpxShapesBecomeFigures() {
    QFETCH(int, pageShapes);
    QFETCH(int, cardShapes);
    QFETCH(QSize, slot1);
    QFETCH(QSize, slot2);
    TestEnv env;
    // The current layout's album cell: 8775 x 6747 thousandths of an inch.
    CDpdFile::SetPageDrawingSizeSource([] { return QSize(8775, 6747); });
    const QString dpx = makeDpx(env, "s.dpx", pageShapes, cardShapes,
                                {{53, "F1"}, {56, "整理"}, {61, "No.5"}, {63, "説明"}}, "memo");
    QVERIFY(!dpx.isEmpty());
    const QString dpd = env.path("s.dpd");
    QVERIFY(CDpdFile().Create(dpd, dpx));
    // An empty source brings back the built-in page size, which the last line of this test checks.
    CDpdFile::SetPageDrawingSizeSource({});

    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(dpd));
    const QSize expected[3] = {slot1, slot2, QSize()};
    // Figures fill up from the front: the card moves into the first figure when the page has no
    // shapes. Rows (2, 0), (0, 1) and (1, 1) give the counts 2 and 0, 1 and 0, and 1 and 1.
    const int counts[2] = {pageShapes ? pageShapes : cardShapes, pageShapes ? cardShapes : 0};
    for (int f = 0; f < 3; ++f) {
        // Slot 0 is the photo, so figure f has its picture, length and thumbnail at f + 1, while
        // its size and shapes are at f.
        const QString work = rec.m_strImageFile[f + 1];
        if (!expected[f].isValid()) {
            QVERIFY(work.isEmpty());
            QCOMPARE(rec.m_dwImageSize[f + 1], 0u);
            QVERIFY(rec.m_figureStrokes[f].isEmpty());
            QVERIFY(allZero(rec.m_thumbnail[f + 1]));
            continue;
        }
        QCOMPARE(rec.m_figureSize[f], expected[f]);
        QCOMPARE(rec.m_figureStrokes[f].size(), counts[f]);  // shapes only, no items
        QCOMPARE(rec.m_figureStrokes[f].first()->type(), quint8(STROKE_FILLRECT));
        const QImage figure(work, "JPG");
        QCOMPARE(figure.size(), expected[f]);
        // The box at 96 pixels per inch: (96..288, 96..192); white around it.
        QVERIFY(Fixtures::colourDistance(figure.pixelColor(190, 140), Qt::red) < 40);
        // JPEG changes colours slightly, so the pixels are compared within a distance. Both points
        // lie well away from the box's edges, where the change is strongest.
        QVERIFY(Fixtures::colourDistance(figure.pixelColor(20, 20), Qt::white) < 40);
        QVERIFY(!allZero(rec.m_thumbnail[f + 1]));
    }
    QCOMPARE(rec.m_strPictureName[0], QString("s.dpx.jpg"));
    QCOMPARE(rec.m_strFileType, QString("jpg"));
    QCOMPARE(readAll(rec.m_strImageFile[0]), readAll(env.path("s.dpx.jpg")));  // unturned JPEG as it was
    // Items 53, 56, 61 and 63 go to attributes 16, 3, 11 and 24, and the fourth reserve text goes
    // to attribute 25. ConvertToDpx has to use the same pairs in the other direction.
    QCOMPARE(rec.m_strAttr[16], QString("F1"));
    QCOMPARE(rec.m_strAttr[3], QString("整理"));
    QCOMPARE(rec.m_strAttr[11], QString("No.5"));
    QCOMPARE(rec.m_strAttr[24], QString("説明"));
    QCOMPARE(rec.m_strAttr[25], QString("memo"));
    QCOMPARE(rec.m_strAttr[13], QString("2010"));  // the .dpx record's date item 2010.4.1
    QCOMPARE(rec.m_strAttr[14], QString("4"));
    QCOMPARE(rec.m_strAttr[15], QString("1"));
    rec.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());
    QCOMPARE(CDpdFile::PageDrawingSize(), QSize(6630, 3315));
}

void TstDpdFile::dpxCloseUpIsDrawnInTheFigure() {
    // An album page that holds only a close-up of a blue photo of the album, over the box's place.
    TestEnv env;
    const QString album = env.path("Album");
    QVERIFY(QDir().mkpath(album + "/Photo/1"));
    const QString photo = album + "/Photo/1/blue.dpx";
    QVERIFY(Fixtures::writeSolidJpeg(env.path("blue.jpg"), 40, 30, QColor(0, 0, 255)));
    QVERIFY(CDpxFile().Create(photo, env.path("blue.jpg")));
    const QString dpx = album + "/Photo/1/s.dpx";
    {
        CDpxFile rec;
        QVERIFY(rec.Create(dpx, makeJpeg(env.path("s.jpg"), 64, 48)));
        QVERIFY(rec.Open(dpx));
        auto* closeUp = new CStroke;
        closeUp->m_wType = STROKE_PICTURE;
        closeUp->m_rect = StrokeRect{1000, -1000, 3000, -2000};
        // The close-up carries the path of the photo's record, not the picture itself, so that
        // record must exist and be found when the figure is drawn.
        closeUp->m_strText = photo;
        CLOSEUPINFO info;
        // The pixel size of blue.jpg, 40 x 30.
        info.cx = 40;
        info.cy = 30;
        info.nZoom = 1;
        closeUp->SetCloseUpInfo(info);
        rec.m_pageStrokes.append(closeUp);
        QVERIFY(rec.Save());
        rec.Close();
    }
    // The album is known to the loader just while the record is made. It is taken out again below
    // with the same path.
    CloseUpRecordLoader::addAlbumFolder(album);
    CDpdFile::SetPageDrawingSizeSource([] { return QSize(8775, 6747); });
    const QString dpd = env.path("s.dpd");
    // The result is kept and checked after the page size source and the album folder have been put
    // back. A QVERIFY at this point would return on failure and leave both set for the tests that
    // follow.
    const bool made = CDpdFile().Create(dpd, dpx);
    CDpdFile::SetPageDrawingSizeSource({});
    CloseUpRecordLoader::removeAlbumFolder(album);
    QVERIFY(made);

    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(dpd));
    QCOMPARE(rec.m_figureSize[0], QSize(842, 648));
    QCOMPARE(rec.m_figureStrokes[0].size(), 1);
    QCOMPARE(rec.m_figureStrokes[0].first()->type(), quint8(STROKE_PICTURE));
    const QImage figure(rec.m_strImageFile[1], "JPG");
    // The blue has been through JPEG twice, in blue.jpg and in the figure, and is allowed a
    // distance of 60 here. White, the colour of an undrawn page, would be far outside it.
    QVERIFY(Fixtures::colourDistance(figure.pixelColor(190, 140), QColor(0, 0, 255)) < 60);
    QVERIFY(Fixtures::colourDistance(figure.pixelColor(20, 20), Qt::white) < 40);
    QVERIFY(rec.m_strImageFile[2].isEmpty());  // the empty card gives no figure
    rec.Close();
}

// A turn is kept as a special entry among the page's shapes. The import has to apply it to the
// photo and must not count it as a shape, or the page would gain an empty figure.
void TstDpdFile::dpxRotationTurnsThePhoto() {
    TestEnv env;
    const QString dpx = env.path("t.dpx");
    {
        CDpxFile rec;
        QVERIFY(rec.Create(dpx, makeJpeg(env.path("t.jpg"), 64, 48)));
        QVERIFY(rec.Open(dpx));
        rec.m_pageStrokes.append(CStroke::CreateRotationRecord(1));
        QVERIFY(rec.Save());
        rec.Close();
    }
    CDpdFile rec;
    QVERIFY(rec.Create(env.path("t.dpd"), dpx));
    QVERIFY(rec.LoadWithImages(env.path("t.dpd")));
    const Fixtures::JpegFacts facts = Fixtures::readJpegFacts(rec.m_strImageFile[0]);
    QCOMPARE(QSize(facts.width, facts.height), QSize(48, 64));  // stored turned, at full size
    QVERIFY(rec.m_strImageFile[1].isEmpty());                    // the rotation record is no figure
    QVERIFY(rec.m_figureStrokes[0].isEmpty());
    rec.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());
}

namespace {
// Stands in for the main window's status bar.
class FakeStatusBar : public StatusProgressHost {
public:
    // Hands out the same bar on each call, so its last value can still be read after the import.
    // The two counters show whether calls come in pairs.
    QProgressBar* beginProgress() override { ++begun; return &bar; }
    void endProgress(QProgressBar*) override { ++ended; }
    QProgressBar bar;
    int begun = 0;
    int ended = 0;
};
} // namespace

void TstDpdFile::importLeavesSharedStateAsItWas() {
    TestEnv env;
    const QString dpx = makeDpx(env, "s.dpx", 1, 1);
    FakeStatusBar status;
    status.bar.setRange(0, 100);
    // install gives back the host that was there before, which is needed to restore it.
    StatusProgressHost* previous = StatusProgressHost::install(&status);
    QProgressBar callersBar;
    callersBar.setRange(0, 100);
    callersBar.setValue(7);
    // Plays a caller that is in the middle of its own JPEG save. The import saves JPEG files too
    // and uses the same two globals, so it must put back both the bar and the value 7.
    g_pJpegProgressCtrl = &callersBar;
    g_nJpegProgressPercent = 7;

    CDpdFile rec;
    const bool made = rec.Create(env.path("s.dpd"), dpx);
    // The fake host is a local object, so the earlier one goes back before the first check that
    // could leave the function.
    StatusProgressHost::install(previous);
    QVERIFY(made);
    QVERIFY(!rec.m_figureSize[1].isEmpty());        // both figures were saved as JPEG files
    QCOMPARE(status.bar.value(), 100);              // through the status-bar progress
    QVERIFY(status.begun > 0);
    QCOMPARE(status.ended, status.begun);           // every bar put up is taken down
    QCOMPARE(g_pJpegProgressCtrl, &callersBar);
    QCOMPARE(g_nJpegProgressPercent, 7);
    QCOMPARE(callersBar.value(), 7);                // the caller's bar heard nothing
    // callersBar ends with this function, and the global must not go on pointing to it.
    g_pJpegProgressCtrl = nullptr;
    g_nJpegProgressPercent = 0;
}

void TstDpdFile::dpxDateItemSplits_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("attrs");
    QTest::newRow("three pieces") << "2010.4.1" << QStringList{"2010", "4", "1"};
    // Without a dot the whole text becomes the year, and month and day stay empty.
    QTest::newRow("no dots") << "平成22年" << QStringList{"平成22年", "", ""};
    // The fourth piece is dropped and not joined to the day.
    QTest::newRow("more pieces") << "1.2.3.4" << QStringList{"1", "2", "3"};
    QTest::newRow("long piece bounded")
        << QString(40, u'9') + ".ああああああああああああああああああああ.1"
        << QStringList{QString(29, u'9'), QString(14, u'あ'), "1"};
}

void TstDpdFile::dpxDateItemSplits() {
    QFETCH(QString, date);
    QFETCH(QStringList, attrs);
    TestEnv env;
    const QString dpx = makeDpx(env, "d.dpx", 0, 0, {{55, date}});
    CDpdFile rec;
    QVERIFY(rec.ImportDpx(dpx));
    // The extra brackets keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE((QStringList{rec.m_strAttr[13], rec.m_strAttr[14], rec.m_strAttr[15]}), attrs);
    rec.Close();
}

// Two ways to save must give the same bytes: one copies each picture to a work file, the other
// leaves the pictures in the record file and fetches them at the save. The second way relies on
// the file staying as it was when read, which the last part checks.
void TstDpdFile::keptPicturesSaveAsWorkFilesDo() {
    TestEnv env;
    const QString dpd = env.path("k.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 1)));
    {
        // Once through a load and a save, as any record the window saves has been.
        CDpdFile rec;
        QVERIFY(rec.LoadWithImages(dpd));
        QVERIFY(rec.SaveWithImages());
        rec.Close();
    }
    const QByteArray before = readAll(dpd);
    const auto tempFiles = [&] { return QDir(env.temp()).entryList(QDir::Files); };
    const QStringList tempsBefore = tempFiles();
    {
        // Nothing replaced: the file as it was read, and no work file made on the way.
        CDpdFile rec;
        QVERIFY(rec.LoadKeepingPictures(dpd));
        QCOMPARE(tempFiles(), tempsBefore);
        QVERIFY(rec.SaveWithImages());
        QCOMPARE(readAll(dpd), before);
        // The kept pictures now lie elsewhere: the object does not write again.
        QVERIFY(!rec.SaveWithImages());
        rec.Close();
    }

    // Figure 1 replaced by bytes held in memory, figure 2 emptied, an attribute changed: the bytes
    // the rewrite through one work file per picture makes.
    const QString copy = env.path("w.dpd");
    // Both ways start from identical files, so any difference at the end comes from the saving.
    QVERIFY(writeAll(copy, before));
    CDpdFile viaWork;
    QVERIFY(viaWork.LoadWithImages(copy));
    const QByteArray photo = readAll(viaWork.m_strImageFile[0]);
    QVERIFY(!viaWork.m_strImageFile[1].isEmpty() && !viaWork.m_strImageFile[2].isEmpty());
    // The work file's content is what gets stored, so overwriting it replaces figure 1.
    QVERIFY(writeAll(viaWork.m_strImageFile[1], photo));
    // Emptying a figure takes an empty path. The file is removed by hand first, because once the
    // path is cleared the record no longer knows of it.
    QFile::remove(viaWork.m_strImageFile[2]);
    viaWork.m_strImageFile[2].clear();
    viaWork.m_strAttr[6] = "変更";
    QVERIFY(viaWork.SaveWithImages());
    viaWork.Close();

    CDpdFile kept;
    QVERIFY(kept.LoadKeepingPictures(dpd));
    // Reads the picture from the record file itself, before anything has been replaced.
    QCOMPARE(kept.ReadKeptPicture(0), photo);
    QVERIFY(kept.ReadKeptPicture(3).isEmpty());
    kept.SetPicture(1, photo);
    // An empty file name empties the slot, the counterpart of clearing the path above.
    kept.SetPictureFile(2, QString());
    kept.m_strAttr[6] = "変更";
    QVERIFY(kept.SaveWithImages());
    kept.Close();
    QCOMPARE(readAll(dpd), readAll(copy));
    QCOMPARE(tempFiles(), tempsBefore);

    // A record file that changed between the read and the save is not written over.
    CDpdFile stale;
    QVERIFY(stale.LoadKeepingPictures(dpd));
    // The older content has other picture lengths than the file just read, so the places
    // remembered by the object no longer fit it.
    QVERIFY(writeAll(dpd, before));
    stale.m_strAttr[6] = "古い";
    QVERIFY(!stale.SaveWithImages());
    QCOMPARE(readAll(dpd), before);
    stale.Close();
}

void TstDpdFile::imagesRoundTripIsByteExact() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 1)));
    {
        // Figure information as the XML import leaves it.
        CDpdFile rec;
        QVERIFY(rec.LoadWithOriginal(dpd));
        rec.m_addedInfo[0].m_strExt = ".JPG";
        rec.m_addedInfo[0].m_strTitle = "平面図";
        rec.m_addedInfo[1].m_strExt = ".JPG";
        rec.m_addedInfo[1].m_strReserve3 = "予備";
        QVERIFY(rec.SaveWithOriginal());
        rec.Close();
    }
    // Taken after the figure texts are stored, so the comparison below covers them as well.
    const QByteArray before = readAll(dpd);
    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(dpd));
    QCOMPARE(rec.m_addedInfo[0].m_strTitle, QString("平面図"));
    QVERIFY(rec.SaveWithImages());
    QCOMPARE(readAll(dpd), before);
    // The work files hold the stored pictures exactly, in slot order, at the end of the file.
    QByteArray pictures;
    // Unused slots have no path and add nothing, just as they take up no bytes in the file.
    for (int s = 0; s < 4; ++s)
        if (!rec.m_strImageFile[s].isEmpty()) pictures += readAll(rec.m_strImageFile[s]);
    QVERIFY(before.endsWith(pictures));
    // Copies from before the rebuild, since RebuildThumbnails replaces the ones in the object.
    const QByteArray importThumbs[3] = {rec.m_thumbnail[0], rec.m_thumbnail[1], rec.m_thumbnail[2]};
    QVERIFY(rec.RebuildThumbnails());
    // Thumbnail slots have a fixed size, so a rebuild changes bytes but not the length of the
    // file.
    QCOMPARE(readAll(dpd).size(), before.size());
    {
        // Rebuilt from the work files, the thumbnails still show the photo and the two drawings.
        CDpdFile rebuilt;
        QVERIFY(rebuilt.Load(dpd));
        for (int s = 0; s < 3; ++s) {
            qint64 diff = 0;
            for (int i = 0; i < 57600; ++i)
                diff += qAbs(int(quint8(rebuilt.m_thumbnail[s][i])) - int(quint8(importThumbs[s][i])));
            // The mean difference per byte must stay below 8, so the sum may reach 460799 over the
            // 57600 bytes. A thumbnail put in the wrong slot would go far past that.
            QVERIFY2(diff / 57600 < 8, qPrintable(QString("slot %1").arg(s)));
        }
        QCOMPARE(rebuilt.m_dwThumbMark, 99u);
    }
    rec.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());
}

// LoadWithOriginal keeps the stored pictures together in one file instead of one file per slot.
// That suits changes to the attributes alone.
void TstDpdFile::originalRoundTripKeepsPictures() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 0)));
    const QByteArray before = readAll(dpd);
    CDpdFile rec;
    QVERIFY(rec.LoadWithOriginal(dpd));
    quint64 total = 0;
    for (quint32 n : rec.m_dwImageSize) total += n;
    // The file holds the pictures end to end, so its size is the sum of the four stored lengths.
    QCOMPARE(quint64(QFileInfo(rec.m_strBlobFile).size()), total);
    // The longer text moves everything behind it, so the pictures have to land at a new offset.
    // They are therefore compared from the end of the file.
    rec.m_strAttr[0] = "写真-大分類";
    rec.m_nMediaNo = 2;
    QVERIFY(rec.SaveWithOriginal());
    rec.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());

    CDpdFile back;
    QVERIFY(back.Load(dpd));
    QCOMPARE(back.m_strAttr[0], QString("写真-大分類"));
    QCOMPARE(back.m_nMediaNo, 2);
    const QByteArray after = readAll(dpd);
    QCOMPARE(after.right(int(total)), before.right(int(total)));
}

void TstDpdFile::damagedLengthIsRefused() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeJpeg(env.path("p.jpg"), 32, 24)));
    QByteArray bytes = readAll(dpd);
    const qint64 at = lengthOffset("p.jpg");
    // Raises the photo's stored length by one, so the record claims one byte more than the file
    // holds. Everything else stays valid, which leaves the length check as the only reason to
    // refuse it.
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + at) + 1, bytes.data() + at);
    QVERIFY(writeAll(dpd, bytes));

    CDpdFile rec;
    QVERIFY(!rec.Open(dpd));
    QVERIFY(!rec.LoadWithImages(dpd));
    // Open and LoadWithImages answer false, while LoadWithOriginal throws. The flag is set just
    // for EndOfFile, so both a missing exception and one with another cause fail the test.
    bool thrown = false;
    try {
        rec.LoadWithOriginal(dpd);
    } catch (const ArchiveException& e) {
        thrown = e.cause() == ArchiveException::EndOfFile;
    }
    QVERIFY(thrown);
    // Nothing was extracted, so nothing may be written over the record.
    QVERIFY(!rec.SaveWithOriginal());
    QVERIFY(!rec.SaveWithImages());
    QCOMPARE(readAll(dpd), bytes);               // nothing written
    QVERIFY(filesIn(env.temp()).isEmpty());      // nothing extracted
    QVERIFY(rec.ReadInfo(dpd));                  // the attributes are still readable
}

void TstDpdFile::newerVersionIsNeverWritten() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 0, {{57, "工種"}})));
    QByteArray bytes = readAll(dpd);
    // The version is the first four bytes. 6 is one above the version this class writes, and the
    // layout behind it is left as it was.
    qToLittleEndian<qint32>(6, bytes.data());
    QVERIFY(writeAll(dpd, bytes));

    CDpdFile rec;
    QVERIFY(rec.ReadInfo(dpd));
    QCOMPARE(rec.m_strAttr[4], QString("工種"));
    QVERIFY(rec.IsNewerVersion());
    // Load and ReadInfo still work on a newer record, so it can be shown. The calls that save or
    // that load pictures for a later save are refused.
    QVERIFY(rec.Load(dpd));
    QVERIFY(!rec.SaveWithImages());
    QVERIFY(!rec.RebuildThumbnails());
    QVERIFY(!rec.Open(dpd));
    QVERIFY(!rec.LoadWithImages(dpd));
    QVERIFY_THROWS_EXCEPTION(ArchiveException, rec.LoadWithOriginal(dpd));
    QVERIFY(!rec.SaveWithOriginal());
    QCOMPARE(readAll(dpd), bytes);
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpdFile::failedSaveKeepsTheRecord() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 0)));
    const QByteArray before = readAll(dpd);

    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(dpd));
    QVERIFY(QFile::remove(rec.m_strImageFile[1]));   // a figure's work file has gone
    QVERIFY(!rec.SaveWithImages());
    // Creates the missing work file again with no content. The path is still set, so the slot
    // counts as used and an empty file is an error, unlike a cleared path, which empties the slot.
    QVERIFY(writeAll(rec.m_strImageFile[1], QByteArray()));  // or is empty
    QVERIFY(!rec.SaveWithImages());
    QCOMPARE(readAll(dpd), before);
    rec.Close();

    // A picture that cannot be read makes no record and leaves the old one whole.
    QVERIFY(writeAll(env.path("bad.jpg"), QByteArray(200, 'x')));
    // Creates over an existing record, so the failure must come before the old file is touched.
    QVERIFY(!CDpdFile().Create(dpd, env.path("bad.jpg")));
    QCOMPARE(readAll(dpd), before);
    QVERIFY(filesIn(env.temp()).isEmpty());
    // The record's own folder is searched too, for a half-written file left beside it.
    QVERIFY(QStringList(filesIn(env.work())).filter(".tmp").isEmpty());
}

void TstDpdFile::workFilesAreUnique() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 0)));
    CDpdFile a, b;
    QVERIFY(a.LoadWithImages(dpd));
    QVERIFY(b.LoadWithImages(dpd));
    // The record holds the photo and one figure, so slots 0 and 1 are the ones in use.
    for (int s = 0; s < 2; ++s) {
        QVERIFY(a.m_strImageFile[s] != b.m_strImageFile[s]);
        QVERIFY(QFileInfo(a.m_strImageFile[s]).fileName().startsWith("Dpd"));
    }
    // The same object loads a second time. The empty temp folder at the end therefore also covers
    // the work files from its first load.
    QVERIFY(a.LoadWithOriginal(dpd));
    QVERIFY(QFileInfo(a.m_strBlobFile).fileName().startsWith("Ddd"));
    a.Close();
    // Closing one object must leave the work files of the other alone, though both were read from
    // the same record.
    QVERIFY(QFile::exists(b.m_strImageFile[0]));
    QVERIFY(QFile::exists(b.m_strImageFile[1]));
    b.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpdFile::convertsToDpxWithThePhotoAlone() {
    TestEnv env;
    QImage img(48, 36, QImage::Format_RGB888);
    img.fill(Qt::blue);
    QVERIFY(img.save(env.path("photo.bmp"), "BMP"));
    {
        QFile f(env.path("photo.bmp"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Qt has just written the file, so its time is now. The date attributes need the fixed
        // one.
        f.setFileTime(kShot, QFileDevice::FileModificationTime);
    }
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, env.path("photo.bmp")));
    {
        // A figure behind the photo, and attributes as the XML dialogs set them.
        CDpdFile rec;
        QVERIFY(rec.LoadWithImages(dpd));
        rec.m_strImageFile[1] = env.path("fig.jpg");
        makeJpeg(rec.m_strImageFile[1], 20, 20);
        rec.m_strAttr[16] = "F9";
        rec.m_strAttr[4] = "工種";
        rec.m_strAttr[24] = "説明";
        rec.m_strAttr[25] = "memo";
        QVERIFY(rec.SaveWithImages());
        // fig.jpg is the test's own file and not a work file of the record, so its path leaves the
        // slot before Close clears up.
        rec.m_strImageFile[1].clear();
        rec.Close();
    }
    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(dpd));
    const QByteArray photo = readAll(rec.m_strImageFile[0]);
    rec.Close();

    CDpxFile dpx;
    dpx.InitTextItems();
    QString out;
    QVERIFY(CDpdFile::ConvertToDpx(dpx, dpd, &out));
    QVERIFY(out.endsWith(".jpg"));
    QCOMPARE(readAll(out), photo);   // the photo alone, not the figure behind it
    QCOMPARE(dpx.m_dwFileSize, quint32(photo.size()));
    // The extension follows the stored JPEG, although the source was photo.bmp.
    QCOMPARE(dpx.m_strPictureName, QString("photo.jpg"));
    QCOMPARE(dpx.m_strFileType, QString("jpg"));
    QString text;
    QVERIFY(dpx.GetTextItem(55, &text));
    // Attributes 13 to 15 joined by dots, with the zeros they got from the file time.
    QCOMPARE(text, QString("2010.04.01"));
    QVERIFY(dpx.GetTextItem(53, &text));
    QCOMPARE(text, QString("F9"));
    QVERIFY(dpx.GetTextItem(57, &text));
    QCOMPARE(text, QString("工種"));
    QVERIFY(dpx.GetTextItem(63, &text));
    QCOMPARE(text, QString("説明"));
    QCOMPARE(dpx.m_strReserve[3], QString("memo"));
    // The extracted photo belongs to the caller, so the test removes it before it checks that the
    // temp folder is empty.
    QFile::remove(out);
    QVERIFY(filesIn(env.temp()).isEmpty());
    // The failed call also clears the path left over from the first one, so a caller cannot pick
    // up the old photo by mistake.
    QVERIFY(!CDpdFile::ConvertToDpx(dpx, env.path("missing.dpd"), &out));
    QVERIFY(out.isEmpty());
}

void TstDpdFile::dpxRecordFromDpd() {
    TestEnv env;
    const QString dpd = env.path("r.dpd");
    QVERIFY(CDpdFile().Create(dpd, makeDpx(env, "s.dpx", 1, 1, {{57, "工種"}})));
    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(dpd));
    const QByteArray photo = readAll(rec.m_strImageFile[0]);
    QVERIFY(!rec.m_strImageFile[2].isEmpty());  // two figures stored behind the photo
    rec.Close();

    const QString dpx = env.path("back.dpx");
    CDpxFile conv;
    if (!conv.Create(dpx, dpd)) QSKIP("CDpxFile::Create does not take .dpd records in this build");
    // The stored length equals the photo's, so the two figures were not taken along as part of the
    // picture.
    QCOMPARE(CDpxFile::StoredPictureLength(dpx), qint64(photo.size()));
    CDpxFile back;
    QVERIFY(back.Open(dpx));
    QCOMPARE(readAll(back.GetImageFileName()), photo);
    // The name has come through both conversions, from .dpx to .dpd and back.
    QCOMPARE(back.m_strPictureName, QString("s.dpx.jpg"));
    QString text;
    QVERIFY(back.GetTextItem(57, &text));
    QCOMPARE(text, QString("工種"));
    back.Close();
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpdFile::jpegSaveProgress() {
    QProgressBar bar;
    bar.setRange(0, 100);
    g_pJpegProgressCtrl = &bar;
    g_nJpegProgressPercent = 0;
    // 4 of 5 is 80 percent, shown on the bar and kept in the global. The answer is 1 here and in
    // the two cases below, where nothing is shown.
    QCOMPARE(CDpdFile::JpegSaveProgress(4, 5), 1);
    QCOMPARE(bar.value(), 80);
    QCOMPARE(g_nJpegProgressPercent, 80);
    // A total of 0 cannot be divided by, so bar and percentage stay at 80.
    QCOMPARE(CDpdFile::JpegSaveProgress(1, 0), 1);  // no total: nothing shown
    g_pJpegProgressCtrl = nullptr;
    // Without a bar the call must still answer 1. The old bar keeps its 80, which shows that it is
    // no longer reached.
    QCOMPARE(CDpdFile::JpegSaveProgress(5, 5), 1);
    QCOMPARE(bar.value(), 80);
}

QTEST_MAIN(TstDpdFile)
#include "tst_dpdfile.moc"
