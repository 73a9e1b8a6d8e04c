#include "model/text/textmeasure.h"

#include "framework/cp932.h"
#include "framework/paintmap.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <optional>

namespace {

std::optional<TextMeasure::Fixed>& fixedMetrics()
{
    static std::optional<TextMeasure::Fixed> fixed;
    return fixed;
}

int pixelsToUnits(double px)
{
    return int(std::lround(px * 1000.0 / kScreenPixelsPerInch));
}

// The em, in pixels, of the font whose advances give every width: large enough that advances kept
// in 1/64 pixel are exact to far below a drawing unit at any print size.
constexpr int kWidthEmPixels = 1000;

} // namespace

void TextMeasure::setFixed(const Fixed* fixed)
{
    if (fixed) fixedMetrics() = *fixed;
    else fixedMetrics().reset();
}

TextMeasure::TextMeasure(int tenthsOfPoint, const QString& storedFace, const FontFaces::Style& style)
    : m_font(FontFaces::pointFont(tenthsOfPoint, storedFace, double(kScreenPixelsPerInch), style))
{
    // A point is 1000 / 72 drawing units.
    setWidthFont(m_font, std::abs(tenthsOfPoint) / 10.0 * 1000.0 / 72.0);
}

void TextMeasure::setWidthFont(const QFont& font, double emUnits)
{
    m_widthFont = font;
    m_widthFont.setPixelSize(kWidthEmPixels);
    // Design advances: hinting would fit them to the measuring size's pixel grid.
    m_widthFont.setHintingPreference(QFont::PreferNoHinting);
    m_emUnits = emUnits;
}

TextMeasure TextMeasure::ofPainter(const QPainter* painter)
{
    TextMeasure m;
    if (!painter) return m;
    QFont f = painter->font();
    // The font's em on the device, then in drawing units, then at the fixed resolution.
    double emPx = f.pixelSize() > 0 ? f.pixelSize() : 0.0;
    if (emPx <= 0) {
        const QPaintDevice* dev = painter->device();
        emPx = f.pointSizeF() * (dev ? dev->logicalDpiY() : kScreenPixelsPerInch) / 72.0;
    }
    const double unitPx = DevicePixelsPerUnit(painter);
    const double emUnits = unitPx > 0 ? emPx / unitPx : emPx * 1000.0 / kScreenPixelsPerInch;
    const int px = qMax(1, int(std::lround(emUnits * kScreenPixelsPerInch / 1000.0)));
    f.setPixelSize(px);
    m.m_font = f;
    m.setWidthFont(f, px * 1000.0 / kScreenPixelsPerInch);
    return m;
}

int TextMeasure::height() const
{
    if (const auto& fixed = fixedMetrics()) return fixed->height;
    const QFontMetrics fm(m_font);
    return pixelsToUnits(fm.ascent() + fm.descent());
}

int TextMeasure::externalLeading() const
{
    if (const auto& fixed = fixedMetrics()) return fixed->leading;
    return pixelsToUnits(qMax(0, QFontMetrics(m_font).leading()));
}

int TextMeasure::width(const QString& text) const
{
    if (const auto& fixed = fixedMetrics()) return Cp932::byteLength(text) * fixed->byteWidth;
    return int(std::lround(QFontMetricsF(m_widthFont).horizontalAdvance(text) * m_emUnits / kWidthEmPixels));
}
