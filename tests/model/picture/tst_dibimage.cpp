// Tests of the 24-bit picture: its block layout, the loaders' reduction into 1600 x 1200 (and the
// small-picture load), BMP reading with damaged and crafted headers, the loader's messages on and
// off the GUI thread, quarter turns, fitted thumbnail rows, drawing, capture, copies and saving.
#include "model/picture/areareducer.h"
#include "model/picture/dibimage.h"
#include "model/picturefixtures.h"
#include "support/testenv.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Fixtures;

namespace {

// Goes through ToImage, so x and y count from the picture's top left although the block stores its
// bottom row first. It converts the whole picture on each call, which suits the few probes or tiny
// pictures used here.
QColor pixelAt(const CDibImage& dib, int x, int y)
{
    return dib.ToImage().pixelColor(x, y);
}

// A picture whose every pixel has its own colour, made through CreateFromDC.
QImage patternImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // 37 and 53 are odd, so red repeats after 256 columns and green after 256 rows. Within that
    // span a shifted, mirrored or swapped row or column changes the bytes and fails a comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256));
    return img;
}

// The caller owns the result. CreateFromDC keeps the bitmap at its full size even above 1600 x
// 1200, so tests can hold larger pictures without going through a loader's reduction.
std::unique_ptr<CDibImage> fromImage(const QImage& img)
{
    auto dib = std::make_unique<CDibImage>();
    dib->CreateFromDC(img, img.rect());
    return dib;
}

// A 24-bit BMP written by hand, so that headers can be damaged field by field. The rows are
// written top-down when topDown, else bottom-up, as the height's sign says.
QByteArray bmpBytes(int w, int h, bool topDown, const std::function<QColor(int, int)>& colour)
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored in 12, while
    // 20 pixels take exactly 60.
    const int stride = (w * 3 + 3) & ~3;
    // The buffer starts as zeros, so the fields not set below, such as the compression and the
    // colour count, read as 0, and so does the row padding.
    QByteArray b(14 + 40 + stride * h, '\0');
    auto* p = reinterpret_cast<uchar*>(b.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), p + 2);
    // The pixel bytes start right after the 14-byte file header and the 40-byte info header, as a
    // 24-bit file has no palette.
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(topDown ? -h : h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last row first: with h = 6, picture row 0 goes to stored row
        // 5. Top-down files keep the picture's own order.
        uchar* row = p + 54 + stride * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QColor c = colour(x, y);
            row[x * 3] = uchar(c.blue());
            row[x * 3 + 1] = uchar(c.green());
            row[x * 3 + 2] = uchar(c.red());
        }
    }
    return b;
}

// A BMP with a 40-byte info header of any bit count and compression: `table` (colours or bit
// masks) follows the header, the pixel bytes follow the table.
QByteArray bmpWith(int w, int h, int bitCount, quint32 compression, const QByteArray& table,
                   const QByteArray& pixels)
{
    QByteArray b(54, '\0');
    auto* p = reinterpret_cast<uchar*>(b.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + table.size() + pixels.size()), p + 2);
    // The pixel offset has to skip the table too: an 8-byte palette puts the pixels at 62, three
    // 4-byte masks put them at 66.
    qToLittleEndian<quint32>(quint32(54 + table.size()), p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(quint16(bitCount), p + 28);
    qToLittleEndian<quint32>(compression, p + 30);
    // The size of the pixel data is given because a run-length packed picture's size does not
    // follow from its width and height.
    qToLittleEndian<quint32>(quint32(pixels.size()), p + 34);
    // A palette entry takes 4 bytes, so an 8-byte table counts 2 colours. Above 8 bits the table
    // holds masks, not colours, and the count stays 0.
    if (bitCount <= 8)
        qToLittleEndian<quint32>(quint32(table.size() / 4), p + 46);
    return b + table + pixels;
}

QColor quadrant(int x, int y, int w, int h)
{
    static const QColor c[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    // Adds 1 for the right half and 2 for the lower half: red top left, green top right, blue
    // bottom left, white bottom right. A mirrored or turned picture therefore puts a wrong colour
    // in some corner.
    return c[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)];
}

} // namespace

// Qt Test runs each slot by itself, once per row of the slot with the same name and a _data ending
// where there is one. Tests that use files or expect messages make their own TestEnv, whose prompt
// collects the messages, so no state passes from one test to the next.
class TstDibImage : public QObject {
    Q_OBJECT

private slots:
    void blockLayout();
    void loadSizes_data();
    void loadSizes();
    void smallPictureLoad();
    void memoryLoadsMatchFileLoads_data();
    void memoryLoadsMatchFileLoads();
    void reductionAveragesAreas();
    void reducerMatchesTheAreaAverage_data();
    void reducerMatchesTheAreaAverage();
    void bitmapFormats_data();
    void bitmapFormats();
    void compressedBitmaps();
    void damagedBitmapFailsCleanly_data();
    void damagedBitmapFailsCleanly();
    void tooSmallFileMessages();
    void unreadableFiles();
    void noMessagesOffTheGuiThreadOrWhenQuiet();
    void rotatePixels_data();
    void rotatePixels();
    void rotateSizesAndLimits();
    void fittedBits();
    void drawStretchesUprightAndFromBottomUpSource();
    void drawIntoYUpSpace();
    void captureRectangle();
    void copy();
    void saveJpeg();
    void saveJpegFailureIsReported();
};

