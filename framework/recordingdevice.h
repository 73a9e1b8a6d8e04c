#pragma once
// A paint device for tests that records what is painted on it instead of making pixels: lines,
// polygons, paths, rectangles, ellipses, text (with position and font) and images (with their target
// rectangles), all in device units, each with the pen, brush and composition mode in force.
#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

class RecordingPaintEngine;

class RecordingDevice : public QPaintDevice {
public:
    struct Item {
        enum Kind { Line, Polygon, Path, Rect, Ellipse, Points, Text, Image };
        Kind kind = Line;
        QPolygonF points;       // Line: the two ends; Polygon: its points; Points: the points
        QPainterPath path;      // Path (device units)
        QRectF rect;            // Rect, Ellipse: the shape; Image: the target; Text: bounding box
        QString text;           // Text
        QFont font;             // Text: the font as set (pixel size in device pixels)
        QPointF position;       // Text: the baseline start; Image: target's top-left
        QPointF topLeft;        // Text: the upper-left corner of the text as it reads
        double angle = 0;       // Text: clockwise turn of the reading direction, degrees
        QRectF sourceRect;      // Image: the source area in image pixels
        QSize imageSize;        // Image
        QPen pen;               // as set (logical width)
        double penWidth = 0;    // pen width in device pixels (0 for a cosmetic pen of width 0)
        QBrush brush;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        bool clipped = false;   // a clip was in force
        QRectF clipRect;        // its bounding rectangle in device units
    };

    // A device of size pixels at dpi pixels per inch.
    explicit RecordingDevice(const QSize& size = QSize(2000, 2000), int dpi = 96);
    ~RecordingDevice() override;

    // Makes the device report itself as a printer (printed pages show no handles, clip no text).
    void setPrinting(bool printing) { m_printing = printing; }

    const QList<Item>& items() const { return m_items; }
    QList<Item> items(Item::Kind kind) const;
    void clear() { m_items.clear(); }

    QPaintEngine* paintEngine() const override;
    int devType() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class RecordingPaintEngine;
    QSize m_size;
    int m_dpi;
    bool m_printing = false;
    QList<Item> m_items;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};
