// The drawing-space mapping, upright text and pictures, the face table with its font cache, the
// stored font record and the recording paint device the drawing tests rely on.
#include "framework/fontfaces.h"
#include "framework/logfont.h"
#include "framework/paintmap.h"
#include "framework/recordingdevice.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

// Checks that drawing coordinates, in thousandths of an inch with y pointing up, reach a device at
// the right place, size and orientation, and that stored font data yields the expected fonts. The
// drawing cases apply a PaintMap to a painter, draw, end the painter, and then read either the
// pixels of a QImage or the items a RecordingDevice logged. The font cases call FontFaces and
// LOGFONT directly. The FontFaces cache outlives a single case, so the one that counts entries
// clears it first.
class TstPaintMap : public QObject {
    Q_OBJECT
private slots:
    void mapsDrawingUnitsToDevice();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so renaming one without the other breaks the pairing.
    void screenSizesUseFixedResolution_data();
    void screenSizesUseFixedResolution();
    void textIsUprightAtMappedPosition_data();
    void textIsUprightAtMappedPosition();
    void textOnImageIsNotMirrored();
    void imageIsUprightInTarget();
    void printingPainters();
    void faceTable_data();
    void faceTable();
    void pointFontsAreCachedPerSizeAndResolution();
    void heightFontCellAndCharacterHeights();
    void logFontBytes();
    void recordingDeviceLogsInDeviceUnits();
};

void TstPaintMap::mapsDrawingUnitsToDevice()
{
    // 96 pixels per inch at zoom 2, drawing (0, 0) at device (10, 20).
    const PaintMap map(96, 96, 2.0, QPointF(10, 20));
    // 96 pixels per inch times zoom 2 is 192 pixels for 1000 units, so one unit is 0.192 pixels.
    // The scale is positive; the y flip is applied separately.
    QCOMPARE(map.scaleY(), 0.192);
    QCOMPARE(map.toDevice(QPointF(1000, -500)), QPointF(10 + 192, 20 + 96));
    // The inverse takes off the origin first: (202 - 10) / 0.192 = 1000 and (116 - 20) / 0.192 =
    // 500, negated because y points up.
    QCOMPARE(map.toLogicalPoint(QPointF(202, 116)), QPoint(1000, -500));
    // The corners run downwards in a y-up space, so this rectangle has a height of -1000. The
    // mapped one must come out with a positive height.
    QCOMPARE(map.toDevice(QRectF(QPointF(0, 0), QPointF(1000, -1000))), QRectF(10, 20, 192, 192));
    // A positive y lies above the origin, here at device y -172, and the QTransform must agree
    // with toDevice about that.
    QCOMPARE(map.transform().map(QPointF(1000, 1000)), QPointF(202, 20 - 192));

    QImage img(10, 10, QImage::Format_RGB32);
    // 11811 dots per metre times 0.0254 is 299.9994, so the resolution read back is exactly 300
    // only because it is rounded to a whole number.
    img.setDotsPerMeterX(11811);  // 300 dpi
    img.setDotsPerMeterY(11811);
    const PaintMap dev = PaintMap::forDevice(&img);
    QCOMPARE(dev.pixelsPerInchY(), 300.0);
}

void TstPaintMap::screenSizesUseFixedResolution_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("thousandths");
    QTest::newRow("one inch") << 96 << 1000;
    // Both directions have to round, not truncate: 1000 / 96 = 10.42 gives 10, and back 10 * 96 /
    // 1000 = 0.96 must become 1 again.
    QTest::newRow("one pixel") << 1 << 10;
    // 640 * 1000 / 96 = 6666.67 rounds up to 6667, which returns as 640.03 and so 640.
    QTest::newRow("640") << 640 << 6667;
    QTest::newRow("negative") << -96 << -1000;
}

void TstPaintMap::screenSizesUseFixedResolution()
{
    QFETCH(int, pixels);
    QFETCH(int, thousandths);
    QCOMPARE(ScreenPixelsToThousandths(pixels), thousandths);
    QCOMPARE(ThousandthsToScreenPixels(thousandths), pixels);
}

