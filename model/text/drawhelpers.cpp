/*
 * Computes centred picture boxes that keep the picture's proportions, paints images as grids of
 * tiles, and makes fonts from a size in tenths of a point. Both fitting functions round through
 * scaled16. Both stretch functions split each axis with tileSpan and hand the pieces to drawTile,
 * while a NoSmoothing object holds the painter's smoothing hint off until they return. They differ
 * in vertical order: one starts at the top of the source area, the other at its bottom.
 */
#include "model/text/drawhelpers.h"

#include "framework/fontfaces.h"

#include <QPainter>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

QRectF EdgeRect::toQRectF() const
{
    return QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                  QPointF(std::max(left, right), std::max(top, bottom)));
}

void NormalizeRectangle(EdgeRect* r)
{
    if (r->left > r->right)
        std::swap(r->left, r->right);
    // The test is the reverse of the left/right one, so a device rectangle passed here has its top
    // and bottom exchanged.
    if (r->top < r->bottom)
        std::swap(r->top, r->bottom);
}

// The sizes are 16-bit values and every scaled product is truncated towards zero, as the print
// layouts were measured with; keep that so pictures land on the same pixels.
static qint16 scaled16(int value, double factor)
{
    return static_cast<qint16>(static_cast<int>(value * factor));
}

EdgeRect FitRectKeepAspect(const EdgeRect& bounds, qint16 cx, qint16 cy)
{
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    if (cx > w && cx != 0) {
        const double f = double(w) / cx;
        cx = scaled16(cx, f);
        cy = scaled16(cy, f);
    }
    // Works on the size already reduced to the width, so both cuts can apply. A 320 x 480 picture
    // in a 160 x 120 box becomes 160 x 240, then 80 x 120, and gives (40, 0, 119, 119).
    if (cy > h && cy != 0) {
        const double f = double(h) / cy;
        cx = scaled16(cx, f);
        cy = scaled16(cy, f);
    }
    EdgeRect out;
    out.left = (w - cx) / 2;
    out.top = (h - cy) / 2;
    out.right = out.left + cx - 1;
    out.bottom = out.top + cy - 1;
    return out;
}

EdgeRect FitRectKeepAspectYUp(const EdgeRect& bounds, qint16 cx, qint16 cy)
{
    const int w = bounds.right - bounds.left;
    const int h = bounds.top - bounds.bottom;
    double s = 0;
    // A picture without pixels has nothing to fit; an empty box at the centre keeps callers simple.
    if (cx > 0 && cy > 0) {
        // Scales by the longer side first and switches to the other when the result is too big. A
        // 200 x 100 picture in a 300 x 100 box tries 1.5, gets a height of 150, and falls back to
        // 1.
        if (cx >= cy) {
            s = double(w) / cx;
            if (static_cast<int>(cy * s) > h)
                s = double(h) / cy;
        } else {
            s = double(h) / cy;
            if (static_cast<int>(cx * s) > w)
                s = double(w) / cx;
        }
    }
    const qint16 fw = scaled16(cx, s);
    const qint16 fh = scaled16(cy, s);
    EdgeRect out;
    out.left = bounds.left + (w - fw) / 2;
    out.top = bounds.top - (h - fh) / 2;
    out.right = out.left + fw;
    out.bottom = out.top - fh;
    return out;
}

