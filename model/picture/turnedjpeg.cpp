#include "model/picture/turnedjpeg.h"

#include "model/picture/jpegfile.h"

#include <QByteArray>
#include <QSize>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

bool TurnJpeg(const QByteArray& source, int quarterTurns, QByteArray* out,
              const std::function<int(int, int)>& progress)
{
    auto step = [&](int n) {
        if (progress) progress(n, 5);
    };
    step(0);
    if (!out) return false;
    const int turns = ((quarterTurns % 4) + 4) % 4;
    int w = 0, h = 0, nw = 0, nh = 0, stride = 0, y = 0;
    std::unique_ptr<uchar[]> turned;
    // Source rows are gathered into strips and turned a strip at a time: each turned row then
    // takes a run of kStrip pixels at once, so the turn touches each of its memory pages once a
    // strip instead of once a row.
    constexpr int kStrip = 16;
    std::unique_ptr<uchar[]> strip;
    int inStrip = 0;
    CJpegFile jpeg;
    jpeg.SetQuiet(true);
    const auto begin = [&](const QSize& decoded, const QSize&) {
        w = decoded.width();
        h = decoded.height();
        nw = turns % 2 ? h : w;
        nh = turns % 2 ? w : h;
        stride = CJpegFile::Stride(nw, 3);
        turned.reset(new (std::nothrow) uchar[size_t(stride) * size_t(nh)]);
        if (turns % 2) strip.reset(new (std::nothrow) uchar[size_t(w) * 3 * kStrip]);
        return turned != nullptr && (turns % 2 == 0 || strip != nullptr) && w > 0 && h > 0;
    };
    // Source pixel (x, y), top-down, lands on (nx, ny) of the turned picture, top-down.
    const auto flushStrip = [&] {
        // Rows y0 .. y0 + inStrip - 1 of the source, held in the strip.
        const int y0 = y - inStrip;
        uchar* const base = turned.get();
        for (int x = 0; x < w; ++x) {
            // A quarter turn clockwise puts (x, y) at (h-1-y, x); counter-clockwise at (y, w-1-x).
            // Either way one source column's run of the strip is one run of a turned row.
            uchar* d;
            qsizetype stepBytes;
            if (turns == 1) {
                d = base + qsizetype(x) * stride + qsizetype(h - 1 - y0) * 3;
                stepBytes = -3;
            } else {
                d = base + qsizetype(w - 1 - x) * stride + qsizetype(y0) * 3;
                stepBytes = 3;
            }
            const uchar* s = strip.get() + qsizetype(x) * 3;
            for (int k = 0; k < inStrip; ++k, s += qsizetype(w) * 3, d += stepBytes) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        inStrip = 0;
    };
    const auto row = [&](const uchar* r) {
        if (y >= h) return;
        uchar* const base = turned.get();
        if (turns % 2) {
            std::memcpy(strip.get() + qsizetype(inStrip) * w * 3, r, size_t(w) * 3);
            ++inStrip;
            ++y;
            if (inStrip == kStrip || y == h) flushStrip();
            return;
        }
        if (turns == 0) {
            std::memcpy(base + qsizetype(y) * stride, r, size_t(w) * 3);
        } else {
            // A half turn: (x, y) lands on (w-1-x, h-1-y).
            uchar* d = base + qsizetype(h - 1 - y) * stride + qsizetype(w - 1) * 3;
            for (int x = 0; x < w; ++x, r += 3, d -= 3) {
                d[0] = r[0];
                d[1] = r[1];
                d[2] = r[2];
            }
        }
        ++y;
    };
    // A box larger than any JPEG: decoded at the picture's own size.
    constexpr int kFullSize = 32767;
    if (!jpeg.LoadRowsFromMemory(reinterpret_cast<const uchar*>(source.constData()), size_t(source.size()),
                                 kFullSize, kFullSize, begin, row) ||
        y != h)
        return false;
    strip.reset();
    step(4);
    if (!CJpegFile::Encode(turned.get(), nw, nh, stride, false, 75, out)) return false;
    step(5);
    return true;
}
