// Hit tests, rubber-band test, bounds, drag constraints, turns, mirrors, scaling, moves, the
// recursive setters and the one-level undo snapshot of a shape. All in shape units (0.001 inch, y up).
// A record may hold any 32-bit coordinate: differences and sums are taken in 64 bits, and a result
// that leaves the 32-bit range stops at its end.
#include "drawing/stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The argument must already be a 64-bit value, so callers widen an operand before adding (150LL,
// qint64(x)); a sum formed in 32 bits would overflow before it could be clamped here.
qint32 clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// The 64-bit parameters widen 32-bit coordinates before the subtraction, so even the two ends of
// the range give 4294967295 rather than an overflow.
qint64 absDiff(qint64 a, qint64 b) { return a > b ? a - b : b - a; }

// left <= right, top >= bottom (y up).
StrokeRect normalizedYUp(StrokeRect r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top < r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// left <= right, top <= bottom (the smaller y first), as the rubber-band test reads rectangles.
StrokeRect normalizedYDown(StrokeRect r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The limit is strict: 39 units away is near, 40 is not.
bool near40(qint64 a, qint64 b) { return absDiff(a, b) < 40; }

// (dx/a)^2 + (dy/b)^2 compared with 1; a and b > 0.
double ellipseValue(double dx, double dy, double a, double b)
{
    return (dx / a) * (dx / a) + (dy / b) * (dy / b);
}

bool strictlyInside(double dx, double dy, double a, double b)
{
    // Rejecting empty radii here also keeps ellipseValue from dividing by zero.
    if (a <= 0 || b <= 0) return false;
    return ellipseValue(dx, dy, a, b) < 1.0;
}

// Inside the ellipse grown by 20 and outside the one shrunk by 20 (which vanishes for a radius of
// 20 or less).
bool inRing(double dx, double dy, double rx, double ry)
{
    // With radii 100 and 50, a point 115 to the right of the centre hits: (115/120)^2 is 0.92 and
    // (115/80)^2 is 2.07. At 125 the first test already fails.
    if (!strictlyInside(dx, dy, rx + 20, ry + 20)) return false;
    if (rx - 20 <= 0 || ry - 20 <= 0) return true;
    return ellipseValue(dx, dy, rx - 20, ry - 20) > 1.0;
}

// The corner of a normalised (y-up) rectangle that is the centre of an arc or sector of direction d.
bool arcCentre(const StrokeRect& r, int d, double* cx, double* cy)
{
    // The arc is a quarter of an ellipse centred on this corner, so its radii are the rectangle's
    // full width and height, not half of them. For another direction the outputs stay unset and
    // the caller must stop.
    switch (d) {
    case 0: *cx = r.left; *cy = r.bottom; return true;
    case 1: *cx = r.left; *cy = r.top; return true;
    case 2: *cx = r.right; *cy = r.top; return true;
    case 3: *cx = r.right; *cy = r.bottom; return true;
    default: return false;
    }
}

bool overlaps(const StrokeRect& a, const StrokeRect& b)  // both smaller-y-first
{
    // Edges count as part of both rectangles, so two that merely touch overlap.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool contains(const StrokeRect& outer, const StrokeRect& inner)  // both smaller-y-first
{
    // Equal rectangles contain each other, which is why the STROKE_RECT case of IntersectsRect
    // tests equality separately.
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

bool within(double v, double lo, double hi) { return lo <= v && v <= hi; }

// Whether the ellipse of centre (cx, cy) and radii rx, ry crosses an edge of the band R.
bool ellipseCrossesBand(const StrokeRect& R, double cx, double cy, double rx, double ry)
{
    // A zero radius flattens the ellipse to a vertical or horizontal segment. It is compared as
    // such, because the general case divides by both radii.
    if (rx == 0)
        return within(cx, R.left, R.right) && cy - ry <= R.bottom && R.top <= cy + ry;
    if (ry == 0)
        return within(cy, R.top, R.bottom) && cx - rx <= R.right && R.left <= cx + rx;
    // Solves the ellipse for y at each vertical edge. With centre 0, rx 100 and ry 50, an edge at
    // x = 60 has t = 0.6 and v = 40, so the crossings at 40 and -40 are checked against the band's
    // height. The second loop does the same for x at the horizontal edges.
    for (double x : {double(R.left), double(R.right)}) {
        const double t = (x - cx) / rx;
        const double v = ry * std::sqrt(std::abs(1.0 - t * t));
        if (within(cy + v, R.top, R.bottom) || within(cy - v, R.top, R.bottom)) return true;
    }
    for (double y : {double(R.top), double(R.bottom)}) {
        const double t = (y - cy) / ry;
        const double v = rx * std::sqrt(std::abs(1.0 - t * t));
        if (within(cx + v, R.left, R.right) || within(cx - v, R.left, R.right)) return true;
    }
    return false;
}

// Places 'moved' 'distance' away from 'fixed' on the side where it lies now.
qint32 placeAway(qint32 moved, qint32 fixed, qint64 distance)
{
    // With fixed 100 and distance 50, a moved value of 80 goes to 50 and one of 130 goes to 150.
    // Equal values count as the upper side and also give 150.
    return clamp32(moved < fixed ? qint64(fixed) - distance : qint64(fixed) + distance);
}

bool turnsDirection(quint8 type)
{
    // For these types the high byte of m_wType is a direction that must follow a turn or mirror;
    // turnDirection leaves the other types' byte alone.
    return type == STROKE_ARC || type == STROKE_PIE || type == STROKE_TEXT;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hit tests

quint16 CStroke::HitTest(int x, int y) const
{
    // Handles are tried before the body, so a point near a corner returns the handle number even
    // where the body would be hit too.
    const quint8 t = type();
    const bool hasHandles = (t >= STROKE_LINE && t <= STROKE_TEXT) || t == STROKE_GROUP;
    if (hasHandles) {
        // The corners run left-top, right-top, right-bottom, left-bottom. The index plus one is
        // the handle number returned, and it must match the handles that cornerOf resolves.
        const int cx[4] = {m_rect.left, m_rect.right, m_rect.right, m_rect.left};
        const int cy[4] = {m_rect.top, m_rect.top, m_rect.bottom, m_rect.bottom};
        for (int i = 0; i < 4; ++i) {
            // A line has handles only at its two ends, 1 and 3; the other two corners of its
            // rectangle do not lie on it. drawHandles draws the same two.
            if (t == STROKE_LINE && (i == 1 || i == 3)) continue;
            // On a shape so small that handle areas overlap, the lowest number wins.
            if (near40(x, cx[i]) && near40(y, cy[i])) return quint16(i + 1);
        }
    }
    if (t == STROKE_GROUP) {
        // A hit on any part of a child, its handles included, counts as the group's body, so a
        // child's handle number never reaches the caller. Empty space between the children is not
        // a hit.
        for (const CStroke* c : m_children)
            if (c->HitTest(x, y) != HIT_NONE) return HIT_BODY;
        return HIT_NONE;
    }
    return hitBody(x, y) ? HIT_BODY : HIT_NONE;
}

bool CStroke::hitBody(int x, int y) const
{
    const StrokeRect n = normalizedYUp(m_rect);
    // A width of 101 gives a radius of 50 and a centre 50 from the left edge.
    const double rx = double((qint64(n.right) - n.left) / 2);  // integer halves
    const double ry = double((qint64(n.top) - n.bottom) / 2);
    const double ecx = n.left + rx, ecy = n.bottom + ry;
    // Within d of the rectangle on every side.
    const auto nearBox = [&](qint64 d) {
        // The 64-bit d lifts these sums out of 32-bit arithmetic, so a shape at the end of the
        // coordinate range does not overflow.
        return x >= n.left - d && x <= n.right + d && y >= n.bottom - d && y <= n.top + d;
    };
    switch (type()) {
    case STROKE_LINE: {
        // The equations below describe an endless line; this box test limits the hit to the
        // stretch between the ends.
        if (!nearBox(20)) return false;
        const double dx = double(m_rect.right) - m_rect.left;
        const double dy = double(m_rect.bottom) - m_rect.top;
        // Solving along the longer axis keeps the slope between -1 and 1 and the divisor nonzero.
        // A line of length 0 also comes this way and returns at the next test, before any
        // division.
        if (std::abs(dx) >= std::abs(dy)) {
            if (std::abs(dy) <= 20) return true;
            // The distance is measured along y, not at right angles to the line. For a line from
            // (0,0) to (1000,500), x = 400 gives Y = 200, so y = 250 hits and y = 260 does not.
            const double Y = dy / dx * x + m_rect.top - dy / dx * m_rect.left;
            return std::abs(y - Y) < 60;
        }
        if (std::abs(dx) <= 20) return true;
        const double X = dx / dy * y + m_rect.left - dx / dy * m_rect.top;
        return std::abs(x - X) < 60;
    }
    case STROKE_RECT:
        // Only a band along the four sides hits; the interior of an unfilled rectangle lets the
        // point through to whatever else is tested.
        return ((absDiff(y, n.top) < 20 || absDiff(y, n.bottom) < 20) && x >= n.left - 20LL && x <= n.right + 20LL) ||
               ((absDiff(x, n.left) < 20 || absDiff(x, n.right) < 20) && y >= n.bottom - 20LL && y <= n.top + 20LL);
    case STROKE_ELLIPSE:
        return inRing(x - ecx, y - ecy, rx, ry);
    case STROKE_FILLRECT:
    case STROKE_TEXT:
        return nearBox(4);
    case STROKE_FILLELLIPSE:
        return strictlyInside(x - ecx, y - ecy, rx + 20, ry + 20);
    case STROKE_ARC:
    case STROKE_PIE: {
        // The ellipse tested below is a whole one around the corner, so this box test is what cuts
        // it down to the quarter that is drawn.
        if (!nearBox(20)) return false;
        double cx, cy;
        if (!arcCentre(n, direction(), &cx, &cy)) return false;
        const double arx = double(n.right) - n.left, ary = double(n.top) - n.bottom;
        if (type() == STROKE_ARC) return inRing(x - cx, y - cy, arx, ary);
        return strictlyInside(x - cx, y - cy, arx + 20, ary + 20);
    }
    case STROKE_PICTURE:
        return nearBox(0);
    default:
        return false;
    }
}

bool CStroke::IntersectsRect(StrokeRect rc) const
{
    // Both rectangles are put smaller-y-first because overlaps, contains and ellipseCrossesBand
    // all rely on that order; the stored one may have its corners either way round.
    const StrokeRect R = normalizedYDown(rc);
    const StrokeRect L = normalizedYDown(m_rect);
    switch (type()) {
    case STROKE_LINE: {
        // A line lying wholly inside the band crosses none of its edges, so this case has to be
        // caught first.
        if (contains(R, L)) return true;
        const double dx = double(m_rect.right) - m_rect.left;
        const double dy = double(m_rect.bottom) - m_rect.top;
        if (dx != 0 && dy != 0) {
            // Finds where the endless line meets each vertical edge of the band, then requires the
            // point to lie on that edge and within the line's own extent. For a line from (0,0) to
            // (100,50), an edge at x = 40 is met at y = 20.
            for (double x : {double(R.left), double(R.right)}) {
                const double y = m_rect.top + dy / dx * (x - m_rect.left);
                if (within(x, L.left, L.right) && within(y, R.top, R.bottom) && within(y, L.top, L.bottom))
                    return true;
            }
            for (double y : {double(R.top), double(R.bottom)}) {
                const double x = m_rect.left + dx / dy * (y - m_rect.top);
                if (within(y, L.top, L.bottom) && within(x, R.left, R.right) && within(x, L.left, L.right))
                    return true;
            }
            return false;
        }
        if (dy == 0 && dx != 0)
            return within(m_rect.top, R.top, R.bottom) && L.left <= R.right && R.left <= L.right;
        if (dx == 0 && dy != 0)
            return within(m_rect.left, R.left, R.right) && L.top <= R.bottom && R.top <= L.bottom;
        // What remains is a line of length 0 outside the band; one inside was accepted by the
        // containment test.
        return false;
    }
    case STROKE_RECT:
        // Only the outline can be caught, so a band drawn inside the rectangle catches nothing,
        // even if it touches a side from within. A band exactly equal to the rectangle does count.
        return overlaps(R, L) && !(contains(L, R) && !(R == L));
    case STROKE_FILLRECT:
    case STROKE_TEXT:
    case STROKE_PICTURE:
        return overlaps(R, L);
    case STROKE_ELLIPSE:
    case STROKE_FILLELLIPSE: {
        if (!overlaps(R, L)) return false;
        if (contains(R, L)) return true;
        const double rx = double((qint64(L.right) - L.left) / 2);
        const double ry = double((qint64(L.bottom) - L.top) / 2);
        return ellipseCrossesBand(R, L.left + rx, L.top + ry, rx, ry);
    }
    case STROKE_ARC:
    case STROKE_PIE: {
        if (!overlaps(R, L)) return false;
        if (contains(R, L)) return true;
        double cx, cy;
        // arcCentre expects top to be the larger y, so it gets its own normalised copy instead of
        // L.
        if (!arcCentre(normalizedYUp(m_rect), direction(), &cx, &cy)) return false;
        return ellipseCrossesBand(R, cx, cy, double(L.right) - L.left, double(L.bottom) - L.top);
    }
    case STROKE_GROUP: {
        bool caught = false;
        // Children get the band as it was passed in, since each call normalises it for itself. The
        // group's own rectangle is not consulted, and an empty group is never caught.
        for (const CStroke* c : m_children) caught = c->IntersectsRect(rc) || caught;
        return caught;
    }
    default:
        return false;
    }
}

void CStroke::GetBoundsRect(StrokeRect* out) const
{
    // With y up, growing outwards means adding to top and subtracting from bottom: {100, 200, 300,
    // 50} becomes {-50, 350, 450, -100}.
    const StrokeRect n = normalizedYUp(m_rect);
    *out = {clamp32(n.left - 150LL), clamp32(n.top + 150LL), clamp32(n.right + 150LL), clamp32(n.bottom - 150LL)};
}

StrokeRect CStroke::GetBoundsRect() const
{
    StrokeRect r;
    GetBoundsRect(&r);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Constraints while a handle is dragged

namespace {

// The moved and the fixed coordinates of a corner handle.
struct Corner {
    // These point into the rectangle given to cornerOf, so writing through them moves the shape's
    // corner; the fixed coordinates below are copies.
    qint32* mx;
    qint32* my;
    qint32 fx;
    qint32 fy;
};

bool cornerOf(StrokeRect& r, quint16 handle, Corner* c)
{
    switch (handle) {
    case HIT_LEFTTOP: *c = {&r.left, &r.top, r.right, r.bottom}; return true;
    case HIT_RIGHTTOP: *c = {&r.right, &r.top, r.left, r.bottom}; return true;
    case HIT_RIGHTBOTTOM: *c = {&r.right, &r.bottom, r.left, r.top}; return true;
    case HIT_LEFTBOTTOM: *c = {&r.left, &r.bottom, r.right, r.top}; return true;
    // No corner is set for any other handle, so callers must return without reading it.
    default: return false;
    }
}

void constrainLineEnds(StrokeRect& r, quint16 handle)
{
    // The moved end is the start point for handle 1, the end point otherwise.
    const bool startMoves = handle == HIT_LEFTTOP;
    qint32& mx = startMoves ? r.left : r.right;
    qint32& my = startMoves ? r.top : r.bottom;
    const qint32 ox = startMoves ? r.right : r.left;
    const qint32 oy = startMoves ? r.bottom : r.top;
    const qint64 adx = absDiff(r.right, r.left);
    const qint64 ady = absDiff(r.bottom, r.top);
    // Snaps the line to the nearest of horizontal, vertical or diagonal. From (0,0), an end at
    // (100,40) has 40 < 50 and drops to y = 0, while one at (100,60) goes to y = 100. The longer
    // span is kept in both cases.
    if (adx >= ady) {
        my = ady < adx / 2 ? oy : placeAway(my, oy, adx);
    } else {
        mx = adx < ady / 2 ? ox : placeAway(mx, ox, ady);
    }
}

} // namespace

void CStroke::ConstrainLine(quint16 handle)
{
    if (type() == STROKE_LINE) {
        if (handle >= HIT_LEFTTOP && handle <= HIT_LEFTBOTTOM) constrainLineEnds(m_rect, handle);
        return;
    }
    Corner c;
    if (!cornerOf(m_rect, handle, &c)) return;
    // The shorter side grows to match the longer, so a corner dragged to 100 by 60 ends as a 100
    // by 100 square, on the side of the fixed corner where it already lay.
    const qint64 adx = absDiff(*c.mx, c.fx);
    const qint64 ady = absDiff(*c.my, c.fy);
    if (adx < ady)
        *c.mx = placeAway(*c.mx, c.fx, ady);
    else
        *c.my = placeAway(*c.my, c.fy, adx);
}

void CStroke::ConstrainLineAlt(quint16 handle)
{
    if (type() == STROKE_LINE) {
        ConstrainLine(handle);
        return;
    }
    Corner c;
    if (!cornerOf(m_rect, handle, &c)) return;
    // The proportions come from m_rcSaved, so SaveRect must have run before the drag began. The
    // longer saved side leads: saved as 200 by 100 and dragged to a width of 300, the shape gets a
    // height of 150 whatever height was dragged.
    const qint64 ws = std::abs(qint64(m_rcSaved.right) - m_rcSaved.left);
    const qint64 hs = std::abs(qint64(m_rcSaved.top) - m_rcSaved.bottom);
    qint64 w = std::abs(qint64(*c.mx) - c.fx);
    qint64 h = std::abs(qint64(*c.my) - c.fy);
    // The products of two 32-bit spans need more than 64 bits.
    if (ws >= hs)
        h = ws == 0 ? 0 : qint64(static_cast<__int128>(w) * hs / ws);
    else
        w = hs == 0 ? 0 : qint64(static_cast<__int128>(h) * ws / hs);
    *c.mx = placeAway(*c.mx, c.fx, w);
    *c.my = placeAway(*c.my, c.fy, h);
}

quint16 CStroke::GetQuadrant() const
{
    // The result is a direction already shifted into the high byte, as m_wType stores it. It
    // depends on the order of the corners, so it must be read before the rectangle is normalised:
    // {0, 100, 50, 20} gives 0x000 and {0, 20, 50, 100} gives 0x100.
    if (m_rect.left < m_rect.right) return m_rect.top < m_rect.bottom ? 0x100 : 0x000;
    return m_rect.top < m_rect.bottom ? 0x200 : 0x300;
}

// ---------------------------------------------------------------------------------------------
// Turns, mirrors, scaling and moves

void CStroke::turnDirection(const int map[4])
{
    // The map is indexed by the old direction and yields the new one. A stored direction outside 0
    // to 3 would read past the map, so it is left as it is.
    if (!turnsDirection(type())) return;
    const int d = direction();
    if (d < 0 || d > 3) return;
    m_wType = quint16((m_wType & 0x00FF) | (map[d] << 8));
}

void CStroke::RotateLeft(int px, int py)
{
    // Pictures stay where they are, also as members of a group that turns.
    if (type() == STROKE_PICTURE) return;
    auto turn = [&](qint32& x, qint32& y) {
        // Both results are computed before either is stored, because the new y needs the old x.
        // About pivot (0,0), the point (100,0) goes to (0,100).
        const qint32 nx = clamp32(px - (qint64(y) - py));
        const qint32 ny = clamp32(py + (qint64(x) - px));
        x = nx;
        y = ny;
    };
    turn(m_rect.left, m_rect.top);
    turn(m_rect.right, m_rect.bottom);
    // After the turn, left and right or top and bottom may have changed places. A line keeps its
    // order, since its first point is the start that arrowheads and handles refer to.
    if (type() != STROKE_LINE) m_rect = normalizedYUp(m_rect);
    // An arc of direction 0 covers 0 to 90 degrees; a quarter turn left makes that 90 to 180,
    // which is direction 3.
    static const int left[4] = {3, 0, 1, 2};
    turnDirection(left);
    // Children turn about the same pivot, not about their own centres, so the group keeps its
    // arrangement.
    for (CStroke* c : m_children) c->RotateLeft(px, py);
}

void CStroke::RotateRight(int px, int py)
{
    if (type() == STROKE_PICTURE) return;
    auto turn = [&](qint32& x, qint32& y) {
        // The inverse of RotateLeft: about pivot (0,0), the point (100,0) goes to (0,-100). The
        // direction map below is likewise the inverse of the one there.
        const qint32 nx = clamp32(px + (qint64(y) - py));
        const qint32 ny = clamp32(py - (qint64(x) - px));
        x = nx;
        y = ny;
    };
    turn(m_rect.left, m_rect.top);
    turn(m_rect.right, m_rect.bottom);
    if (type() != STROKE_LINE) m_rect = normalizedYUp(m_rect);
    static const int right[4] = {1, 2, 3, 0};
    turnDirection(right);
    for (CStroke* c : m_children) c->RotateRight(px, py);
}

void CStroke::FlipHorizontal(int x0, int y0)
{
    if (type() == STROKE_PICTURE) return;
    // Reflection about x0: with x0 = 100, edges at 120 and 150 land on 80 and 50, and normalising
    // then puts them back in order as 50 and 80. y0 is only handed on to the children.
    m_rect.left = clamp32(2LL * x0 - m_rect.left);
    m_rect.right = clamp32(2LL * x0 - m_rect.right);
    if (type() != STROKE_LINE) m_rect = normalizedYUp(m_rect);
    // Mirroring moves the arc's centre corner from left to right at the same height, so 0 swaps
    // with 3 and 1 with 2.
    static const int mirror[4] = {3, 2, 1, 0};
    turnDirection(mirror);
    for (CStroke* c : m_children) c->FlipHorizontal(x0, y0);
}

void CStroke::FlipVertical(int x0, int y0)
{
    if (type() == STROKE_PICTURE) return;
    m_rect.top = clamp32(2LL * y0 - m_rect.top);
    m_rect.bottom = clamp32(2LL * y0 - m_rect.bottom);
    if (type() != STROKE_LINE) m_rect = normalizedYUp(m_rect);
    // Here the centre corner changes between bottom and top on the same side, so 0 swaps with 1
    // and 2 with 3.
    static const int mirror[4] = {1, 0, 3, 2};
    turnDirection(mirror);
    for (CStroke* c : m_children) c->FlipVertical(x0, y0);
}

void CStroke::Scale(int px, int py, double fx, double fy, bool bKeepAspect)
{
    if (type() == STROKE_PICTURE) return;
    // The larger factor is used for both axes. Children then receive the settled pair, so the
    // choice is made once at the top.
    if (bKeepAspect) fx = fy = qMax(fx, fy);
    // Scaled in double: a factor of any size stops at the ends of the range.
    auto scaled = [](qint32 c, qint32 p, double f) {
        // Truncation works on the distance from the pivot, so both sides round alike: at factor
        // 0.5 about 100, 115 becomes 107 and 85 becomes 93.
        const double t = std::trunc((double(c) - p) * f);
        // An undefined product, such as 0 times infinity, leaves the coordinate unchanged. The
        // clamp to 4.0e18 comes before the conversion because an out-of-range double has no
        // defined integer value, and it leaves room to add p.
        return std::isnan(t) ? c : clamp32(p + qint64(std::clamp(t, -4.0e18, 4.0e18)));
    };
    auto sx = [&](qint32 c) { return scaled(c, px, fx); };
    auto sy = [&](qint32 c) { return scaled(c, py, fy); };
    m_rect = {sx(m_rect.left), sy(m_rect.top), sx(m_rect.right), sy(m_rect.bottom)};
    for (CStroke* c : m_children) c->Scale(px, py, fx, fy, false);
}

void CStroke::Offset(int dx, int dy)
{
    // Each edge is clamped separately, so a shape pushed against the end of the range gets
    // narrower instead of wrapping round.
    m_rect.left = clamp32(qint64(m_rect.left) + dx);
    m_rect.right = clamp32(qint64(m_rect.right) + dx);
    m_rect.top = clamp32(qint64(m_rect.top) + dy);
    m_rect.bottom = clamp32(qint64(m_rect.bottom) + dy);
    for (CStroke* c : m_children) c->Offset(dx, dy);
}

void CStroke::SaveRect()
{
    // This copy is the reference for the drag: ConstrainLineAlt takes its proportions from it,
    // RestoreRect returns to it and SaveUndo stores it as the position to undo to.
    m_rcSaved = m_rect;
    for (CStroke* c : m_children) c->SaveRect();
}

void CStroke::RestoreRect()
{
    m_rect = m_rcSaved;
    for (CStroke* c : m_children) c->RestoreRect();
}

// ---------------------------------------------------------------------------------------------
// Setters

void CStroke::SetLineColor(COLORREF cr)
{
    m_crLine = cr;
    for (CStroke* c : m_children) c->SetLineColor(cr);
}

void CStroke::SetFillColor(COLORREF cr)
{
    m_crFill = cr;
    for (CStroke* c : m_children) c->SetFillColor(cr);
}

void CStroke::SetStyle(quint16 style)
{
    // Replaces the whole word, which carries the line kind, the arrowhead flags and, in its high
    // byte, the pen width.
    m_wLineStyle = style;
    for (CStroke* c : m_children) c->SetStyle(style);
}

void CStroke::SetFont(const LOGFONT& lf)
{
    // Only texts take a font: a picture's block holds its close-up range.
    if (type() == STROKE_TEXT) SetLogFont(lf);
    // The call goes down through nested groups, so texts at any depth get the font.
    for (CStroke* c : m_children) c->SetFont(lf);
}

void CStroke::SetDetailOutline(int flag)
{
    // drawGroup reads this flag: with 1 a group's outline shows its children, otherwise just a
    // frame.
    m_bDetailOutline = flag;
    for (CStroke* c : m_children) c->SetDetailOutline(flag);
}

// ---------------------------------------------------------------------------------------------
// Undo snapshot

void CStroke::SaveUndo(quint16 kind)
{
    // A nonzero kind marks the snapshot as valid for RestoreUndo. A second call overwrites the
    // first, so there is one step to go back to.
    m_wUndoKind = kind;
    m_rcUndo = m_rcSaved;  // the drag's starting position, not where the shape is now
    m_crUndoLine = m_crLine;
    m_crUndoFill = m_crFill;
    m_wUndoStyle = m_wLineStyle;
    m_strUndoText = m_strText;
    // The block is copied whole because its meaning depends on the type: a font for a text, the
    // close-up range for a picture.
    std::memcpy(m_undoLf, m_lf, kBlockSize);
    // The direction too: undoing a rotation or a mirror turns arcs, sectors and texts back.
    m_nUndoDirection = quint8(m_wType >> 8);
    for (CStroke* c : m_children) c->SaveUndo(kind);
}

void CStroke::RestoreUndo()
{
    if (m_wUndoKind != 0) {
        m_rect = m_rcUndo;
        // The saved rectangle is reset too, so that a following SaveUndo or RestoreRect does not
        // bring back the position just undone.
        m_rcSaved = m_rcUndo;
        m_crLine = m_crUndoLine;
        m_crFill = m_crUndoFill;
        m_wLineStyle = m_wUndoStyle;
        m_strText = m_strUndoText;
        std::memcpy(m_lf, m_undoLf, kBlockSize);
        // Only the direction byte comes from the snapshot; the type in the low byte stays.
        m_wType = quint16(m_nUndoDirection << 8 | (m_wType & 0xFF));
    }
    // Outside the test on purpose of the data: each child has its own kind, and one with a
    // snapshot is restored even if its group has none. The kind is not reset here; ClearUndo does
    // that.
    for (CStroke* c : m_children) c->RestoreUndo();
}

void CStroke::ClearUndo()
{
    m_wUndoKind = 0;
    for (CStroke* c : m_children) c->ClearUndo();
}

// ---------------------------------------------------------------------------------------------
// Font lookup for the attribute sheet

const CStroke* CStroke::FindLastTextStroke() const
{
    // Searched from the back, the order opposite to drawing, so the text drawn last is found
    // first. Nested groups are searched the same way, and one without a text does not end the
    // search.
    for (auto it = m_children.crbegin(); it != m_children.crend(); ++it) {
        const CStroke* c = *it;
        if (c->type() == STROKE_TEXT) return c;
        if (c->type() == STROKE_GROUP) {
            if (const CStroke* found = c->FindLastTextStroke()) return found;
        }
    }
    return nullptr;
}

bool CStroke::GetTextFont(CStroke* target) const
{
    const CStroke* source = nullptr;
    if (type() == STROKE_TEXT)
        source = this;
    else if (type() == STROKE_GROUP)
        source = FindLastTextStroke();
    // On failure the target is left untouched.
    if (!source) return false;
    // Only the stored font bytes are copied; the rest of the target's block keeps its contents.
    std::memcpy(target->m_lf, source->m_lf, kStoredFontBytes);
    return true;
}
