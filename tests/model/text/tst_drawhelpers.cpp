// Fitting pictures into boxes and the tiled stretch.
#include "model/text/drawhelpers.h"
#include "model/picture/drawimagefile.h"

#include "testenv.h"

#include <QPainter>
#include <QProgressBar>
#include <QtTest>

// Checks where pictures land, first as computed rectangles, then as painted pixels. The table
// tests carry EdgeRect through QVariant, which is why the type is registered here. The painting
// tests fill an image with a colour the picture lacks, draw through the helper and read back
// single pixels, some of them under a painter flipped to y-up. Drawing from a file is run once
// with recording callbacks and a fake status bar, and once with a real bitmap on disk.
Q_DECLARE_METATYPE(EdgeRect)

class TestDrawHelpers : public QObject {
    Q_OBJECT
private slots:
    void normalize();
    void fitKeepAspect_data();
    void fitKeepAspect();
    void fitKeepAspectYUp_data();
    void fitKeepAspectYUp();
    void tiledStretchCoversDestination_data();
    void tiledStretchCoversDestination();
    void tiledDibitsPutsBottomRowsAtBottom();
    void tiledStretchYUpKeepsPictureUpright();
    void shiftJisFontResolvesStoredFace();
    void drawImageFileWithProgress_data();
    void drawImageFileWithProgress();
    void drawImageFileUprightOnYUpPage();
};

namespace {
// Stands in for the main frame's status bar.
class FakeStatusBar : public StatusProgressHost {
public:
    QProgressBar* beginProgress() override { ++begun; return &bar; }
    // QCOMPARE returns from the method on a mismatch, so ended counts only calls that hand back
    // the very bar beginProgress gave out.
    void endProgress(QProgressBar* b) override { QCOMPARE(b, &bar); ++ended; }
    QProgressBar bar;
    int begun = 0;
    int ended = 0;
};
} // namespace

void TestDrawHelpers::normalize()
{
    EdgeRect r(10, -5, 2, 7);
    NormalizeRectangle(&r);
    // Left and right are swapped to run upwards, but top ends up as the larger value: the normal
    // form is that of a y-up space. The second rectangle already has it and stays as it is.
    QCOMPARE(r, EdgeRect(2, 7, 10, -5));
    EdgeRect same(0, 10, 5, 0);
    NormalizeRectangle(&same);
    QCOMPARE(same, EdgeRect(0, 10, 5, 0));
}

void TestDrawHelpers::fitKeepAspect_data()
{
    QTest::addColumn<EdgeRect>("bounds");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<EdgeRect>("expected");
    // A smaller picture is only centred: left (160 - 100) / 2 = 30, top (120 - 50) / 2 = 35. Right
    // and bottom name the last pixel inside, 30 + 100 - 1 = 129 and 35 + 50 - 1 = 84.
    QTest::newRow("never enlarged") << EdgeRect(0, 0, 160, 120) << 100 << 50 << EdgeRect(30, 35, 129, 84);
    // Only the size of the bounds counts, again 160 x 120, so the result is relative to their
    // corner and the caller has to add the offset.
    QTest::newRow("offset bounds not added") << EdgeRect(50, 70, 210, 190) << 100 << 50 << EdgeRect(30, 35, 129, 84);
    QTest::newRow("too wide") << EdgeRect(0, 0, 160, 120) << 320 << 120 << EdgeRect(0, 30, 159, 89);
    QTest::newRow("too tall") << EdgeRect(0, 0, 160, 120) << 120 << 240 << EdgeRect(50, 0, 109, 119);
    // Two reductions follow each other: 200 x 100 becomes 100 x 50 by width, then 20 x 10 by
    // height, centred from 40 to 59.
    QTest::newRow("too wide then too tall") << EdgeRect(0, 0, 100, 10) << 200 << 100 << EdgeRect(40, 0, 59, 9);
}

void TestDrawHelpers::fitKeepAspect()
{
    QFETCH(EdgeRect, bounds);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(EdgeRect, expected);
    EdgeRect out;
    FitRectKeepAspect(&bounds, qint16(cx), qint16(cy), &out);
    QCOMPARE(out, expected);
}

// Unlike FitRectKeepAspect, this variant enlarges small pictures, keeps the offset of the bounds
// and returns edges rather than last pixels.
void TestDrawHelpers::fitKeepAspectYUp_data()
{
    QTest::addColumn<EdgeRect>("bounds");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<EdgeRect>("expected");
    // y-up box 1000 wide, 500 high, at (100, 600)-(1100, 100)
    QTest::newRow("enlarged wide") << EdgeRect(100, 600, 1100, 100) << 200 << 50 << EdgeRect(100, 475, 1100, 225);
    // Full width would need 1000 * 150 / 200 = 750 units of height, but there are 500, so the
    // width becomes 500 * 200 / 150, about 667, centred between 267 and 933.
    QTest::newRow("wide limited by height") << EdgeRect(100, 600, 1100, 100) << 200 << 150 << EdgeRect(267, 600, 933, 100);
    QTest::newRow("tall") << EdgeRect(100, 600, 1100, 100) << 50 << 100 << EdgeRect(475, 600, 725, 100);
    QTest::newRow("reduced") << EdgeRect(0, 100, 100, 0) << 400 << 200 << EdgeRect(0, 75, 100, 25);
    // A picture without size collapses to the centre of the box, so the ratio must not be divided
    // by zero.
    QTest::newRow("empty picture") << EdgeRect(0, 100, 100, 0) << 0 << 0 << EdgeRect(50, 50, 50, 50);
}