void TstPaintMap::textIsUprightAtMappedPosition_data()
{
    QTest::addColumn<double>("turn");
    QTest::newRow("reading right") << 0.0;
    // Turns are in degrees clockwise as seen on the device, so 90 makes the text run down the page
    // although the drawing space has y pointing up.
    QTest::newRow("reading down") << 90.0;
    QTest::newRow("upside down") << 180.0;
    QTest::newRow("reading up") << 270.0;
}

void TstPaintMap::textIsUprightAtMappedPosition()
{
    QFETCH(double, turn);
    RecordingDevice dev;
    QPainter p(&dev);
    const PaintMap map(96, 96, 1.0, QPointF(100, 100));
    map.apply(&p);
    p.setFont(FontFaces::pointFont(100, QStringLiteral("ＭＳ 明朝"), 96.0));
    DrawTextUpright(&p, QPointF(1000, -1000), QStringLiteral("あい"), turn);
    p.end();
    const auto texts = dev.items(RecordingDevice::Item::Text);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("あい"));
    // 1000 units are 96 pixels, added to the origin at 100. The tolerance absorbs rounding in the
    // rotated transforms.
    QVERIFY(qAbs(texts[0].topLeft.x() - 196) < 0.01);
    QVERIFY(qAbs(texts[0].topLeft.y() - 196) < 0.01);
    // The remainder folds the difference into -180 to 180, so a recorded angle of -90 counts as
    // equal to a turn of 270.
    QVERIFY(qAbs(std::remainder(texts[0].angle - turn, 360.0)) < 0.01);
    QCOMPARE(texts[0].font.pixelSize(), 13);  // 10 point at 96 pixels per inch
}

void TstPaintMap::textOnImageIsNotMirrored()
{
    // An "L" drawn upright has its vertical stroke on the left; mirrored by the y flip it would sit
    // upside down with ink gathered at the top.
    QImage img(200, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the ink count below needs a white ground.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintMap(96, 96, 1.0, QPointF(0, 0)).apply(&p);
    // 720 tenths of a point are 72 points, or 96 pixels at this resolution. Starting at 9.6 pixels
    // from the top, the glyph box has its middle near y = 58, which is why the count splits at 60.
    QFont f = FontFaces::pointFont(720, QStringLiteral("ＭＳ ゴシック"), 96.0);
    p.setFont(f);
    p.setPen(Qt::black);
    DrawTextUpright(&p, QPointF(100, -100), QStringLiteral("L"));
    p.end();
    int topInk = 0, bottomInk = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(img.pixel(x, y)) < 128) (y < 60 ? topInk : bottomInk)++;
    // Without this check, a glyph that was not drawn at all would be reported as a mirrored one.
    QVERIFY(topInk + bottomInk > 0);
    // The foot of the L is at the bottom of the glyph box: below y = 60 more ink than above.
    QVERIFY2(bottomInk > topInk, qPrintable(QStringLiteral("%1 %2").arg(topInk).arg(bottomInk)));
}

void TstPaintMap::imageIsUprightInTarget()
{
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 0, 0));  // top-left red
    src.setPixel(1, 0, qRgb(0, 0, 255));
    src.setPixel(0, 1, qRgb(0, 0, 255));
    src.setPixel(1, 1, qRgb(0, 0, 255));
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintMap(96, 96, 1.0, QPointF(0, 0)).apply(&p);
    // A y-up drawing rectangle from (0, 0) down to (1000, -1000): 96 x 96 pixels.
    DrawImageUpright(&p, QRectF(QPointF(0, 0), QPointF(1000, -1000)), src, QRectF(0, 0, 2, 2));
    p.end();
    // Each source pixel covers 48 x 48 device pixels, so (10, 10) and (80, 80) lie well inside
    // opposite quarters, away from the seam where scaling could blend colours. A flipped image
    // would put blue at the first point.
    QCOMPARE(img.pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(80, 80), qRgb(0, 0, 255));

    RecordingDevice dev;
    QPainter rp(&dev);
    PaintMap(96, 96, 1.0, QPointF(0, 0)).apply(&rp);
    // Only the right column of the source is drawn. The target is scaled to 96 x 48 pixels, while
    // the source rectangle stays in the image's own pixels.
    DrawImageUpright(&rp, QRectF(QPointF(0, 0), QPointF(1000, -500)), src, QRectF(1, 0, 1, 2));
    rp.end();
    const auto images = dev.items(RecordingDevice::Item::Image);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].rect, QRectF(0, 0, 96, 48));
    QCOMPARE(images[0].sourceRect, QRectF(1, 0, 1, 2));
}

