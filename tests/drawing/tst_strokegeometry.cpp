// Hit tests, rubber-band test, constraints, turns, mirrors, scaling, setters, undo snapshot and the
// font lookup of the drawing object.
#include "drawing/stroke.h"

#include <QtTest>
#include <cstring>
#include <limits>
#include <memory>

// Table cells travel through Qt's meta-type system, so StrokeRect has to be declared before the
// first addColumn<StrokeRect>() or QFETCH. The macro must stay at global scope, ahead of the
// unnamed namespace.
Q_DECLARE_METATYPE(StrokeRect)

namespace {

// Takes the whole type word: the low byte is the kind and the high byte the direction, so 0x206
// gives an arc (6) with direction 2. The rectangle is stored as passed, without sorting its edges,
// because several tests depend on reversed corners.
std::unique_ptr<CStroke> shape(quint16 typeWord, StrokeRect r)
{
    auto s = std::make_unique<CStroke>();
    s->m_wType = typeWord;
    s->m_rect = r;
    s->m_wLineStyle = LINESTYLE_DEFAULT;
    return s;
}

// Releases ownership so that the pointer can go into a group's m_children. A result that is not
// stored there would leak.
CStroke* raw(quint16 typeWord, StrokeRect r) { return shape(typeWord, r).release(); }

// The height serves as a marker: tests give fonts different heights and compare lfHeight to see
// whose font arrived.
LOGFONT fontOfHeight(int h)
{
    LOGFONT lf = LOGFONT::defaultTextFont();
    lf.lfHeight = h;
    return lf;
}

} // namespace

// Qt Test runs the private slots in order of declaration. Where a slot has a twin with the suffix
// _data, that twin fills the table first and the slot then runs once per row, so the two names
// must match exactly. Tests build their own strokes and share no state, so a slot can be moved or
// run alone.
class TstStrokeGeometry : public QObject {
    Q_OBJECT
private slots:
    void hitTest_data();
    void hitTest();
    void groupHitIsBody();
    void intersectsRect_data();
    void intersectsRect();
    void boundsRect();
    void extremeCoordinatesStayInRange_data();
    void extremeCoordinatesStayInRange();
    void constrainLine_data();
    void constrainLine();
    void constrainShapes();
    void quadrant_data();
    void quadrant();
    void turnsAndMirrors_data();
    void turnsAndMirrors();
    void rotateMovesCorners();
    void groupTransformsSkipPictures();
    void scale();
    void setters();
    void undoSnapshot();
    void textFontLookup();
};