void TestDrawHelpers::fitKeepAspectYUp()
{
    QFETCH(EdgeRect, bounds);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(EdgeRect, expected);
    QCOMPARE(FitRectKeepAspectYUp(bounds, qint16(cx), qint16(cy)), expected);
}

void TestDrawHelpers::tiledStretchCoversDestination_data()
{
    QTest::addColumn<int>("srcW");
    QTest::addColumn<int>("srcH");
    QTest::addColumn<int>("dstW");
    QTest::addColumn<int>("dstH");
    QTest::newRow("one tile") << 40 << 30 << 80 << 60;
    // Neither side is a multiple of the other rows' 1024 and 2048, so the last column and row of
    // tiles are partial ones.
    QTest::newRow("tiles both ways") << 2500 << 1100 << 250 << 110;
    QTest::newRow("exact multiple") << 2048 << 1024 << 200 << 100;
}

// Every destination pixel is painted (no gaps between tiles) and a picture of two halves keeps its
// halves on the right sides.
void TestDrawHelpers::tiledStretchCoversDestination()
{
    QFETCH(int, srcW);
    QFETCH(int, srcH);
    QFETCH(int, dstW);
    QFETCH(int, dstH);
    QImage src(srcW, srcH, QImage::Format_RGB32);
    QPainter sp(&src);
    sp.fillRect(0, 0, srcW / 2, srcH, Qt::red);
    sp.fillRect(srcW / 2, 0, srcW - srcW / 2, srcH, Qt::blue);
    sp.end();
    // The picture goes to (5, 5) in an image 10 pixels larger each way, which leaves a white
    // margin that shows any painting outside the target.
    QImage dst(dstW + 10, dstH + 10, QImage::Format_RGB32);
    dst.fill(Qt::white);
    QPainter p(&dst);
    TiledStretchBlt(&p, 5, 5, dstW, dstH, src, 0, 0, srcW, srcH);
    p.end();
    for (int y = 5; y < 5 + dstH; ++y) {
        for (int x = 5; x < 5 + dstW; ++x)
            QVERIFY2(dst.pixel(x, y) != qRgb(255, 255, 255), qPrintable(QStringLiteral("gap at %1,%2").arg(x).arg(y)));
    }
    QCOMPARE(dst.pixel(6, 6), qRgb(255, 0, 0));
    // This point lies two pixels inside the far corner of the target, whose last pixel is 4 +
    // dstW, 4 + dstH.
    QCOMPARE(dst.pixel(3 + dstW, 3 + dstH), qRgb(0, 0, 255));
    QCOMPARE(dst.pixel(4, 4), qRgb(255, 255, 255));
    QCOMPARE(dst.pixel(5 + dstW, 5 + dstH), qRgb(255, 255, 255));
}

void TestDrawHelpers::tiledDibitsPutsBottomRowsAtBottom()
{
    // Top half green, bottom half black; 2048 rows so the picture is drawn in two tile rows.
    QImage bits(8, 2048, QImage::Format_RGB32);
    QPainter bp(&bits);
    bp.fillRect(0, 0, 8, 1024, Qt::green);
    bp.fillRect(0, 1024, 8, 1024, Qt::black);
    bp.end();
    QImage dst(8, 200, QImage::Format_RGB32);
    dst.fill(Qt::white);
    QPainter p(&dst);
    TiledStretchDIBits(&p, 0, 0, 8, 200, 0, 0, 8, 2048, bits);
    p.end();
    QCOMPARE(dst.pixel(4, 1), qRgb(0, 255, 0));
    // Each tile row of 1024 source rows covers 100 target rows, so rows 99 and 100 lie on either
    // side of the seam.
    QCOMPARE(dst.pixel(4, 99), qRgb(0, 255, 0));
    QCOMPARE(dst.pixel(4, 100), qRgb(0, 0, 0));
    QCOMPARE(dst.pixel(4, 199), qRgb(0, 0, 0));
}

void TestDrawHelpers::tiledStretchYUpKeepsPictureUpright()
{
    QImage src(4, 4, QImage::Format_RGB32);
    QPainter sp(&src);
    sp.fillRect(0, 0, 4, 2, Qt::red);
    sp.fillRect(0, 2, 4, 2, Qt::blue);
    sp.end();
    QImage dst(40, 40, QImage::Format_RGB32);
    dst.fill(Qt::white);
    QPainter p(&dst);
    // y-up logical space mapped onto the image: logical y 40 is the image's top row.
    p.translate(0, 40);
    p.scale(1, -1);
    // The target starts at logical y 40 and has a negative height, so it runs down to 0. The
    // flipped painter alone would turn the image over; the YUp mapping has to undo that.
    TiledStretchBlt(&p, 0, 40, 40, -40, src, 0, 0, 4, 4, StretchMapping::YUp);
    p.end();
    QCOMPARE(dst.pixel(20, 2), qRgb(255, 0, 0));
    QCOMPARE(dst.pixel(20, 37), qRgb(0, 0, 255));
}

