// Picture loading speed against the codec's limit. For each picture (a camera-like 4000 x 3000
// photo, 4:2:0, quality 92; the same photo stored progressive; and a noise picture) it times:
//   - libjpeg-turbo's own decodes of the same bytes: full size, 1/2 and 1/8 scale (the limits);
//   - CDibImage::Load (reduced to 1600 x 1200, decoded at 1/2) and the 160 x 120 thumbnail load
//     (decoded at 1/8), which read the file as the program does;
// and prints the medians and the ratios of the loads to the scaled decodes they rest on, with their
// targets: Load <= 1.15 x the 1/2 decode, thumbnail <= 1.10 x the 1/8 decode. SaveJpeg of the
// 1600 x 1200 result is timed too.
//
//   bench_picture [runs]        (default 9 runs; exit code 1 when a target is missed)
#include "benchjpeg.h"
#include "benchpictures.h"
#include "model/picture/dibimage.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double kLoadTarget = 1.15;
constexpr double kThumbTarget = 1.10;

// The time the thread spent on the CPU: other programs on a busy machine do not count.
double cpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double medianMs(int runs, const std::function<bool()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        if (!work()) {
            std::fprintf(stderr, "a timed step failed\n");
            std::exit(2);
        }
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray readFile(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    struct Picture {
        const char* name;
        QByteArray jpeg;
        bool heldToTarget;
    };
    const QImage camera = cameraLike(4000, 3000);
    const Picture pictures[] = {
        {"camera-like photo, baseline", encode(camera, 92, false), true},
        {"camera-like photo, progressive", encode(camera, 92, true), true},
        {"noise over gradients", encode(noise(4000, 3000), 92, false), false},
    };

    bool allMet = true;
    std::printf("4000 x 3000 JPEGs (4:2:0, quality 92), median CPU time of %d runs; each read from its file\n", runs);
    for (const Picture& pic : pictures) {
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QFile f(path);
        if (pic.jpeg.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(pic.jpeg) != pic.jpeg.size()) return 2;
        f.close();

        auto decode = [&](unsigned denom) { return medianMs(runs, [&] { return scaledDecode(readFile(path), denom); }); };
        const double full = decode(1), half = decode(2), eighth = decode(8);
        CDibImage picture;
        const double load = medianMs(runs, [&] { return picture.Load(path) == 0; });
        const double thumb = medianMs(runs, [&] {
            CDibImage small;
            return small.LoadFitted(path, 160, 120) == 0;
        });
        const QString out = dir.filePath(QStringLiteral("saved.jpg"));
        const double save = medianMs(runs, [&] { return picture.SaveJpeg(out); });

        const double loadRatio = load / half, thumbRatio = thumb / eighth;
        const bool met = loadRatio <= kLoadTarget && thumbRatio <= kThumbTarget;
        if (pic.heldToTarget) allMet = allMet && met;
        std::printf("\n%s, %lld bytes\n", pic.name, qlonglong(pic.jpeg.size()));
        std::printf("  codec: full-size decode             %8.2f ms\n", full);
        std::printf("  codec: 1/2-scale decode (limit)     %8.2f ms\n", half);
        std::printf("  codec: 1/8-scale decode (limit)     %8.2f ms\n", eighth);
        std::printf("  CDibImage::Load (1600 x 1200)       %8.2f ms\n", load);
        std::printf("  thumbnail load (160 x 120)          %8.2f ms\n", thumb);
        std::printf("  SaveJpeg (1600 x 1200)              %8.2f ms\n", save);
        std::printf("  Load / 1/2-scale decode             %8.3f  (target <= %.2f) %s\n", loadRatio, kLoadTarget,
                    loadRatio <= kLoadTarget ? "ok" : pic.heldToTarget ? "MISSED" : "over (not held to it)");
        std::printf("  thumbnail / 1/8-scale decode        %8.3f  (target <= %.2f) %s\n", thumbRatio, kThumbTarget,
                    thumbRatio <= kThumbTarget ? "ok" : pic.heldToTarget ? "MISSED" : "over (not held to it)");
        std::printf("  Load / full-size decode             %8.3f\n", load / full);
    }
    return allMet ? 0 : 1;
}
