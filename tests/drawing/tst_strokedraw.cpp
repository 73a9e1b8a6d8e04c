// Rendering of the drawing object, recorded in device units. The device maps one drawing unit to
// one pixel with (0, 0) at the device origin, so a drawing point (x, y) lands on pixel (x, -y).
#include "drawing/stroke.h"
#include "framework/fontfaces.h"
#include "framework/paintmap.h"
#include "framework/recordingdevice.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <memory>

using Item = RecordingDevice::Item;
using Segments = QList<QPair<int, int>>;
Q_DECLARE_METATYPE(Segments)

namespace {

std::unique_ptr<CStroke> shape(quint16 typeWord, StrokeRect r, quint16 style = LINESTYLE_DEFAULT)
{
    auto s = std::make_unique<CStroke>();
    s->m_wType = typeWord;
    s->m_rect = r;
    s->m_wLineStyle = style;
    s->m_crLine = 0x0000FF;  // red
    s->m_crFill = 0xFF0000;  // blue
    return s;
}

struct DrawOptions {
    qint16 zoom = 1;
    bool outline = false;
    const StrokeRect* clip = nullptr;
    bool handlesOnly = false;
    bool noHandles = false;
    bool printing = false;
};

QList<Item> draw(const CStroke& s, const DrawOptions& o = {})
{
    RecordingDevice dev(QSize(4000, 4000), 1000);
    dev.setPrinting(o.printing);
    QPainter p(&dev);
    PaintMap(1000, 1000).apply(&p);
    DRAWTRANSFORM tr;
    tr.nZoom = o.zoom;
    s.Draw(&p, &tr, o.outline, o.clip, o.handlesOnly, o.noHandles);
    p.end();
    return dev.items();
}

QList<Item> ofKind(const QList<Item>& items, Item::Kind kind)
{
    QList<Item> out;
    for (const Item& it : items)
        if (it.kind == kind) out.append(it);
    return out;
}

bool near(const QPointF& a, const QPointF& b, double tol = 1.5)
{
    return qAbs(a.x() - b.x()) <= tol && qAbs(a.y() - b.y()) <= tol;
}

QString str(const QPointF& p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }

} // namespace

class TstStrokeDraw : public QObject {
    Q_OBJECT
private slots:
    void solidLine();
    void dashes_data();
    void dashes();
    void arrowheads_data();
    void arrowheads();
    void degenerateLinesEnd();
    void rectangleIsFourLines();
    void ellipse();
    void arcDirections_data();
    void arcDirections();
    void sector();
    void textLines_data();
    void textLines();
    void textWrapsAtWidth();
    void textClippedOnScreenOnly();
    void handles_data();
    void handles();
    void clipCulls();
    void closeUpPicture();
    void groups();
    void filledShapesOnImage();
    void fontsAreNotRebuiltPerShape();
};

void TstStrokeDraw::solidLine()
{
    const auto items = draw(*shape(STROKE_LINE, {0, 0, 1000, 0}));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].kind, Item::Line);
    QCOMPARE(items[0].points, QPolygonF({QPointF(0, 0), QPointF(1000, 0)}));
    QCOMPARE(items[0].penWidth, 10.0);
    QCOMPARE(items[0].pen.capStyle(), Qt::FlatCap);
    QCOMPARE(items[0].pen.color(), QColor(255, 0, 0));
}