void TstDibImage::blockLayout()
{
    // 101 pixels give rows of 303 bytes padded to 304; header, rows and 4 spare bytes.
    std::unique_ptr<CDibImage> dib(fromImage(patternImage(101, 3)));
    const QByteArray& b = dib->GetBlock();
    // 101 pixels take 303 bytes, padded to 304, so the block is 40 + 912 + 4 = 956 bytes.
    QCOMPARE(b.size(), 40 + 304 * 3 + 4);
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    QCOMPARE(qFromLittleEndian<quint32>(p), 40u);
    QCOMPARE(qFromLittleEndian<qint32>(p + 4), 101);
    QCOMPARE(qFromLittleEndian<qint32>(p + 8), 3);           // positive: bottom-up
    QCOMPARE(qFromLittleEndian<quint16>(p + 12), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(p + 14), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(p + 16), 0u);         // BI_RGB
    // The header's image size counts the padded rows alone, 912 bytes, without the 4 spare bytes
    // at the end.
    QCOMPARE(qFromLittleEndian<quint32>(p + 20), 304u * 3);
    // The first row in memory is the picture's bottom row, blue first.
    const QColor bottomLeft = patternImage(101, 3).pixelColor(0, 2);
    // For pattern pixel (0, 2) these three bytes are 22, 106 and 0.
    QCOMPARE(int(p[40]), bottomLeft.blue());
    QCOMPARE(int(p[41]), bottomLeft.green());
    QCOMPARE(int(p[42]), bottomLeft.red());
}

void TstDibImage::loadSizes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("file");
    QTest::addColumn<QSize>("loaded");
    QTest::newRow("jpeg 4000x3000") << "jpg" << QSize(4000, 3000) << QSize(1600, 1200);
    // Height is the tighter limit here: 1200 / 3000 = 0.4, and 0.4 x 1200 gives a width of 480.
    QTest::newRow("jpeg 1200x3000") << "jpg" << QSize(1200, 3000) << QSize(480, 1200);
    QTest::newRow("jpeg 640x480") << "jpg" << QSize(640, 480) << QSize(640, 480);
    // One column too many is enough to reduce: 1200 x 1600 / 1601 = 1199.25, which becomes 1199
    // rows.
    QTest::newRow("jpeg 1601x1200") << "jpg" << QSize(1601, 1200) << QSize(1600, 1199);
    QTest::newRow("jpeg 101x7") << "jpg" << QSize(101, 7) << QSize(101, 7);
    QTest::newRow("bmp 2000x1000") << "bmp" << QSize(2000, 1000) << QSize(1600, 800);
    QTest::newRow("bmp 33x17") << "bmp" << QSize(33, 17) << QSize(33, 17);
}

void TstDibImage::loadSizes()
{
    QFETCH(QString, kind);
    QFETCH(QSize, file);
    QFETCH(QSize, loaded);
    TestEnv env;
    const QString path = env.path("picture." + kind);
    const QColor colour(200, 120, 40);
    if (kind == "jpg") {
        QVERIFY(writeSolidJpeg(path, file.width(), file.height(), colour));
    } else {
        QImage img(file, QImage::Format_RGB32);
        img.fill(colour);
        QVERIFY(img.save(path, "BMP"));
    }
    CDibImage dib;
    // Load returns 0 for success and an error code otherwise, so its result must not be read as a
    // boolean.
    QCOMPARE(dib.Load(path), short(0));
    QVERIFY(dib.IsLoaded());
    QCOMPARE(dib.GetSize(), loaded);
    QCOMPARE(dib.GetDibSize(), loaded);
    QCOMPARE(dib.m_strPath, path);
    // Stride gives the padded row length. For the 101 x 7 picture the block is 40 + 304 x 7 + 4 =
    // 2172 bytes.
    QCOMPARE(dib.GetBlock().size(), 40 + CDibImage::Stride(loaded.width()) * loaded.height() + 4);
    // An area reduction of one colour keeps that colour, to the last row and column.
    QVERIFY(colourDistance(pixelAt(dib, 0, 0), colour) <= 3);
    // The last corner is probed because a reduction that stops a row or column early would leave a
    // wrong colour there. The tolerance of 3 allows for JPEG rounding.
    QVERIFY(colourDistance(pixelAt(dib, loaded.width() - 1, loaded.height() - 1), colour) <= 3);
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstDibImage::memoryLoadsMatchFileLoads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("box");
    QTest::newRow("jpeg, reduced at 1/2") << "jpg" << QSize(1600, 1200);
    // The source is 2100 x 1500, so the width decides: 160 / 2100 is smaller than 120 / 1500, and
    // the result is lower than the box.
    QTest::newRow("jpeg, thumbnail") << "jpg" << QSize(160, 120);
    QTest::newRow("jpeg, fits as it is") << "jpg" << QSize(4000, 4000);
    // Exactly a third of the source in both directions, so the result fills the box.
    QTest::newRow("progressive jpeg, window") << "progressive" << QSize(700, 500);
    QTest::newRow("bmp, reduced") << "bmp" << QSize(300, 300);
}

