// The photo browser's thumbnail cache record (.PST): its bytes, the thumbnail it holds, and reads
// of damaged or foreign files that change nothing.
#include "model/record/photosmallfile.h"

#include "framework/fileutil.h"
#include "model/picturefixtures.h"
#include "testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

namespace {

// Reads four bytes at a byte offset with no range check, so the caller must know that the array is
// long enough.
quint32 dwordAt(const QByteArray& b, int offset) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + offset);
}

// The colour of the thumbnail pixel (x, y), counted from the top, read from the stored bytes.
QColor storedPixel(const QByteArray& thumb, int x, int y) {
    // Rows are stored from the bottom up, 480 bytes each, with blue first in each pixel. The top
    // left pixel (0, 0) is therefore at 119 * 480 = 57120, and the red value is read from at + 2.
    const int at = (119 - y) * 480 + 3 * x;
    return QColor(uchar(thumb[at + 2]), uchar(thumb[at + 1]), uchar(thumb[at]));
}

// The size is compared too, because an empty array has as many zero bytes as it has bytes and
// would otherwise count as black.
bool isBlack(const QByteArray& thumb) {
    return thumb.size() == CPhotoSmallFile::kThumbBytes && thumb.count('\0') == thumb.size();
}

// A picture file of one colour in the format its extension names.
QString writePicture(const QString& path, int w, int h, QColor c) {
    // This image is used only for the BMP branch; JPEG names go to the fixture. Any other
    // extension also gets BMP content.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    if (path.endsWith(".jpg", Qt::CaseInsensitive) || path.endsWith(".jpeg", Qt::CaseInsensitive))
        Fixtures::writeSolidJpeg(path, w, h, c);
    else
        img.save(path, "BMP");
    return path;
}

} // namespace

// The checks mostly read the stored bytes through dwordAt and storedPixel, so a mistake shared by
// the record's own writing and reading does not hide itself.
class TstPhotoSmallFile : public QObject {
    Q_OBJECT
private slots:
    void storedLayout_data();
    void storedLayout();
    void thumbnailOfPictures_data();
    void thumbnailOfPictures();
    void undecodablePictureReadsUnknownFormat();
    void loadReadsWhatWasWritten();
    void damagedFilesReadBlackAndChangeNothing_data();
    void damagedFilesReadBlackAndChangeNothing();
    void drawIsNotSmoothed();
};

void TstPhotoSmallFile::storedLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");
    // The rows vary the length of the name and of the type, which moves the fields behind them.
    // The type is the extension in capitals, so .Bmp is stored as BMP.
    QTest::newRow("IMG_0001.JPG") << "IMG_0001.JPG" << QByteArray("JPG");
    QTest::newRow(".jpeg") << "photo.jpeg" << QByteArray("JPEG");
    QTest::newRow(".Bmp") << "b.Bmp" << QByteArray("BMP");
}

void TstPhotoSmallFile::storedLayout() {
    QFETCH(QString, name);
    QFETCH(QByteArray, type);
    TestEnv env;
    const QString picture = writePicture(env.path(name), 32, 24, Qt::red);
    // Given in UTC, so the expected file time does not depend on the time zone of the machine.
    const QDateTime written(QDate(2021, 7, 1), QTime(9, 15, 30), Qt::UTC);
    {
        // The inner block closes the picture, with its new time set, before the record is made
        // from it.
        QFile f(picture);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const QString pst = env.path(name + ".PST");
    CPhotoSmallFile record;
    QVERIFY(record.CreateFromImage(pst, picture));

    const QByteArray b = readAll(pst);
    const QByteArray nameBytes = name.toLatin1();
    const int n = int(nameBytes.size());
    const int t = int(type.size());
    // Name with its length byte, three dwords, type with its length byte, 12 bytes of marks, then
    // the thumbnail. For IMG_0001.JPG this is 13 + 12 + 4 + 12 + 57600 = 57641.
    QCOMPARE(b.size(), 1 + n + 12 + 1 + t + 12 + 57600);
    if (name == "IMG_0001.JPG") QCOMPARE(b.size(), 57641);
    QCOMPARE(int(uchar(b[0])), n);
    QCOMPARE(b.mid(1, n), nameBytes);
    // The file time as the file system keeps it: UTC, 100-ns steps since 1601.
    const quint64 ft = 116444736000000000ull + quint64(written.toMSecsSinceEpoch()) * 10000u;
    QCOMPARE(dwordAt(b, 1 + n), quint32(ft));
    QCOMPARE(dwordAt(b, 5 + n), quint32(ft >> 32));
    QCOMPARE(dwordAt(b, 9 + n), quint32(QFileInfo(picture).size()));
    QCOMPARE(int(uchar(b[13 + n])), t);
    QCOMPARE(b.mid(14 + n, t), type);
    // For IMG_0001.JPG this is 14 + 12 + 3 = 29, which puts the first refresh mark at 29 + 8 = 37.
    const int marks = 14 + n + t;
    QCOMPARE(dwordAt(b, marks), 99u);
    QCOMPARE(dwordAt(b, marks + 4), 0u);
    QCOMPARE(dwordAt(b, marks + 8), 0u);   // both refresh marks
    // The thumbnail runs to the end of the file: exactly 57600 bytes, with no padding behind the
    // pixels.
    QCOMPARE(b.mid(marks + 12), record.m_thumbnail);
    QVERIFY(Fixtures::colourDistance(storedPixel(record.m_thumbnail, 80, 60), Qt::red) <= 8);
}

void TstPhotoSmallFile::thumbnailOfPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("filled");   // thumbnail pixels the picture covers, from the top
    // Halved in both directions, the picture has the exact size of the thumbnail and leaves no
    // black margin.
    QTest::newRow("320 x 240 JPEG fills all") << "red.jpg" << QSize(320, 240) << QRect(0, 0, 160, 120);
    // These rectangles are given as position and size: 100 x 50 is not enlarged, so it starts at
    // (160 - 100) / 2 = 30 and (120 - 50) / 2 = 35.
    QTest::newRow("100 x 50 BMP, centred") << "small.bmp" << QSize(100, 50) << QRect(30, 35, 100, 50);
    QTest::newRow("100 x 50 JPEG, centred") << "small.JPG" << QSize(100, 50) << QRect(30, 35, 100, 50);
}

