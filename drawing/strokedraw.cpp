// CStroke::Draw and its renderers. The painter's world transform maps 0.001 inch (y up) to the
// device (PaintMap); the DRAWTRANSFORM maps shape coordinates into that space. Dashes, arrowheads,
// arcs and sectors are laid out by hand with the integer arithmetic of the stored drawings, so that
// every device shows the same dashes at the same places.
#include "drawing/stroke.h"

#include "framework/cp932.h"
#include "framework/fontfaces.h"
#include "framework/paintmap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdlib>

namespace {

CStroke::CloseUpLoader& closeUpLoader()
{
    static CStroke::CloseUpLoader loader;
    return loader;
}

constexpr double kPi = 3.14159;  // the constant the dash angles were laid out with

QColor toColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The shape's mapping into drawing units.
struct Mapper {
    const DRAWTRANSFORM* tr;
    qint32 zoom() const { return tr->nZoom; }
    qint32 x(qint32 v) const { return qint32((qint64(v) + tr->xOffset) * tr->nZoom); }
    qint32 y(qint32 v) const { return qint32((qint64(v) + tr->yOffset) * tr->nZoom); }
    QPoint pt(qint32 px, qint32 py) const { return QPoint(x(px), y(py)); }
};

// Restores the painter's pen, brush and composition mode when a renderer returns.
class PenGuard {
public:
    explicit PenGuard(QPainter* p) : m_p(p), m_pen(p->pen()), m_brush(p->brush()), m_mode(p->compositionMode()) {}
    ~PenGuard()
    {
        m_p->setPen(m_pen);
        m_p->setBrush(m_brush);
        m_p->setCompositionMode(m_mode);
    }
private:
    QPainter* m_p;
    QPen m_pen;
    QBrush m_brush;
    QPainter::CompositionMode m_mode;
};

// A geometric pen with flat ends of the shape's line width (a width byte of 0 draws as 1, so that
// the dash loops always advance).
QPen linePen(COLORREF cr, quint16 style, qint32 zoom, qint32* unit = nullptr)
{
    const int widthByte = qMax(1, int(style >> 8));
    qint32 w = qint16(widthByte * zoom);
    if (w < 1) w = 1;
    if (unit) *unit = w;
    QPen pen(QBrush(toColor(cr)), w, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setCosmetic(false);
    return pen;
}

QPen framePen(COLORREF cr, qint32 width)
{
    QPen pen(QBrush(toColor(cr)), qMax(1, width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(false);
    return pen;
}

QRectF mappedRect(const Mapper& m, const StrokeRect& r)
{
    return QRectF(QPointF(m.x(r.left), m.y(r.top)), QPointF(m.x(r.right), m.y(r.bottom))).normalized();
}

// An arc of the ellipse (centre c, radii rx, ry) drawn counter-clockwise (y up) from the radial through
// p1 to the radial through p2, as the platform's Arc does.
void drawRadialArc(QPainter* dc, const QPointF& c, double rx, double ry, const QPointF& p1, const QPointF& p2)
{
    auto param = [&](const QPointF& p) {
        const double th = std::atan2(p.y() - c.y(), p.x() - c.x());
        return std::atan2(rx * std::sin(th), ry * std::cos(th)) * 180.0 / M_PI;
    };
    const double t1 = param(p1);
    double sweep = param(p2) - t1;
    while (sweep <= 0) sweep += 360.0;
    while (sweep > 360.0) sweep -= 360.0;
    const QRectF box(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    // QPainterPath angles turn the other way once y points up.
    QPainterPath path;
    path.arcMoveTo(box, -t1);
    path.arcTo(box, -t1, -sweep);
    dc->drawPath(path);
}

// Angular dashes over an ellipse from 'first' while the angle is below 'last' (degrees): kind 2 30/15,
// kind 4 15/15, kind 6 45/15/15/15. Dashes are laid by angle and do not follow the pen width.
void drawAngularDashes(QPainter* dc, const QPointF& c, double rx, double ry, int first, int last, int kind)
{
    auto radial = [&](int deg) {
        const double rad = deg * 2 * kPi / 360;
        return QPointF(qint32(c.x() + 100 * std::cos(rad)), qint32(c.y() + 100 * std::sin(rad)));
    };
    int a = first;
    bool longDash = true;
    while (a < last) {
        int dash = 0, gap = 0;
        switch (kind) {
        case LINEKIND_DASH: dash = 30; gap = 15; break;
        case LINEKIND_DOT: dash = 15; gap = 15; break;
        case LINEKIND_DASHDOT: dash = longDash ? 45 : 15; gap = 15; longDash = !longDash; break;
        default: return;
        }
        drawRadialArc(dc, c, rx, ry, radial(a), radial(a + dash));
        a += dash + gap;
    }
}

qint64 truncDiv(qint64 a, qint64 b) { return b == 0 ? 0 : a / b; }  // C++ division truncates towards zero

// The part of the painter's drawing space that reaches the device (and its clip); empty when unknown.
QRectF reachedArea(const QPainter* dc)
{
    const QPaintDevice* device = dc->device();
    if (!device || device->width() <= 0 || device->height() <= 0) return QRectF();
    bool invertible = false;
    const QTransform toLogical = dc->combinedTransform().inverted(&invertible);
    if (!invertible) return QRectF();
    QRectF area = toLogical.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (dc->hasClipping()) area &= dc->clipBoundingRect();
    return area.isEmpty() ? QRectF(area.topLeft(), QSizeF(1, 1)) : area;
}

} // namespace

void CStroke::SetCloseUpLoader(CloseUpLoader loader)
{
    closeUpLoader() = std::move(loader);
}

void CStroke::Draw(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, const StrokeRect* clip,
                   bool bHandlesOnly, bool bNoHandles) const
{
    if (!dc || !tr) return;
    if (clip) {
        auto down = [](StrokeRect r) {
            if (r.left > r.right) std::swap(r.left, r.right);
            if (r.top > r.bottom) std::swap(r.top, r.bottom);
            return r;
        };
        const StrokeRect s = down(m_rect);
        const StrokeRect c = down(*clip);
        const qint64 l = qMax<qint64>(qint64(s.left) - 20, c.left);
        const qint64 r = qMin<qint64>(qint64(s.right) + 20, c.right);
        const qint64 t = qMax<qint64>(qint64(s.top) - 20, c.top);
        const qint64 b = qMin<qint64>(qint64(s.bottom) + 20, c.bottom);
        if (l >= r || t >= b) return;
    }
    const quint8 t = type();
    if (t < STROKE_LINE || t > STROKE_GROUP) return;
    // A close-up that names a reference-figure record is not drawn at all.
    if (t == STROKE_PICTURE && m_strText.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive)) return;
    // A sector without width or height draws nothing, handles included.
    if (t == STROKE_PIE && (m_rect.left == m_rect.right || m_rect.top == m_rect.bottom)) return;

    if (!bHandlesOnly) drawShape(dc, tr, bOutline, bNoHandles);
    if (!bNoHandles && !bOutline && m_bSelected == 1 && !IsPrinting(dc)) drawHandles(dc, tr);
}

void CStroke::drawShape(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, bool bNoHandles) const
{
    switch (type()) {
    case STROKE_LINE: drawLine(dc, tr); break;
    case STROKE_RECT: drawRectangle(dc, tr, bOutline); break;
    case STROKE_ELLIPSE: drawEllipse(dc, tr); break;
    case STROKE_FILLRECT: drawFilled(dc, tr, bOutline, false); break;
    case STROKE_FILLELLIPSE: drawFilled(dc, tr, bOutline, true); break;
    case STROKE_ARC: drawArc(dc, tr); break;
    case STROKE_PIE: drawPie(dc, tr, bOutline); break;
    case STROKE_TEXT: drawText(dc, tr, bOutline); break;
    case STROKE_PICTURE: drawPicture(dc, tr, bOutline); break;
    case STROKE_GROUP: drawGroup(dc, tr, bOutline, bNoHandles); break;
    default: break;
    }
}

void CStroke::drawHandles(QPainter* dc, const DRAWTRANSFORM* tr) const
{
    const Mapper m{tr};
    PenGuard guard(dc);
    // Inverted ink, so that handles show on any colour.
    if (IsRasterDevice(dc)) dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    dc->setPen(Qt::NoPen);
    dc->setBrush(Qt::black);
    const qint32 half = 40 * m.zoom();
    auto square = [&](qint32 x, qint32 y) {
        const QPoint c = m.pt(x, y);
        dc->drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    };
    if (type() == STROKE_LINE) {
        square(m_rect.left, m_rect.top);
        square(m_rect.right, m_rect.bottom);
        return;
    }
    square(m_rect.left, m_rect.top);
    square(m_rect.right, m_rect.top);
    square(m_rect.right, m_rect.bottom);
    square(m_rect.left, m_rect.bottom);
}

void CStroke::drawFrame(QPainter* dc, const DRAWTRANSFORM* tr) const
{
    const Mapper m{tr};
    PenGuard guard(dc);
    dc->setPen(framePen(m_crLine, 10 * m.zoom()));
    dc->setBrush(Qt::NoBrush);
    dc->drawRect(mappedRect(m, m_rect));
}

void CStroke::drawLine(QPainter* dc, const DRAWTRANSFORM* tr) const
{
    const Mapper m{tr};
    PenGuard guard(dc);
    qint32 w = 1;
    dc->setPen(linePen(m_crLine, m_wLineStyle, m.zoom(), &w));
    dc->setBrush(Qt::NoBrush);
    const QPoint S = m.pt(m_rect.left, m_rect.top);
    const QPoint E = m.pt(m_rect.right, m_rect.bottom);
    const qint64 dx = qint64(E.x()) - S.x();
    const qint64 dy = qint64(E.y()) - S.y();
    // The line's y at x and x at y, each quotient truncated as the dashes were always laid.
    auto yAt = [&](qint64 x) { return dx == 0 ? qint64(S.y()) : truncDiv(dy * x, dx) + S.y() - truncDiv(S.x() * dy, dx); };
    auto xAt = [&](qint64 y) { return dy == 0 ? qint64(S.x()) : truncDiv(dx * y, dy) + S.x() - truncDiv(S.y() * dx, dy); };

    const int kind = m_wLineStyle & LINESTYLE_KIND_MASK;
    if (kind == LINEKIND_SOLID) {
        dc->drawLine(S, E);
    } else if (kind == LINEKIND_DASH || kind == LINEKIND_DOT || kind == LINEKIND_DASHDOT) {
        const qint64 longDash = kind == LINEKIND_DOT ? 3 * qint64(w) : 10 * qint64(w);
        const qint64 gap = kind == LINEKIND_DOT ? 3 * qint64(w) : 5 * qint64(w);
        qint64 dash = longDash;
        auto nextDash = [&] {
            if (kind == LINEKIND_DASHDOT) dash = dash == longDash ? 3 * qint64(w) : longDash;
        };
        // Dashes are laid only where they can reach the device: a damaged record's line may run for
        // billions of units past it. Whole periods are skipped, so every dash drawn stands where it
        // always does.
        const qint64 period = kind == LINEKIND_DASHDOT ? longDash + 3 * qint64(w) + 2 * gap : longDash + gap;
        const QRectF reached = reachedArea(dc);
        if (std::abs(dx) >= std::abs(dy)) {
            qint64 u = qMin(S.x(), E.x());
            qint64 far = qMax(S.x(), E.x());
            if (!reached.isEmpty()) {
                const qint64 from = qint64(std::floor(reached.left())) - period;
                if (u < from) u += (from - u) / period * period;
                far = qMin(far, qint64(std::ceil(reached.right())) + period);
            }
            while (u < far) {
                const qint64 e = qMin(u + dash, far);
                dc->drawLine(QPointF(u, yAt(u)), QPointF(e, yAt(e)));
                u = e + gap;
                nextDash();
            }
        } else {
            qint64 u = qMax(S.y(), E.y());
            qint64 far = qMin(S.y(), E.y());
            if (!reached.isEmpty()) {
                const qint64 from = qint64(std::ceil(reached.bottom())) + period;
                if (u > from) u -= (u - from) / period * period;
                far = qMax(far, qint64(std::floor(reached.top())) - period);
            }
            while (u > far) {
                const qint64 e = qMax(u - dash, far);
                dc->drawLine(QPointF(xAt(u), u), QPointF(xAt(e), e));
                u = e - gap;
                nextDash();
            }
        }
    }

    // Arrowheads: a line of length 0 has no direction to point in.
    if (dx == 0 && dy == 0) return;
    QPen arrowPen = dc->pen();
    dc->setPen(arrowPen);
    const qint64 len = 100 * qint64(m.zoom());
    auto arrow = [&](const QPoint& T, const QPoint& O) {
        QPointF w1, w2;
        if (std::abs(dy) < std::abs(dx)) {
            const qint64 bx = O.x() < T.x() ? T.x() - len : T.x() + len;
            const qint64 by = yAt(bx);
            const qint64 off = truncDiv(dy * 75, dx);
            w1 = QPointF(bx - off, by + 75);
            w2 = QPointF(bx + off, by - 75);
        } else {
            const qint64 by = O.y() < T.y() ? T.y() - len : T.y() + len;
            const qint64 bx = xAt(by);
            const qint64 off = truncDiv(dx * 75, dy);
            w1 = QPointF(bx + 75, by - off);
            w2 = QPointF(bx - 75, by + off);
        }
        dc->drawLine(w1, QPointF(T));
        dc->drawLine(w2, QPointF(T));
    };
    if (m_wLineStyle & LINESTYLE_ARROW_END) arrow(E, S);
    if (m_wLineStyle & LINESTYLE_ARROW_START) arrow(S, E);
}

void CStroke::drawRectangle(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const
{
    // Four lines, so that widths, dashes and their directions are exactly those of lines.
    CStroke side;
    side.m_crLine = m_crLine;
    side.m_crFill = m_crFill;
    side.m_wLineStyle = m_wLineStyle & ~(LINESTYLE_ARROW_END | LINESTYLE_ARROW_START);
    side.m_wType = STROKE_LINE;
    const StrokeRect& r = m_rect;
    const StrokeRect sides[4] = {{r.left, r.top, r.right, r.top},
                                 {r.right, r.top, r.right, r.bottom},
                                 {r.left, r.bottom, r.right, r.bottom},
                                 {r.left, r.top, r.left, r.bottom}};
    for (const StrokeRect& s : sides) {
        side.m_rect = s;
        side.Draw(dc, tr, bOutline, nullptr, false, true);
    }
}

void CStroke::drawEllipse(QPainter* dc, const DRAWTRANSFORM* tr) const
{
    const Mapper m{tr};
    PenGuard guard(dc);
    dc->setPen(linePen(m_crLine, m_wLineStyle, m.zoom()));
    dc->setBrush(Qt::NoBrush);
    const int kind = m_wLineStyle & LINESTYLE_KIND_MASK;
    const QRectF box = mappedRect(m, m_rect);
    if (kind == LINEKIND_SOLID) {
        dc->drawEllipse(box);
        return;
    }
    const QPointF c(m.x(m_rect.left) - truncDiv(qint64(m.zoom()) * (qint64(m_rect.left) - m_rect.right), 2),
                    m.y(m_rect.top) - truncDiv(qint64(m.zoom()) * (qint64(m_rect.top) - m_rect.bottom), 2));
    drawAngularDashes(dc, c, box.width() / 2, box.height() / 2, 0, 360, kind);
}

void CStroke::drawFilled(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, bool ellipse) const
{
    const Mapper m{tr};
    PenGuard guard(dc);
    dc->setPen(framePen(m_crLine, 10 * m.zoom()));
    if (bOutline)
        dc->setBrush(Qt::NoBrush);
    else
        dc->setBrush(toColor(m_crFill));
    const QRectF box = mappedRect(m, m_rect);
    if (ellipse)
        dc->drawEllipse(box);
    else
        dc->drawRect(box);
}

namespace {

// The quarter of an arc or sector: centre corner, first angle (degrees, counter-clockwise) and the
// first and last points of the solid arc.
struct Quarter {
    QPointF centre;
    int first;
    QPointF from;
    QPointF to;
};

bool quarterOf(int direction, double l, double t, double r, double b, Quarter* q)
{
    switch (direction) {
    case 0: *q = {{l, b}, 0, {r, b}, {l, t}}; return true;
    case 1: *q = {{l, t}, 270, {l, b}, {r, t}}; return true;
    case 2: *q = {{r, t}, 180, {l, t}, {r, b}}; return true;
    case 3: *q = {{r, b}, 90, {r, t}, {l, b}}; return true;
    default: return false;
    }
}

struct MappedBox {
    double l, t, r, b;
};

MappedBox mappedYUp(const StrokeRect& rect, const DRAWTRANSFORM* tr)
{
    StrokeRect n = rect;
    if (n.left > n.right) std::swap(n.left, n.right);
    if (n.top < n.bottom) std::swap(n.top, n.bottom);
    const Mapper m{tr};
    return {double(m.x(n.left)), double(m.y(n.top)), double(m.x(n.right)), double(m.y(n.bottom))};
}

} // namespace

void CStroke::drawArc(QPainter* dc, const DRAWTRANSFORM* tr) const
{
    const Mapper m{tr};
    const MappedBox mb = mappedYUp(m_rect, tr);
    Quarter q;
    if (!quarterOf(direction(), mb.l, mb.t, mb.r, mb.b, &q)) return;
    const int kind = m_wLineStyle & LINESTYLE_KIND_MASK;
    if (kind != LINEKIND_SOLID && kind != LINEKIND_DASH && kind != LINEKIND_DOT && kind != LINEKIND_DASHDOT) return;
    PenGuard guard(dc);
    dc->setPen(linePen(m_crLine, m_wLineStyle, m.zoom()));
    dc->setBrush(Qt::NoBrush);
    const double rx = mb.r - mb.l, ry = mb.t - mb.b;
    if (kind == LINEKIND_SOLID)
        drawRadialArc(dc, q.centre, rx, ry, q.from, q.to);
    else
        drawAngularDashes(dc, q.centre, rx, ry, q.first, q.first + 90, kind);
}

bool CStroke::drawPie(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const
{
    const Mapper m{tr};
    const MappedBox mb = mappedYUp(m_rect, tr);
    Quarter q;
    if (!quarterOf(direction(), mb.l, mb.t, mb.r, mb.b, &q)) return false;
    const double rx = mb.r - mb.l, ry = mb.t - mb.b;
    if (rx == 0 || ry == 0) return false;
    const double sign = (direction() == 0 || direction() == 3) ? 1.0 : -1.0;
    QPainterPath path;
    path.moveTo(q.centre);
    path.lineTo(q.from);
    for (int a = q.first; a <= q.first + 90; ++a) {
        const double x = q.centre.x() + rx * std::cos(a * 2 * kPi / 360);
        const double t = (x - q.centre.x()) / rx;
        const double y = q.centre.y() + sign * ry * std::sqrt(std::abs(1.0 - t * t));
        path.lineTo(qint32(x), qint32(y));
    }
    path.closeSubpath();
    PenGuard guard(dc);
    if (bOutline) {
        dc->setPen(framePen(m_crLine, 10));  // the drag outline keeps a thin pen at every zoom
        dc->setBrush(Qt::NoBrush);
    } else {
        dc->setPen(framePen(m_crLine, 10 * m.zoom()));
        dc->setBrush(toColor(m_crFill));
    }
    dc->drawPath(path);
    return true;
}

void CStroke::drawText(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const
{
    if (bOutline) {
        drawFrame(dc, tr);
        return;
    }
    if (m_strText.isEmpty()) return;
    const Mapper m{tr};
    const LOGFONT lf = GetLogFont();
    const FontFaces::Style style{lf.lfWeight, lf.lfItalic != 0, lf.lfUnderline != 0, lf.lfStrikeOut != 0};
    const int tenths = int(qBound(qint64(-1000000), qint64(lf.lfHeight) * m.zoom(), qint64(1000000)));
    const QString face = lf.faceName();
    // The device's font, and one at the fixed screen resolution that measures line breaks, so that
    // screen and paper break the lines alike.
    const double unitPx = DevicePixelsPerUnit(dc);
    if (unitPx <= 0) return;
    const QFont font = FontFaces::pointFont(tenths, face, unitPx * 1000.0, style);
    const QFont measureFont = FontFaces::pointFont(tenths, face, double(kScreenPixelsPerInch), style);
    const QFontMetricsF fm(font, dc->device());
    const QFontMetricsF measure(measureFont);
    auto widthOf = [&](const QString& s) {
        return std::lround(measure.horizontalAdvance(s) * 1000.0 / kScreenPixelsPerInch);
    };
    const qint64 h = std::lround((fm.ascent() + fm.descent() + fm.leading()) / unitPx);

    const qint32 l = m.x(m_rect.left), t = m.y(m_rect.top), r = m.x(m_rect.right), b = m.y(m_rect.bottom);
    const int d = direction() & 3;
    const qint64 limit = (d == 0 || d == 2) ? std::abs(qint64(r) - l) : std::abs(qint64(b) - t);

    // Lines: a CR ends a line and the character after it (its LF) is passed over; a line that grows
    // wider than the limit gives its last character to the next line, but keeps at least one.
    QStringList lines;
    QString line;
    int lineBytes = 0;
    int lineChars = 0;
    const QString& text = m_strText;
    for (int i = 0; i < text.size();) {
        if (text[i] == QLatin1Char('\r')) {
            lines.append(line);
            line.clear();
            lineBytes = lineChars = 0;
            i += 2;
            continue;
        }
        const int len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int bytes = Cp932::byteLength(ch) >= 2 ? 2 : 1;
        i += len;
        if (lineBytes + bytes > 1023) {
            lines.append(line);
            line.clear();
            lineBytes = lineChars = 0;
        }
        line += ch;
        lineBytes += bytes;
        ++lineChars;
        if (lineChars > 1 && widthOf(line) > limit) {
            line.chop(len);
            lines.append(line);
            line = ch;
            lineBytes = bytes;
            lineChars = 1;
        }
    }
    if (!line.isEmpty()) lines.append(line);

    dc->save();
    dc->setFont(font);
    dc->setPen(toColor(m_crLine));
    dc->setBackgroundMode(Qt::TransparentMode);
    if (!IsPrinting(dc)) dc->setClipRect(mappedRect(m, m_rect), Qt::IntersectClip);
    for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].isEmpty()) continue;
        QPointF ref;
        switch (d) {
        case 0: ref = QPointF(l, t - n * h); break;
        case 1: ref = QPointF(r - n * h, t); break;
        case 2: ref = QPointF(r, b + n * h); break;
        default: ref = QPointF(l + n * h, b); break;
        }
        DrawTextUpright(dc, ref, lines[n], 90.0 * d);
    }
    dc->restore();
}

void CStroke::drawPicture(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline) const
{
    if (bOutline) {
        drawFrame(dc, tr);
        return;
    }
    const CloseUpLoader& loader = closeUpLoader();
    if (loader) {
        CloseUpPicture pic;
        const CloseUpLoad result = loader(m_strText, &pic);
        if (result == CloseUpLoad::RecordFailed) return;
        const qint64 W = pic.reportedSize.width(), H = pic.reportedSize.height();
        const qint64 w = pic.image.width(), h = pic.image.height();
        if (result == CloseUpLoad::Ok && W > 0 && H > 0 && !pic.image.isNull()) {
            const CLOSEUPINFO ci = GetCloseUpInfo();
            const qint64 sx = ci.x * w / W;
            const qint64 syFromBottom = (H - ci.y - ci.cy) * h / H;
            const qint64 sw = ci.cx * w / W;
            const qint64 sh = ci.cy * h / H;
            const Mapper m{tr};
            const QRectF target(QPointF(m.x(m_rect.left), m.y(m_rect.top)), QPointF(m.x(m_rect.right), m.y(m_rect.bottom)));
            // The source rows were counted from the picture's bottom; QImage counts from its top.
            DrawImageUpright(dc, target, pic.image, QRectF(sx, h - syFromBottom - sh, sw, sh));
        }
    }
    drawFrame(dc, tr);
}

void CStroke::drawGroup(QPainter* dc, const DRAWTRANSFORM* tr, bool bOutline, bool bNoHandles) const
{
    if (!bOutline) {
        for (const CStroke* c : m_children) c->Draw(dc, tr, false, nullptr, false, bNoHandles);
        return;
    }
    if (m_bDetailOutline == 1) {
        for (const CStroke* c : m_children) c->Draw(dc, tr, true, nullptr, false, true);
        return;
    }
    drawFrame(dc, tr);
}
