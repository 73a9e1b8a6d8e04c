// The photo browser's worker on photo-like 4000 x 3000 JPEGs (as bench_import makes them, one of
// them progressive), with every cell visible:
//   - the first pass (each picture decoded at 1/8 and its cache file written, on the worker's
//     threads, one per core) against plain full-size decodes of the same files in the same run,
//     and against libjpeg-turbo's own 1/8 scaled decodes of them, one after another;
//   - meanwhile, once the window has appeared, the lateness of a 5 ms timer on the GUI thread;
//   - a second pass with the thumbnails dropped from memory, served from the cache files.
// Targets: first pass <= 0.35 x the plain decodes, and on 4 or more cores <= 0.35 x the 1/8
// decodes one after another; longest GUI stall <= 50 ms; second pass <= 0.10 x the first. Exit code
// 1 when a target is missed.
// Usage: bench_browser [count=200]
#include "benchjpeg.h"
#include "benchpictures.h"
#include "shell/browser/browserworker.h"
#include "shell/controls/dirfiledialog.h"
#include "shell/browser/photobrowser.h"

#include "framework/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Measures how late a 5 ms timer fires on the GUI thread.
struct TimerLateness {
    QTimer timer;
    QElapsedTimer clock;
    double longest = 0;
    double total = 0;
    int ticks = 0;

    TimerLateness() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double gap = double(clock.nsecsElapsed()) / 1e6;
            clock.restart();
            const double late = std::max(0.0, gap - 5.0);
            longest = std::max(longest, late);
            total += late;
            ++ticks;
        });
    }
    void start() {
        longest = total = 0;
        ticks = 0;
        clock.start();
        timer.start();
    }
    void stop() { timer.stop(); }
    double mean() const { return ticks ? total / ticks : 0; }
};

// Runs the event loop until every cell has its thumbnail; the time in milliseconds.
double untilAllShown(CPhotoBrowser* browser, int count) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (int i = 0; i < count; ++i)
            if (!browser->HasThumbnail(i)) return;
        loop.quit();
    });
    poll.start(5);
    loop.exec();
    return double(t.nsecsElapsed()) / 1e6;
}

// A camera's JPEG: quality 90, 4:2:0 (Qt's writer), progressive when asked.
bool writePhotoJpeg(const QImage& img, const QString& path, bool progressive = false) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(img);
}

double decodeAll(const QStringList& files, int scaleDenom) {
    QElapsedTimer t;
    t.start();
    for (const QString& f : files) {
        QFile in(f);   // read the file each time, as the worker does
        if (!in.open(QIODevice::ReadOnly) || !scaledDecode(in.readAll(), unsigned(scaleDenom))) {
            std::fprintf(stderr, "decode failed: %s\n", qPrintable(f));
            std::exit(2);
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200);
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("RUVO11_HOME", (dir.path() + "/home").toLocal8Bit());
    qputenv("RUVO11_CONFIG", (dir.path() + "/config").toLocal8Bit());
    ProgramFolder::reset();
    const QString src = dir.path() + "/src";
    QDir().mkpath(src);

    const QImage photo = photoLike(4000, 3000);
    const QString first = src + "/IMG_0000.JPG";
    if (!writePhotoJpeg(photo, first) || (count > 1 && !writePhotoJpeg(photo, src + "/IMG_0001.JPG", true))) {
        std::fprintf(stderr, "cannot write the test pictures\n");
        return 2;
    }
    QStringList files{first};
    if (count > 1) files << src + "/IMG_0001.JPG";
    for (int i = 2; i < count; ++i) {
        const QString path = src + QString::asprintf("/IMG_%04d.JPG", i);
        QFile::copy(first, path);
        files << path;
    }

    // One untimed decode of each kind first, so that both timed runs start from the same state.
    decodeAll({first}, 1);
    decodeAll({first}, 8);
    const double plainMs = decodeAll(files, 1);
    const double scaledMs = decodeAll(files, 8);

    CDirFileDialog::setHook([&](const CDirFileDialog&) { return src; });
    auto* browser = new CPhotoBrowser;
    if (!browser->OnCreate() || browser->EntryCount() != count) {
        std::fprintf(stderr, "the browser did not take the folder\n");
        return 2;
    }
    const int columns = 10;
    browser->resize(columns * CPhotoBrowser::kPitchX, (count + columns - 1) / columns * CPhotoBrowser::kPitchY);

    // The window appears and paints its cells (black until their thumbnails come); the timer
    // watches the GUI thread from then on, while the thumbnails arrive.
    QElapsedTimer pass;
    pass.start();
    browser->show();
    QCoreApplication::processEvents();
    const double shownMs = double(pass.nsecsElapsed()) / 1e6;
    TimerLateness lateness;
    lateness.start();
    const double firstMs = shownMs + untilAllShown(browser, count);
    lateness.stop();
    const double longestStall = lateness.longest, meanLate = lateness.mean();
    const int built = browser->Worker()->BuiltCount();
    const int threads = browser->Worker()->ThreadCount();

    browser->DropThumbnails();
    const double secondMs = untilAllShown(browser, count);
    const int builtAgain = browser->Worker()->BuiltCount() - built;
    const QSize windowSize = browser->size();
    delete browser;

    const double firstRatio = firstMs / plainMs, limit = scaledMs / plainMs, secondRatio = secondMs / firstMs;
    const double scaledRatio = firstMs / scaledMs;
    const int cores = QThread::idealThreadCount();
    const bool scaledOk = cores < 4 || scaledRatio <= 0.35;
    const bool ok = firstRatio <= 0.35 && scaledOk && longestStall <= 50 && secondRatio <= 0.10 && built == count &&
                    builtAgain == 0;
    std::printf("cores:               %d (the worker builds %d cells at once)\n", cores, threads);
    std::printf("photos:              %d of 4000 x 3000 (one progressive), %.1f MB each\n", count,
                double(QFileInfo(first).size()) / 1e6);
    std::printf("plain decodes:       %.0f ms (full size, libjpeg-turbo)\n", plainMs);
    std::printf("1/8 scaled decodes:  %.0f ms (libjpeg-turbo alone, one after another)\n", scaledMs);
    std::printf("window shown:        %.0f ms (%d x %d pixels, before the timer starts)\n", shownMs,
                windowSize.width(), windowSize.height());
    std::printf("first pass:          %.0f ms, %d cache files built\n", firstMs, built);
    std::printf("first / plain:       %.3f (target <= 0.35; 1/8 decodes one after another: %.3f) %s\n", firstRatio,
                limit, firstRatio <= 0.35 ? "ok" : "MISSED");
    std::printf("first / 1/8 decodes: %.3f (target <= 0.35 on 4 or more cores) %s\n", scaledRatio,
                cores < 4 ? "not held (fewer than 4 cores)" : scaledOk ? "ok" : "MISSED");
    std::printf("GUI 5 ms timer:      longest stall %.1f ms (target <= 50) %s, mean lateness %.2f ms\n",
                longestStall, longestStall <= 50 ? "ok" : "MISSED", meanLate);
    std::printf("second pass:         %.0f ms from the cache files, %d decodes\n", secondMs, builtAgain);
    std::printf("second / first:      %.3f (target <= 0.10) %s\n", secondRatio, secondRatio <= 0.10 ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