void TstPhotoSmallFile::thumbnailOfPictures() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QRect, filled);
    TestEnv env;
    const QString picture = writePicture(env.path(name), size.width(), size.height(), Qt::red);
    CPhotoSmallFile record;
    QVERIFY(record.CreateFromImage(env.path("x.PST"), picture));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Every pixel is checked, so a picture one column or row out of place fails at its
            // edge. The tolerance of 12 below leaves room for JPEG losses.
            const QColor want = filled.contains(x, y) ? QColor(Qt::red) : QColor(Qt::black);
            const QColor got = storedPixel(record.m_thumbnail, x, y);
            if (Fixtures::colourDistance(got, want) > 12)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(got.name())));
        }
    // The picture handed to windows is the same, top-down.
    QCOMPARE(record.GetThumbnailImage().pixelColor(filled.center()), storedPixel(record.m_thumbnail, filled.center().x(), filled.center().y()));
}

void TstPhotoSmallFile::undecodablePictureReadsUnknownFormat() {
    TestEnv env;
    const QString picture = env.path("broken.jpg");
    QVERIFY(writeAll(picture, QByteArray("this is not a picture at all, only text of some length")));
    CPhotoSmallFile record;
    QVERIFY(record.CreateFromImage(env.path("broken.jpg.PST"), picture));
    QCOMPARE(env.prompt.entries.size(), 0);   // no message: the worker thread runs this
    QVERIFY(QFileInfo::exists(env.path("broken.jpg.PST")));
    int white = 0;
    // Only the middle of the thumbnail is searched, and the wide tolerance also accepts the
    // softened edges of letters. The exact shape of the text is left open because it depends on
    // the font.
    for (int y = 50; y < 70; ++y)
        for (int x = 30; x < 130; ++x)
            if (Fixtures::colourDistance(storedPixel(record.m_thumbnail, x, y), Qt::white) <= 60) ++white;
    QVERIFY2(white > 20, "the text is drawn in white near the centre");
    QCOMPARE(storedPixel(record.m_thumbnail, 2, 2), QColor(Qt::black));
}

void TstPhotoSmallFile::loadReadsWhatWasWritten() {
    TestEnv env;
    const QString picture = writePicture(env.path("a.bmp"), 40, 30, Qt::blue);
    CPhotoSmallFile written;
    QVERIFY(written.CreateFromImage(env.path("a.bmp.PST"), picture));
    CPhotoSmallFile read;
    QVERIFY(read.Load(env.path("a.bmp.PST")));
    // Only the file name is stored, without the folder the picture came from.
    QCOMPARE(read.m_strPictureName, QStringLiteral("a.bmp"));
    QCOMPARE(read.m_dwFileTimeLow, written.m_dwFileTimeLow);
    QCOMPARE(read.m_dwFileTimeHigh, written.m_dwFileTimeHigh);
    QCOMPARE(read.m_dwFileSize, written.m_dwFileSize);
    QCOMPARE(read.m_strFileType, QStringLiteral("BMP"));
    QCOMPARE(read.m_dwThumbMark, 99u);
    QCOMPARE(read.m_thumbnail, written.m_thumbnail);
    // A file that cannot be written (its folder is missing) leaves the record built in memory.
    CPhotoSmallFile unwritten;
    // The return value reports the failed write, but the thumbnail has been built by then and can
    // still be shown.
    QVERIFY(!unwritten.CreateFromImage(env.path("no/such/folder/a.bmp.PST"), picture));
    QCOMPARE(unwritten.m_thumbnail, written.m_thumbnail);
}

