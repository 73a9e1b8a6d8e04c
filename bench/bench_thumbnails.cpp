// The thumbnail pane with 1,000 records in a 1000 x 800 pane: the time to paint the first screen
// against the time to read all 1,000 records' thumbnails (CAlbumItemFile::Load in a loop), in the
// same run; then a screen down and back, counting the records read again on the way back.
// The records hold photo-like 1600 x 1200 JPEGs (4:2:0, gradients, edges and noise; one of the
// four pictures progressive).
// Target: the first screen costs at most 0.1 times the reading of all records (the best of eleven
// rounds of each, alternating, as the machine may be busy), and the way back reads no record shown
// before.
// Usage: bench_thumbnails [count=1000]      (exit code 1 when a target is missed)
#include "benchpictures.h"

#include "shell/album/categorytreeview.h"
#include "shell/album/childframe.h"
#include "shell/album/samnaleiconview.h"
#include "shell/common/splitteclient.h"
#include "shell/album/thumbnailcache.h"

#include "framework/doctemplate.h"
#include "model/album/categoryitem.h"
#include "model/record/dpxfile.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRounds = 11;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("RUVO11_HOME", (dir.path() + "/home").toLocal8Bit());
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    // An album "B" with its window in thumbnail mode.
    const QString albumPath = dir.path() + "/B.dpa";
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.path() + "/Photo/B");
    auto* doc = new CRuvo11Doc;
    doc->m_bAutoDelete = false;
    doc->SetPathName(albumPath);
    doc->m_strKoujiInfo[3] = doc->m_strAlbumFolder = "B";
    doc->InitNewAlbum();
    doc->m_wViewMode = 1;
    DocTemplate tmpl(129, [] { return nullptr; }, [] { return new CChildFrame; }, nullptr);
    auto* frame = static_cast<CChildFrame*>(tmpl.CreateNewFrame(doc));
    frame->resize(1400, 1000);
    tmpl.InitialUpdateFrame(frame, doc, true);
    CCategoryTreeView* tree = frame->GetTreePane();
    quint32 folderId = 0;
    for (const CCategoryItem* c : doc->m_categoryList)
        if (c->m_strName == "工程1") folderId = c->m_nId;
    const QString folder = doc->GetCategoryPath(folderId) + '/';

    // Four records from photo-like pictures, copied to count records of the folder.
    QStringList records;
    for (int k = 0; k < 4; ++k) {
        const QString jpg = dir.path() + QString("/IMG_%1.JPG").arg(k);
        QImageWriter writer(jpg, "jpeg");
        writer.setQuality(85);
        writer.setProgressiveScanWrite(k == 3);
        if (!writer.write(photoLike(1600, 1200, quint32(7 + k)))) {
            std::fprintf(stderr, "cannot write the test picture\n");
            return 1;
        }
        CDpxFile record;
        const QString path = dir.path() + QString("/r%1.dpx").arg(k);
        if (!record.Create(path, jpg)) {
            std::fprintf(stderr, "cannot make a record\n");
            return 1;
        }
        records << path;
    }
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QString::asprintf("IMG_%04d.dpx", i);
        QFile::copy(records[i % 4], path);
        paths << path;
    }
    tree->GetTreeCtrl()->setCurrentItem(tree->FindItem(folderId));
    auto* pane = qobject_cast<CSamnaleIconView*>(frame->splitter()->GetPane(0, 1));
    CRuvoFileInfoDoc* list = doc->m_pCurFileInfoDoc;
    if (!pane || !list) {
        std::fprintf(stderr, "no thumbnail pane\n");
        return 1;
    }
    list->RebuildFromDisk(nullptr, 0);
    list->OnSaveDocument(list->GetPathName());
    pane->setFixedSize(1000, 800);
    for (int i = 0; i < 20; ++i) app.processEvents();
    pane->OnUpdate(nullptr, 0, nullptr);

    // Rounds of both measurements, alternating, so that the load of the machine falls on both
    // alike; the best of each is compared (the medians are shown beside). Each first screen
    // starts from an empty memory.
    ThumbnailCache& cache = CSamnaleIconView::Thumbnails();
    QWidget* viewport = pane->scrollArea()->viewport();
    QElapsedTimer t;
    t.start();
    viewport->grab();
    const double veryFirst = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> readAll, firstScreen;
    int firstReads = 0;
    for (int round = 0; round < kRounds; ++round) {
        t.restart();
        for (const QString& path : paths) {
            CDpxFile record;
            record.Load(path);
        }
        readAll.push_back(double(t.nsecsElapsed()) / 1e6);
        cache.clear();
        t.restart();
        viewport->grab();
        firstScreen.push_back(double(t.nsecsElapsed()) / 1e6);
        firstReads = cache.reads();
        std::printf("round %d: read all %.1f ms, first screen %.1f ms\n", round, readAll.back(), firstScreen.back());
    }

    // A screen down and back.
    QScrollBar* bar = pane->scrollArea()->verticalScrollBar();
    bar->setValue(bar->pageStep());
    viewport->grab();
    const int downReads = cache.reads();
    bar->setValue(0);
    viewport->grab();
    const int backReads = cache.reads() - downReads;

    const double ratio = best(firstScreen) / best(readAll);
    std::printf("records: %d, pane client %d x %d, %d columns, %d rounds\n", count, viewport->width(),
                viewport->height(), pane->columns(), kRounds);
    std::printf("reading all %d thumbnails (CAlbumItemFile::Load): best %.1f ms, median %.1f ms\n", count,
                best(readAll), median(readAll));
    std::printf("first screen painted from an empty memory: best %.1f ms, median %.1f ms, %d records read\n",
                best(firstScreen), median(firstScreen), firstReads);
    std::printf("(the process's very first paint, fonts and cell pictures included: %.1f ms)\n", veryFirst);
    std::printf("ratio first screen / reading all (best of each): %.3f (limit 0.1); of the medians: %.3f\n", ratio,
                median(firstScreen) / median(readAll));
    std::printf("a screen down read %d records; back up read %d (limit 0)\n", downReads - firstReads, backReads);

    delete frame;
    delete doc;
    return ratio <= 0.1 && backReads == 0 ? 0 : 1;
}