// The bytes a record stores load exactly as the same bytes in a picture file: the bitmap and the
// top-down picture alike.
void TstDibImage::memoryLoadsMatchFileLoads()
{
    // The same bytes go three ways: from a file and from memory into a CDibImage, and from memory
    // into a QImage. The file load is the reference for the other two, so this test shows that
    // they agree, not that the pixels are right.
    QFETCH(QString, kind);
    QFETCH(QSize, box);
    TestEnv env;
    const QString path = env.path(QStringLiteral("picture.") + (kind == "bmp" ? "bmp" : "jpg"));
    const QImage source = patternImage(2100, 1500);
    if (kind == "bmp") {
        QVERIFY(source.save(path, "BMP"));
    } else {
        QImageWriter writer(path, "jpeg");
        writer.setProgressiveScanWrite(kind == "progressive");
        QVERIFY(writer.write(source));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    CDibImage fromFile, fromMemory;
    QCOMPARE(fromFile.LoadFitted(path, box.width(), box.height()), short(0));
    QCOMPARE(fromMemory.LoadFittedFromMemory(bytes, box.width(), box.height()), short(0));
    // Compares header, padding and spare bytes as well as pixels, so both loads must fill the
    // whole block alike.
    QCOMPARE(fromMemory.GetBlock(), fromFile.GetBlock());
    QCOMPARE(fromMemory.GetSize(), fromFile.GetSize());
    QCOMPARE(fromMemory.GetDibSize(), fromFile.GetDibSize());
    const QImage picture = CDibImage::LoadFittedImage(bytes, box);
    QCOMPARE(picture.size(), fromFile.GetDibSize());
    // QImage's comparison also looks at the format, so both sides are brought to RGB32 first.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), fromFile.ToImage().convertToFormat(QImage::Format_RGB32));
    QVERIFY(env.prompt.entries.isEmpty());

    // Bytes that are no picture give nothing, quietly.
    QVERIFY(CDibImage::LoadFittedImage(QByteArray(100, 'x'), box).isNull());
    // These bytes carry the BMP signature but a header of zeros, whereas the line above has no
    // known signature at all. Both must end in a null image.
    QVERIFY(CDibImage::LoadFittedImage(QByteArray("BM") + QByteArray(100, '\0'), box).isNull());
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstDibImage::smallPictureLoad()
{
    TestEnv env;
    const QString big = env.path("big.jpg");
    QVERIFY(writeSolidJpeg(big, 4000, 3000));
    CDibImage dib;
    // 4000 x 3000 has the shape of the box, so it reduces by 25 in both directions and leaves no
    // margin.
    QCOMPARE(dib.LoadFitted(big, 160, 120), short(0));
    QCOMPARE(dib.GetSize(), QSize(160, 120));
    QCOMPARE(dib.GetDibSize(), QSize(160, 120));

    // The thumbnail rows of the small load equal those of the full load to within rounding.
    CDibImage full;
    QCOMPARE(full.Load(big), short(0));
    // 160 pixels x 3 bytes x 120 rows = 57600; 480 is already a multiple of 4, so the rows have no
    // padding.
    std::vector<uchar> a(57600), b(57600);
    // The small load is already 160 x 120, while the full load holds 1600 x 1200 and is reduced
    // here. The two routes round at different stages, hence the tolerance of 4 below.
    QVERIFY(dib.GetFittedBits(160, 120, a.data()));
    QVERIFY(full.GetFittedBits(160, 120, b.data()));
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    QVERIFY2(worst <= 4, qPrintable(QString::number(worst)));
}

void TstDibImage::reducerMatchesTheAreaAverage_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<int>("rowsGiven");   // fewer than the source's height: a picture cut short
    QTest::newRow("5:4, as a 1/2 decode into 1600 x 1200") << QSize(250, 150) << QSize(200, 120) << 150;
    QTest::newRow("3.125:1, as a 1/8 decode into a thumbnail") << QSize(500, 375) << QSize(160, 120) << 375;
    QTest::newRow("odd sizes, wide taps") << QSize(97, 61) << QSize(13, 7) << 61;
    QTest::newRow("one column") << QSize(40, 9) << QSize(1, 4) << 9;
    QTest::newRow("same size") << QSize(31, 5) << QSize(31, 5) << 5;
    // A whole weight in one direction.
    QTest::newRow("columns kept") << QSize(200, 150) << QSize(200, 120) << 150;
    QTest::newRow("rows kept") << QSize(250, 120) << QSize(200, 120) << 120;
    // At 1.25 source rows per output row, 70 rows fill output rows 0 to 55 completely. Row 56
    // starts at source row 70, so rows 56 to 119 must be black.
    QTest::newRow("cut short") << QSize(250, 150) << QSize(200, 120) << 70;
}

// The streamed reduction against the area average worked out in doubles: every byte within one
// step of it, and the rows a short source never reached written as black.
void TstDibImage::reducerMatchesTheAreaAverage()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(int, rowsGiven);
    const int sw = from.width(), sh = from.height(), dw = to.width(), dh = to.height();
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<uchar> src(size_t(sw) * 3 * sh);
    // The first channel follows the column, the second the row, and the third stays at 128, each
    // with 0 to 39 of noise added. A weight applied to the wrong column, row or channel thus shows
    // up. Sums above 255 wrap round.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uchar((i % 3 == 0 ? (i / 3) % sw : i % 3 == 1 ? (i / 3) / sw : 128) + rng() % 40);
    // Filled with 0xAB, so that an output row the reducer never wrote cannot pass for black.
    std::vector<uchar> dst(size_t(dw) * 3 * dh, 0xAB);
    {
        // Source rows handed over one at a time from a buffer that ends with the row.
        AreaReducer reducer(sw, sh, dw, dh, [&](int y) { return dst.data() + size_t(y) * dw * 3; });
        QVERIFY(reducer.valid());
        for (int y = 0; y < rowsGiven; ++y) {
            // A fresh vector for each row, freed after push, means the reducer must not keep the
            // pointer or read beyond sw x 3 bytes; a memory checker would report either.
            const std::vector<uchar> row(src.begin() + ptrdiff_t(y) * sw * 3, src.begin() + ptrdiff_t(y + 1) * sw * 3);
            reducer.push(row.data());
        }
        // Must follow the last push: a source cut short leaves output rows that no pushed row
        // completes, and the checks below expect the rest of the buffer to be settled.
        reducer.finish();
    }
    // Length shared by two intervals, 0 when they are apart: source column 1 and the output span
    // 1.25 to 2.5 share 0.75.
    auto overlap = [](double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); };
    const double fx = double(sw) / dw, fy = double(sh) / dh;
    int worst = 0;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 3; ++c) {
                // When the source is complete this never holds, and each output byte is compared.
                // In a short source, rows reaching more than one row past the end are left out of
                // the average, and must be black if they start at or after the end.
                if ((y + 1) * fy > rowsGiven + 1) {   // wholly past the rows given
                    if (y * fy >= rowsGiven) QCOMPARE(int(dst[(size_t(y) * dw + x) * 3 + c]), 0);
                    continue;
                }
                double sum = 0;
                // Visits the source pixels the output pixel touches. The min with sh and sw keeps
                // a rounding error in the doubles from stepping past the last row or column.
                for (int sy = int(y * fy); sy < std::min(sh, int(std::ceil((y + 1) * fy))); ++sy)
                    for (int sx = int(x * fx); sx < std::min(sw, int(std::ceil((x + 1) * fx))); ++sx)
                        sum += overlap(sx, sx + 1, x * fx, (x + 1) * fx) * overlap(sy, sy + 1, y * fy, (y + 1) * fy) *
                               src[(size_t(sy) * sw + sx) * 3 + c];
                // The weights add up to fx x fy, the source area of one output pixel, so dividing
                // by it gives the mean.
                const int expected = int(std::lround(sum / (fx * fy)));
                worst = std::max(worst, std::abs(expected - int(dst[(size_t(y) * dw + x) * 3 + c])));
            }
    QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
}

