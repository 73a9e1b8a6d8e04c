// Imports 4000 x 3000 JPEGs into one folder list through ImportImageFiles and compares the time
// with the codec's own decodes of the same files in the same run, one after another on one thread:
// the 1/8-scale decodes (an import copies the picture's bytes and decodes only the thumbnail, at
// 1/8, on a pool of threads) and, beside them, the plain full-size decodes. Three sets: camera-like
// photos, the same stored progressive, and noise.
// Target: on a machine of 4 or more cores an import costs at most 0.35 times the single-thread
// 1/8-scale decodes (with fewer cores: at most 1.3 times them).
// Usage: bench_import [count per set=100]
#include "benchjpeg.h"
#include "benchpictures.h"
#include "model/folderlist/importimagefiles.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

constexpr int kManyCores = 4;
constexpr double kTargetManyCores = 0.35;
constexpr double kTargetFewCores = 1.30;

QByteArray readFile(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit());

    const QImage camera = cameraLike(4000, 3000);
    struct Set {
        const char* name;
        QByteArray jpeg;
    };
    const Set sets[] = {
        {"camera-like photos, baseline", encode(camera, 92, false)},
        {"camera-like photos, progressive", encode(camera, 92, true)},
        {"noise over gradients", encode(noise(4000, 3000), 92, false)},
    };

    const int cores = QThread::idealThreadCount();
    const double target = cores >= kManyCores ? kTargetManyCores : kTargetFewCores;
    std::printf("cores: %d\n\n", cores);

    bool allMet = true;
    int setNo = 0;
    for (const Set& set : sets) {
        const QString src = dir.path() + QStringLiteral("/src%1").arg(setNo);
        const QString album = dir.path() + QStringLiteral("/album%1").arg(setNo);
        ++setNo;
        QDir().mkpath(src);
        QDir().mkpath(album);
        QStringList sources;
        for (int i = 0; i < count; ++i) {
            const QString path = src + QString::asprintf("/IMG_%04d.JPG", i);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(set.jpeg) != set.jpeg.size()) {
                std::fprintf(stderr, "cannot write the test pictures\n");
                return 2;
            }
            sources << path;
        }

        const double fullMs = timeMs([&] {
            for (const QString& s : sources) plainDecode(readFile(s));
        });
        const double eighthMs = timeMs([&] {
            for (const QString& s : sources) scaledDecode(readFile(s), 8);
        });
        auto* list = new CRuvoFileInfoDoc;
        list->SetFolder(album, 1);
        const double importMs = timeMs([&] { ImportImageFiles(sources, list, false); });
        const int imported = int(list->m_itemList.size());
        list->OnCloseDocument();

        const double ratio = importMs / eighthMs;
        allMet = allMet && ratio <= target && imported == count;
        std::printf("%s: %d photos (imported %d), %.2f MB each, %d cores\n", set.name, count, imported,
                    double(set.jpeg.size()) / 1e6, cores);
        std::printf("  codec: full-size decodes, 1 thread  %8.0f ms, %6.1f photos/s\n", fullMs, count * 1000.0 / fullMs);
        std::printf("  codec: 1/8-scale decodes, 1 thread  %8.0f ms, %6.1f photos/s\n", eighthMs, count * 1000.0 / eighthMs);
        std::printf("  import                              %8.0f ms, %6.1f photos/s\n", importMs, count * 1000.0 / importMs);
        std::printf("  import / 1/8-scale decodes          %8.2f  (target <= %.2f with %d cores) %s\n", ratio, target,
                    cores, ratio <= target ? "ok" : "MISSED");
        std::printf("  import / full-size decodes          %8.2f\n\n", importMs / fullMs);
    }
    return allMet ? 0 : 1;
}
