#pragma once
// Text measured in drawing units (0.001 inch): the line height (tmHeight + tmExternalLeading) and the
// extent of a text in a point font. Everything is measured at the fixed screen resolution of 96
// pixels per inch, whatever device the text is drawn on, so that the screen, the print preview, PDF
// and paper break lines alike and give the same lines per column. Tests fix the metrics instead of
// relying on the fonts installed.
#include "framework/fontfaces.h"

#include <QFont>
#include <QString>

class QPainter;

class TextMeasure {
public:
    // The point font of tenthsOfPoint in the stored face (resolved as drawing resolves it).
    TextMeasure(int tenthsOfPoint, const QString& storedFace, const FontFaces::Style& style = {});
    // The painter's current font: a font made for the painter's device (pixel size in device pixels,
    // or a point size), drawn through a y-up 0.001-inch mapping (PaintMap).
    static TextMeasure ofPainter(const QPainter* painter);

    int height() const;            // tmHeight: ascent + descent
    int externalLeading() const;   // tmExternalLeading
    int lineHeight() const { return height() + externalLeading(); }
    int width(const QString& text) const;

    // Fixed metrics for tests: every font is height units high with leading units of external
    // leading, and every CP932 byte of a text is byteWidth units wide. nullptr measures fonts again.
    struct Fixed {
        int height = 125;
        int leading = 0;
        int byteWidth = 50;
    };
    static void setFixed(const Fixed* fixed);

private:
    TextMeasure() = default;
    QFont m_font;   // at 96 pixels per inch
};
