/*
 * Turns painting calls into a list of items that can be inspected afterwards. QPainter asks the
 * device for its engine and calls the engine's draw methods; each one starts an item from the
 * painter's current state, adds its geometry mapped to device units, and appends it to the
 * device's list. The integer overloads convert and forward to the floating-point ones, so the
 * mapping happens once. Items keep painting order.
 */
#include "framework/recordingdevice.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QTextItem>
#include <cmath>

// Claims every feature so that QPainter hands over primitives untransformed (it would otherwise
// rasterise transformed shapes into images); the engine maps them to device units itself.
class RecordingPaintEngine : public QPaintEngine {
public:
    explicit RecordingPaintEngine(RecordingDevice* dev) : QPaintEngine(AllFeatures), m_dev(dev) {}

    // The list is not emptied here, so items of successive painters add up until clear() is
    // called.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing needs tracking: base() and map() read the state from the painter at each draw call.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Item it = base(Item::Line);
            it.points << map().map(lines[i].p1()) << map().map(lines[i].p2());
            add(it);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Item it = base(Item::Rect);
            // Under a rotation this is the bounding box: a 10 by 10 square turned by 45 degrees is
            // recorded about 14.1 wide and high. A negative size is turned round first: x 10,
            // width -4 becomes x 6, width 4.
            it.rect = map().mapRect(rects[i].normalized());
            add(it);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawEllipse(const QRectF& r) override
    {
        Item it = base(Item::Ellipse);
        it.rect = map().mapRect(r.normalized());
        add(it);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPath(const QPainterPath& path) override
    {
        Item it = base(Item::Path);
        it.path = map().map(path);
        add(it);
    }
    // The mode is not recorded, so an open polyline also becomes a Polygon item, with no closing
    // point added.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        Item it = base(Item::Polygon);
        for (int i = 0; i < count; ++i) it.points << map().map(points[i]);
        add(it);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF f;
        for (int i = 0; i < count; ++i) f << QPointF(points[i]);
        drawPolygon(f.constData(), count, mode);
    }
    // One item holds all points of the call, whereas lines and rectangles get an item each.
    void drawPoints(const QPointF* points, int count) override
    {
        Item it = base(Item::Points);
        for (int i = 0; i < count; ++i) it.points << map().map(points[i]);
        add(it);
    }
    void drawPoints(const QPoint* points, int count) override
    {
        QPolygonF f;
        for (int i = 0; i < count; ++i) f << QPointF(points[i]);
        drawPoints(f.constData(), count);
    }
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        Item it = base(Item::Text);
        const QTransform t = map();
        it.text = ti.text();
        it.font = ti.font();
        it.position = t.map(p);
        // Metrics are taken for this device, so a font set in points is measured at its dpi.
        const QFontMetricsF fm(it.font, m_dev);
        // p lies on the baseline; the ascent is subtracted before mapping, so the corner turns
        // with the text.
        it.topLeft = t.map(QPointF(p.x(), p.y() - fm.ascent()));
        // The transform's x axis gives the reading direction: after rotate(90), m11 is 0 and m12
        // is 1, giving 90.
        it.angle = std::atan2(t.m12(), t.m11()) * 180.0 / M_PI;
        it.rect = t.mapRect(QRectF(p.x(), p.y() - fm.ascent(), ti.width(), fm.ascent() + fm.descent()));
        add(it);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        Item it = base(Item::Image);
        it.rect = map().mapRect(r);
        it.position = it.rect.topLeft();
        it.sourceRect = sr;
        it.imageSize = image.size();
        add(it);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        Item it = base(Item::Image);
        it.rect = map().mapRect(r);
        it.position = it.rect.topLeft();
        it.sourceRect = sr;
        it.imageSize = pm.size();
        add(it);
    }
    // A tiled fill is one item, however often the pixmap repeats; its target may exceed the
    // source, and the tiling offset is dropped.
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override
    {
        drawPixmap(r, pm, QRectF(QPointF(0, 0), pm.size()));
    }

private:
    using Item = RecordingDevice::Item;

    // Outside an active painter this is the identity, so coordinates pass unchanged.
    QTransform map() const { return painter() ? painter()->combinedTransform() : QTransform(); }

    Item base(Item::Kind kind) const
    {
        Item it;
        it.kind = kind;
        if (const QPainter* p = painter()) {
            it.pen = p->pen();
            const QTransform t = p->combinedTransform();
            // The determinant is the area factor, so its root is a mean length factor: scaling by
            // 2 and 8 gives 16, then 4, and a pen of 3 is recorded as 12. Rotation leaves it at 1;
            // abs() covers mirroring.
            const double scale = std::sqrt(std::abs(t.determinant()));
            it.penWidth = it.pen.isCosmetic() ? it.pen.widthF() : it.pen.widthF() * scale;
            it.brush = p->brush();
            it.mode = p->compositionMode();
            it.clipped = p->hasClipping();
            // clipPath() is in logical coordinates, hence the mapping; a clip that is not
            // rectangular is reduced to its bounds.
            if (it.clipped) it.clipRect = t.map(p->clipPath()).boundingRect();
        }
        return it;
    }
    void add(const Item& it) { m_dev->m_items.append(it); }

    // Not owned: the device owns this engine, so the pointer stays valid for the engine's life.
    RecordingDevice* m_dev;
};

RecordingDevice::RecordingDevice(const QSize& size, int dpi)
    : m_size(size), m_dpi(dpi), m_engine(std::make_unique<RecordingPaintEngine>(this))
{
}

// Defined here because unique_ptr needs the complete engine class to delete it.
RecordingDevice::~RecordingDevice() = default;

QList<RecordingDevice::Item> RecordingDevice::items(Item::Kind kind) const
{
    QList<Item> out;
    for (const Item& it : m_items)
        if (it.kind == kind) out.append(it);
    return out;
}

QPaintEngine* RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingDevice::devType() const
{
    return m_printing ? QInternal::Printer : QInternal::CustomRaster;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // Fractions are cut off: 2000 pixels at 96 dpi are 529.17 mm, reported as 529.
    case PdmWidthMM: return int(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM: return int(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    // The ratio is 1, so the scaled value is the scale factor itself.
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}
