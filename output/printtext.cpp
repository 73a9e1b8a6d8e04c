#include "output/printtext.h"

#include "framework/fontfaces.h"
#include "framework/paintmap.h"
#include "model/textmeasure.h"

#include <QPainter>
#include <QRegularExpression>

namespace PrintText {

namespace {

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return end < 0 ? text : text.left(end);
}

} // namespace

QFont deviceFont(QPainter* painter, int tenthsOfPoint, const QString& face)
{
    const double unitPx = painter ? DevicePixelsPerUnit(painter) : 0.0;
    return FontFaces::pointFont(tenthsOfPoint, face, unitPx > 0 ? unitPx * 1000.0 : double(kScreenPixelsPerInch));
}

void drawInRect(QPainter* painter, int tenthsOfPoint, const QString& face, const QString& text, int left, int top,
                int right, int bottom, Align align)
{
    if (!painter || text.isEmpty()) return;
    const QString line = firstLine(text);
    if (line.isEmpty()) return;
    int x = left;
    if (align != Left) {
        const int w = TextMeasure(tenthsOfPoint, face).width(line);
        x = align == Right ? right - w : left + (right - left - w) / 2;
    }
    painter->save();
    painter->setClipRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), Qt::IntersectClip);
    DrawTextUpright(painter, QPointF(x, top), line);
    painter->restore();
}

} // namespace PrintText
