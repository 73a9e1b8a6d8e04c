// .dpx record files: the stored layout, byte-exact round trips, the stored picture never lost or
// truncated, and stored picture names that never become paths.
#include "model/record/closeuprecordloader.h"
#include "model/record/dpxfile.h"
#include "model/fileops/recordfileio.h"

#include "drawing/stroke.h"
#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "model/recordtestfiles.h"
#include "testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

namespace {

// Set as the modification time of the JPEGs made below, so both file-time dwords and the date text
// of item 55 in a new record are known beforehand.
const QDateTime kShot(QDate(2012, 12, 7), QTime(10, 30, 20));

// Writes a one-colour JPEG, then reopens it to set its time: setFileTime needs an open file, and
// ReadWrite does not truncate the picture. Calling it again with the same path overwrites the
// earlier picture.
QString makeJpeg(const QString& path, int w = 8, int h = 6, QColor c = Qt::red) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    img.save(path, "JPG");
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(kShot, QFileDevice::FileModificationTime);
    return path;
}

// One photo-information item as the record stores it (after its class tag).
void infoItem(Bytes& b, quint16 type, const QByteArray& text) {
    b.dw(0).dw(0).dw(150).dw(150).dw(0).dw(0).w(1).w(type).str(text);
    // The block keeps its 60 bytes because replace() takes out as many bytes as the encoded face
    // name puts in. The face starts at offset 28 and the bytes behind it stay zero.
    QByteArray font(60, '\0');
    qToLittleEndian<qint32>(100, font.data());
    font[23] = char(128);
    const QByteArray face = Cp932::fromUnicode(QStringLiteral("ＭＳ 明朝"));
    font.replace(28, face.size(), face);
    b.raw(font).w(0);  // no members
}

// A device that ends before the size it reports, as a file shortened while it is read does.
class ShortDevice : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Only the reported size grows. Reads still stop at the real end of the buffer, so a copy that
    // trusts size() runs out 100 bytes early.
    qint64 size() const override { return QBuffer::size() + 100; }
};

// Plain file names without folders. Run on the temp folder, it shows whether a work copy of a
// picture was left behind.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

// QtTest runs each private slot as a test of its own, except that thumbnailPlacement_data only
// supplies the rows for thumbnailPlacement. The tests that touch files each build their own
// TestEnv, so no test relies on records made by another.
class TstDpxFile : public QObject {
    Q_OBJECT
private slots:
    void createdRecordLayout();
    void openSaveIsByteExact();
    void exportOriginalWritesThePicture();
    void zeroBytePictureLeavesNoRecord();
    void storedNameIsNeverAPath();
    void twoOpenRecordsWithOnePictureName();
    void loadRefreshesThumbnailSafely();
    void shortReadIsAnError();
    void thumbnailPlacement_data();
    void thumbnailPlacement();
    void thumbnailRowsAreBottomUpBgr();
    void undecodablePictureGetsUnknownFormat();
    void textItems();
    void closeUpRecordsStayInsideTheAlbum();
};

