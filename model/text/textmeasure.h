#pragma once
// Text measured in drawing units (0.001 inch): the line height (tmHeight + tmExternalLeading) and the
// extent of a text in a point font, the same whatever device the text is drawn on, so that the
// screen, the print preview, PDF and paper break lines alike and give the same lines per column.
// Line heights are those of the font at the screen resolution of 96 pixels per inch (a whole number
// of pixels). Widths are those of the exact point size: the face's advances at a large fixed size,
// unhinted, scaled to the size, so that a line holds every character that fits and no more. Tests
// fix the metrics instead of relying on the fonts installed.
#include "framework/fontfaces.h"

#include <QFont>
#include <QString>

class QPainter;

class TextMeasure {
public:
    // The point font of tenthsOfPoint in the stored face (resolved as drawing resolves it).
    TextMeasure(int tenthsOfPoint, const QString& storedFace, const FontFaces::Style& style = {});
    // The painter's current font: a font made for the painter's device (pixel size in device pixels,
    // or a point size), drawn through a y-up 0.001-inch mapping (PaintMap). Its size is taken as the
    // whole number of screen pixels nearest to it: a caller that knows the point size the font was
    // made for measures with TextMeasure(point, face) instead.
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
    void setWidthFont(const QFont& font, double emUnits);

    QFont m_font;          // at 96 pixels per inch: heights
    QFont m_widthFont;     // the face at the fixed measuring size: widths
    double m_emUnits = 0;  // the em of the size measured, in drawing units
};