void TstDibImage::reductionAveragesAreas()
{
    TestEnv env;
    // Columns of 0, 90 and 180 reduced from 3 to 2 pixels: each output covers 1.5 inputs.
    const QString path = env.path("ramp.bmp");
    QVERIFY(writeAll(path, bmpBytes(3, 3, false, [](int x, int) { return QColor(x * 90, x * 90, x * 90); })));
    CDibImage dib;
    QCOMPARE(dib.LoadFitted(path, 2, 2), short(0));
    QCOMPARE(dib.GetSize(), QSize(2, 2));
    // The left output takes all of column 0 and half of column 1: (0 + 45) / 1.5 = 30. The right
    // one takes the other half and all of column 2: (45 + 180) / 1.5 = 150.
    QCOMPARE(pixelAt(dib, 0, 0).red(), 30);
    QCOMPARE(pixelAt(dib, 1, 1).red(), 150);

    // Quadrants halved stay pure.
    const QString quads = env.path("quads.bmp");
    QVERIFY(writeAll(quads, bmpBytes(8, 6, false, [](int x, int y) { return quadrant(x, y, 8, 6); })));
    QCOMPARE(dib.LoadFitted(quads, 4, 3), short(0));
    QCOMPARE(dib.GetSize(), QSize(4, 3));
    // Only rows 0 and 2 are probed. Output row 1 averages source rows 2 and 3, which lie on either
    // side of the border between the quadrants, so it is a mix.
    QCOMPARE(pixelAt(dib, 0, 0), QColor(Qt::red));
    QCOMPARE(pixelAt(dib, 3, 0), QColor(Qt::green));
    QCOMPARE(pixelAt(dib, 3, 2), QColor(Qt::white));
}

void TstDibImage::bitmapFormats_data()
{
    QTest::addColumn<int>("format");   // QImage::Format written by Qt's BMP writer, or -1 top-down
    QTest::newRow("24-bit") << int(QImage::Format_RGB32);
    QTest::newRow("8-bit palette") << int(QImage::Format_Indexed8);
    QTest::newRow("1-bit") << int(QImage::Format_Mono);
    QTest::newRow("top-down 24-bit") << -1;
}