void TstPaintMap::printingPainters()
{
    RecordingDevice screen;
    QPainter p(&screen);
    QVERIFY(!IsPrinting(&p));
    {
        // The scope marks a painter as printing although its device is not a printer, and its
        // destructor takes the mark away again, as the check after the block shows.
        PrintingScope scope(&p);
        QVERIFY(IsPrinting(&p));
        QVERIFY(!IsRasterDevice(&p));
    }
    QVERIFY(!IsPrinting(&p));
    p.end();

    RecordingDevice printer;
    printer.setPrinting(true);
    QPainter pp(&printer);
    QVERIFY(IsPrinting(&pp));
}

void TstPaintMap::faceTable_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("family");
    QTest::newRow("mincho") << QStringLiteral("ＭＳ 明朝") << "IPAMincho";
    QTest::newRow("mincho, no blank") << QStringLiteral("ＭＳ明朝") << "IPAMincho";
    QTest::newRow("gothic") << QStringLiteral("ＭＳ ゴシック") << "IPAGothic";
    QTest::newRow("gothic, no blank") << QStringLiteral("ＭＳゴシック") << "IPAGothic";
    QTest::newRow("p gothic") << QStringLiteral("ＭＳ Ｐゴシック") << "IPAPGothic";
    QTest::newRow("p mincho") << QStringLiteral("ＭＳ Ｐ明朝") << "IPAPMincho";
    // A face missing from the table falls back to IPAMincho, and so does an empty name, so a
    // stored font always resolves to some family.
    QTest::newRow("not installed") << QStringLiteral("HG正楷書体-PRO") << "IPAMincho";
    QTest::newRow("empty") << QString() << "IPAMincho";
}

void TstPaintMap::faceTable()
{
    QFETCH(QString, stored);
    QFETCH(QString, family);
    QCOMPARE(FontFaces::resolveFace(stored), family);
    QCOMPARE(FontFaces::pointFont(100, stored, 96.0).family(), family);
}

void TstPaintMap::pointFontsAreCachedPerSizeAndResolution()
{
    // Earlier cases have already filled the cache, and the exact counts below hold only from an
    // empty one.
    FontFaces::clearCache();
    const QString face = QStringLiteral("ＭＳ 明朝");
    const QFont a = FontFaces::pointFont(100, face, 96.0);
    for (int i = 0; i < 200; ++i) FontFaces::pointFont(100, face, 96.0);
    QCOMPARE(FontFaces::cacheSize(), 1);
    QCOMPARE(a.pixelSize(), 13);
    // The resolution is part of the cache key: 10 points at 600 pixels per inch are 83.3 pixels,
    // so this adds a second entry beside the 13 pixel font.
    const QFont printer = FontFaces::pointFont(100, face, 600.0);
    QCOMPARE(printer.pixelSize(), 83);
    QCOMPARE(FontFaces::cacheSize(), 2);
    FontFaces::Style bold;
    bold.weight = 700;
    // The style is part of the key too; otherwise the regular font cached above would be returned
    // here.
    QVERIFY(FontFaces::pointFont(100, face, 96.0, bold).bold());
    QCOMPARE(FontFaces::cacheSize(), 3);
    // A size so small it would vanish still draws a pixel.
    QCOMPARE(FontFaces::pointPixelSize(1, 96.0), 1);
}

void TstPaintMap::heightFontCellAndCharacterHeights()
{
    const QString face = QStringLiteral("ＭＳ ゴシック");
    // The sign selects the meaning, as in a Windows LOGFONT: negative is the character height and
    // becomes the pixel size directly, positive is the cell height, ascent plus descent, to which
    // the pixel size has to be fitted.
    QCOMPARE(FontFaces::heightFont(-20, face).pixelSize(), 20);
    const QFont cell = FontFaces::heightFont(20, face);
    const QFontMetricsF fm(cell);
    QVERIFY(qAbs(fm.ascent() + fm.descent() - 20) <= 1.0);
    QVERIFY(cell.pixelSize() <= 20);
}