void TestDrawHelpers::shiftJisFontResolvesStoredFace()
{
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811);   // 300 dpi
    device.setDotsPerMeterY(11811);
    const QFont f = CreateShiftJisPointFont(100, QStringLiteral("ＭＳ 明朝"), &device);
    QCOMPARE(f.family(), QStringLiteral("IPAMincho"));
    const QFont screen = CreateShiftJisPointFont(90, QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(screen.family(), QStringLiteral("IPAGothic"));
    // The size is given in tenths of a point, so 90 means 9 points. No device is passed here.
    QCOMPARE(screen.pointSizeF(), 9.0);
}

void TestDrawHelpers::drawImageFileWithProgress_data()
{
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("withBounds");
    QTest::addColumn<EdgeRect>("target");
    QTest::newRow("fitted into bounds") << true << true << EdgeRect(0, 1000, 2000, 0);
    // Without bounds the 200 x 100 picture is drawn at double size from the origin, its height
    // negative because the page is y-up.
    QTest::newRow("twice the size without bounds") << true << false << EdgeRect(0, 0, 400, -200);
    QTest::newRow("cannot be loaded") << false << true << EdgeRect();
}

void TestDrawHelpers::drawImageFileWithProgress()
{
    QFETCH(bool, loads);
    QFETCH(bool, withBounds);
    TestEnv env;
    FakeStatusBar status;
    // The fake host is a local object, so the previous one is kept and put back as soon as the
    // drawing is done.
    StatusProgressHost* previous = StatusProgressHost::install(&status);
    QProgressBar* loadBar = nullptr;
    short turned = 0;
    QList<EdgeRect> drawn;
    PictureSteps steps;
    // The callbacks replace loading, turning and painting, and record what they are given. The
    // size callback reports 200 x 100, the ratio of the bounds, so the fitted picture fills them.
    steps.load = [&](const QString& path, QProgressBar* bar) {
        loadBar = bar;
        return loads && path == QStringLiteral("/p/a.jpg");
    };
    steps.rotate = [&](short r) { turned = r; };
    steps.size = [] { return QSize(200, 100); };
    steps.draw = [&](QPainter*, const EdgeRect& r) { drawn.append(r); };
    QImage page(10, 10, QImage::Format_RGB32);
    QPainter p(&page);
    const EdgeRect bounds(0, 1000, 2000, 0);
    // The result is 1 even in the row where loading fails; only the missing draw call tells the
    // two apart.
    QCOMPARE(DrawImageFileWithProgress("/p/a.jpg", withBounds ? &bounds : nullptr, 3, &p, steps), 1);
    StatusProgressHost::install(previous);
    QCOMPARE(loadBar, &status.bar);
    QCOMPARE(status.begun, 1);
    // The bar must be ended once after a failed load too, and the wait cursor depth must be back
    // at 0.
    QCOMPARE(status.ended, 1);
    QCOMPARE(env.prompt.waitDepth, 0);
    QVERIFY(env.prompt.waitCursors > 0);
    if (loads) {
        QCOMPARE(turned, short(3));
        QFETCH(EdgeRect, target);
        QCOMPARE(drawn, QList<EdgeRect>{target});
    } else {
        QVERIFY(drawn.isEmpty());
    }
}

void TestDrawHelpers::drawImageFileUprightOnYUpPage()
{
    TestEnv env;
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // One red row over one blue row makes a turned-over picture visible. BMP stores the colours
    // without loss, so exact comparison works.
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 0, qRgb(255, 0, 0));
    const QString path = env.path("pic.bmp");
    QVERIFY(picture.save(path, "BMP"));
    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.translate(0, 100);
    p.scale(1, -1);   // the print pages' y-up space
    const EdgeRect bounds(0, 100, 100, 0);
    QCOMPARE(DrawImageFileWithProgress(path, &bounds, 0, &p), 1);
    // A file that is missing also yields 1 and must leave the picture already drawn untouched.
    QCOMPARE(DrawImageFileWithProgress(env.path("missing.jpg"), &bounds, 0, &p), 1);
    p.end();
    // Scaled to width 100, the 4 x 2 picture is 50 high and centred on page rows 25 to 74: red
    // down to 49, blue below, white above 25.
    QCOMPARE(page.pixel(50, 27), qRgb(255, 0, 0));   // the picture's top row at the top of its box
    QCOMPARE(page.pixel(50, 72), qRgb(0, 0, 255));
    QCOMPARE(page.pixel(50, 10), qRgb(255, 255, 255));
    QVERIFY(env.prompt.entries.isEmpty());   // printing loads quietly
}

QTEST_MAIN(TestDrawHelpers)
#include "tst_drawhelpers.moc"
