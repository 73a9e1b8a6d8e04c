#pragma once
// Text on printed pages: single lines drawn into boxes, left, right or centre aligned and clipped to
// the box. Alignment is measured with TextMeasure (one fixed resolution on every device), so paper,
// PDF and the preview place the same texts alike; the glyphs are drawn with a font made for the
// device. Sizes are tenths of a point, positions 0.001 inch (y up).
#include <QFont>
#include <QString>

class QPainter;

namespace PrintText {

// The font that draws a point size on painter's device at its current mapping.
QFont deviceFont(QPainter* painter, int tenthsOfPoint, const QString& face);

enum Align { Left, Right, Center };
// Draws the first line of text in the rectangle (left, top) to (right, bottom), y up, aligned
// horizontally, from the top edge, clipped to the rectangle; no prefix characters. The painter's
// font must be deviceFont(painter, tenthsOfPoint, face).
void drawInRect(QPainter* painter, int tenthsOfPoint, const QString& face, const QString& text, int left, int top,
                int right, int bottom, Align align);

} // namespace PrintText