// The y axis points up, so sq spans y from 0 down to -1000. Expected codes are 0 for a miss, 1 to
// 4 for the corners clockwise from left top, and 5 for the body.
void TstStrokeGeometry::hitTest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<StrokeRect>("rect");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected");
    const StrokeRect sq{0, 0, 1000, -1000};
    // These two rows pin the handle size: 39 units off on both axes still hits, 40 does not.
    QTest::newRow("corner 39 away") << 2 << sq << QPoint(39, -39) << 1;
    QTest::newRow("corner 40 away") << 2 << sq << QPoint(40, -40) << 0;
    QTest::newRow("right top handle") << 4 << sq << QPoint(1000, 0) << 2;
    QTest::newRow("left bottom handle") << 3 << sq << QPoint(-30, -1030) << 4;
    // A horizontal line is caught 19 units off and missed at 21; the exact limit between them is
    // left open.
    QTest::newRow("h line body 19") << 1 << StrokeRect{0, 0, 1000, 0} << QPoint(500, 19) << 5;
    QTest::newRow("h line miss 21") << 1 << StrokeRect{0, 0, 1000, 0} << QPoint(500, 21) << 0;
    QTest::newRow("h line start") << 1 << StrokeRect{0, 0, 1000, 0} << QPoint(-19, 0) << 1;
    QTest::newRow("h line end") << 1 << StrokeRect{0, 0, 1000, 0} << QPoint(1010, 0) << 3;
    // A line has handles at its two ends and none at the other corners of its box. (1000, 0) lies
    // 400 below the end point, hence a miss.
    QTest::newRow("line has no handle 2") << 1 << StrokeRect{0, 0, 1000, 400} << QPoint(1000, 0) << 0;
    // At x = 500 this line is at y = 200, so 259 is a vertical gap of 59 and hits, while 260 is a
    // gap of 60 and misses. The steep rows do the same sideways: at y = 500 the line is at x = 50,
    // so 109 hits and 110 misses.
    QTest::newRow("slant band 59") << 1 << StrokeRect{0, 0, 1000, 400} << QPoint(500, 259) << 5;
    QTest::newRow("slant band 60") << 1 << StrokeRect{0, 0, 1000, 400} << QPoint(500, 260) << 0;
    QTest::newRow("steep band 59") << 1 << StrokeRect{0, 0, 100, 1000} << QPoint(109, 500) << 5;
    QTest::newRow("steep band 60") << 1 << StrokeRect{0, 0, 100, 1000} << QPoint(110, 500) << 0;
    QTest::newRow("outline rect middle") << 2 << sq << QPoint(500, -500) << 0;
    QTest::newRow("outline rect edge") << 2 << sq << QPoint(500, -1015) << 5;
    // A filled shape is hit in its interior too, but its margin is narrow: 4 units outside the
    // edge still counts, 5 does not. The outline above was still hit 15 units outside.
    QTest::newRow("filled rect middle") << 4 << sq << QPoint(500, -500) << 5;
    QTest::newRow("filled rect +4") << 4 << sq << QPoint(1004, -500) << 5;
    QTest::newRow("filled rect +5") << 4 << sq << QPoint(1005, -500) << 0;
    QTest::newRow("text middle") << 8 << sq << QPoint(500, -500) << 5;
    QTest::newRow("ellipse centre") << 3 << sq << QPoint(500, -500) << 0;
    QTest::newRow("ellipse ring") << 3 << sq << QPoint(5, -500) << 5;
    QTest::newRow("ellipse outside") << 3 << sq << QPoint(-25, -500) << 0;
    QTest::newRow("filled ellipse centre") << 5 << sq << QPoint(500, -500) << 5;
    // Direction 0 has its centre at the box's left bottom corner. (707, 707) is about 999.8 from
    // there, practically on the radius of 1000. Direction 2 is centred at the right top corner, so
    // its matching point is 1000 - 707 = 293 on both axes.
    QTest::newRow("arc 0 on ring") << 6 << StrokeRect{0, 1000, 1000, 0} << QPoint(707, 707) << 5;
    QTest::newRow("arc 0 inside") << 6 << StrokeRect{0, 1000, 1000, 0} << QPoint(300, 300) << 0;
    QTest::newRow("arc 2 on ring") << 0x206 << StrokeRect{0, 1000, 1000, 0} << QPoint(293, 293) << 5;
    // Directions run from 0 to 3. With 4 there is no curve to hit, even at a point where direction
    // 0 would answer 5; the sector row with 5 expects the same.
    QTest::newRow("arc bad direction") << 0x406 << StrokeRect{0, 1000, 1000, 0} << QPoint(707, 707) << 0;
    QTest::newRow("sector 0 inside") << 7 << StrokeRect{0, 1000, 1000, 0} << QPoint(300, 300) << 5;
    QTest::newRow("sector 0 outside") << 7 << StrokeRect{0, 1000, 1000, 0} << QPoint(900, 900) << 0;
    QTest::newRow("sector bad direction") << 0x507 << StrokeRect{0, 1000, 1000, 0} << QPoint(300, 300) << 0;
    // Direction 3 is centred at the right bottom corner (1000, 0). The point is 300 away on both
    // axes, about 424, well inside the radius.
    QTest::newRow("sector 3 inside") << 0x307 << StrokeRect{0, 1000, 1000, 0} << QPoint(700, 300) << 5;
    // Pictures offer no corner handles, so a click on the corner gives the body code 5 and not 1.
    QTest::newRow("picture corner moves it") << 9 << sq << QPoint(0, 0) << 5;
    QTest::newRow("picture inside") << 9 << sq << QPoint(500, -500) << 5;
    QTest::newRow("picture outside") << 9 << sq << QPoint(1001, -500) << 0;
    // Kinds 55 and 99 cannot be picked with the mouse: a corner and a middle point, which would
    // hit other kinds, both give 0.
    QTest::newRow("info item") << 55 << sq << QPoint(0, 0) << 0;
    QTest::newRow("rotation record") << 99 << sq << QPoint(500, -500) << 0;
}

void TstStrokeGeometry::hitTest()
{
    QFETCH(int, type);
    QFETCH(StrokeRect, rect);
    QFETCH(QPoint, point);
    QFETCH(int, expected);
    QCOMPARE(int(shape(quint16(type), rect)->HitTest(point.x(), point.y())), expected);
}

