#pragma once
// The picture of a reference figure drawn with shapes: a white image of the drawing's pixel size with
// the shapes drawn on it at the screen's fixed mapping (96 pixels per inch, magnification 1), without
// handles. The drawing view's commit and the standard-folder export both render through it, so a
// figure's picture is the same wherever it is made.
#include <QImage>
#include <QList>
#include <QSize>

class CStroke;

// Whether a shape belongs in the figure's picture: every drawn shape (types 1 to 10, close-ups
// included, as the drawing pane shows them); photo-information items and the rotation record do not.
bool IsFigureShape(const CStroke* s);
// The figure: white, pixels in size, the figure's shapes in list order. A null image for an empty size.
QImage RenderFigureImage(const QList<CStroke*>& strokes, const QSize& pixels);