void TstDibImage::bitmapFormats()
{
    QFETCH(int, format);
    TestEnv env;
    const QString path = env.path("quads.bmp");
    // Ten pixels take 30 bytes at 24 bits, 10 at 8 bits and 2 at 1 bit, so each format has padded
    // rows. A reader that ignored the padding would shear the picture.
    const int w = 10, h = 6;
    // The same function paints the file and checks the result, so both sides agree on the 1-bit
    // case, where top left and bottom right are white and the other two quadrants black.
    auto colour = [&](int x, int y) {
        // The 1-bit file can hold black and white only.
        if (format == int(QImage::Format_Mono))
            return (x >= w / 2) == (y >= h / 2) ? QColor(Qt::white) : QColor(Qt::black);
        return quadrant(x, y, w, h);
    };
    if (format < 0) {
        QVERIFY(writeAll(path, bmpBytes(w, h, true, colour)));
    } else {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixelColor(x, y, colour(x, y));
        // The palette is given outright, holding exactly the four quadrant colours, so the
        // conversion loses nothing and the comparison below can be exact.
        if (format == int(QImage::Format_Indexed8))
            img = img.convertToFormat(QImage::Format_Indexed8, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)});
        else if (format == int(QImage::Format_Mono))
            img = img.convertToFormat(QImage::Format_Mono);
        QVERIFY(img.save(path, "BMP"));
    }
    CDibImage dib;
    QCOMPARE(dib.Load(path), short(0));
    QCOMPARE(dib.GetSize(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            QCOMPARE(pixelAt(dib, x, y), colour(x, y));
}

void TstDibImage::compressedBitmaps()
{
    TestEnv env;
    const QString path = env.path("packed.bmp");
    CDibImage dib;
    // RLE8, two palette entries (red, blue): bottom row 4 x red, top row 4 x blue.
    const QByteArray palette = QByteArray::fromHex("0000ff00" "ff000000");
    // The packed bytes read in pairs: 04 00 is four pixels of entry 0, 00 00 ends the row, 04 01
    // is four pixels of entry 1, and 00 01 ends the bitmap.
    QVERIFY(writeAll(path, bmpWith(4, 2, 8, 1, palette, QByteArray::fromHex("0400" "0000" "0401" "0001"))));
    QCOMPARE(dib.Load(path), short(0));
    QCOMPARE(dib.GetSize(), QSize(4, 2));
    QCOMPARE(pixelAt(dib, 0, 0), QColor(Qt::blue));
    QCOMPARE(pixelAt(dib, 3, 1), QColor(Qt::red));

    // 16 bits with 5-6-5 bit fields behind the 40-byte header: red, blue.
    const QByteArray masks = QByteArray::fromHex("00f80000" "e0070000" "1f000000");
    QVERIFY(writeAll(path, bmpWith(2, 1, 16, 3, masks, QByteArray::fromHex("00f8" "1f00"))));
    QCOMPARE(dib.Load(path), short(0));
    // Five bits widen to 8 by a shift: 31 reads as 248.
    QVERIFY(colourDistance(pixelAt(dib, 0, 0), QColor(Qt::red)) <= 7);
    QVERIFY(colourDistance(pixelAt(dib, 1, 0), QColor(Qt::blue)) <= 7);
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstDibImage::damagedBitmapFailsCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = bmpBytes(20, 10, false, [](int x, int y) { return quadrant(x, y, 20, 10); });
    // Works on a copy, so each row starts from the same valid file. It overwrites four bytes, so a
    // patch at a two-byte field also changes the field after it.
    auto patched = [&](int offset, quint32 value) {
        QByteArray b = good;
        qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(b.data()) + offset);
        return b;
    };
    // The file is 54 + 60 x 10 = 654 bytes; losing 100 takes away one whole row and part of
    // another while the header still promises ten.
    QTest::newRow("truncated rows") << good.left(good.size() - 100);
    QTest::newRow("bits offset past the end") << patched(10, 0x7fffff00);
    QTest::newRow("header size unknown") << patched(14, 1000);
    QTest::newRow("huge width") << patched(18, 0x7fffffff);
    QTest::newRow("zero height") << patched(22, 0);
    QTest::newRow("bit count 7") << patched(28, 1 | (7u << 16));
    QTest::newRow("unknown compression") << patched(30, 9);
    QByteArray palette = patched(28, 1 | (8u << 16));
    qToLittleEndian<quint32>(100000, reinterpret_cast<uchar*>(palette.data()) + 46);
    QTest::newRow("colour count too large") << palette;
    QTest::newRow("header cut short") << good.left(60);
    // Sizes whose row bytes times rows overflow 64 bits.
    QByteArray huge = patched(18, 0x7fffffff);
    // At 4 bytes a pixel a row takes about 2^33 bytes, and about 2^31 rows bring the product close
    // to 2^64, beyond the signed limit of 2^63. A size check that simply multiplied could see a
    // small or negative number and accept it.
    qToLittleEndian<quint32>(0x7fffffff, reinterpret_cast<uchar*>(huge.data()) + 22);
    qToLittleEndian<quint16>(32, reinterpret_cast<uchar*>(huge.data()) + 28);
    QTest::newRow("huge width and height") << huge;
    QByteArray hugeDown = huge;
    qToLittleEndian<qint32>(-0x7fffffff, reinterpret_cast<uchar*>(hugeDown.data()) + 22);
    QTest::newRow("huge width and top-down height") << hugeDown;
}

void TstDibImage::damagedBitmapFailsCleanly()
{
    QFETCH(QByteArray, bytes);
    TestEnv env;
    const QString path = env.path("damaged.bmp");
    QVERIFY(writeAll(path, bytes));
    CDibImage dib;
    QCOMPARE(dib.Load(path), short(CDibImage::DIBERR_FAILED));
    QVERIFY(!dib.IsLoaded());
    QCOMPARE(dib.GetSize(), QSize(0, 0));
    // Comparing the whole list also proves that just one message was shown, which makes entries[0]
    // below valid.
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("BMPファイルの読み出しに失敗しました。")});
    QCOMPARE(env.prompt.entries[0].caption, QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」"));
    QCOMPARE(env.prompt.entries[0].icon, Prompt::Warning);
}