void TstStrokeGeometry::groupHitIsBody()
{
    // The member's corner (500, -500) is far from the group's own corners, so a hit there must
    // come from the member. Alone, the member would report handle 1; the group turns that into 5.
    auto g = shape(STROKE_GROUP, {0, 0, 2000, -2000});
    g->m_children.append(raw(STROKE_RECT, {500, -500, 1000, -1000}));
    QCOMPARE(int(g->HitTest(500, -500)), 5);    // a member's handle moves the whole group
    QCOMPARE(int(g->HitTest(0, 0)), 1);         // the group's own handle
    QCOMPARE(int(g->HitTest(750, -750)), 0);    // inside the member's outline
    // Inside the group's box but away from its member: the box by itself is no body.
    QCOMPARE(int(g->HitTest(1500, -1500)), 0);
}

// Some bands have their lower y first, such as {400, -700, 600, -300}, so IntersectsRect must
// accept a band dragged in any direction.
void TstStrokeGeometry::intersectsRect_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<StrokeRect>("rect");
    QTest::addColumn<StrokeRect>("band");
    QTest::addColumn<bool>("caught");
    const StrokeRect sq{0, 0, 1000, -1000};
    // An outline is caught when the band touches what is drawn. A band lying wholly within the
    // empty interior catches nothing, while the same band catches the filled rectangle.
    QTest::newRow("outline rect, band inside") << 2 << sq << StrokeRect{100, -100, 900, -900} << false;
    QTest::newRow("outline rect, band across edge") << 2 << sq << StrokeRect{-100, -100, 100, -900} << true;
    QTest::newRow("outline rect, band equal") << 2 << sq << sq << true;
    QTest::newRow("filled rect, band inside") << 4 << sq << StrokeRect{100, -100, 900, -900} << true;
    QTest::newRow("filled rect, apart") << 4 << sq << StrokeRect{1100, 0, 1200, -100} << false;
    QTest::newRow("line contained") << 1 << StrokeRect{100, 100, 200, 200} << StrokeRect{0, 300, 300, 0} << true;
    QTest::newRow("line crosses band") << 1 << StrokeRect{0, 0, 1000, -1000} << StrokeRect{400, -700, 600, -300} << true;
    // The boxes of line and band overlap here, but at x = 600 the line is already at y = -600,
    // below the band's -300. A plain box test would wrongly say true.
    QTest::newRow("line passes band") << 1 << StrokeRect{0, 0, 1000, -1000} << StrokeRect{600, -100, 900, -300} << false;
    QTest::newRow("h line in band") << 1 << StrokeRect{0, 0, 1000, 0} << StrokeRect{500, -10, 600, 10} << true;
    QTest::newRow("h line above band") << 1 << StrokeRect{0, 0, 1000, 0} << StrokeRect{500, 10, 600, 20} << false;
    QTest::newRow("v line in band") << 1 << StrokeRect{0, 0, 0, 1000} << StrokeRect{-10, 500, 10, 2000} << true;
    QTest::newRow("ellipse, band at centre") << 3 << sq << StrokeRect{400, -400, 600, -600} << false;
    QTest::newRow("ellipse, band on ring") << 3 << sq << StrokeRect{-50, -450, 50, -550} << true;
    QTest::newRow("ellipse, band around") << 5 << sq << StrokeRect{-10, 10, 1010, -1010} << true;
    // With zero height the ellipse equation degenerates, yet the shape must still be caught like
    // the flat line it is drawn as.
    QTest::newRow("flat ellipse") << 3 << StrokeRect{0, 0, 1000, 0} << StrokeRect{400, -10, 600, 10} << true;
    // The band's corners (690, 690) and (720, 720) are about 976 and 1018 from the centre, on
    // either side of the radius 1000. In the next row the farthest corner is about 283 away, so
    // the band stays inside the curve.
    QTest::newRow("arc 0 near its curve") << 6 << StrokeRect{0, 1000, 1000, 0} << StrokeRect{690, 720, 720, 690} << true;
    QTest::newRow("arc 0 near centre") << 6 << StrokeRect{0, 1000, 1000, 0} << StrokeRect{100, 200, 200, 100} << false;
    // An invalid direction leaves no curve to cross, but a band around the whole box still catches
    // the stroke, so such a record can be selected.
    QTest::newRow("arc bad direction, across") << 0x406 << StrokeRect{0, 1000, 1000, 0} << StrokeRect{690, 720, 720, 690} << false;
    QTest::newRow("arc bad direction, contained") << 0x406 << StrokeRect{0, 1000, 1000, 0} << StrokeRect{-10, 1010, 1010, -10} << true;
    QTest::newRow("info item") << 51 << sq << sq << false;
}