void TstStrokeDraw::dashes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<StrokeRect>("rect");
    QTest::addColumn<int>("widthByte");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<Segments>("expected");  // along x (or along -y for steep lines), device units
    QTest::newRow("dash") << 2 << StrokeRect{0, 0, 1000, 0} << 10 << 1
                          << Segments{{0, 100}, {150, 250}, {300, 400}, {450, 550}, {600, 700}, {750, 850}, {900, 1000}};
    QTest::newRow("dash, drawn from the right") << 2 << StrokeRect{1000, 0, 0, 0} << 10 << 1
                          << Segments{{0, 100}, {150, 250}, {300, 400}, {450, 550}, {600, 700}, {750, 850}, {900, 1000}};
    QTest::newRow("dash-dot") << 6 << StrokeRect{0, 0, 1000, 0} << 10 << 1
                              << Segments{{0, 100}, {150, 180}, {230, 330}, {380, 410}, {460, 560},
                                          {610, 640}, {690, 790}, {840, 870}, {920, 1000}};
    QTest::newRow("dot") << 4 << StrokeRect{0, 0, 200, 0} << 10 << 1
                         << Segments{{0, 30}, {60, 90}, {120, 150}, {180, 200}};
    // Steep: laid from the upper end downwards; device y is the negated drawing y.
    QTest::newRow("steep dash") << 2 << StrokeRect{0, -400, 0, 0} << 10 << 1
                                << Segments{{0, 100}, {150, 250}, {300, 400}};
    QTest::newRow("steep dash-dot") << 6 << StrokeRect{0, 0, 0, -500} << 10 << 1
                                    << Segments{{0, 100}, {150, 180}, {230, 330}, {380, 410}, {460, 500}};
    // The unit is the width byte times the zoom: dashes 200, gaps 100 on a line mapped to 1000.
    QTest::newRow("dash, zoom 2") << 2 << StrokeRect{0, 0, 500, 0} << 10 << 2
                                  << Segments{{0, 200}, {300, 500}, {600, 800}, {900, 1000}};
    // A width byte of 0 is drawn as 1, so the loop ends.
    QTest::newRow("width 0") << 2 << StrokeRect{0, 0, 40, 0} << 0 << 1 << Segments{{0, 10}, {15, 25}, {30, 40}};
    // A damaged record's line running two billion units past the 4000-unit device: only the dashes
    // within a period of the device are laid, each where the whole line puts it.
    Segments onDevice;
    for (int u = 0; u < 4150; u += 150) onDevice.append({u, u + 100});
    QTest::newRow("dash far past the device") << 2 << StrokeRect{0, 0, 2000000000, 0} << 10 << 1 << onDevice;
    QTest::newRow("steep dash far past the device") << 2 << StrokeRect{0, 0, 0, -2000000000} << 10 << 1 << onDevice;
    onDevice.prepend({-150, -50});
    onDevice.last() = {4050, 4100};
    QTest::newRow("dash from far before the device") << 2 << StrokeRect{-1500000000, 0, 4100, 0} << 10 << 1 << onDevice;
}

void TstStrokeDraw::dashes()
{
    QFETCH(int, kind);
    QFETCH(StrokeRect, rect);
    QFETCH(int, widthByte);
    QFETCH(int, zoom);
    QFETCH(Segments, expected);
    DrawOptions o;
    o.zoom = qint16(zoom);
    const auto lines = ofKind(draw(*shape(STROKE_LINE, rect, quint16(widthByte << 8 | kind)), o), Item::Line);
    Segments got;
    const bool steep = rect.left == rect.right;
    for (const Item& l : lines) {
        const double a = steep ? l.points[0].y() : l.points[0].x();
        const double b = steep ? l.points[1].y() : l.points[1].x();
        got.append({int(a), int(b)});
    }
    QCOMPARE(got, expected);
}

void TstStrokeDraw::arrowheads_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("solid, zoom 1") << 1 << 1 << 5;
    QTest::newRow("no line kind, only the heads") << 0 << 1 << 4;
    QTest::newRow("zoom 2") << 1 << 2 << 5;
}

void TstStrokeDraw::arrowheads()
{
    QFETCH(int, kind);
    QFETCH(int, zoom);
    QFETCH(int, lineCount);
    // A vertical line from (0, 0) up to (0, 1000) with heads at both ends.
    const auto s = shape(STROKE_LINE, {0, 0, 0, 1000}, quint16(0x0A00 | 0x30 | kind));
    DrawOptions o;
    o.zoom = qint16(zoom);
    const auto lines = ofKind(draw(*s, o), Item::Line);
    QCOMPARE(lines.size(), lineCount);
    // Wings end at the tips; their other ends lie 100 x zoom along the line, 75 to either side.
    const double tipEnd = -1000.0 * zoom, back = 100.0 * zoom;
    QSet<QString> wings;
    for (const Item& l : lines.mid(lineCount - 4)) wings.insert(str(l.points[0]) + "->" + str(l.points[1]));
    const QSet<QString> expected{
        str({75, tipEnd + back}) + "->" + str({0, tipEnd}), str({-75, tipEnd + back}) + "->" + str({0, tipEnd}),
        str({75, -back}) + "->" + str({0, 0}), str({-75, -back}) + "->" + str({0, 0})};
    QCOMPARE(wings, expected);
}

