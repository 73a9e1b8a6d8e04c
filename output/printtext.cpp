/*
 * Places and draws page text in a y-up space of 0.001 inch. The font functions turn a size into a
 * font for the painter's device, and the draw functions expect the font to be set already, since
 * they only measure, clip and draw. Clipping stays between save and restore, so the caller's clip
 * comes back unchanged.
 */
#include "output/printtext.h"

#include "framework/fontfaces.h"
#include "framework/paintmap.h"
#include "model/text/textmeasure.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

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
    // One unit is 0.001 inch, so 1000 times the pixels per unit is the pixels per inch: 0.3 gives
    // 300. Without a painter or a usable scale the screen resolution stands in.
    return FontFaces::pointFont(tenthsOfPoint, face, unitPx > 0 ? unitPx * 1000.0 : double(kScreenPixelsPerInch));
}

QFont cellHeightFont(QPainter* painter, int cellHeight, const QString& face)
{
    const double unitPx = painter ? DevicePixelsPerUnit(painter) : 0.0;
    const double px = unitPx > 0 ? cellHeight * unitPx : cellHeight * kScreenPixelsPerInch / 1000.0;
    return FontFaces::heightFont(qMax(1, int(std::lround(px))), face);
}

void drawLinesInRect(QPainter* painter, const QString& text, int left, int top, int right, int bottom)
{
    if (!painter || text.isEmpty()) return;
    const int lineHeight = qMax(1, TextMeasure::ofPainter(painter).lineHeight());
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    painter->save();
    // y grows upwards, so the rectangle built from top to bottom has a negative height;
    // normalized() makes it valid for clipping.
    painter->setClipRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), Qt::IntersectClip);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const double y = double(top) - double(n) * lineHeight;
        // Lines wholly below the box are clipped away anyway.
        if (y < bottom) break;
        if (!lines[n].isEmpty()) DrawTextUpright(painter, QPointF(left, y), lines[n]);
    }
    painter->restore();
}

void drawInRect(QPainter* painter, int tenthsOfPoint, const QString& face, const QString& text, int left, int top,
                int right, int bottom, Align align, bool centreVertically)
{
    if (!painter || text.isEmpty()) return;
    const QString line = firstLine(text);
    if (line.isEmpty()) return;
    int x = left;
    if (align != Left) {
        const int w = TextMeasure(tenthsOfPoint, face).width(line);
        x = align == Right ? right - w : left + (right - left - w) / 2;
    }
    int y = top;
    // With top 1000, bottom 600 and a text height of 200, y = 1000 - (400 - 200) / 2 = 900.
    if (centreVertically) y = top - (std::abs(top - bottom) - TextMeasure(tenthsOfPoint, face).height()) / 2;
    painter->save();
    painter->setClipRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), Qt::IntersectClip);
    DrawTextUpright(painter, QPointF(x, y), line);
    painter->restore();
}

QPen solidPen(int width)
{
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Not cosmetic, so the width scales with the painter's mapping.
    pen.setCosmetic(false);
    return pen;
}

} // namespace PrintText