void TstStrokeGeometry::intersectsRect()
{
    QFETCH(int, type);
    QFETCH(StrokeRect, rect);
    QFETCH(StrokeRect, band);
    QFETCH(bool, caught);
    QCOMPARE(shape(quint16(type), rect)->IntersectsRect(band), caught);

    // A group is caught when any member is.
    auto g = shape(STROKE_GROUP, {-5000, 5000, 5000, -5000});
    // This decoy lies beyond the bands in the table and comes first, so the search must go on to
    // the second member. The group's own box contains those bands, so the rows expecting false
    // also show that this box does not count.
    g->m_children.append(raw(STROKE_FILLRECT, {9000, 9000, 9100, 8900}));
    g->m_children.append(raw(quint16(type), rect));
    QCOMPARE(g->IntersectsRect(band), caught);
}

void TstStrokeGeometry::boundsRect()
{
    // The ends are given right to left and the result comes back sorted, 150 units larger on each
    // side: 0 - 150 = -150, 500 + 150 = 650, 1000 + 150 = 1150.
    QCOMPARE(shape(STROKE_LINE, {1000, 0, 0, 500})->GetBoundsRect(), (StrokeRect{-150, 650, 1150, -150}));
}

void TstStrokeGeometry::extremeCoordinatesStayInRange_data()
{
    // A damaged record may hold any 32-bit coordinate.
    const qint32 hi = std::numeric_limits<qint32>::max(), lo = std::numeric_limits<qint32>::min();
    QTest::addColumn<int>("type");
    QTest::addColumn<StrokeRect>("rect");
    QTest::newRow("rect at the top end") << int(STROKE_RECT) << StrokeRect{hi - 100, hi - 10, hi - 1, hi - 120};
    QTest::newRow("ellipse at the bottom end") << int(STROKE_ELLIPSE) << StrokeRect{lo + 1, lo + 300, lo + 200, lo + 5};
    // The width is hi - lo = 4294967295, which does not fit in 32 bits, so differences of
    // coordinates need a wider type.
    QTest::newRow("line over the whole range") << int(STROKE_LINE) << StrokeRect{lo, hi, hi, lo};
    QTest::newRow("arc over the whole range") << int(STROKE_ARC) << StrokeRect{lo, hi, hi, lo};
    QTest::newRow("text at the corner") << int(STROKE_TEXT) << StrokeRect{hi - 50, lo + 50, hi, lo};
}

void TstStrokeGeometry::extremeCoordinatesStayInRange()
{
    QFETCH(int, type);
    QFETCH(StrokeRect, rect);
    auto s = shape(quint16(type), rect);
    const qint64 left = qMin(rect.left, rect.right), right = qMax(rect.left, rect.right);
    const qint64 top = qMax(rect.top, rect.bottom), bottom = qMin(rect.top, rect.bottom);
    // The area to repaint holds the whole shape, however close to the ends.
    const StrokeRect b = s->GetBoundsRect();
    // Equality is allowed because the margin has no room at the ends: when left is already the
    // smallest qint32, b.left can only equal it.
    QVERIFY(b.left <= left && b.right >= right && b.top >= top && b.bottom <= bottom);
    // Hit tests and the rubber band answer as for any shape.
    QCOMPARE(s->HitTest(rect.left, rect.top), quint16(HIT_LEFTTOP));
    QVERIFY(s->IntersectsRect(rect));
    // The answers are ignored here; the calls run the distance arithmetic with a point near the
    // origin and a shape far from it.
    s->HitTest(0, 0);
    s->IntersectsRect({-10, -10, 10, 10});
    // Moves and mirrors stop at the ends of the range instead of wrapping to the other side.
    s->Offset(1000, -1000);
    // A wrapped coordinate would reappear at the opposite end. For the rectangle at the top, hi -
    // 1 + 1000 would turn strongly negative and drop below the old left edge.
    QVERIFY(qMin(s->m_rect.left, s->m_rect.right) >= left);
    QVERIFY(qMin(s->m_rect.top, s->m_rect.bottom) <= bottom);
    s->m_rect = rect;
    // A mirror computes 2 * cx - x. With cx = hi and x = hi - 100 that is hi + 100, which must be
    // held at hi.
    s->FlipHorizontal(std::numeric_limits<qint32>::max(), 0);
    QVERIFY(qMin(s->m_rect.left, s->m_rect.right) >= left);
    s->m_rect = rect;
    s->RotateLeft(0, 0);  // x <- -y, y <- x
    // x moves to y without a change of sign, so it is exact even at the ends. The negated y is the
    // risky half: -lo is one more than hi.
    QCOMPARE(qint64(qMax(s->m_rect.top, s->m_rect.bottom)), right);
    s->m_rect = rect;
    s->Scale(0, 0, 3.0, 3.0, false);
    // Tripling leaves the range, so the result must stay on its own side of zero. Rows that span
    // the whole range meet neither condition and skip this check.
    if (rect.left > 0) QVERIFY(s->m_rect.left > 0);
    if (rect.right < 0) QVERIFY(s->m_rect.right < 0);
}