void TstDibImage::tooSmallFileMessages()
{
    TestEnv env;
    const QString path = env.path("tiny.jpg");
    QVERIFY(writeAll(path, QByteArray(57, 'x')));
    CDibImage dib;
    // A picture held before is gone after a failed load; the path is the new one.
    QVERIFY(dib.CreateFromDC(patternImage(4, 4), QRect(0, 0, 4, 4)));
    QCOMPARE(dib.Load(path), short(2000));
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("ファイルサイズが小さすぎます。")});
    QVERIFY(!dib.IsLoaded());
    QCOMPARE(dib.m_strPath, path);
}

void TstDibImage::unreadableFiles()
{
    TestEnv env;
    CDibImage dib;
    // A missing file: the open message, then the JPEG decoder fails silently.
    QCOMPARE(dib.Load(env.path("missing.jpg")), short(2000));
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("画像ファイルのオープンに失敗しました。")});
    // Without this the message of the missing file would still be in the list when it is checked
    // for being empty at the end.
    env.prompt.clear();

    // Not a JPEG at all, and a JPEG whose data is garbage: failures without a message.
    const QString text = env.path("notes.jpg");
    QVERIFY(writeAll(text, QByteArray(500, 'a')));
    QCOMPARE(dib.Load(text), short(2000));
    QByteArray broken = readAll([&] {
        const QString p = env.path("good.jpg");
        writeSolidJpeg(p, 64, 64);
        return p;
    }());
    // Keeps the true start of a JPEG, so the decoder accepts the file and meets the damage only
    // further on. The 300 bytes of 0xff stand where it expects headers or picture data.
    broken.truncate(200);
    broken.append(QByteArray(300, char(0xff)));
    const QString damaged = env.path("damaged.jpg");
    QVERIFY(writeAll(damaged, broken));
    dib.Load(damaged);   // libjpeg may show what it could decode; it must never crash or talk
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstDibImage::noMessagesOffTheGuiThreadOrWhenQuiet()
{
    TestEnv env;
    const QString path = env.path("tiny.bmp");
    QVERIFY(writeAll(path, QByteArray(20, 'B')));
    short result = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CDibImage dib;
        result = dib.Load(path);
    }));
    worker->start();
    // Waiting for the thread makes it valid to read result and the prompt here, since the worker
    // writes result through a reference. The limit of 10 seconds turns a hang into a failure.
    QVERIFY(worker->wait(10000));
    QCOMPARE(result, short(2000));
    QVERIFY(env.prompt.entries.isEmpty());

    CDibImage dib;
    // The third argument keeps Load quiet on the GUI thread too; the error code still tells the
    // caller that it failed.
    QCOMPARE(dib.Load(path, nullptr, true), short(2000));
    QCOMPARE(dib.Load(env.path("missing.bmp"), nullptr, true), short(2000));
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstDibImage::rotatePixels_data()
{
    QTest::addColumn<int>("code");
    // A negative code turns the other way, so adding 4 gives the same turn: -3 equals 1 and -1
    // equals 3.
    QTest::addColumn<int>("quarters");   // clockwise quarter turns
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("-3") << -3 << 1;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("-1") << -1 << 3;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("-2") << -2 << 2;
}

