#pragma once
// The mouse cursors of the drawing views by their resource ids: 140 arrow with a four-way move cross,
// 141 the same with a plus sign (Ctrl: copy), 142 a small cross (drawing tools, line ends), 143 and
// 144 a magnifier with plus and minus (zoom tools), 146 and 147 the diagonal double arrows of the
// corner handles; any other id gives the system arrow.
#include <QCursor>

QCursor DrawingCursor(int id);
