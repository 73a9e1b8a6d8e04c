#pragma once
// Text on printed pages. Every print device measures text at one fixed resolution (1 pixel = 0.001
// inch), so paper, PDF and the preview place and break the same lines; the glyphs themselves are
// drawn with a font made for the device. Sizes are tenths of a point, positions 0.001 inch (y up).
#include <QFont>
#include <QString>

class QPainter;

namespace PrintText {

// tmHeight and tmExternalLeading of a point font, in 0.001 inch.
struct Metrics {
    int height = 0;
    int externalLeading = 0;
};

Metrics metrics(int tenthsOfPoint, const QString& face);
// Width of text in 0.001 inch.
int extent(int tenthsOfPoint, const QString& face, const QString& text);

// The font that draws a point size on painter's device at its current mapping.
QFont deviceFont(QPainter* painter, int tenthsOfPoint, const QString& face);

enum Align { Left, Right, Center };
// Draws the first line of text in the rectangle (left, top) to (right, bottom), y up, aligned
// horizontally, from the top edge, clipped to the rectangle; no prefix characters. The painter's
// font must be deviceFont(painter, tenthsOfPoint, face).
void drawInRect(QPainter* painter, int tenthsOfPoint, const QString& face, const QString& text, int left, int top,
                int right, int bottom, Align align);

// Test seam: fixed metrics for every font (height, external leading) and a fixed advance per
// character in 0.001 inch; a height of 0 goes back to the installed fonts.
void setFixedMetrics(int height, int externalLeading = 0, int charWidth = 0);

} // namespace PrintText