// Handle 3 moves the right/bottom end and handle 1 the left/top end; the other end stays fixed.
// The longer extent is kept: 400 against 1000 snaps to the axis, 600 against 1000 to 45 degrees
// with the shorter side raised to 1000. The switch lies somewhere between these ratios.
void TstStrokeGeometry::constrainLine_data()
{
    QTest::addColumn<StrokeRect>("dragged");
    QTest::addColumn<int>("handle");
    QTest::addColumn<StrokeRect>("expected");
    QTest::newRow("flat to horizontal") << StrokeRect{0, 0, 1000, 400} << 3 << StrokeRect{0, 0, 1000, 0};
    QTest::newRow("to 45 up") << StrokeRect{0, 0, 1000, 600} << 3 << StrokeRect{0, 0, 1000, 1000};
    QTest::newRow("to 45 down") << StrokeRect{0, 0, 1000, -600} << 3 << StrokeRect{0, 0, 1000, -1000};
    QTest::newRow("steep to vertical") << StrokeRect{0, 0, 400, 1000} << 3 << StrokeRect{0, 0, 0, 1000};
    QTest::newRow("steep to 45") << StrokeRect{0, 0, 600, 1000} << 3 << StrokeRect{0, 0, 1000, 1000};
    QTest::newRow("start moved") << StrokeRect{-1000, 400, 0, 0} << 1 << StrokeRect{-1000, 0, 0, 0};
    QTest::newRow("start moved, 45") << StrokeRect{-1000, -700, 0, 0} << 1 << StrokeRect{-1000, -1000, 0, 0};
}

void TstStrokeGeometry::constrainLine()
{
    QFETCH(StrokeRect, dragged);
    QFETCH(int, handle);
    QFETCH(StrokeRect, expected);
    auto a = shape(STROKE_LINE, dragged);
    a->ConstrainLine(quint16(handle));
    QCOMPARE(a->m_rect, expected);
    // For lines both variants must agree. A second stroke is needed because the first call has
    // already changed its rectangle.
    auto b = shape(STROKE_LINE, dragged);
    b->ConstrainLineAlt(quint16(handle));
    QCOMPARE(b->m_rect, expected);
}

void TstStrokeGeometry::constrainShapes()
{
    // Shift: a square on the larger side, the moved corner keeping its side.
    auto r = shape(STROKE_RECT, {0, 0, 500, -300});
    r->ConstrainLine(HIT_RIGHTBOTTOM);
    QCOMPARE(r->m_rect, (StrokeRect{0, 0, 500, -500}));
    r->m_rect = {700, 0, 500, -300};  // left edge dragged past the right one
    // The box is 200 wide and 300 high, so the side becomes 300. The moved left edge stays to the
    // right of the fixed edge at 500, giving 800.
    r->ConstrainLine(HIT_LEFTBOTTOM);
    QCOMPARE(r->m_rect, (StrokeRect{800, 0, 500, -300}));

    // Ctrl: the proportions of the rectangle the drag started from.
    auto e = shape(STROKE_ELLIPSE, {0, 0, 600, -150});
    // ConstrainLineAlt reads its proportions from m_rcSaved, which must therefore be set first. At
    // 200 by 100, a dragged width of 600 asks for a height of 300.
    e->m_rcSaved = {0, 0, 200, -100};
    e->ConstrainLineAlt(HIT_RIGHTBOTTOM);
    QCOMPARE(e->m_rect, (StrokeRect{0, 0, 600, -300}));
    // In a tall start rectangle the height leads: 150 high at 100 to 200 gives a width of 75, so
    // the moved left edge lands on 600 - 75 = 525.
    e->m_rcSaved = {0, 0, 100, -200};
    e->m_rect = {0, 0, 600, -150};
    e->ConstrainLineAlt(HIT_LEFTTOP);  // moved corner (0, 0), fixed (600, -150)
    QCOMPARE(e->m_rect, (StrokeRect{525, 0, 600, -150}));
    // An empty start rectangle has no proportions to divide by; the width stays and the height
    // collapses to 0.
    e->m_rcSaved = {0, 0, 0, 0};
    e->m_rect = {0, 0, 600, -150};
    e->ConstrainLineAlt(HIT_RIGHTBOTTOM);
    QCOMPARE(e->m_rect, (StrokeRect{0, 0, 600, 0}));
}