void TstDibImage::rotatePixels()
{
    QFETCH(int, code);
    QFETCH(int, quarters);
    // Width and height differ and are odd, so a turn that mixes up the two sizes or the row
    // padding cannot match.
    const QImage img = patternImage(5, 3);
    std::unique_ptr<CDibImage> dib(fromImage(img));
    QVERIFY(dib->Rotate(short(code)));
    QTransform turn;
    turn.rotate(90 * quarters);
    const QImage expected = img.transformed(turn);
    QCOMPARE(dib->GetDibSize(), expected.size());
    QCOMPARE(dib->GetSize(), expected.size());
    QCOMPARE(dib->ToImage().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    // The block of a turned picture keeps rows rounded up to 8 pixels.
    const int w = expected.width(), h = expected.height();
    // A quarter turn gives 3 x 5, whose rows count as 8 pixels: 8 x 5 x 3 + 44 = 164. A half turn
    // keeps 5 x 3: 8 x 3 x 3 + 44 = 116. The 44 is the header and the spare bytes.
    QCOMPARE(dib->GetBlock().size(), ((w + 7) & ~7) * h * 3 + 44);
}

void TstDibImage::rotateSizesAndLimits()
{
    std::unique_ptr<CDibImage> dib(fromImage(patternImage(1600, 1200)));
    const QByteArray before = dib->GetBlock();
    QVERIFY(dib->Rotate(1));
    QCOMPARE(dib->GetDibSize(), QSize(1200, 1600));
    // The turned bitmap keeps all its pixels, but its display size is fitted again: 1600 rows into
    // 1200 is 0.75, and 0.75 x 1200 = 900.
    QCOMPARE(dib->GetSize(), QSize(900, 1200));

    std::unique_ptr<CDibImage> half(fromImage(patternImage(31, 7)));
    const QByteArray start = half->GetBlock();
    QVERIFY(half->Rotate(2));
    // Shows that the first half turn really moved pixels; otherwise two calls that did nothing
    // would pass the check after them.
    QVERIFY(half->GetBlock().mid(40, 31 * 3) != start.mid(40, 31 * 3));
    QVERIFY(half->Rotate(-2));
    QCOMPARE(half->ToImage(), fromImage(patternImage(31, 7))->ToImage());

    // Refusals change nothing.
    const QByteArray turned = dib->GetBlock();
    QVERIFY(!dib->Rotate(0));
    QVERIFY(!dib->Rotate(4));
    QCOMPARE(dib->GetBlock(), turned);
    CDibImage empty;
    QVERIFY(!empty.Rotate(1));
    QVERIFY(!empty.IsLoaded());
}

void TstDibImage::fittedBits()
{
    // A 160 x 120 picture fills the whole buffer.
    std::unique_ptr<CDibImage> same(fromImage(patternImage(160, 120)));
    std::vector<uchar> bits(57600, 0xAB);
    QVERIFY(same->GetFittedBits(160, 120, bits.data()));
    // At this width the rows need no padding, so the buffer must equal the block's pixel bytes
    // after the 40-byte header, in the same bottom-up order.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bits.data()), 57600),
             same->GetBlock().mid(40, 57600));

    // A 100 x 50 picture is centred on black at its own size: columns 30..129, rows 35..84.
    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    std::unique_ptr<CDibImage> small(fromImage(img));
    // The buffer still holds the pattern from the call before, so the black margins checked below
    // show that the call writes them itself.
    QVERIFY(small->GetFittedBits(160, 120, bits.data()));
    auto at = [&](int x, int y) {   // y counted from the top; the rows are bottom-up
        const uchar* p = bits.data() + (119 - y) * 480 + x * 3;
        return QColor(p[2], p[1], p[0]);
    };
    QCOMPARE(at(30, 35), QColor(10, 20, 30));
    QCOMPARE(at(129, 84), QColor(10, 20, 30));
    QCOMPARE(at(29, 35), QColor(Qt::black));
    QCOMPARE(at(130, 84), QColor(Qt::black));
    QCOMPARE(at(30, 34), QColor(Qt::black));
    QCOMPARE(at(129, 85), QColor(Qt::black));

    // A 320 x 100 picture is reduced into 160 x 50; odd-sized boxes take padded rows.
    std::unique_ptr<CDibImage> wide(fromImage(patternImage(320, 100)));
    // 41 pixels take 123 bytes, padded to 124, so the caller must supply 124 x 30 = 3720 bytes,
    // not 41 x 3 x 30.
    std::vector<uchar> odd(size_t(CDibImage::Stride(41)) * 30);
    QVERIFY(wide->GetFittedBits(41, 30, odd.data()));
    CDibImage none;
    QVERIFY(!none.GetFittedBits(160, 120, bits.data()));
}

void TstDibImage::drawStretchesUprightAndFromBottomUpSource()
{
    TestEnv env;
    std::unique_ptr<CDibImage> dib(fromImage(patternImage(4, 2)));
    QImage canvas(8, 4, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the canvas is read or filled again.
        QPainter p(&canvas);
        dib->Draw(&p, QRect(0, 0, 8, 4));
    }
    const QImage src = patternImage(4, 2);
    // Doubling in both directions must repeat each source pixel as a 2 x 2 block; any smoothing
    // would blend neighbours and fail.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(canvas.pixelColor(x, y), src.pixelColor(x / 2, y / 2));

    // Source (1, 0, 2, 1) is the bottom row's middle pixels: ySrc counts from the bottom.
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        dib->StretchDraw(&p, 0, 2, 1, 2, 1, 1, 0, 2, 1);
    }
    QCOMPARE(canvas.pixelColor(2, 1), src.pixelColor(1, 1));
    QCOMPARE(canvas.pixelColor(3, 1), src.pixelColor(2, 1));
    // The pixels to the left, below and above the target must stay black, so the drawing is
    // confined to its rectangle.
    QCOMPARE(canvas.pixelColor(1, 1), QColor(Qt::black));
    QCOMPARE(canvas.pixelColor(2, 2), QColor(Qt::black));
    QCOMPARE(canvas.pixelColor(2, 0), QColor(Qt::black));
}

void TstDibImage::drawIntoYUpSpace()
{
    // y-up callers give the top edge and a negative height; the picture stays upright.
    std::unique_ptr<CDibImage> dib(fromImage(patternImage(4, 2)));
    QImage canvas(4, 2, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setTransform(QTransform(1, 0, 0, -1, 0, 0));   // device y = -logical y
        // Logical y runs from 0 down to -2, which the flipped transform maps to device rows 0 and
        // 1.
        dib->Draw(&p, QRect(QPoint(0, 0), QSize(4, -2)));
    }
    QCOMPARE(canvas, patternImage(4, 2));
}

