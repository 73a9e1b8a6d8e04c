#include "output/printtext.h"

#include "framework/fontfaces.h"
#include "framework/paintmap.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace PrintText {

namespace {

// One pixel of the measuring font is one unit of the page.
constexpr double kMeasureDpi = 1000.0;

struct Fixed {
    int height = 0;
    int externalLeading = 0;
    int charWidth = 0;
};
Fixed g_fixed;

QFont measureFont(int tenthsOfPoint, const QString& face)
{
    return FontFaces::pointFont(tenthsOfPoint, face, kMeasureDpi);
}

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return end < 0 ? text : text.left(end);
}

} // namespace

void setFixedMetrics(int height, int externalLeading, int charWidth)
{
    g_fixed = Fixed{height, externalLeading, charWidth};
}

Metrics metrics(int tenthsOfPoint, const QString& face)
{
    if (g_fixed.height > 0) return Metrics{g_fixed.height, g_fixed.externalLeading};
    const QFontMetrics fm(measureFont(tenthsOfPoint, face));
    return Metrics{fm.ascent() + fm.descent(), qMax(0, fm.leading())};
}

int extent(int tenthsOfPoint, const QString& face, const QString& text)
{
    if (g_fixed.height > 0 && g_fixed.charWidth > 0) return int(text.size()) * g_fixed.charWidth;
    const QFontMetricsF fm(measureFont(tenthsOfPoint, face));
    return int(std::lround(fm.horizontalAdvance(text)));
}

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
        const int w = extent(tenthsOfPoint, face, line);
        x = align == Right ? right - w : left + (right - left - w) / 2;
    }
    painter->save();
    painter->setClipRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), Qt::IntersectClip);
    DrawTextUpright(painter, QPointF(x, top), line);
    painter->restore();
}

} // namespace PrintText