void TstPaintMap::logFontBytes()
{
    LOGFONT lf = LOGFONT::defaultTextFont();
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    const QByteArray bytes = lf.toBytes();
    // Five 4-byte integers, eight single bytes and a 32-byte face field make 60. The offsets
    // checked below follow from this layout, with integers stored low byte first.
    QCOMPARE(bytes.size(), 60);
    QCOMPARE(bytes.left(4), QByteArray::fromHex("64000000"));       // 100 tenths of a point
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("bc020000"));    // weight 700
    QCOMPARE(quint8(bytes[20]), quint8(1));
    QCOMPARE(quint8(bytes[23]), quint8(128));                       // Shift-JIS
    QCOMPARE(bytes.mid(28, 9), QByteArray::fromHex("826c82722096be92a9"));  // "ＭＳ 明朝" in CP932
    // The name ends at 28 + 9 = 37, and the rest of the field must be zeros so that equal fonts
    // give equal bytes.
    QCOMPARE(bytes.mid(37), QByteArray(23, '\0'));
    const LOGFONT back = LOGFONT::fromBytes(reinterpret_cast<const quint8*>(bytes.constData()));
    QVERIFY(back == lf);
    QCOMPARE(back.faceName(), QStringLiteral("ＭＳ 明朝"));

    // A face longer than the field is cut at a whole character, leaving the terminating zero.
    LOGFONT longFace;
    QVERIFY(longFace.setFaceName(QString(20, QChar(0x3042))));  // 40 bytes of "あ"
    // The 32-byte field keeps one byte for the zero, leaving 31. That holds 15 two-byte
    // characters, and half of a sixteenth must not be stored. Cutting still counts as success.
    QCOMPARE(longFace.faceName(), QString(15, QChar(0x3042)));
    // This character does not exist in CP932, so the name is refused instead of being stored
    // altered.
    QVERIFY(!longFace.setFaceName(QStringLiteral("\U0001F600")));
}

void TstPaintMap::recordingDeviceLogsInDeviceUnits()
{
    RecordingDevice dev(QSize(500, 500), 96);
    QPainter p(&dev);
    PaintMap(96, 96, 1.0, QPointF(0, 0)).apply(&p);
    // The pen width is in drawing units and scales with the map, so 100 is logged as 9.6 pixels.
    QPen pen(Qt::red, 100);  // 0.1 inch
    p.setPen(pen);
    p.drawLine(QPointF(0, 0), QPointF(1000, -1000));
    p.drawRect(QRectF(QPointF(0, 0), QPointF(1000, -500)));
    p.drawEllipse(QRectF(QPointF(0, 0), QPointF(500, -500)));
    QPolygonF poly;
    poly << QPointF(0, 0) << QPointF(1000, 0) << QPointF(0, -1000);
    p.drawPolygon(poly);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, -1000);
    p.drawPath(path);
    p.end();
    const auto& items = dev.items();
    // One item per draw call, in drawing order; the indexes below rely on it.
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0].kind, RecordingDevice::Item::Line);
    QCOMPARE(items[0].points, QPolygonF({QPointF(0, 0), QPointF(96, 96)}));
    QCOMPARE(items[0].penWidth, 9.6);
    QCOMPARE(items[0].pen.color(), QColor(Qt::red));
    QCOMPARE(items[1].rect, QRectF(0, 0, 96, 48));
    QCOMPARE(items[2].kind, RecordingDevice::Item::Ellipse);
    QCOMPARE(items[2].rect, QRectF(0, 0, 48, 48));
    QCOMPARE(items[3].points.size(), 3);
    QCOMPARE(items[3].points[2], QPointF(0, 96));
    // Element 0 is the moveTo, so element 1 is the end of the line, mapped from y -1000 to 96.
    QCOMPARE(items[4].path.elementAt(1).y, 96.0);
}

// Supplies main with the application object that fonts need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TstPaintMap)
#include "tst_paintmap.moc"
