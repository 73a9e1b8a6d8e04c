#pragma once
// Text on printed pages: single lines drawn into boxes, left, right or centre aligned and clipped to
// the box. Alignment is measured with TextMeasure (one fixed resolution on every device), so paper,
// PDF and the preview place the same texts alike; the glyphs are drawn with a font made for the
// device. Sizes are tenths of a point, positions 0.001 inch (y up).
#include <QFont>
#include <QPen>
#include <QString>

class QPainter;

namespace PrintText {

// The font that draws a point size on painter's device at its current mapping.
QFont deviceFont(QPainter* painter, int tenthsOfPoint, const QString& face);

// The font of a stored cell height (ascent + descent, 0.001 inch) on painter's device at its current
// mapping: the fonts the Parts give "of height n" rather than in points.
QFont cellHeightFont(QPainter* painter, int cellHeight, const QString& face);

// Draws the lines of text (split only at its own line ends) from (left, top) downwards, one line
// height of the painter's font apart, clipped to the rectangle (left, top) to (right, bottom).
void drawLinesInRect(QPainter* painter, const QString& text, int left, int top, int right, int bottom);

enum Align { Left, Right, Center };
// Draws the first line of text in the rectangle (left, top) to (right, bottom), y up, aligned
// horizontally, from the top edge (or centred vertically), clipped to the rectangle; no prefix
// characters. The painter's font must be deviceFont(painter, tenthsOfPoint, face).
void drawInRect(QPainter* painter, int tenthsOfPoint, const QString& face, const QString& text, int left, int top,
                int right, int bottom, Align align, bool centreVertically = false);

// A solid black pen of a width in drawing units, as the page frames and rules are drawn.
QPen solidPen(int width);

} // namespace PrintText
