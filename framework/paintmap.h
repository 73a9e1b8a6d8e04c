#pragma once
// The drawing space of every surface: 0.001 inch with y pointing up, mapped to a device's pixels at a
// zoom and an origin. Painters carry the mapping as their world transform, so shapes are drawn in
// drawing units; text and pictures must not be mirrored by the y flip and are drawn upright at their
// mapped positions through the helpers below.
#include <QPointF>
#include <QRectF>
#include <QTransform>

class QImage;
class QPainter;
class QPaintDevice;
class QString;

// Stored screen sizes (drawing sizes of reference figures, paste offsets, close-up sizes) are converted
// at a fixed 96 pixels per inch, whatever the display reports, so they keep their scale everywhere.
constexpr int kScreenPixelsPerInch = 96;
// Screen pixels -> 0.001 inch and back at the fixed resolution, rounded to the nearest unit.
int ScreenPixelsToThousandths(int pixels);
int ThousandthsToScreenPixels(int thousandths);

class PaintMap {
public:
    // 96 pixels per inch, zoom 1, drawing (0, 0) at device (0, 0).
    PaintMap() = default;
    // pixelsPerInch: the device resolution; zoom multiplies it; origin: the device position (pixels,
    // y down) of the drawing point (0, 0).
    PaintMap(double pixelsPerInchX, double pixelsPerInchY, double zoom = 1.0, const QPointF& origin = {});
    // The device's own logical resolution.
    static PaintMap forDevice(const QPaintDevice* device, double zoom = 1.0, const QPointF& origin = {});
    // The fixed screen resolution of stored sizes.
    static PaintMap forScreen(double zoom = 1.0, const QPointF& origin = {});

    double zoom() const { return m_zoom; }
    QPointF origin() const { return m_origin; }
    // Device pixels per inch with the zoom applied.
    double pixelsPerInchX() const { return m_ppiX * m_zoom; }
    double pixelsPerInchY() const { return m_ppiY * m_zoom; }
    // Device pixels per drawing unit (0.001 inch).
    double scaleX() const { return pixelsPerInchX() / 1000.0; }
    double scaleY() const { return pixelsPerInchY() / 1000.0; }

    // Drawing units -> device pixels (y flipped).
    QTransform transform() const;
    QPointF toDevice(const QPointF& p) const;
    // A drawing rectangle given by any two corners -> the normalised device rectangle.
    QRectF toDevice(const QRectF& r) const;
    // Device pixels -> drawing units; the point form rounds to whole units.
    QPointF toLogical(const QPointF& device) const;
    QPoint toLogicalPoint(const QPointF& device) const;
    // The drawing rectangle (left <= right, top >= bottom as a y-up rectangle; QRectF keeps
    // top() as the smaller y) covered by a device rectangle.
    QRectF toLogical(const QRectF& device) const;

    // Sets the mapping as the painter's world transform.
    void apply(QPainter* painter) const;

private:
    double m_ppiX = kScreenPixelsPerInch;
    double m_ppiY = kScreenPixelsPerInch;
    double m_zoom = 1.0;
    QPointF m_origin;
};

// Device pixels per drawing unit of the painter's current mapping (vertical scale).
double DevicePixelsPerUnit(const QPainter* painter);

// Draws text with the painter's font and pen upright on the device: logicalTopLeft is the drawing
// point where the upper-left corner of the text as it reads goes; clockwiseDegrees turns the reading
// direction as seen (90: reading downwards). The font's size is in device pixels.
void DrawTextUpright(QPainter* painter, const QPointF& logicalTopLeft, const QString& text,
                     double clockwiseDegrees = 0);

// Stretches source (image pixels, rows from the top) of image into the drawing rectangle given by two
// corners, the picture upright on the device (no smoothing).
void DrawImageUpright(QPainter* painter, const QRectF& logicalRect, const QImage& image, const QRectF& source);

// Clips the painter to a drawing rectangle given by any two corners. On paper and in a PDF file the
// clip is exact. On a pixel device (the print preview, the screen) it takes in every pixel the
// rectangle touches: a frame drawn along the clip's edge, whose pen prints half inside it, then
// shows there as on paper, where rounding the edge to whole pixels would keep or drop the line
// depending on the resolution.
void SetDrawingClip(QPainter* painter, const QRectF& logicalRect);

// Whether the painter paints a printed page (printer, PDF, or a page marked as printed, such as a
// preview page rendered into an image). Printed pages show no selection handles and clip no text.
bool IsPrinting(const QPainter* painter);
// Whether the painter's device keeps pixels that raster operations can invert.
bool IsRasterDevice(const QPainter* painter);

// Marks a painter as painting a printed page for its lifetime (print preview renders into images).
class PrintingScope {
public:
    explicit PrintingScope(const QPainter* painter);
    ~PrintingScope();
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
private:
    const QPainter* m_painter;
};