// GetQuadrant returns the direction already shifted into the high byte, ready to be combined with
// the kind. In all four cases the arc runs through both drag points with its centre straight above
// or below the starting one: right and up gives 1, centred at the left top corner.
void TstStrokeGeometry::quadrant_data()
{
    QTest::addColumn<StrokeRect>("dragged");
    QTest::addColumn<int>("direction");
    QTest::newRow("right, up") << StrokeRect{0, 0, 100, 100} << 0x100;
    QTest::newRow("right, down") << StrokeRect{0, 0, 100, -100} << 0x000;
    QTest::newRow("left, up") << StrokeRect{0, 0, -100, 100} << 0x200;
    QTest::newRow("left, down") << StrokeRect{0, 0, -100, -100} << 0x300;
}

void TstStrokeGeometry::quadrant()
{
    QFETCH(StrokeRect, dragged);
    QFETCH(int, direction);
    QCOMPARE(int(shape(STROKE_ARC, dragged)->GetQuadrant()), direction);
}

// A left turn lowers the direction by one and a right turn raises it, both modulo 4, so 0 turns
// left to 3 and 3 turns right to 0. A horizontal mirror maps d to 3 - d; a vertical one swaps 0
// with 1 and 2 with 3. The low byte stays as it was.
void TstStrokeGeometry::turnsAndMirrors_data()
{
    QTest::addColumn<int>("typeWord");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("expected");
    QTest::newRow("arc 0 left") << 0x006 << "left" << 0x306;
    QTest::newRow("arc 0 right") << 0x006 << "right" << 0x106;
    QTest::newRow("arc 3 right") << 0x306 << "right" << 0x006;
    QTest::newRow("arc 0 flip h") << 0x006 << "h" << 0x306;
    QTest::newRow("arc 0 flip v") << 0x006 << "v" << 0x106;
    QTest::newRow("sector 1 flip h") << 0x107 << "h" << 0x207;
    QTest::newRow("sector 2 flip v") << 0x207 << "v" << 0x307;
    QTest::newRow("text 2 left") << 0x208 << "left" << 0x108;
    QTest::newRow("rect keeps its word") << 0x002 << "left" << 0x002;
}

void TstStrokeGeometry::turnsAndMirrors()
{
    QFETCH(int, typeWord);
    QFETCH(QString, op);
    QFETCH(int, expected);
    auto s = shape(quint16(typeWord), {0, 1000, 1000, 0});
    // Any op other than these three strings ends in FlipVertical, so a new operation in the table
    // needs its own branch.
    if (op == "left") s->RotateLeft(0, 0);
    else if (op == "right") s->RotateRight(0, 0);
    else if (op == "h") s->FlipHorizontal(0, 0);
    else s->FlipVertical(0, 0);
    QCOMPARE(int(s->m_wType), expected);
}

void TstStrokeGeometry::rotateMovesCorners()
{
    auto line = shape(STROKE_LINE, {1000, 0, 1000, 500});
    line->RotateLeft(0, 0);  // counter-clockwise, y up; a line keeps its ends' order
    QCOMPARE(line->m_rect, (StrokeRect{0, 1000, -500, 1000}));
    line->RotateRight(0, 0);
    QCOMPARE(line->m_rect, (StrokeRect{1000, 0, 1000, 500}));

    // Unlike a line, a rectangle is sorted again after the turn: (1000, -500) goes to (500, 1000),
    // which makes 1000 the new top.
    auto rect = shape(STROKE_RECT, {0, 0, 1000, -500});
    rect->RotateLeft(0, 0);
    QCOMPARE(rect->m_rect, (StrokeRect{0, 1000, 500, 0}));
    rect->m_rect = {0, 0, 1000, -500};
    rect->RotateRight(100, 100);  // (x, y) -> (100 + (y - 100), 100 - (x - 100))
    QCOMPARE(rect->m_rect, (StrokeRect{-500, 200, 0, -800}));

    auto flip = shape(STROKE_RECT, {0, 0, 1000, -500});
    // Horizontal mirroring uses the x centre alone: 0 goes to 4000 and 1000 to 3000, then the
    // edges are sorted. The odd 12345 would show up in the result if the other coordinate were
    // used.
    flip->FlipHorizontal(2000, 12345);
    QCOMPARE(flip->m_rect, (StrokeRect{3000, 0, 4000, -500}));
    flip->FlipVertical(12345, 1000);
    QCOMPARE(flip->m_rect, (StrokeRect{3000, 2500, 4000, 2000}));
}