void TstStrokeDraw::degenerateLinesEnd()
{
    // A line of length 0 has no arrowheads (no direction to divide by) and no dashes.
    QVERIFY(ofKind(draw(*shape(STROKE_LINE, {5, 5, 5, 5}, 0x0A32)), Item::Line).isEmpty());
    // A slanted line's heads lie on the perpendicular.
    const auto lines = ofKind(draw(*shape(STROKE_LINE, {0, 0, 1000, 500}, 0x0A11)), Item::Line);
    QCOMPARE(lines.size(), 3);
    // Base at x = 900, y = 450; wings (900 - 500*75/1000, 450 + 75) and (900 + 37, 450 - 75).
    QCOMPARE(lines[1].points[0], QPointF(863, -525));
    QCOMPARE(lines[2].points[0], QPointF(937, -375));
    // A start head with the line running off to its right and down: the base lies 100 x zoom to the
    // right of the tip, at x 200 and y (-500 * 200) / 1000 = -100; offset (-500 * 75) / 1000 = -37.
    DrawOptions zoom2;
    zoom2.zoom = 2;
    const auto start = ofKind(draw(*shape(STROKE_LINE, {0, 0, 500, -250}, 0x0A20), zoom2), Item::Line);
    QCOMPARE(start.size(), 2);
    QCOMPARE(start[0].points, QPolygonF({QPointF(237, 25), QPointF(0, 0)}));
    QCOMPARE(start[1].points, QPolygonF({QPointF(163, 175), QPointF(0, 0)}));
}

void TstStrokeDraw::rectangleIsFourLines()
{
    const auto s = shape(STROKE_RECT, {0, 0, 1000, -500}, 0x0A31);  // arrow bits are dropped
    const auto items = draw(*s);
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0].points, QPolygonF({QPointF(0, 0), QPointF(1000, 0)}));
    QCOMPARE(items[1].points, QPolygonF({QPointF(1000, 0), QPointF(1000, 500)}));
    QCOMPARE(items[2].points, QPolygonF({QPointF(0, 500), QPointF(1000, 500)}));
    QCOMPARE(items[3].points, QPolygonF({QPointF(0, 0), QPointF(0, 500)}));
}

void TstStrokeDraw::ellipse()
{
    const auto solid = draw(*shape(STROKE_ELLIPSE, {0, 0, 1000, -500}));
    QCOMPARE(solid.size(), 1);
    QCOMPARE(solid[0].kind, Item::Ellipse);
    QCOMPARE(solid[0].rect, QRectF(0, 0, 1000, 500));
    QCOMPARE(solid[0].brush.style(), Qt::NoBrush);
    // Angular dashes: 8 of 30 degrees, 12 of 15, 8 alternating 45 and 15; other kinds draw nothing.
    QCOMPARE(ofKind(draw(*shape(STROKE_ELLIPSE, {0, 0, 1000, -1000}, 0x0A02)), Item::Path).size(), 8);
    QCOMPARE(ofKind(draw(*shape(STROKE_ELLIPSE, {0, 0, 1000, -1000}, 0x0A04)), Item::Path).size(), 12);
    const auto dd = ofKind(draw(*shape(STROKE_ELLIPSE, {0, 0, 1000, -1000}, 0x0A06)), Item::Path);
    QCOMPARE(dd.size(), 8);
    // The first dash runs counter-clockwise from 0 to 45 degrees around the centre (500, -500); the
    // radial points are truncated coordinates, which turns the end a little.
    QVERIFY(near(dd[0].path.pointAtPercent(0), QPointF(1000, 500)));
    QVERIFY2(near(dd[0].path.pointAtPercent(1), QPointF(500 + 354, 500 - 354), 4), qPrintable(str(dd[0].path.pointAtPercent(1))));
    QVERIFY(draw(*shape(STROKE_ELLIPSE, {0, 0, 1000, -1000}, 0x0A03)).isEmpty());
}

