// Picture loading speed: a 4000 x 3000 photo-like JPEG (noise over gradients, quality 92) is
// decoded plainly at full size by libjpeg-turbo, loaded by CDibImage (reduced to 1600 x 1200),
// loaded as a 160 x 120 thumbnail, and the 1600 x 1200 result is saved as JPEG. Prints the median
// of each and the ratios of the two loads to the plain decode, with their targets.
//
//   bench_picture [runs]        (default 9 runs; exit code 1 when a target is missed)
#include "benchjpeg.h"
#include "model/dibimage.h"
#include "model/jpegfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray makePhoto(int w, int h)
{
    const int stride = CJpegFile::Stride(w, 3);
    std::vector<uchar> rows(size_t(stride) * h);
    QRandomGenerator rng(1234);
    for (int y = 0; y < h; ++y) {
        uchar* p = rows.data() + size_t(stride) * y;
        for (int x = 0; x < w; ++x, p += 3) {
            const int n = int(rng.bounded(48)) - 24;
            p[0] = uchar(std::clamp(40 + 160 * y / h + n, 0, 255));
            p[1] = uchar(std::clamp(60 + 120 * x / w + n, 0, 255));
            p[2] = uchar(std::clamp(200 - 150 * (x + y) / (w + h) + n, 0, 255));
        }
    }
    QByteArray jpeg;
    CJpegFile::Encode(rows.data(), w, h, stride, false, 92, &jpeg);
    return jpeg;
}

double medianMs(int runs, const std::function<bool()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work()) {
            std::fprintf(stderr, "a timed step failed\n");
            std::exit(2);
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QByteArray jpeg = makePhoto(4000, 3000);
    QFile f(photo);
    if (jpeg.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
        return 2;
    f.close();

    CDibImage picture;
    const double plain = medianMs(runs, [&] {
        QFile in(photo);   // read the file each time, as the loaders do
        return in.open(QIODevice::ReadOnly) && plainDecode(in.readAll());
    });
    const double load = medianMs(runs, [&] { return picture.Load(photo) == 0; });
    const double thumb = medianMs(runs, [&] {
        CDibImage small;
        return small.LoadFitted(photo, 160, 120) == 0;
    });
    const QString out = dir.filePath(QStringLiteral("saved.jpg"));
    const double save = medianMs(runs, [&] { return picture.SaveJpeg(out); });

    const double loadRatio = load / plain, thumbRatio = thumb / plain;
    std::printf("4000 x 3000 JPEG, %lld bytes, median of %d runs\n", qlonglong(jpeg.size()), runs);
    std::printf("  plain full-size decode         %8.2f ms\n", plain);
    std::printf("  CDibImage::Load (1600 x 1200)  %8.2f ms\n", load);
    std::printf("  thumbnail load (160 x 120)     %8.2f ms\n", thumb);
    std::printf("  SaveJpeg (1600 x 1200)         %8.2f ms\n", save);
    std::printf("  Load / plain decode            %8.3f  (target <= 0.90) %s\n", loadRatio,
                loadRatio <= 0.9 ? "ok" : "MISSED");
    std::printf("  thumbnail / plain decode       %8.3f  (target <= 0.75) %s\n", thumbRatio,
                thumbRatio <= 0.75 ? "ok" : "MISSED");
    return loadRatio <= 0.9 && thumbRatio <= 0.75 ? 0 : 1;
}
