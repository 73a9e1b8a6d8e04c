// The album document's wrapped text: descriptions of album cells and photo windows, card memos and
// cover texts are drawn line by line into a rectangle.
#include "model/album/ruvo11doc.h"

#include "model/text/drawhelpers.h"
#include "model/text/textmeasure.h"

#include "framework/cp932.h"
#include "framework/paintmap.h"

#include <QPainter>
#include <cstdlib>

namespace {
constexpr int kMaxLineBytes = 1023;
}

QStringList CRuvo11Doc::WrapTextLines(const QString& text, qint64 width, const TextMeasure& measure)
{
    QStringList lines;
    QString line;
    int lineBytes = 0;
    int lineChars = 0;
    auto endLine = [&] {
        lines.append(line);
        line.clear();
        lineBytes = lineChars = 0;
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'\r') {
            // The CR and the character after it (the LF of the pair) are passed over.
            endLine();
            i += 2;
            continue;
        }
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        i += len;
        // A double-byte character is kept whole: the line ends before it rather than cut it.
        const int bytes = Cp932::byteLength(ch);
        if (lineChars > 0 && lineBytes + bytes > kMaxLineBytes) endLine();
        line += ch;
        lineBytes += bytes;
        ++lineChars;
        if (lineChars > 1 && measure.width(line) > width) {
            line.chop(len);
            lines.append(line);
            line = ch;
            lineBytes = bytes;
            lineChars = 1;
        }
    }
    if (lineChars > 0) lines.append(line);
    return lines;
}

void CRuvo11Doc::DrawWrappedText(QPainter* dc, const QString& text, const EdgeRect* rect, const TextMeasure* given)
{
    if (!dc || !rect || text.isEmpty()) return;
    const TextMeasure measure = given ? *given : TextMeasure::ofPainter(dc);
    const qint64 lineHeight = measure.lineHeight();
    const qint64 width = std::llabs(qint64(rect->right) - rect->left);
    const QStringList lines = WrapTextLines(text, width, measure);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (lines[n].isEmpty()) continue;
        DrawTextUpright(dc, QPointF(rect->left, double(rect->top) - double(n) * lineHeight), lines[n]);
    }
}