void TstDibImage::captureRectangle()
{
    const QImage src = patternImage(10, 10);
    CDibImage dib;
    QVERIFY(dib.CreateFromDC(src, QRect(2, 3, 4, 5)));
    QCOMPARE(dib.GetSize(), QSize(4, 5));
    QCOMPARE(dib.ToImage().convertToFormat(QImage::Format_RGB32), src.copy(2, 3, 4, 5));

    // A rectangle reaching outside the source is black there.
    QVERIFY(dib.CreateFromDC(src, QRect(8, 8, 4, 4)));
    // Only the top left 2 x 2 pixels of this capture lie inside the source: (1, 1) is source (9,
    // 9), while (3, 3) would be (11, 11).
    QCOMPARE(pixelAt(dib, 1, 1), src.pixelColor(9, 9));
    QCOMPARE(pixelAt(dib, 3, 3), QColor(Qt::black));

    // A capture larger than 1600 x 1200 keeps its bitmap and fits its display size.
    QImage big(2000, 1300, QImage::Format_RGB32);
    big.fill(Qt::white);
    QVERIFY(dib.CreateFromDC(big, big.rect()));
    QCOMPARE(dib.GetDibSize(), QSize(2000, 1300));
    // The width sets the display scale: 1600 / 2000 = 0.8, and 0.8 x 1300 = 1040.
    QCOMPARE(dib.GetSize(), QSize(1600, 1040));

    // An empty rectangle fails and also drops the picture held before, unlike a refused Rotate,
    // which leaves its picture alone.
    QVERIFY(!dib.CreateFromDC(src, QRect(0, 0, 0, 5)));
    QVERIFY(!dib.IsLoaded());
}

void TstDibImage::copy()
{
    TestEnv env;
    CDibImage empty;
    // The quiet failed load leaves an object with a path but no picture. Copying it must succeed
    // and carry over both the path and the emptiness, replacing the picture that target held.
    QCOMPARE(empty.Load(env.path("missing.jpg"), nullptr, true), short(2000));
    CDibImage target;
    QVERIFY(target.CreateFromDC(patternImage(3, 3), QRect(0, 0, 3, 3)));
    QVERIFY(target.Copy(empty));
    QVERIFY(!target.IsLoaded());
    QVERIFY(target.GetBlock().isEmpty());
    QCOMPARE(target.m_strPath, env.path("missing.jpg"));
    QCOMPARE(target.GetSize(), QSize(0, 0));

    std::unique_ptr<CDibImage> src(fromImage(patternImage(2000, 10)));
    QVERIFY(target.Copy(*src));
    QCOMPARE(target.GetBlock(), src->GetBlock());
    QCOMPARE(target.GetSize(), QSize(1600, 8));
    QCOMPARE(target.GetDibSize(), QSize(2000, 10));
    // Turns the source after the copy: target must keep its own size and pixels, so a later change
    // to one object does not reach the other.
    QVERIFY(src->Rotate(1));
    QCOMPARE(target.GetDibSize(), QSize(2000, 10));
    QCOMPARE(target.ToImage().convertToFormat(QImage::Format_RGB32), patternImage(2000, 10));
    // Copying onto itself must not clear the picture before reading it.
    QVERIFY(target.Copy(target));
    QCOMPARE(target.GetDibSize(), QSize(2000, 10));
}

void TstDibImage::saveJpeg()
{
    TestEnv env;
    QImage img(101, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 101; ++x)
            img.setPixelColor(x, y, x < 50 ? QColor(200, 30, 30) : QColor(30, 60, 220));
    CDibImage dib;
    QVERIFY(dib.CreateFromDC(img, img.rect()));
    QList<int> steps;
    const QString path = env.path("out.jpg");
    QVERIFY(dib.SaveJpeg(path, 75, [&](int n, int total) {
        steps << n;
        return total;
    }));
    // The exact steps are checked, so a change in how often SaveJpeg calls back shows up here.
    QCOMPARE(steps, (QList<int>{0, 1, 4, 5}));
    const JpegFacts facts = readJpegFacts(path);
    QCOMPARE(facts.width, 101);
    QCOMPARE(facts.height, 40);
    QCOMPARE(facts.components, 3);
    QCOMPARE(facts.space, JCS_YCbCr);
    // Luma is sampled 2 x 2 against 1 x 1 for chroma, so one chroma sample covers four pixels.
    QCOMPARE(facts.samp[0][0], 2);
    QCOMPARE(facts.samp[0][1], 2);
    QCOMPARE(facts.samp[1][0], 1);
    QCOMPARE(facts.samp[2][1], 1);

    CDibImage back;
    QCOMPARE(back.Load(path), short(0));
    QCOMPARE(back.GetSize(), QSize(101, 40));
    // Both probes lie well away from the colour border at column 50, where the shared chroma
    // samples would mix red and blue.
    QVERIFY(colourDistance(pixelAt(back, 10, 10), QColor(200, 30, 30)) <= 12);
    QVERIFY(colourDistance(pixelAt(back, 90, 30), QColor(30, 60, 220)) <= 12);

    CDibImage none;
    steps.clear();
    // With no picture the callback still gets step 0, then the save fails without creating a file
    // or showing a message.
    QVERIFY(!none.SaveJpeg(env.path("none.jpg"), 75, [&](int n, int) { steps << n; return 1; }));
    QCOMPARE(steps, QList<int>{0});
    QVERIFY(!QFile::exists(env.path("none.jpg")));
    QVERIFY(env.prompt.entries.isEmpty());
}

void TstDibImage::saveJpegFailureIsReported()
{
    TestEnv env;
    std::unique_ptr<CDibImage> dib(fromImage(patternImage(8, 8)));
    // The folders do not exist, so the file cannot be created. Unlike saving an empty picture,
    // this failure is shown to the user, once.
    QVERIFY(!dib->SaveJpeg(env.path("no/such/folder/out.jpg")));
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("Error storing JPEG file")});
    QCOMPARE(env.prompt.entries[0].caption, QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」"));
}

// Runs the slots on the main thread under an application object, which the tests of messages on
// and off the GUI thread rely on. The moc file has to be included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TstDibImage)
#include "tst_dibimage.moc"