void TstPhotoSmallFile::damagedFilesReadBlackAndChangeNothing_data() {
    QTest::addColumn<int>("cutTo");         // -1: whole file
    QTest::addColumn<int>("refreshMark");   // written into the first refresh mark
    QTest::addColumn<bool>("readOnly");
    // The thumbnail starts at byte 41 for this name, so this cut falls inside it. The cut to 5
    // keeps the length byte and only four of the twelve letters.
    QTest::newRow("cut to 1,000 bytes") << 1000 << 0 << false;
    QTest::newRow("cut inside the name") << 5 << 0 << false;
    QTest::newRow("empty") << 0 << 0 << false;
    QTest::newRow("refresh mark set") << -1 << 1 << false;
    // A mark other than 1 must be refused as well, and Load must not lift the read-only flag to
    // repair the file.
    QTest::newRow("refresh mark set, read-only") << -1 << 7 << true;
}

void TstPhotoSmallFile::damagedFilesReadBlackAndChangeNothing() {
    QFETCH(int, cutTo);
    QFETCH(int, refreshMark);
    QFETCH(bool, readOnly);
    TestEnv env;
    const QString picture = writePicture(env.path("IMG_0001.JPG"), 64, 48, Qt::green);
    const QString pst = env.path("IMG_0001.JPG.PST");
    CPhotoSmallFile written;
    QVERIFY(written.CreateFromImage(pst, picture));
    QByteArray bytes = readAll(pst);
    QCOMPARE(bytes.size(), 57641);
    // Offset 37 is the first refresh mark: name 13, three dwords 12, type 4 and two dwords 8. The
    // rows that cut the file write 0 here, so the cut alone makes them fail.
    qToLittleEndian<quint16>(quint16(refreshMark), bytes.data() + 37);
    // With a refresh mark the reader of the cache format would take these bytes as a picture and
    // write a file named after the stored name: nothing of the kind may happen.
    bytes += QByteArray("JPEG bytes that follow the record");
    if (cutTo >= 0) bytes.truncate(cutTo);
    QVERIFY(writeAll(pst, bytes));
    // Set only after the damaged bytes are written, since the flag would stop that write.
    if (readOnly) QVERIFY(FileUtil::setReadOnly(pst, true));
    const QStringList before = QDir(env.temp()).entryList(QDir::Files);

    CPhotoSmallFile read;
    QVERIFY(!read.Load(pst));
    // A failed Load must still leave a full-size black thumbnail, so a window can draw the record
    // without a special case.
    QVERIFY(isBlack(read.m_thumbnail));
    QCOMPARE(readAll(pst), bytes);
    QCOMPARE(FileUtil::isReadOnly(pst), readOnly);
    QCOMPARE(QDir(env.temp()).entryList(QDir::Files), before);
    QCOMPARE(env.prompt.entries.size(), 0);
}

void TstPhotoSmallFile::drawIsNotSmoothed() {
    TestEnv env;
    const QString picture = writePicture(env.path("w.bmp"), 100, 50, Qt::white);
    CPhotoSmallFile record;
    QVERIFY(record.CreateFromImage(env.path("w.bmp.PST"), picture));
    QImage canvas(320, 240, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    QPainter p(&canvas);
    // Drawn at twice the thumbnail's size, so each thumbnail pixel covers a block of 2 x 2 canvas
    // pixels.
    record.Draw(&p, 0, 0, 320, 240);
    p.end();
    // The picture's edge at thumbnail column 30 becomes a hard edge at 60: no blended pixels.
    QCOMPARE(canvas.pixelColor(59, 120), QColor(Qt::black));
    QCOMPARE(canvas.pixelColor(60, 120), QColor(Qt::white));
    // The canvas was blue, so black in the last corner shows that the margins are painted too and
    // the drawing reaches the full 320 x 240.
    QCOMPARE(canvas.pixelColor(319, 239), QColor(Qt::black));
}

QTEST_MAIN(TstPhotoSmallFile)
#include "tst_photosmallfile.moc"
