// Tests of the JPEG codec wrapper: colour spaces of the files it reads (grey, RGB, CMYK and YCCK
// with and without Adobe's inversion), the refusal of channel counts it cannot colour, the DCT
// scale it chooses for a reduced picture (none for a picture that needs no reduction), and failures
// of the library turned into results.
#include "model/picture/dibimage.h"
#include "model/picture/jpegfile.h"
#include "model/picture/thumbnailrows.h"
#include "model/picturefixtures.h"
#include "support/testenv.h"

#include <QtTest>

using namespace Fixtures;

namespace {

QColor bgrAt(const CJpegFile& jpeg, int x, int y)
{
    const uchar* p = jpeg.GetRows() + y * jpeg.GetStride() + x * 3;
    return QColor(p[2], p[1], p[0]);
}

// The decoded rows as a picture.
QImage decodedImage(const CJpegFile& jpeg)
{
    const QSize size = jpeg.GetSize();
    return QImage(jpeg.GetRows(), size.width(), size.height(), jpeg.GetStride(), QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB888);
}

} // namespace

class TstJpegFile : public QObject {
    Q_OBJECT

private slots:
    void greyGivesEqualChannels();
    void fourChannelColours_data();
    void fourChannelColours();
    void unsupportedChannelCount();
    void scaledDecodeCoversTheFittedSize_data();
    void scaledDecodeCoversTheFittedSize();
    void tinyPictureDecodesWhole_data();
    void tinyPictureDecodesWhole();
    void libraryErrorsBecomeResults();
};

void TstJpegFile::greyGivesEqualChannels()
{
    TestEnv env;
    const QString path = env.path("grey.jpg");
    QVERIFY(writeJpeg(path, 33, 9, 1, JCS_GRAYSCALE, JCS_GRAYSCALE,
                      [](int x, int, uchar* p) { p[0] = uchar(x * 7); }));
    CDibImage dib;
    QCOMPARE(dib.Load(path), short(0));
    QCOMPARE(dib.GetSize(), QSize(33, 9));
    const QImage img = dib.ToImage();
    for (int x = 0; x < 33; ++x) {
        const QColor c = img.pixelColor(x, 4);
        QCOMPARE(c.red(), c.green());
        QCOMPARE(c.green(), c.blue());
        QVERIFY(std::abs(c.red() - x * 7) <= 4);
    }
}

void TstJpegFile::fourChannelColours_data()
{
    QTest::addColumn<int>("stored");     // J_COLOR_SPACE of the file
    QTest::addColumn<bool>("adobe");     // Adobe marker: inks stored inverted
    QTest::newRow("CMYK, Adobe") << int(JCS_CMYK) << true;
    QTest::newRow("YCCK, Adobe") << int(JCS_YCCK) << true;
    QTest::newRow("CMYK, plain") << int(JCS_CMYK) << false;
}

void TstJpegFile::fourChannelColours()
{
    QFETCH(int, stored);
    QFETCH(bool, adobe);
    TestEnv env;
    // Four bands of ink: cyan, magenta + yellow (red), black at half, no ink (white).
    struct Ink { int c, m, y, k; QColor expected; };
    const Ink inks[4] = {{255, 0, 0, 0, QColor(0, 255, 255)},
                         {0, 255, 255, 0, QColor(255, 0, 0)},
                         {0, 0, 0, 128, QColor(127, 127, 127)},
                         {0, 0, 0, 0, QColor(255, 255, 255)}};
    const QString path = env.path("cmyk.jpg");
    QVERIFY(writeJpeg(path, 64, 16, 4, JCS_CMYK, J_COLOR_SPACE(stored), [&](int x, int, uchar* p) {
        const Ink& ink = inks[x / 16];
        const int v[4] = {ink.c, ink.m, ink.y, ink.k};
        for (int i = 0; i < 4; ++i)
            p[i] = uchar(adobe ? 255 - v[i] : v[i]);
    }, 100, adobe));
    CDibImage dib;
    QCOMPARE(dib.Load(path), short(0));
    for (int band = 0; band < 4; ++band) {
        const QColor got = dib.ToImage().pixelColor(band * 16 + 8, 8);
        QVERIFY2(colourDistance(got, inks[band].expected) <= 6,
                 qPrintable(QStringLiteral("band %1: %2").arg(band).arg(got.name())));
    }
}

void TstJpegFile::unsupportedChannelCount()
{
    TestEnv env;
    const QString path = env.path("two.jpg");
    QVERIFY(writeJpeg(path, 16, 16, 2, JCS_UNKNOWN, JCS_UNKNOWN, [](int x, int y, uchar* p) {
        p[0] = uchar(x * 10);
        p[1] = uchar(y * 10);
    }));
    CDibImage dib;
    QCOMPARE(dib.Load(path), short(2000));
    QVERIFY(!dib.IsLoaded());
    QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("Unsupported number of channels!")});
    QCOMPARE(env.prompt.entries[0].caption, QStringLiteral("警告"));
}

