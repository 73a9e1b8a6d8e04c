/*
 * Maps between drawing units and device pixels and draws through that mapping. PaintMap computes
 * the scale and the y flip and hands them to a painter with apply; the free functions then work
 * from the painter's combined transform, so they also honour rotations, windows and viewports set
 * on it. Text and images are placed by mapping their position first and then drawing in plain
 * device pixels. A shared, locked set records the painters marked as printing.
 */
#include "framework/paintmap.h"

#include <QImage>
#include <QMutex>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSet>
#include <QString>
#include <cmath>

int ScreenPixelsToThousandths(int pixels)
{
    // 96 pixels give 1000 units and 1 pixel gives 10 (10.42 rounded). The way back from 10 is
    // 0.96, which rounds to 1 again.
    return int(std::lround(pixels * 1000.0 / kScreenPixelsPerInch));
}

int ThousandthsToScreenPixels(int thousandths)
{
    return int(std::lround(thousandths * double(kScreenPixelsPerInch) / 1000.0));
}

PaintMap::PaintMap(double pixelsPerInchX, double pixelsPerInchY, double zoom, const QPointF& origin)
    : m_ppiX(pixelsPerInchX), m_ppiY(pixelsPerInchY), m_zoom(zoom), m_origin(origin)
{
}

PaintMap PaintMap::forDevice(const QPaintDevice* device, double zoom, const QPointF& origin)
{
    if (!device) return forScreen(zoom, origin);
    return PaintMap(device->logicalDpiX(), device->logicalDpiY(), zoom, origin);
}

PaintMap PaintMap::forScreen(double zoom, const QPointF& origin)
{
    return PaintMap(kScreenPixelsPerInch, kScreenPixelsPerInch, zoom, origin);
}

QTransform PaintMap::transform() const
{
    // At 96 pixels per inch, zoom 1 and origin (0, 960), the point (1000, 1000) lands on (96,
    // 864). toDevice does the same sum by hand, so both must change together.
    return QTransform(scaleX(), 0, 0, -scaleY(), m_origin.x(), m_origin.y());
}

QPointF PaintMap::toDevice(const QPointF& p) const
{
    return QPointF(m_origin.x() + p.x() * scaleX(), m_origin.y() - p.y() * scaleY());
}

QRectF PaintMap::toDevice(const QRectF& r) const
{
    // The flip turns the corners upside down, which gives a negative height until normalized.
    return QRectF(toDevice(r.topLeft()), toDevice(r.bottomRight())).normalized();
}

QPointF PaintMap::toLogical(const QPointF& d) const
{
    // Both scales must be nonzero, so a map with zoom 0 cannot be turned back.
    return QPointF((d.x() - m_origin.x()) / scaleX(), (m_origin.y() - d.y()) / scaleY());
}

QPoint PaintMap::toLogicalPoint(const QPointF& device) const
{
    const QPointF p = toLogical(device);
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

QRectF PaintMap::toLogical(const QRectF& device) const
{
    return QRectF(toLogical(device.topLeft()), toLogical(device.bottomRight())).normalized();
}

void PaintMap::apply(QPainter* painter) const
{
    // Replaces the painter's world transform instead of adding to it, so any rotation has to be
    // applied afterwards.
    painter->setWorldTransform(transform());
}

double DevicePixelsPerUnit(const QPainter* painter)
{
    const QTransform t = painter->combinedTransform();
    // Turned or not, the vertical unit's length on the device.
    return std::hypot(t.m21(), t.m22());
}

void DrawTextUpright(QPainter* painter, const QPointF& logicalTopLeft, const QString& text, double clockwiseDegrees)
{
    // Taken before the reset below, which would lose the mapping.
    const QTransform map = painter->combinedTransform();
    const QPointF at = map.map(logicalTopLeft);
    painter->save();
    // Draw in device pixels: the y flip of the drawing space would mirror the glyphs.
    painter->resetTransform();  // world, window and viewport: device pixels from here
    painter->translate(at);
    if (clockwiseDegrees != 0) painter->rotate(clockwiseDegrees);
    const QFontMetricsF fm(painter->font(), painter->device());
    // drawText places the baseline, so moving down by the ascent puts the top of the text at the
    // mapped point.
    painter->drawText(QPointF(0, fm.ascent()), text);
    painter->restore();
}

void DrawImageUpright(QPainter* painter, const QRectF& logicalRect, const QImage& image, const QRectF& source)
{
    const QTransform map = painter->combinedTransform();
    // Under a rotated mapping this is the upright bounding box of the mapped rectangle, so the
    // picture itself does not turn.
    const QRectF target = map.mapRect(logicalRect.normalized());
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, image, source);
    painter->restore();
}

void SetDrawingClip(QPainter* painter, const QRectF& logicalRect)
{
    if (!painter) return;
    const QRectF rect = logicalRect.normalized();
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform map = painter->combinedTransform();
    bool invertible = false;
    const QTransform back = map.inverted(&invertible);
    // Growing to whole pixels suits only an unturned raster device: edges at 10.3 and 20.6 become
    // 10 and 21. Under rotation the mapped box would be larger than the rectangle, so the exact
    // clip is used.
    if (!engine || engine->type() != QPaintEngine::Raster || !invertible || map.isRotating()) {
        painter->setClipRect(rect);
        return;
    }
    // The device rectangle grown to whole pixels, given back in drawing units.
    painter->setClipRect(back.mapRect(QRectF(map.mapRect(rect).toAlignedRect())));
}

namespace {
QMutex g_printMutex;
QSet<const QPainter*>& printingPainters()
{
    static QSet<const QPainter*> s;
    return s;
}
} // namespace

bool IsPrinting(const QPainter* painter)
{
    if (!painter) return false;
    if (const QPaintDevice* dev = painter->device()) {
        if (dev->devType() == QInternal::Printer) return true;
    }
    // Catches PDF output whose device does not report itself as a printer.
    if (const QPaintEngine* engine = painter->paintEngine(); engine && engine->type() == QPaintEngine::Pdf)
        return true;
    QMutexLocker lock(&g_printMutex);
    return printingPainters().contains(painter);
}

bool IsRasterDevice(const QPainter* painter)
{
    // Printing is tested first, so a preview page counts as paper even though it is painted into
    // an image.
    if (!painter || IsPrinting(painter)) return false;
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->hasFeature(QPaintEngine::RasterOpModes);
}

PrintingScope::PrintingScope(const QPainter* painter) : m_painter(painter)
{
    QMutexLocker lock(&g_printMutex);
    // The set holds addresses without counting them, so a painter should have one scope at a time:
    // the first to end removes the mark. The scope should also end before the painter does, or a
    // new painter at that address would count as printing.
    printingPainters().insert(painter);
}

PrintingScope::~PrintingScope()
{
    QMutexLocker lock(&g_printMutex);
    printingPainters().remove(m_painter);
}