namespace {

constexpr int kTile = 1024;

// One tile edge: source extent and destination offset/extent along one axis.
struct TileSpan {
    int srcOffset;
    int srcExtent;
    int dstOffset;   // trunc(k * extent * f)
    int dstExtent;
};

// The last tile with pixels takes whatever is left, so truncation cannot leave the far edge short.
// With srcExtent 2500 and dstExtent 1000, tile 2 has 452 source pixels, starts at 819 and gets
// extent 181.
TileSpan tileSpan(int k, int srcExtent, int dstExtent)
{
    const double f = srcExtent > kTile ? double(kTile) / srcExtent : 1.0;
    TileSpan t;
    t.srcOffset = k * kTile;
    t.dstOffset = static_cast<int>(k * dstExtent * f);
    if ((k + 1) * kTile < srcExtent) {
        t.srcExtent = kTile;
        t.dstExtent = static_cast<int>(dstExtent * f);
    } else {
        t.srcExtent = srcExtent - k * kTile;
        t.dstExtent = dstExtent - t.dstOffset;
    }
    return t;
}

// Draws one tile unsmoothed. In a y-up space the picture's top row belongs at the larger y, so the
// tile is drawn through a local flip rather than into a normalised rectangle (which would mirror it).
void drawTile(QPainter* p, int dx, int dy, int dw, int dh, const QImage& img, const QRect& source,
              StretchMapping mapping)
{
    // A source size that is an exact multiple of 1024 gives the callers' loops a final tile with
    // no pixels, which is dropped here.
    if (dw == 0 || dh == 0 || source.isEmpty())
        return;
    if (mapping == StretchMapping::YUp && dh < 0) {
        p->save();
        p->translate(dx, dy);
        p->scale(1, -1);
        p->drawImage(QRectF(0, 0, dw, -dh), img, source);
        p->restore();
    } else {
        p->drawImage(QRectF(dx, dy, dw, dh).normalized(), img, source);
    }
}

class NoSmoothing {
public:
    explicit NoSmoothing(QPainter* p) : m_p(p), m_old(p->renderHints())
    { p->setRenderHint(QPainter::SmoothPixmapTransform, false); }
    // setRenderHints changes only the hints it is given, so restoring takes one call to turn the
    // old ones on and another to turn the rest off.
    ~NoSmoothing() { m_p->setRenderHints(m_old, true); m_p->setRenderHints(~m_old, false); }
private:
    QPainter* m_p;
    QPainter::RenderHints m_old;
};

} // namespace

void TiledStretchBlt(QPainter* dst, int x, int y, int cx, int cy, const QImage& src,
                     int xSrc, int ySrc, int cxSrc, int cySrc, StretchMapping mapping)
{
    if (!dst || src.isNull() || cxSrc <= 0 || cySrc <= 0)
        return;
    NoSmoothing keep(dst);
    for (int i = 0; i <= cySrc / kTile; ++i) {
        const TileSpan ty = tileSpan(i, cySrc, cy);
        int dy = y + ty.dstOffset;
        if (mapping == StretchMapping::YUp)
            dy = std::max(dy, y + cy);
        for (int j = 0; j <= cxSrc / kTile; ++j) {
            const TileSpan tx = tileSpan(j, cxSrc, cx);
            const QRect source(xSrc + tx.srcOffset, ySrc + ty.srcOffset, tx.srcExtent, ty.srcExtent);
            drawTile(dst, x + tx.dstOffset, dy, tx.dstExtent, ty.dstExtent, src, source, mapping);
        }
    }
}

void TiledStretchDIBits(QPainter* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc,
                        int cySrc, const QImage& bits, StretchMapping mapping)
{
    if (!dst || bits.isNull() || cxSrc <= 0 || cySrc <= 0)
        return;
    NoSmoothing keep(dst);
    const double fy = cySrc > kTile ? double(kTile) / cySrc : 1.0;
    for (int i = 0; i <= cySrc / kTile; ++i) {
        const TileSpan ty = tileSpan(i, cySrc, cy);
        // y + cy is the bottom edge, and tiles stack up from it. In the y-up mapping with y 1000,
        // cy -1000 and 2500 source rows, tile 0 starts at 409 and reaches down to 0.
        const int t = y + cy - static_cast<int>((i + 1) * cy * fy);
        int dy;
        if (mapping == StretchMapping::DeviceYDown)
            dy = t > 0 ? t : y;
        else
            dy = t < y ? t : y;
        // Source rows count from the bottom of the bits; QImage rows from the top.
        const int srcBottomRow = ySrc + ty.srcOffset;
        const int srcTop = bits.height() - srcBottomRow - ty.srcExtent;
        for (int j = 0; j <= cxSrc / kTile; ++j) {
            const TileSpan tx = tileSpan(j, cxSrc, cx);
            const QRect source(xSrc + tx.srcOffset, srcTop, tx.srcExtent, ty.srcExtent);
            drawTile(dst, x + tx.dstOffset, dy, tx.dstExtent, ty.dstExtent, bits, source, mapping);
        }
    }
}

QFont CreateShiftJisPointFont(int tenthsOfPoint, const QString& face, QPaintDevice* dc)
{
    if (dc)
        return FontFaces::pointFont(tenthsOfPoint, face, dc);
    QFont font(FontFaces::resolveFace(face));
    // 105 gives 10.5 points; an integer point size would lose the half.
    font.setPointSizeF(tenthsOfPoint / 10.0);
    return font;
}
