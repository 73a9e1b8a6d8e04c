#include "turnedjpeg.h"

#include "jpegfile.h"

#include <QByteArray>
#include <QFile>
#include <QSize>

#include <memory>
#include <new>

bool WriteTurnedJpeg(const QString& source, int quarterTurns, const QString& target,
                     const std::function<int(int, int)>& progress)
{
    auto step = [&](int n) {
        if (progress) progress(n, 5);
    };
    step(0);
    const int turns = ((quarterTurns % 4) + 4) % 4;
    int w = 0, h = 0, nw = 0, nh = 0, stride = 0, y = 0;
    std::unique_ptr<uchar[]> turned;
    CJpegFile jpeg;
    jpeg.SetQuiet(true);
    const auto begin = [&](const QSize& decoded, const QSize&) {
        w = decoded.width();
        h = decoded.height();
        nw = turns % 2 ? h : w;
        nh = turns % 2 ? w : h;
        stride = CJpegFile::Stride(nw, 3);
        turned.reset(new (std::nothrow) uchar[size_t(stride) * size_t(nh)]);
        return turned != nullptr && w > 0 && h > 0;
    };
    // Source pixel (x, y), top-down, lands on (nx, ny) of the turned picture, top-down. Consecutive
    // rows land on neighbouring columns, so the lines they write stay in the cache.
    const auto row = [&](const uchar* r) {
        if (y >= h) return;
        uchar* const base = turned.get();
        // The step from one source pixel's landing place to the next one's.
        uchar* d = nullptr;
        qsizetype step = 0;
        switch (turns) {
        case 1: d = base + qsizetype(h - 1 - y) * 3; step = stride; break;                     // (h-1-y, x)
        case 3: d = base + qsizetype(w - 1) * stride + qsizetype(y) * 3; step = -qsizetype(stride); break;  // (y, w-1-x)
        case 2: d = base + qsizetype(h - 1 - y) * stride + qsizetype(w - 1) * 3; step = -3; break;  // (w-1-x, h-1-y)
        default: d = base + qsizetype(y) * stride; step = 3; break;
        }
        for (int x = 0; x < w; ++x, r += 3, d += step) {
            d[0] = r[0];
            d[1] = r[1];
            d[2] = r[2];
        }
        ++y;
    };
    // A box larger than any JPEG: decoded at the picture's own size.
    constexpr int kFullSize = 32767;
    if (!jpeg.LoadRows(source, kFullSize, kFullSize, begin, row) || y != h) return false;
    step(4);
    QByteArray out;
    if (!CJpegFile::Encode(turned.get(), nw, nh, stride, false, 75, &out)) return false;
    turned.reset();
    // The target is a work file of its own: written in place, not synced to the disk.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        file.close();
        QFile::remove(target);
        return false;
    }
    file.close();
    step(5);
    return true;
}