void TstStrokeGeometry::groupTransformsSkipPictures()
{
    auto g = shape(STROKE_GROUP, {0, 0, 1000, -1000});
    g->m_children.append(raw(STROKE_PICTURE, {0, 0, 500, -500}));
    g->m_children.append(raw(STROKE_ARC, {0, 0, 500, -500}));
    // The turn reaches the group's own box and the arc, including its direction (0 becomes 3), but
    // leaves the picture where it was.
    g->RotateLeft(0, 0);
    QCOMPARE(g->m_rect, (StrokeRect{0, 1000, 1000, 0}));
    QCOMPARE(g->m_children[0]->m_rect, (StrokeRect{0, 0, 500, -500}));
    QCOMPARE(g->m_children[1]->m_rect, (StrokeRect{0, 500, 500, 0}));
    QCOMPARE(int(g->m_children[1]->m_wType), 0x306);
    g->Scale(0, 0, 2, 2, false);
    QCOMPARE(g->m_children[0]->m_rect, (StrokeRect{0, 0, 500, -500}));
    g->Offset(10, 20);  // a move takes every member, pictures too
    QCOMPARE(g->m_children[0]->m_rect, (StrokeRect{10, 20, 510, -480}));
}

void TstStrokeGeometry::scale()
{
    auto s = shape(STROKE_RECT, {100, 100, 300, -300});
    // The larger factor wins when the aspect is kept. Distances are taken from the centre: 100 +
    // 200 * 2 = 500 and 100 - 400 * 2 = -700.
    s->Scale(100, 100, 2, 0.5, true);  // keep aspect: both factors become 2
    QCOMPARE(s->m_rect, (StrokeRect{100, 100, 500, -700}));
    auto t = shape(STROKE_RECT, {0, 3, -3, -3});
    // 3 * 0.5 = 1.5 becomes 1 and -1.5 becomes -1; rounding down would give -2. The right edge
    // stays left of the left edge.
    t->Scale(0, 0, 0.5, 0.5, false);  // products truncated towards zero, not normalised
    QCOMPARE(t->m_rect, (StrokeRect{0, 1, -1, -1}));
    auto g = shape(STROKE_GROUP, {0, 0, 100, -100});
    g->m_children.append(raw(STROKE_LINE, {10, 10, 20, 20}));
    g->Scale(0, 0, 3, 1, true);
    QCOMPARE(g->m_children[0]->m_rect, (StrokeRect{30, 30, 60, 60}));
}

// Setters called on a group must reach the group itself and its members. The font is the
// exception: it takes effect on the text member alone.
void TstStrokeGeometry::setters()
{
    auto g = shape(STROKE_GROUP, {0, 0, 100, -100});
    g->m_children.append(raw(STROKE_TEXT, {0, 0, 100, -100}));
    CStroke* pic = raw(STROKE_PICTURE, {0, 0, 100, -100});
    pic->SetCloseUpInfo({1, 2, 3, 4, 2});
    g->m_children.append(pic);
    g->SetLineColor(0xFF);
    g->SetFillColor(0xFF00);
    g->SetStyle(0x3236);
    g->SetFont(fontOfHeight(240));
    g->SetDetailOutline(1);
    for (const CStroke* s : QList<const CStroke*>{g.get(), g->m_children[0], g->m_children[1]}) {
        QCOMPARE(s->m_crLine, COLORREF(0xFF));
        QCOMPARE(s->m_crFill, COLORREF(0xFF00));
        QCOMPARE(s->m_wLineStyle, quint16(0x3236));
        QCOMPARE(s->m_bDetailOutline, 1);
    }
    QCOMPARE(g->m_children[0]->GetLogFont().lfHeight, 240);
    QCOMPARE(g->GetLogFont().lfHeight, 0);                 // the group itself is no text
    QCOMPARE(pic->GetCloseUpInfo().cx, 3);                 // a picture keeps its range
}

