/*
 * Supplies mouse cursors by number. DrawingCursor returns a system shape for two of them and an
 * arrow for unknown numbers; the others are painted by makeCursor from small paths on a
 * transparent pixmap, then kept for later calls. Pixmaps need a running GUI application, so no
 * painted cursor may be requested before it exists.
 */
#include "drawingcursors.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

// Draws a shape twice: a white outline under a black line, so that it shows on any photo.
void strokeTwice(QPainter& p, const QPainterPath& path, bool fillWhite = false)
{
    // The wide white pass comes first and leaves one white pixel on each side of the black line.
    // Without fillWhite the inside stays open and the photo shows through.
    p.setBrush(fillWhite ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
}

QPainterPath arrowPath()
{
    QPainterPath a;
    // The tip at (1, 1) is the default hot spot in makeCursor; move both together.
    a.moveTo(1, 1);
    a.lineTo(1, 16);
    a.lineTo(5, 12);
    a.lineTo(8, 19);
    a.lineTo(10, 18);
    a.lineTo(7, 11);
    a.lineTo(12, 11);
    a.closeSubpath();
    return a;
}

QPainterPath moveCross(int cx, int cy, int r)
{
    QPainterPath c;
    c.moveTo(cx - r, cy);
    c.lineTo(cx + r, cy);
    c.moveTo(cx, cy - r);
    c.lineTo(cx, cy + r);
    // Arrowheads at the four ends.
    for (int s : {-1, 1}) {
        // For s = 1, centre (19, 19) and r = 6, the right arm ends at (25, 19) and its head runs
        // back to (23, 17) and (23, 21).
        c.moveTo(cx + s * r, cy);
        c.lineTo(cx + s * (r - 2), cy - 2);
        c.moveTo(cx + s * r, cy);
        c.lineTo(cx + s * (r - 2), cy + 2);
        c.moveTo(cx, cy + s * r);
        c.lineTo(cx - 2, cy + s * (r - 2));
        c.moveTo(cx, cy + s * r);
        c.lineTo(cx + 2, cy + s * (r - 2));
    }
    return c;
}

QPainterPath plus(int cx, int cy, int r)
{
    QPainterPath p;
    p.moveTo(cx - r, cy);
    p.lineTo(cx + r, cy);
    p.moveTo(cx, cy - r);
    p.lineTo(cx, cy + r);
    return p;
}

QCursor makeCursor(int id)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QPoint hot(1, 1);
    switch (id) {
    case 140:
    case 141:
        strokeTwice(p, arrowPath(), true);
        strokeTwice(p, moveCross(19, 19, 6));
        if (id == 141) strokeTwice(p, plus(27, 8, 3));
        break;
    case 142:
        strokeTwice(p, plus(15, 15, 7));
        hot = QPoint(15, 15);
        break;
    case 143:
    case 144: {
        QPainterPath lens;
        // The circle's centre (10, 10) is also the middle of the sign and the hot spot.
        lens.addEllipse(QRectF(2, 2, 16, 16));
        lens.moveTo(16, 16);
        lens.lineTo(24, 24);
        strokeTwice(p, lens);
        QPainterPath sign;
        sign.moveTo(6, 10);
        sign.lineTo(14, 10);
        if (id == 143) {
            sign.moveTo(10, 6);
            sign.lineTo(10, 14);
        }
        strokeTwice(p, sign);
        hot = QPoint(10, 10);
        break;
    }
    default:
        break;
    }
    p.end();
    return QCursor(pm, hot.x(), hot.y());
}

} // namespace

QCursor DrawingCursor(int id)
{
    switch (id) {
    case 146: return QCursor(Qt::SizeFDiagCursor);
    case 147: return QCursor(Qt::SizeBDiagCursor);
    case 140: case 141: case 142: case 143: case 144: {
        // Filled without a lock, so calls belong on the GUI thread.
        static QHash<int, QCursor> made;
        auto it = made.find(id);
        if (it == made.end()) it = made.insert(id, makeCursor(id));
        return *it;
    }
    default: return QCursor(Qt::ArrowCursor);
    }
}
