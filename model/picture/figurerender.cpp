/*
 * Paints a stroke list onto a white canvas in list order, so later shapes cover earlier ones, and
 * skips strokes that are not figure shapes.
 */
#include "model/picture/figurerender.h"

#include "drawing/stroke.h"
#include "framework/paintmap.h"

#include <QPainter>

bool IsFigureShape(const CStroke* s)
{
    const quint8 kind = s->type();
    // A range test: a new type numbered between these two constants would be drawn too.
    return kind >= STROKE_LINE && kind <= STROKE_GROUP;
}

QImage RenderFigureImage(const QList<CStroke*>& strokes, const QSize& pixels)
{
    if (pixels.isEmpty()) return QImage();
    QImage canvas(pixels, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    PaintMap::forScreen().apply(&painter);
    const DRAWTRANSFORM transform;  // magnification 1, no offset
    for (const CStroke* s : strokes)
        if (IsFigureShape(s)) s->Draw(&painter, &transform, false, nullptr, false, true);
    return canvas;
}