void TstStrokeDraw::arcDirections_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("middle");
    QTest::addColumn<QPointF>("to");
    // The rectangle (0, 1000)-(1000, 0), in device units (x, -y).
    QTest::newRow("0: centre lower left") << 0 << QPointF(1000, 0) << QPointF(707, -707) << QPointF(0, -1000);
    QTest::newRow("1: centre upper left") << 1 << QPointF(0, 0) << QPointF(707, -293) << QPointF(1000, -1000);
    QTest::newRow("2: centre upper right") << 2 << QPointF(0, -1000) << QPointF(293, -293) << QPointF(1000, 0);
    QTest::newRow("3: centre lower right") << 3 << QPointF(1000, -1000) << QPointF(293, -707) << QPointF(0, 0);
}

void TstStrokeDraw::arcDirections()
{
    QFETCH(int, direction);
    QFETCH(QPointF, from);
    QFETCH(QPointF, middle);
    QFETCH(QPointF, to);
    const auto items = draw(*shape(quint16(direction << 8 | STROKE_ARC), {0, 1000, 1000, 0}));
    QCOMPARE(items.size(), 1);
    const QPainterPath& path = items[0].path;
    QVERIFY2(near(path.pointAtPercent(0), from), qPrintable(str(path.pointAtPercent(0))));
    QVERIFY2(near(path.pointAtPercent(0.5), middle), qPrintable(str(path.pointAtPercent(0.5))));
    QVERIFY2(near(path.pointAtPercent(1), to), qPrintable(str(path.pointAtPercent(1))));
    // Dashed: 30/15 over the quarter gives two dashes.
    QCOMPARE(ofKind(draw(*shape(quint16(direction << 8 | STROKE_ARC), {0, 1000, 1000, 0}, 0x0A02)), Item::Path).size(), 2);
}

void TstStrokeDraw::sector()
{
    auto s = shape(STROKE_PIE, {0, 1000, 1000, 0});
    s->m_bSelected = 1;
    const auto items = draw(*s);
    const auto paths = ofKind(items, Item::Path);
    QCOMPARE(paths.size(), 1);
    const QPainterPath& p = paths[0].path;
    // Centre, the quarter's first point, 91 points a degree apart, closed back to the centre.
    QVERIFY(p.elementCount() >= 93);
    QCOMPARE(QPointF(p.elementAt(0)), QPointF(0, 0));
    QCOMPARE(QPointF(p.elementAt(1)), QPointF(1000, 0));
    QCOMPARE(QPointF(p.elementAt(47)), QPointF(694, -719));  // 45 degrees, truncated coordinates
    QCOMPARE(paths[0].brush.color(), QColor(0, 0, 255));
    QCOMPARE(paths[0].penWidth, 10.0);
    QCOMPARE(ofKind(items, Item::Rect).size(), 4);  // handles

    DrawOptions zoomOutline;
    zoomOutline.zoom = 3;
    zoomOutline.outline = true;
    const auto outline = draw(*s, zoomOutline);
    QCOMPARE(outline.size(), 1);
    QCOMPARE(outline[0].brush.style(), Qt::NoBrush);
    QCOMPARE(outline[0].penWidth, 10.0);  // not multiplied by the zoom

    // No width: nothing at all, handles included.
    auto flat = shape(STROKE_PIE, {0, 1000, 0, 0});
    flat->m_bSelected = 1;
    QVERIFY(draw(*flat).isEmpty());
}

