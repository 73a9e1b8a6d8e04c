#pragma once
// Drawing and printing helpers shared by every pane and print page: fitting a picture into a box,
// stretching large pictures in tiles and Shift-JIS point fonts. They hold no state.
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPaintDevice;

// A rectangle by its four edges. In device space y grows downwards (top <= bottom); in the
// 0.001-inch drawing space y grows upwards (top >= bottom). Both kinds are kept in this one type
// because the stored drawings and the print pages hand the edges around as they are.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr EdgeRect() = default;
    constexpr EdgeRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }   // negative for y-up rectangles
    constexpr bool operator==(const EdgeRect&) const = default;

    // The device rectangle whose right and bottom edges are inclusive (what FitRectKeepAspect
    // produces) as a QRect with the same corner pixels.
    QRect toInclusiveQRect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
    // A rectangle spanning left..right and the smaller..larger y, edges exclusive, as QRectF.
    QRectF toQRectF() const;
    static EdgeRect fromQRect(const QRect& r) { return EdgeRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
};

// Exchanges left/right when left > right and top/bottom when top < bottom, so that afterwards
// left <= right and top >= bottom (the y-up drawing space).
void NormalizeRectangle(EdgeRect* r);

// Fits a cx x cy picture into a y-down box of bounds' size without ever enlarging it and centres
// it in a box placed at the origin (bounds' left and top are NOT added). right and bottom are
// inclusive: a 100 x 50 picture in a 160 x 120 box gives (30, 35, 129, 84).
EdgeRect FitRectKeepAspect(const EdgeRect& bounds, qint16 cx, qint16 cy);
inline void FitRectKeepAspect(const EdgeRect* bounds, qint16 cx, qint16 cy, EdgeRect* out)
{ *out = FitRectKeepAspect(*bounds, cx, cy); }

// Fits a cx x cy picture into a y-up box (top >= bottom), enlarging or reducing it, centred in
// bounds. The result is y-up, right and bottom exclusive.
EdgeRect FitRectKeepAspectYUp(const EdgeRect& bounds, qint16 cx, qint16 cy);
inline void FitRectKeepAspectYUp(const EdgeRect* bounds, qint16 cx, qint16 cy, EdgeRect* out)
{ *out = FitRectKeepAspectYUp(*bounds, cx, cy); }

// How the destination coordinates of the tiled stretch are meant.
enum class StretchMapping {
    DeviceYDown,   // device pixels, y down (the plain screen mapping)
    YUp            // a y-up logical space: destination cy is negative, the painter maps it
};

// Stretches the source area (xSrc, ySrc, cxSrc, cySrc) of src onto the destination area
// (x, y, cx, cy) in tiles of at most 1024 x 1024 source pixels, without smoothing, so that
// printer drivers never receive one huge bitmap. Tile geometry follows the truncating rules the
// print pages were laid out with.
void TiledStretchBlt(QPainter* dst, int x, int y, int cx, int cy, const QImage& src,
                     int xSrc, int ySrc, int cxSrc, int cySrc,
                     StretchMapping mapping = StretchMapping::DeviceYDown);

// The same for bottom-up picture bits: ySrc counts from the picture's bottom row and the first tile
// row is the picture's bottom, drawn at the destination's bottom. bits is an ordinary (top-down)
// QImage; only the source coordinates are meant bottom-up.
void TiledStretchDIBits(QPainter* dst, int x, int y, int cx, int cy,
                        int xSrc, int ySrc, int cxSrc, int cySrc, const QImage& bits,
                        StretchMapping mapping = StretchMapping::DeviceYDown);

// A font of size tenths of a point with the given (stored, Windows) face for device dc (nullptr:
// the screen). The face is resolved to an installed Japanese face through the program's face table;
// the font's point size is converted for the device by Qt.
QFont CreateShiftJisPointFont(int tenthsOfPoint, const QString& face, QPaintDevice* dc = nullptr);
inline void CreateShiftJisPointFont(QFont* font, int tenthsOfPoint, const QString& face, QPaintDevice* dc)
{ *font = CreateShiftJisPointFont(tenthsOfPoint, face, dc); }