void TstStrokeGeometry::undoSnapshot()
{
    // A drag: saved at the button-down, moved, snapshot at the button-up, saved again.
    auto s = shape(STROKE_TEXT, {0, 0, 100, -100});
    s->m_strText = QStringLiteral("before");
    s->SaveRect();
    s->Offset(500, 500);
    // The snapshot takes its rectangle from the earlier SaveRect, not from the moved m_rect, so
    // SaveRect has to come before the drag. The second SaveRect then overwrites m_rcSaved with the
    // moved position, and RestoreUndo must bring that back as well.
    s->SaveUndo(2);
    s->SaveRect();
    s->m_strText = QStringLiteral("after");
    s->SetLineColor(7);
    s->RestoreUndo();
    QCOMPARE(s->m_rect, (StrokeRect{0, 0, 100, -100}));
    QCOMPARE(s->m_rcSaved, (StrokeRect{0, 0, 100, -100}));
    QCOMPARE(s->m_strText, QStringLiteral("before"));
    QCOMPARE(s->m_crLine, COLORREF(0));

    // No snapshot: nothing happens. A group descends into members whatever its own kind.
    s->ClearUndo();
    s->Offset(1, 1);
    // Without a snapshot the offset by (1, 1) survives.
    s->RestoreUndo();
    QCOMPARE(s->m_rect, (StrokeRect{1, 1, 101, -99}));
    auto g = shape(STROKE_GROUP, {0, 0, 100, -100});
    CStroke* m = raw(STROKE_LINE, {0, 0, 10, 10});
    g->m_children.append(m);
    m->SaveRect();
    m->SaveUndo(1);
    m->Offset(5, 5);
    m->m_wType = STROKE_RECT;  // the type code is never part of the snapshot
    // The group has no snapshot of its own, yet the call must still pass down to the member that
    // has one.
    g->RestoreUndo();
    QCOMPARE(m->m_rect, (StrokeRect{0, 0, 10, 10}));
    QCOMPARE(m->m_wType, quint16(STROKE_RECT));

    // Its direction is: undoing a rotation or a mirror turns arcs, sectors and texts back too.
    auto arc = shape(quint16(0x0100 | STROKE_ARC), {0, 1000, 1000, 0});
    arc->SaveRect();
    arc->SaveUndo(8);
    arc->RotateLeft(500, 500);
    QCOMPARE(arc->direction(), 0);
    arc->FlipVertical(500, 500);
    QCOMPARE(arc->direction(), 1);
    // The turn and the mirror took the direction from 1 to 0 and back to 1, the saved value. This
    // extra turn makes it 2 and moves the box, so the restore has something to prove.
    arc->RotateRight(0, 0);
    arc->RestoreUndo();
    QCOMPARE(arc->m_wType, quint16(0x0106));
    QCOMPARE(arc->m_rect, (StrokeRect{0, 1000, 1000, 0}));
}

void TstStrokeGeometry::textFontLookup()
{
    CStroke target;
    // GetTextFont writes the font it finds into the stroke passed in. The marker 77 ensures that a
    // later 120 can only have come from the text.
    target.SetLogFont(fontOfHeight(77));

    auto text = shape(STROKE_TEXT, {0, 0, 1, 1});
    text->SetLogFont(fontOfHeight(120));
    QVERIFY(text->GetTextFont(&target));
    QCOMPARE(target.GetLogFont().lfHeight, 120);

    // The only text two groups deep is found.
    auto g = shape(STROKE_GROUP, {0, 0, 1, 1});
    CStroke* inner = raw(STROKE_GROUP, {0, 0, 1, 1});
    CStroke* deep = raw(STROKE_GROUP, {0, 0, 1, 1});
    CStroke* t = raw(STROKE_TEXT, {0, 0, 1, 1});
    t->SetLogFont(fontOfHeight(300));
    deep->m_children.append(t);
    inner->m_children.append(deep);
    // This line sits behind the nested group, so a search from the tail must step over it and then
    // descend into deep.
    inner->m_children.append(raw(STROKE_LINE, {0, 0, 1, 1}));
    g->m_children.append(raw(STROKE_LINE, {0, 0, 1, 1}));
    g->m_children.append(inner);
    QVERIFY(g->GetTextFont(&target));
    QCOMPARE(target.GetLogFont().lfHeight, 300);

    // The last text from the tail wins over earlier ones.
    CStroke* later = raw(STROKE_TEXT, {0, 0, 1, 1});
    later->SetLogFont(fontOfHeight(90));
    g->m_children.append(later);
    // The nested text is still in the group, so there are two candidates and the one nearer the
    // end must be returned.
    QCOMPARE(g->FindLastTextStroke(), later);

    auto none = shape(STROKE_GROUP, {0, 0, 1, 1});
    none->m_children.append(raw(STROKE_RECT, {0, 0, 1, 1}));
    // A failed lookup must leave the target's font alone, which the marker 55 shows.
    target.SetLogFont(fontOfHeight(55));
    QVERIFY(!none->GetTextFont(&target));
    QCOMPARE(target.GetLogFont().lfHeight, 55);
    QVERIFY(!shape(STROKE_LINE, {0, 0, 1, 1})->GetTextFont(&target));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code must be included
// here, after the class definition, or the test does not link.
QTEST_MAIN(TstStrokeGeometry)
#include "tst_strokegeometry.moc"