void TstStrokeDraw::textLines_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPointF>("first");  // device position of line 0's upper-left corner as it reads
    QTest::addColumn<QPointF>("step");   // device offset from one line to the next, in units of h
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("pixelSize");  // 10 point at 1000 pixels per inch and the zoom
    // The rectangle (1000, 3000)-(3000, 1000): device l 1000, t -3000, r 3000, b -1000.
    QTest::newRow("0") << 0 << QPointF(1000, -3000) << QPointF(0, 1) << 0.0 << 1 << 139;
    QTest::newRow("1") << 1 << QPointF(3000, -3000) << QPointF(-1, 0) << 90.0 << 1 << 139;
    QTest::newRow("2") << 2 << QPointF(3000, -1000) << QPointF(0, -1) << 180.0 << 1 << 139;
    QTest::newRow("3") << 3 << QPointF(1000, -1000) << QPointF(1, 0) << -90.0 << 1 << 139;
    // At zoom 2 the rectangle and the font double.
    QTest::newRow("0, zoom 2") << 0 << QPointF(2000, -6000) << QPointF(0, 1) << 0.0 << 2 << 278;
    QTest::newRow("1, zoom 2") << 1 << QPointF(6000, -6000) << QPointF(-1, 0) << 90.0 << 2 << 278;
}

void TstStrokeDraw::textLines()
{
    QFETCH(int, direction);
    QFETCH(QPointF, first);
    QFETCH(QPointF, step);
    QFETCH(double, angle);
    QFETCH(int, zoom);
    QFETCH(int, pixelSize);
    auto s = shape(quint16(direction << 8 | STROKE_TEXT), {1000, 3000, 3000, 1000});
    s->SetLogFont(LOGFONT::defaultTextFont());
    s->m_strText = QStringLiteral("一\r\n二\r\n三");
    DrawOptions o;
    o.printing = true;
    o.zoom = qint16(zoom);
    const auto texts = ofKind(draw(*s, o), Item::Text);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0].text, QStringLiteral("一"));
    QCOMPARE(texts[2].text, QStringLiteral("三"));
    QCOMPARE(texts[0].font.pixelSize(), pixelSize);
    QCOMPARE(texts[0].font.family(), QStringLiteral("IPAMincho"));
    QCOMPARE(texts[0].pen.color(), QColor(255, 0, 0));
    const QFontMetricsF fm(texts[0].font);
    const double h = std::lround(fm.ascent() + fm.descent() + fm.leading());
    for (int n = 0; n < 3; ++n) {
        const QPointF expected = first + step * (n * h);
        QVERIFY2(near(texts[n].topLeft, expected), qPrintable(str(texts[n].topLeft) + " vs " + str(expected)));
        QVERIFY(qAbs(std::remainder(texts[n].angle - angle, 360.0)) < 0.01);
    }
}

void TstStrokeDraw::textWrapsAtWidth()
{
    const QFont measure = FontFaces::pointFont(100, QStringLiteral("ＭＳ 明朝"), 96.0);
    const double charWidth = QFontMetricsF(measure).horizontalAdvance(QStringLiteral("あ")) * 1000.0 / 96;
    // Room for two characters and a half: "あいうえお" breaks after every second character.
    const int width = int(charWidth * 2.5);
    auto s = shape(STROKE_TEXT, {0, 0, width, -3000});
    s->SetLogFont(LOGFONT::defaultTextFont());
    s->m_strText = QStringLiteral("あいうえお");
    QStringList lines;
    for (const Item& t : ofKind(draw(*s), Item::Text)) lines << t.text;
    QCOMPARE(lines, QStringList({"あい", "うえ", "お"}));

    // A rectangle narrower than one character still shows every character on a line of its own.
    s->m_rect = {0, 0, 10, -3000};
    lines.clear();
    for (const Item& t : ofKind(draw(*s), Item::Text)) lines << t.text;
    QCOMPARE(lines, QStringList({"あ", "い", "う", "え", "お"}));

    // An empty text draws nothing; an empty line still takes its place.
    s->m_strText.clear();
    QVERIFY(draw(*s).isEmpty());
    s->m_rect = {0, 0, 3000, -3000};
    s->m_strText = QStringLiteral("a\r\n\r\nb");
    const auto texts = ofKind(draw(*s), Item::Text);
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts[1].topLeft.y() - texts[0].topLeft.y() > 2 * 100);
}