void TstJpegFile::scaledDecodeCoversTheFittedSize_data()
{
    QTest::addColumn<QSize>("file");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("4000x3000 into 1600x1200: 1/2") << QSize(4000, 3000) << QSize(1600, 1200) << QSize(2000, 1500);
    QTest::newRow("4000x3000 into 160x120: 1/8") << QSize(4000, 3000) << QSize(160, 120) << QSize(500, 375);
    // 480 x 1200 needs 4/8: 3/8 would give 450 x 1125.
    QTest::newRow("1200x3000 into 1600x1200: 1/2") << QSize(1200, 3000) << QSize(1600, 1200) << QSize(600, 1500);
    QTest::newRow("1601x1200 into 1600x1200: full") << QSize(1601, 1200) << QSize(1600, 1200) << QSize(1601, 1200);
    QTest::newRow("640x480 fits: full") << QSize(640, 480) << QSize(1600, 1200) << QSize(640, 480);
}

void TstJpegFile::scaledDecodeCoversTheFittedSize()
{
    QFETCH(QSize, file);
    QFETCH(QSize, box);
    QFETCH(QSize, decoded);
    TestEnv env;
    const QString path = env.path("photo.jpg");
    QVERIFY(writeSolidJpeg(path, file.width(), file.height()));
    CJpegFile jpeg;
    QVERIFY(jpeg.Load(path, box.width(), box.height()));
    QCOMPARE(jpeg.GetImageSize(), file);
    const QSize fitted = jpeg.GetFittedSize();
    QVERIFY(jpeg.GetSize().width() >= fitted.width() && jpeg.GetSize().height() >= fitted.height());
    QCOMPARE(jpeg.GetSize(), decoded);
    QCOMPARE(jpeg.GetChannels(), 3);
    QVERIFY(jpeg.MakeDib());
    QVERIFY(colourDistance(bgrAt(jpeg, 0, 0), QColor(200, 120, 40)) <= 3);
}

void TstJpegFile::tinyPictureDecodesWhole_data()
{
    QTest::addColumn<QSize>("file");
    // 7/8 of a side under 8 pixels rounds up to the side itself.
    QTest::newRow("7x3") << QSize(7, 3);
    QTest::newRow("3x7") << QSize(3, 7);
    QTest::newRow("7x7") << QSize(7, 7);
    QTest::newRow("1x5") << QSize(1, 5);
}

// A picture smaller than its box needs no reduction: shown, fitted or made a thumbnail, it is
// decoded at full scale, pixel for pixel what the whole picture decodes to, never a 7/8 decode of
// the same size.
void TstJpegFile::tinyPictureDecodesWhole()
{
    QFETCH(QSize, file);
    TestEnv env;
    const QString path = env.path("tiny.jpg");
    // Sharp columns and rows, which a reduced decode blurs.
    QVERIFY(writeJpeg(path, file.width(), file.height(), 3, JCS_RGB, JCS_YCbCr, [](int x, int y, uchar* p) {
        p[0] = x % 2 ? 250 : 10;
        p[1] = y % 2 ? 230 : 30;
        p[2] = uchar(x * 36);
    }));
    CJpegFile whole;
    QVERIFY(whole.Load(path));
    const QImage expected = decodedImage(whole);
    QCOMPARE(expected.size(), file);

    for (const QSize box : {QSize(1600, 1200), QSize(160, 120)}) {
        CJpegFile fitted;
        QVERIFY(fitted.Load(path, box.width(), box.height()));
        QCOMPARE(decodedImage(fitted), expected);
    }
    // Opened as a picture.
    CDibImage picture;
    QCOMPARE(picture.Load(path), short(0));
    QCOMPARE(picture.ToImage().convertToFormat(QImage::Format_RGB888), expected);
    // Its thumbnail: the picture at its own size, centred on black.
    QByteArray rows;
    QVERIFY(ThumbnailRows::Render(path, &rows, true));
    const QPoint at((ThumbnailRows::kWidth - file.width()) / 2, (ThumbnailRows::kHeight - file.height()) / 2);
    QCOMPARE(ThumbnailRows::ToImage(rows).copy(QRect(at, file)), expected);
}

void TstJpegFile::libraryErrorsBecomeResults()
{
    TestEnv env;
    CJpegFile jpeg;
    // Data that is no JPEG: libjpeg's fatal error comes back as false with its text.
    const QByteArray junk(300, 'x');
    QVERIFY(!jpeg.LoadFromMemory(reinterpret_cast<const uchar*>(junk.constData()), size_t(junk.size())));
    QVERIFY(!jpeg.GetError().isEmpty());
    QVERIFY(jpeg.GetRows() == nullptr);
    QVERIFY(!jpeg.MakeDib());
    // The encoder refuses a size the format cannot hold.
    QByteArray out;
    QString error;
    std::vector<uchar> row(70000 * 3 + 4);
    QVERIFY(!CJpegFile::Encode(row.data(), 70000, 1, int(row.size()), false, 75, &out, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(out.isEmpty());
    QVERIFY(env.prompt.entries.isEmpty());
}

QTEST_MAIN(TstJpegFile)
#include "tst_jpegfile.moc"