void TstDpxFile::createdRecordLayout() {
    TestEnv env;
    const QString jpg = makeJpeg(env.root() + "/a.jpg");
    const QByteArray picture = readAll(jpg);
    const QString dpx = env.path("a.dpx");
    CDpxFile record;
    QVERIFY(record.Create(dpx, jpg));
    const QByteArray file = readAll(dpx);

    const quint64 ft = FileUtil::toFileTime(kShot);
    // The local wall-clock time in 100 ns steps since 1601-01-01.
    QCOMPARE(ft, Q_UINT64_C(129993498200000000));
    // The expected record is built field by field beside the real one. Only the thumbnail is
    // copied from the file itself, which is why its padding and pixels are checked separately.
    Bytes golden;
    golden.str("a.jpg").dw(quint32(ft)).dw(quint32(ft >> 32)).dw(quint32(picture.size())).str("JPG")
        .dw(99).dw(0).w(0).w(0);
    // Name 1 + 5, three dwords 12, type 1 + 3, two dwords 8 and two words 4 make 34. The offsets
    // 22, 30 and 34 used in loadRefreshesThumbnailSafely follow from this sum and hold only for a
    // five-letter name and a three-letter type.
    QCOMPARE(golden.b.size(), 34);
    // The stored block is 76800 bytes, but 160 x 120 pixels of 3 bytes fill only 57600 of them.
    // The remaining 19200 must be zero.
    const QByteArray thumb = file.mid(34, 76800);
    QCOMPARE(thumb.mid(57600), QByteArray(19200, '\0'));
    // An 8 x 6 picture is drawn at its own size, centred on black: red in the middle only.
    const QImage shown = record.GetThumbnailImage();
    // JPEG is lossy, so the red is checked against a limit, not for an exact value. The 8 x 6
    // picture covers columns 76 to 83 and rows 57 to 62, which includes (80, 60).
    QCOMPARE(shown.pixelColor(80, 60).red() > 200, true);
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::black));
    golden.raw(thumb);
    // Four empty counted strings, which take one zero byte each.
    golden.str("").str("").str("").str("");
    // An MFC object list: the count 20, then the new-class tag 0xFFFF with schema 1, the name
    // length 7 and the class name.
    golden.w(20).w(0xFFFF).w(1).w(7).raw("CStroke");
    for (quint16 t = 51; t <= 70; ++t) {
        // The class is described once, before item 51. The later items carry only 0x8001, the
        // reference back to that first class.
        if (t > 51) golden.w(0x8001);
        // Types 51 to 70 give the 20 items counted above. Only item 55 has text: the date of
        // kShot, with no leading zero before the day.
        infoItem(golden, t, t == 55 ? "2012.12.7" : "");
    }
    golden.w(0);  // card list
    golden.raw(picture);
    QCOMPARE(file.size(), golden.b.size());
    QCOMPARE(file, golden.b);
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpxFile::openSaveIsByteExact() {
    TestEnv env;
    const QString dpx = env.path("a.dpx");
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg")));
    const QByteArray before = readAll(dpx);

    CDpxFile record;
    QVERIFY(record.Open(dpx));
    const QString work = record.GetImageFileName();
    // The added slash makes this a test for a file inside the temp folder. Without it, a sibling
    // folder whose name merely begins the same way would pass.
    QVERIFY(work.startsWith(env.temp() + '/'));
    QCOMPARE(readAll(work), readAll(env.root() + "/a.jpg"));
    QVERIFY(record.Save());
    QCOMPARE(readAll(dpx), before);
    // Opened again to write back, as the views do: the first work copy does not stay behind.
    QVERIFY(record.Open(dpx));
    QVERIFY(!QFile::exists(work));
    // The one file left is the work copy of the second Open; Close then has to remove that one
    // too.
    QCOMPARE(filesIn(env.temp()).size(), 1);
    record.Close();
    QVERIFY(!QFile::exists(work));
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpxFile::exportOriginalWritesThePicture() {
    TestEnv env;
    const QString dpx = env.path("a.dpx");
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg", 40, 30, Qt::blue)));
    CDpxFile record;
    // The record object has not been opened here: ExportOriginal gets the record's path as an
    // argument and must find the picture by itself.
    QVERIFY(record.ExportOriginal(dpx, env.path("out.jpg")));
    QCOMPARE(readAll(env.path("out.jpg")), readAll(env.root() + "/a.jpg"));
    QCOMPARE(CDpxFile::StoredPictureLength(dpx), QFileInfo(env.root() + "/a.jpg").size());
}

void TstDpxFile::zeroBytePictureLeavesNoRecord() {
    TestEnv env;
    const QString empty = env.root() + "/e.jpg";
    QVERIFY(writeAll(empty, QByteArray()));
    // A source of zero bytes has to make Create fail, and no file may remain at the target path.
    QVERIFY(!CDpxFile().Create(env.path("e.dpx"), empty));
    QVERIFY(!QFile::exists(env.path("e.dpx")));

    // Over an existing record, a failed create keeps the old record and its picture.
    const QString dpx = env.path("a.dpx");
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg")));
    const QByteArray before = readAll(dpx);
    QVERIFY(!CDpxFile().Create(dpx, empty));
    QCOMPARE(readAll(dpx), before);
    // Listing the whole folder also catches a half-written file left beside the record, which
    // comparing a.dpx alone would miss.
    QCOMPARE(filesIn(env.work()), QStringList({"a.dpx"}));
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpxFile::storedNameIsNeverAPath() {
    TestEnv env;
    const QString dpx = env.path("a.dpx");
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg")));
    // Replace the stored picture name "a.jpg" by "../../evil".
    QByteArray bytes = readAll(dpx);
    // The first six bytes are the length 5 and "a.jpg". The new ones are the length 10 (0x0a) and
    // ten characters, so the record grows by five bytes and stays well formed.
    bytes.replace(0, 6, QByteArray("\x0a../../evil"));
    QVERIFY(writeAll(dpx, bytes));
    const QStringList rootBefore = QDir(env.root()).entryList();

    CDpxFile record;
    QVERIFY(record.Open(dpx));
    QCOMPARE(record.m_strPictureName, QString("../../evil"));
    // The stored name is kept as text in m_strPictureName, yet the work file must lie directly in
    // the temp folder, with no folder part taken from that name.
    QCOMPARE(QFileInfo(record.GetImageFileName()).absolutePath(), env.temp());
    record.Close();
    QCOMPARE(QDir(env.root()).entryList(), rootBefore);
    // This is where the stored name would lead if it were simply joined to the temp folder.
    QVERIFY(!QFile::exists(QFileInfo(env.temp() + "/../../evil").absoluteFilePath()));
    QVERIFY(filesIn(env.temp()).isEmpty());
    QCOMPARE(readAll(dpx), bytes);
}

void TstDpxFile::twoOpenRecordsWithOnePictureName() {
    TestEnv env;
    QVERIFY(CDpxFile().Create(env.path("1.dpx"), makeJpeg(env.root() + "/a.jpg", 8, 6, Qt::red)));
    QDir().mkpath(env.root() + "/other");
    // The second picture comes from another folder, so both records store the name a.jpg while
    // their pictures differ in colour.
    QVERIFY(CDpxFile().Create(env.path("2.dpx"), makeJpeg(env.root() + "/other/a.jpg", 8, 6, Qt::green)));
    CDpxFile one, two;
    QVERIFY(one.Open(env.path("1.dpx")));
    QVERIFY(two.Open(env.path("2.dpx")));
    QVERIFY(one.GetImageFileName() != two.GetImageFileName());
    one.Close();
    // Closing the first record removes its own work copy and must leave the picture of the second
    // in place.
    QCOMPARE(readAll(two.GetImageFileName()), readAll(env.root() + "/other/a.jpg"));
    two.Close();
}

void TstDpxFile::loadRefreshesThumbnailSafely() {
    TestEnv env;
    const QString dpx = env.path("a.dpx");
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg")));
    QByteArray bytes = readAll(dpx);
    {
        CDpxFile record;
        QVERIFY(record.Load(dpx));  // marks 0: nothing written
        QCOMPARE(readAll(dpx), bytes);
    }
    // Sets the low byte of the first refresh mark. Load must then rebuild the thumbnail from the
    // stored picture, write the record back and clear the mark.
    bytes[30] = 1;                               // refresh mark 1
    bytes.replace(34, 100, QByteArray(100, 'x'));  // a spoilt thumbnail, and mark field 26
    bytes[22] = 26;
    QVERIFY(writeAll(dpx, bytes));
    CDpxFile record;
    QVERIFY(record.Load(dpx));
    const QByteArray after = readAll(dpx);
    // The thumbnail block has a fixed size, so rebuilding it must not change the length of the
    // record or move the picture at its end.
    QCOMPARE(after.size(), bytes.size());
    QCOMPARE(after[30], '\0');
    QCOMPARE(after[22], char(99));
    QVERIFY(after.mid(34, 100) != QByteArray(100, 'x'));
    QCOMPARE(after.right(readAll(env.root() + "/a.jpg").size()), readAll(env.root() + "/a.jpg"));
    QVERIFY(filesIn(env.temp()).isEmpty());

    // Written by another program with a longer length form for the picture name: the rewritten
    // record is shorter, and the picture behind it must still be whole (no rewrite in place).
    QByteArray longForm = bytes;
    // The length 5 is now written as 0xff and a 16-bit word, three bytes in place of one. The
    // explicit count 3 is needed because the literal ends in a zero byte. The refresh mark in
    // these bytes is still set, so Load rewrites the record again.
    longForm.replace(0, 1, QByteArray("\xff\x05\x00", 3));
    QVERIFY(writeAll(dpx, longForm));
    CDpxFile again;
    QVERIFY(again.Load(dpx));
    QCOMPARE(again.m_strPictureName, QString("a.jpg"));
    const QByteArray rewritten = readAll(dpx);
    // The rewritten name has the one-byte length again, so the record loses two bytes and the
    // usual offsets, such as 30 for the mark, apply once more.
    QCOMPARE(rewritten.size(), longForm.size() - 2);
    QCOMPARE(rewritten.at(0), char(5));
    QCOMPARE(rewritten.at(30), '\0');
    QCOMPARE(CDpxFile::StoredPictureLength(dpx), QFileInfo(env.root() + "/a.jpg").size());
    QCOMPARE(rewritten.right(readAll(env.root() + "/a.jpg").size()), readAll(env.root() + "/a.jpg"));
    QVERIFY(filesIn(env.temp()).isEmpty());
}

void TstDpxFile::shortReadIsAnError() {
    // Ten bytes more than one copy chunk, so the data does not fit into a single chunk.
    QByteArray data(RecordFileIO::kCopyChunk + 10, 'p');
    ShortDevice src(&data);
    QVERIFY(src.open(QIODevice::ReadOnly));
    QBuffer dst;
    QVERIFY(dst.open(QIODevice::WriteOnly));
    // The source promises 100 bytes more than it can deliver. The copy must report failure, not
    // accept the shorter result as complete.
    QVERIFY(!RecordFileIO::copyRest(src, dst));

    QBuffer whole(&data);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // copyRest starts at the current position of the source, so the ten bytes skipped here must be
    // absent from the copy.
    QVERIFY(whole.seek(10));
    QBuffer copy;
    QVERIFY(copy.open(QIODevice::WriteOnly));
    QVERIFY(RecordFileIO::copyRest(whole, copy));
    QCOMPARE(copy.data(), data.mid(10));
}

void TstDpxFile::thumbnailPlacement_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("placed");  // inclusive, top-down
    // Nothing is enlarged: (160 - 100) / 2 = 30 and (120 - 50) / 2 = 35 give the first pixel, and
    // 30 + 99 = 129 and 35 + 49 = 84 the last.
    QTest::newRow("smaller: own size, centred") << QSize(100, 50) << QRect(QPoint(30, 35), QPoint(129, 84));
    // Halved to 160 x 60, which leaves (120 - 60) / 2 = 30 black rows above and below.
    QTest::newRow("wide: reduced to the width") << QSize(320, 120) << QRect(QPoint(0, 30), QPoint(159, 89));
    // Halved to 30 x 120, which leaves (160 - 30) / 2 = 65 black columns on each side.
    QTest::newRow("tall: reduced to the height") << QSize(60, 240) << QRect(QPoint(65, 0), QPoint(94, 119));
}

void TstDpxFile::thumbnailPlacement() {
    QFETCH(QSize, picture);
    QFETCH(QRect, placed);
    TestEnv env;
    QImage img(picture, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QString bmp = env.root() + "/w.bmp";
    QVERIFY(img.save(bmp, "BMP"));
    CDpxFile record;
    QVERIFY(record.MakeThumbnail(bmp));
    const QImage thumb = record.GetThumbnailImage();
    // Starts empty and grows by each light pixel, so it ends as the smallest rectangle around all
    // of them. A single stray light pixel outside the expected place would widen it.
    QRect lit;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            if (thumb.pixelColor(x, y).lightness() > 128) lit |= QRect(x, y, 1, 1);
    QCOMPARE(lit, placed);
}

void TstDpxFile::thumbnailRowsAreBottomUpBgr() {
    TestEnv env;
    // Exactly the size of the thumbnail, so no scaling blends the colours and the stored bytes can
    // be compared exactly.
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the image is saved.
    QPainter(&img).fillRect(0, 60, 160, 60, Qt::blue);  // lower half blue
    const QString bmp = env.root() + "/rb.bmp";
    QVERIFY(img.save(bmp, "BMP"));
    CDpxFile record;
    QVERIFY(record.MakeThumbnail(bmp));
    const QByteArray& t = record.m_thumbnail;
    QCOMPARE(t.size(), 76800);
    // The first stored row is the picture's bottom row; each pixel is blue, green, red.
    QCOMPARE(t.mid(0, 3), QByteArray("\xff\x00\x00", 3));
    // Row 119 is the last stored row and 477 the offset of its last pixel: the top right corner of
    // the picture, which is red.
    QCOMPARE(t.mid(119 * 480 + 477, 3), QByteArray("\x00\x00\xff", 3));
    QCOMPARE(t.mid(57600), QByteArray(19200, '\0'));
}

void TstDpxFile::undecodablePictureGetsUnknownFormat() {
    TestEnv env;
    const QString bad = env.root() + "/b.jpg";
    QVERIFY(writeAll(bad, "not a picture at all"));
    const QString dpx = env.path("b.dpx");
    CDpxFile record;
    // Unlike an empty file, a file that cannot be decoded still makes a record. Its bytes are
    // stored unchanged and the thumbnail shows light text on black.
    QVERIFY(record.Create(dpx, bad));
    const QImage thumb = record.GetThumbnailImage();
    int white = 0;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) white += thumb.pixelColor(x, y).lightness() > 128;
    QVERIFY(white > 20);
    QCOMPARE(thumb.pixelColor(0, 0), QColor(Qt::black));
    QVERIFY(readAll(dpx).endsWith("not a picture at all"));
}

void TstDpxFile::textItems() {
    TestEnv env;
    CDpxFile record;
    QString text;
    // With no item 61 in the new record the call returns false; the second call finds the item and
    // returns true.
    QVERIFY(!record.SetTextItem(61, "No.5"));
    QVERIFY(record.SetTextItem(61, "No.6"));
    QVERIFY(record.GetTextItem(61, &text));
    QCOMPARE(text, QString("No.6"));
    QVERIFY(!record.GetTextItem(62, &text));
    QCOMPARE(record.GetRotation(), 0);

    // A record without item 51 gets the missing items behind its own objects when opened.
    const QString dpx = env.path("a.dpx");
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg")));
    CDpxFile edit;
    QVERIFY(edit.Open(dpx));
    // The list holds raw pointers, so the objects are deleted first and the dangling pointers then
    // cleared before new ones are appended.
    qDeleteAll(edit.m_pageStrokes);
    edit.m_pageStrokes.clear();
    edit.m_pageStrokes.append(CStroke::CreateRotationRecord(-1));
    edit.AddTextItem(61, "kept");
    QVERIFY(edit.Save());
    edit.Close();
    CDpxFile again;
    QVERIFY(again.Open(dpx));
    // The rotation object and item 61 stay in front, and the 19 other types from 51 to 70 are
    // added behind them: 2 + 19 = 21. Item 61 is not added twice.
    QCOMPARE(again.m_pageStrokes.size(), 21);
    QCOMPARE(again.m_pageStrokes[0]->m_wType, quint16(99));
    QCOMPARE(again.m_pageStrokes[1]->m_strText, QString("kept"));
    QCOMPARE(again.m_pageStrokes[2]->m_wType, quint16(51));
    QCOMPARE(again.GetRotation(), -1);
    again.Close();
}

void TstDpxFile::closeUpRecordsStayInsideTheAlbum() {
    TestEnv env;
    const QString album = env.path("MyAlbum");
    QVERIFY(QDir().mkpath(album + "/Photo/Cat"));
    const QString dpx = album + "/Photo/Cat/a.dpx";
    QVERIFY(CDpxFile().Create(dpx, makeJpeg(env.root() + "/a.jpg", 40, 30)));
    QVERIFY(CDpxFile().Create(env.path("outside.dpx"), makeJpeg(env.root() + "/a.jpg", 40, 30)));
    // The list of album folders belongs to the loader, not to this test's objects, so the folder
    // is taken out again at the end.
    CloseUpRecordLoader::addAlbumFolder(album);

    QCOMPARE(CloseUpRecordLoader::resolve(dpx), dpx);
    // Written on Windows, or before the album moved: found again below the album by its tail.
    QCOMPARE(CloseUpRecordLoader::resolve("C:\\Old\\MYALBUM\\Photo\\cat\\A.DPX"), dpx);
    QCOMPARE(CloseUpRecordLoader::resolve("/gone/MyAlbum/Photo/Cat/a.dpx"), dpx);
    QVERIFY(CloseUpRecordLoader::resolve(env.path("outside.dpx")).isEmpty());
    // Joined to the album, this tail would reach outside.dpx, which does exist. It must be refused
    // because of where it leads, not because the file is missing.
    QVERIFY(CloseUpRecordLoader::resolve("/gone/MyAlbum/Photo/../../outside.dpx").isEmpty());
    QVERIFY(CloseUpRecordLoader::resolve(album + "/Photo/Cat/missing.dpx").isEmpty());
    QVERIFY(CloseUpRecordLoader::resolve(album + "/Photo/Cat/a.dpd").isEmpty());

    CStroke::CloseUpPicture picture;
    QCOMPARE(CloseUpRecordLoader::load(dpx, &picture), CStroke::CloseUpLoad::Ok);
    // The size is that of the stored picture, not the 160 x 120 of the thumbnail.
    QCOMPARE(picture.reportedSize, QSize(40, 30));
    QCOMPARE(CloseUpRecordLoader::load(env.path("outside.dpx"), &picture), CStroke::CloseUpLoad::RecordFailed);
    QVERIFY(filesIn(env.temp()).isEmpty());
    CloseUpRecordLoader::removeAlbumFolder(album);
    QVERIFY(CloseUpRecordLoader::resolve(dpx).isEmpty());
}

QTEST_MAIN(TstDpxFile)
#include "tst_dpxfile.moc"
