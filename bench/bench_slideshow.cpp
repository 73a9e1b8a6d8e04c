// Slide-show speed, offscreen: preparing a photo record of a camera-like 4000 x 3000 JPEG (4:2:0; every
// fourth progressive) for the screen (record opened, picture decoded and turned) against a plain
// CDibImage::Load of the same picture in the same run; and the dissolve passes on a 1600 x 1200
// client.
// Targets: a picture prepared within 1.1 x the load of its picture, and in at most half the
// shortest display time (D 0 shows a picture for 200 ms: 100 ms); at least 30 dissolve passes a
// second. libjpeg-turbo's own decode at 1/2 is printed as the floor of the decode.
// Usage: bench_slideshow [records=8]
#include "model/picture/dibimage.h"
#include "model/record/dpxfile.h"
#include "model/picture/jpegfile.h"
#include "output/slideshow.h"
#include "output/slideshowlookahead.h"
#include "benchjpeg.h"
#include "benchpictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 8;
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit());

    std::vector<QString> pictures, records;
    for (int i = 0; i < count; ++i) {
        const QString jpg = dir.path() + QStringLiteral("/IMG_%1.JPG").arg(i);
        const QImage img = cameraLike(4000, 3000);
        if (!writeCameraJpeg(img, jpg, i % 4 == 3)) {
            std::fprintf(stderr, "cannot write the test pictures\n");
            return 1;
        }
        const QString record = dir.path() + QStringLiteral("/P%1.dpx").arg(i);
        CDpxFile file;
        if (!file.Create(record, jpg)) {
            std::fprintf(stderr, "cannot make the records\n");
            return 1;
        }
        pictures.push_back(jpg);
        records.push_back(record);
    }

    std::vector<double> loads, prepares, fitted, scaled;
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        QFile f(pictures[size_t(i)]);
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        t.start();
        if (!scaledDecode(data, 2)) return 1;
        scaled.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        CDibImage dib;
        if (dib.Load(pictures[size_t(i)], nullptr, true) != 0) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
        loads.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        const QImage prepared = LoadSlideShowPicture(records[size_t(i)]);
        if (prepared.isNull()) {
            std::fprintf(stderr, "prepare failed\n");
            return 1;
        }
        prepares.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        if (LoadSlideShowPicture(records[size_t(i)], QSize(1024, 768)).isNull()) return 1;
        fitted.push_back(t.nsecsElapsed() / 1e6);
    }
    const double loadMs = median(loads), prepareMs = median(prepares), fittedMs = median(fitted);
    const double scaledMs = median(scaled);
    // The shortest display time: D 0 shows a picture for two ticks.
    const double prepareLimit = 0.5 * 200.0;

    // The dissolve on a 1600 x 1200 client: every pass of a full dissolve, several times over.
    const QSize client(1600, 1200);
    const QImage picture = photoLike(1600, 1200, 3);
    QImage memory(client, QImage::Format_RGB32);
    memory.fill(Qt::black);
    const QImage next = CSlideShow::ComposeFrame(client, picture);
    const QList<int> bitmaps = CSlideShow::DissolveBitmaps(client);
    int passes = 0;
    t.start();
    for (int round = 0; round < 20; ++round)
        for (int id : bitmaps) {
            CSlideShow::DissolvePass(&memory, next, id);
            ++passes;
        }
    const double passMs = t.nsecsElapsed() / 1e6 / passes;
    const double perSecond = passMs > 0 ? 1000.0 / passMs : 0;
    t.start();
    for (int round = 0; round < 10; ++round) (void)CSlideShow::ComposeFrame(client, picture);
    const double composeMs = t.nsecsElapsed() / 1e6 / 10;

    std::printf("records: %d (4000 x 3000, every fourth progressive)\n", count);
    std::printf("libjpeg-turbo's own decode at 1/2 (2000 x 1500): median %.1f ms\n", scaledMs);
    std::printf("CDibImage::Load of the picture (1600 x 1200): median %.1f ms\n", loadMs);
    const double prepareRatio = loadMs > 0 ? prepareMs / loadMs : 0;
    const bool prepareOk = prepareMs <= prepareLimit && prepareRatio <= 1.10;
    std::printf("prepare a record for a 1600 x 1200 screen: median %.1f ms, %.2f x the load (target <= 1.10 x; limit "
                "%.0f ms, 0.5 x the shortest display time of 200 ms) %s\n",
                prepareMs, prepareRatio, prepareLimit, prepareOk ? "ok" : "MISSED");
    std::printf("prepare a record for a 1024 x 768 window: median %.1f ms %s\n", fittedMs,
                fittedMs <= prepareLimit ? "ok" : "MISSED");
    std::printf("compose a 1600 x 1200 frame: %.1f ms\n", composeMs);
    std::printf("dissolve pass on 1600 x 1200: %.2f ms, %.0f passes/s (limit 30) %s\n", passMs, perSecond,
                perSecond >= 30 ? "ok" : "MISSED");
    return prepareOk && perSecond >= 30 ? 0 : 2;
}
