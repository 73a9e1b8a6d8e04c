#pragma once
// The codes behind the attribute sheet's pages: list positions <-> the line attribute word, the font
// record's style and size, and the grid step. A value that matches no entry leaves the position as it
// was (-1 when there is none yet), and a page writes back only the part of a value the user changed, so
// codes nobody chose (an unknown line kind, width, weight, size) survive a visit to the sheet.
#include "framework/logfont.h"

#include <QtGlobal>

namespace AttributeCodes {

constexpr int kStyleCount = 4;
constexpr int kArrowCount = 4;
constexpr int kWidthCount = 5;
constexpr int kGridCount = 6;
constexpr int kFontStyleCount = 4;
constexpr int kSizeCount = 16;

constexpr int kStyleCodes[kStyleCount] = {1, 4, 2, 6};           // solid, dotted, dashed, dash-dot
constexpr int kWidths[kWidthCount] = {10, 25, 50, 75, 100};       // 0.001 inch (high byte)
constexpr int kBarThickness[kWidthCount] = {1, 2, 5, 7, 10};      // pixels of the width samples
constexpr int kWidthCaptions[kWidthCount] = {1992, 1993, 1994, 1995, 1996};
constexpr int kGridSteps[kGridCount] = {1, 10, 25, 50, 75, 100};
constexpr int kGridCaptions[kGridCount] = {1986, 1987, 1988, 1989, 1990, 1991};
constexpr int kFontStyleCaptions[kFontStyleCount] = {1982, 1983, 1984, 1985};  // 標準 斜体 太字 太字斜体
constexpr int kSizes[kSizeCount] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// List positions of a line attribute word's parts; current when the code is not in the table.
int StyleIndex(quint16 word, int current);
int ArrowIndex(quint16 word, int current);  // arrow code (bits 4-7) 0 to 3
int WidthIndex(quint16 word, int current);
// The word with one part replaced (the others kept as they are).
quint16 WithStyle(quint16 word, int index);
quint16 WithArrow(quint16 word, int index);  // code x 16; bits 6-7 cleared
quint16 WithWidth(quint16 word, int index);

// 0 標準, 1 斜体 (weight <= 400), 2 太字, 3 太字斜体 (weight >= 700); current otherwise.
int FontStyleIndex(const LOGFONT& lf, int current);
void SetFontStyle(LOGFONT* lf, int index);
// The first size whose number is lfHeight / 10; current otherwise.
int FontSizeIndex(const LOGFONT& lf, int current);
void SetFontSize(LOGFONT* lf, int index);

int GridIndex(int step, int current);

} // namespace AttributeCodes