void TstStrokeDraw::textClippedOnScreenOnly()
{
    auto s = shape(STROKE_TEXT, {100, -100, 1100, -600});
    s->SetLogFont(LOGFONT::defaultTextFont());
    s->m_strText = QStringLiteral("工事写真");
    const auto screen = ofKind(draw(*s), Item::Text);
    QVERIFY(!screen.isEmpty());
    QVERIFY(screen[0].clipped);
    QCOMPARE(screen[0].clipRect, QRectF(100, 100, 1000, 500));
    DrawOptions o;
    o.printing = true;
    const auto printed = ofKind(draw(*s, o), Item::Text);
    QVERIFY(!printed.isEmpty());
    QVERIFY(!printed[0].clipped);
    // The outline form is a frame only.
    DrawOptions outline;
    outline.outline = true;
    const auto frame = draw(*s, outline);
    QCOMPARE(frame.size(), 1);
    QCOMPARE(frame[0].kind, Item::Rect);
}

void TstStrokeDraw::handles_data()
{
    QTest::addColumn<int>("typeWord");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("noHandles");
    QTest::addColumn<int>("handleCount");
    QTest::newRow("rect on screen") << 2 << false << false << false << 4;
    QTest::newRow("line on screen") << 1 << false << false << false << 2;
    QTest::newRow("rect printed") << 2 << true << false << false << 0;
    QTest::newRow("outline form") << 2 << false << true << false << 0;
    QTest::newRow("no handles asked") << 2 << false << false << true << 0;
    QTest::newRow("info item") << 55 << false << false << false << 0;
}

void TstStrokeDraw::handles()
{
    QFETCH(int, typeWord);
    QFETCH(bool, printing);
    QFETCH(bool, outline);
    QFETCH(bool, noHandles);
    QFETCH(int, handleCount);
    auto s = shape(quint16(typeWord), {0, 0, 1000, -1000});
    s->m_bSelected = 1;
    DrawOptions o;
    o.printing = printing;
    o.outline = outline;
    o.noHandles = noHandles;
    o.zoom = 2;
    QList<Item> handles;
    for (const Item& it : draw(*s, o))
        if (it.kind == Item::Rect && it.brush.style() == Qt::SolidPattern && it.pen.style() == Qt::NoPen) handles << it;
    QCOMPARE(handles.size(), handleCount);
    if (handleCount) {
        QCOMPARE(handles[0].rect, QRectF(-80, -80, 160, 160));  // 80 x zoom, centred on the corner
        QCOMPARE(handles[0].mode, QPainter::RasterOp_NotDestination);
    }
    // Handles only: the shape itself is left out.
    o.handlesOnly = true;
    QCOMPARE(draw(*s, o).size(), handles.size());
}

void TstStrokeDraw::clipCulls()
{
    // Arrowheads would reach into the clip rectangle, but the shape's rectangle grown by 20 misses it.
    const auto s = shape(STROKE_LINE, {0, 0, 0, 1000}, 0x0A31);
    const StrokeRect away{25, 500, 400, 0};
    DrawOptions o;
    o.clip = &away;
    QVERIFY(draw(*s, o).isEmpty());
    const StrokeRect touching{19, 0, 400, 500};
    o.clip = &touching;
    QVERIFY(!draw(*s, o).isEmpty());
}

