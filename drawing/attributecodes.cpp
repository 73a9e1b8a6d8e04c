/*
 * Translates between list positions and the parts of a line attribute word, a font record and the
 * grid step. The reading functions return the position passed in when nothing matches; the writing
 * functions ignore a position outside their list, so a -1 that came from a reader changes nothing.
 */
#include "drawing/attributecodes.h"

namespace AttributeCodes {

namespace {

template <int N>
int find(const int (&table)[N], int value, int current)
{
    for (int i = 0; i < N; ++i)
        if (table[i] == value) return i;
    return current;
}

bool valid(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

// In the word 0x1914 the low four bits are 4, style index 1; the next four are 1, arrow index 1;
// the high byte 0x19 is 25, width index 1.
int StyleIndex(quint16 word, int current)
{
    return find(kStyleCodes, word & 0x0F, current);
}

int ArrowIndex(quint16 word, int current)
{
    const int code = (word >> 4) & 0x0F;
    return code < kArrowCount ? code : current;
}

int WidthIndex(quint16 word, int current)
{
    return find(kWidths, word >> 8, current);
}

quint16 WithStyle(quint16 word, int index)
{
    if (!valid(index, kStyleCount)) return word;
    return quint16((word & 0xFFF0) | kStyleCodes[index]);
}

quint16 WithArrow(quint16 word, int index)
{
    if (!valid(index, kArrowCount)) return word;
    return quint16((word & 0xFF0F) | (index << 4));
}

quint16 WithWidth(quint16 word, int index)
{
    if (!valid(index, kWidthCount)) return word;
    return quint16((word & 0x00FF) | (kWidths[index] << 8));
}

int FontStyleIndex(const LOGFONT& lf, int current)
{
    const bool italic = lf.lfItalic != 0;
    // An italic flag other than 0 or 1 counts as unknown and keeps the current position, as does a
    // weight between 400 and 700.
    if (lf.lfItalic > 1) return current;
    if (lf.lfWeight <= 400) return italic ? 1 : 0;
    if (lf.lfWeight >= 700) return italic ? 3 : 2;
    return current;
}

void SetFontStyle(LOGFONT* lf, int index)
{
    if (!lf || !valid(index, kFontStyleCount)) return;
    lf->lfItalic = (index == 1 || index == 3) ? 1 : 0;
    lf->lfWeight = index >= 2 ? 700 : 400;
}

int FontSizeIndex(const LOGFONT& lf, int current)
{
    // The division drops the remainder: a height of 125 gives 12, index 4. A negative height
    // matches no entry.
    return find(kSizes, lf.lfHeight / 10, current);
}

void SetFontSize(LOGFONT* lf, int index)
{
    if (lf && valid(index, kSizeCount)) lf->lfHeight = kSizes[index] * 10;
}

int GridIndex(int step, int current)
{
    return find(kGridSteps, step, current);
}

} // namespace AttributeCodes
