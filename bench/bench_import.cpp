// Imports photo-like 4000 x 3000 JPEGs into one folder list through ImportImageFiles and compares
// the time with plain full-size decodes of the same files in the same run.
// Target: the import costs at most 1.3 times the plain decodes (the picture's bytes are copied and
// only the thumbnail is decoded, at 1/8).
// Usage: bench_import [count=200]
#include "model/importimagefiles.h"
#include "model/jpegfile.h"
#include "model/ruvofileinfodoc.h"
#include "benchpictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    const QString src = dir.path() + "/src";
    const QString album = dir.path() + "/album";
    QDir().mkpath(src);
    QDir().mkpath(album);

    const QString first = src + "/IMG_0000.JPG";
    if (!photoLike(4000, 3000).save(first, "JPG", 90)) {
        std::fprintf(stderr, "cannot write the test picture\n");
        return 1;
    }
    QStringList sources{first};
    for (int i = 1; i < count; ++i) {
        const QString path = src + QString::asprintf("/IMG_%04d.JPG", i);
        QFile::copy(first, path);
        sources << path;
    }

    QElapsedTimer t;
    t.start();
    for (const QString& s : sources) {
        CJpegFile jpeg;
        jpeg.SetQuiet(true);
        if (!jpeg.Load(s)) {
            std::fprintf(stderr, "decode failed: %s\n", qPrintable(jpeg.GetError()));
            return 1;
        }
    }
    const double decodeMs = double(t.nsecsElapsed()) / 1e6;

    auto* list = new CRuvoFileInfoDoc;
    list->SetFolder(album, 1);
    t.restart();
    ImportImageFiles(sources, list, nullptr, false);
    const double importMs = double(t.nsecsElapsed()) / 1e6;
    const int imported = int(list->m_itemList.size());
    list->OnCloseDocument();

    std::printf("photos:          %d (imported %d), %.1f MB each\n", count, imported,
                double(QFileInfo(first).size()) / 1e6);
    std::printf("plain decodes:   %.0f ms, %.1f photos/s\n", decodeMs, count * 1000.0 / decodeMs);
    std::printf("import:          %.0f ms, %.1f photos/s\n", importMs, count * 1000.0 / importMs);
    std::printf("import / decode: %.2f (target <= 1.30)\n", importMs / decodeMs);
    return imported == count ? 0 : 1;
}