void TstStrokeDraw::closeUpPicture()
{
    auto s = shape(STROKE_PICTURE, {100, -100, 700, -400});
    s->m_bSelected = 1;
    s->SetCloseUpInfo({40, 10, 20, 30, 2});
    s->m_strText = QStringLiteral("/album/photo/a.dpd");
    QVERIFY(draw(*s).isEmpty());  // a reference-figure record: nothing, handles included

    s->m_strText = QStringLiteral("/album/photo/a.dpx");
    QString asked;
    CStroke::CloseUpLoad answer = CStroke::CloseUpLoad::Ok;
    CStroke::SetCloseUpLoader([&](const QString& path, CStroke::CloseUpPicture* out) {
        asked = path;
        out->image = QImage(50, 40, QImage::Format_RGB32);  // bitmap half the reported size
        out->reportedSize = QSize(100, 80);
        return answer;
    });
    DrawOptions o;
    o.noHandles = true;
    auto items = draw(*s, o);
    QCOMPARE(asked, s->m_strText);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].kind, Item::Image);
    QCOMPARE(items[0].rect, QRectF(100, 100, 600, 300));
    // x 40*50/100, rows from the bottom (80-10-30)*40/80 = 20, size 10 x 15: from the top 40-20-15.
    QCOMPARE(items[0].sourceRect, QRectF(20, 5, 10, 15));
    QCOMPARE(items[1].kind, Item::Rect);  // the frame

    answer = CStroke::CloseUpLoad::PictureFailed;
    items = draw(*s, o);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].kind, Item::Rect);
    answer = CStroke::CloseUpLoad::RecordFailed;
    QVERIFY(draw(*s, o).isEmpty());
    CStroke::SetCloseUpLoader(nullptr);
}

void TstStrokeDraw::groups()
{
    auto g = shape(STROKE_GROUP, {0, 0, 2000, -2000});
    g->m_children.append(shape(STROKE_FILLRECT, {0, 0, 500, -500}).release());
    g->m_children.append(shape(STROKE_LINE, {0, 0, 1000, 0}).release());
    const auto normal = draw(*g);
    QCOMPARE(normal.size(), 2);
    QCOMPARE(normal[0].brush.color(), QColor(0, 0, 255));
    QCOMPARE(normal[1].kind, Item::Line);

    DrawOptions o;
    o.outline = true;
    const auto frame = draw(*g, o);
    QCOMPARE(frame.size(), 1);
    QCOMPARE(frame[0].rect, QRectF(0, 0, 2000, 2000));

    g->m_bDetailOutline = 1;
    g->m_bSelected = 1;
    const auto detail = draw(*g, o);
    QCOMPARE(detail.size(), 2);
    QCOMPARE(detail[0].brush.style(), Qt::NoBrush);  // the filled member as a frame only
    QCOMPARE(detail[1].kind, Item::Line);
}

void TstStrokeDraw::filledShapesOnImage()
{
    // On a real raster device at 96 pixels per inch, a filled rectangle of one inch from (0, 0).
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintMap::forScreen(1.0, QPointF(50, 50)).apply(&p);
    DRAWTRANSFORM tr;
    auto s = shape(STROKE_FILLRECT, {0, 0, 1000, -1000});
    s->m_bSelected = 1;
    s->Draw(&p, &tr, false, nullptr, false, false);
    p.end();
    QCOMPARE(img.pixel(100, 100), qRgb(0, 0, 255));   // fill
    QVERIFY(qRed(img.pixel(50, 100)) > 200 && qBlue(img.pixel(50, 100)) < 60);  // frame on the left edge
    QCOMPARE(img.pixel(20, 100), qRgb(255, 255, 255));
    // The handle square at the corner is inverted ink: white became black away from the frame.
    QCOMPARE(img.pixel(47, 47), qRgb(0, 0, 0));
}

void TstStrokeDraw::fontsAreNotRebuiltPerShape()
{
    QList<CStroke*> page;
    for (int i = 0; i < 200; ++i) {
        CStroke* t = shape(STROKE_TEXT, {0, -i * 10, 1000, -i * 10 - 500}).release();
        t->SetLogFont(LOGFONT::defaultTextFont());
        t->m_strText = QStringLiteral("測点%1").arg(i);
        page.append(t);
    }
    FontFaces::clearCache();
    RecordingDevice dev;
    for (int pass = 0; pass < 2; ++pass) {
        QPainter p(&dev);
        PaintMap::forScreen().apply(&p);
        DRAWTRANSFORM tr;
        for (const CStroke* t : page) t->Draw(&p, &tr, false, nullptr, false, true);
    }
    QVERIFY(FontFaces::cacheSize() <= 2);  // the device's font and the measuring font
    qDeleteAll(page);
}

QTEST_MAIN(TstStrokeDraw)
#include "tst_strokedraw.moc"
