// Printing speed: an album of photo-like 4000 x 3000 JPEG records (4:2:0; every fourth progressive)
// printed with layout 2 and its cover to a PDF file, against CDibImage::Load of the same pictures in
// the same run (the decode every printed cell cannot do without).
// Target: the whole print costs at most 2.5 times the loads.
// Usage: bench_print [records=100]
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/view.h"
#include "model/album/categoryitem.h"
#include "model/picture/dibimage.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/picture/jpegfile.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"
#include "benchpictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// The view a print job needs: every page is the engine's.
class AlbumView : public View {
public:
    CAlbumPrintEngine* engine = nullptr;
    void OnPrepareDC(QPainter* dc, CPrintInfo* info) override
    {
        PrintJob::SetMapModeHiEnglish(dc);
        View::OnPrepareDC(dc, info);
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override { engine->PrintPage(dc, info); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    BuildLayoutTable();

    // Four different pictures, one of them progressive, used in turn.
    std::vector<QString> pictures;
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.path() + QStringLiteral("/IMG_%1.JPG").arg(i);
        const QImage img = photoLike(4000, 3000, 7 + i);
        if (!writeCameraJpeg(img, path, i == 3)) {
            std::fprintf(stderr, "cannot write the test pictures\n");
            return 1;
        }
        pictures.push_back(path);
    }

    // The album: its first folder holds the records.
    const QString albumPath = dir.path() + QStringLiteral("/B.dpa");
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.path() + QStringLiteral("/Photo/B"));
    CRuvo11Doc doc;
    doc.m_bAutoDelete = false;
    doc.SetPathName(albumPath);
    doc.m_strAlbumFolder = doc.m_strKoujiInfo[3] = QStringLiteral("B");
    doc.m_strAlbumTitle = QStringLiteral("ベンチマーク工事");
    doc.InitNewAlbum();
    const quint32 folderId = doc.m_categoryList.at(1)->m_nId;
    const QString folder = doc.GetCategoryPath(folderId) + u'/';
    const QString fid = folder + CRuvoFileInfoDoc::ListFileName(folderId);
    auto* list = new CRuvoFileInfoDoc;
    list->OnOpenDocument(fid);
    list->SetPathName(fid);
    for (int i = 0; i < count; ++i)
        if (!list->AddFile(pictures[size_t(i) % pictures.size()], QStringLiteral("P%1.dpx").arg(i, 4, 10, QChar(u'0')))) {
            std::fprintf(stderr, "cannot make the records\n");
            return 1;
        }
    list->OnSaveDocument(fid);

    PrintSettings settings;
    settings.m_nPaperSize = 2;
    settings.m_nCoverPage = 1;
    settings.m_nPrintKind = PRINT_ALBUM;
    for (const CFileInfoItem2* e : list->m_itemList) {
        auto* item = new CPrintFileItem;
        item->m_strPath = list->GetItemPath(e->m_nId);
        settings.m_printList.append(item);
    }
    settings.m_nPrintItemCount = int(settings.m_printList.size());
    list->OnCloseDocument();

    // The loads: every picture as the cells load it.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        CDibImage dib;
        if (dib.Load(pictures[size_t(i) % pictures.size()], nullptr, true) != 0) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
    }
    const double loadMs = t.nsecsElapsed() / 1e6;

    // The print: page breaks, cover and every album page to a PDF file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + QStringLiteral("/album.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    PrintJob::setShowProgress(false);
    CAlbumPrintEngine engine(&doc, settings);
    AlbumView view;
    view.engine = &engine;
    t.restart();
    CPrintInfo info;
    info.m_bDirect = true;
    engine.BuildAlbumPageBreaks(&info);
    const int pages = PrintJob::Print(&view, &printer, &info);
    engine.FreeAlbumPageBreaks();
    const double printMs = t.nsecsElapsed() / 1e6;

    const double ratio = printMs / loadMs;
    const double limit = 2.5;
    std::printf("records: %d, pages printed: %d, PDF: %lld bytes\n", count, pages,
                qlonglong(QFileInfo(printer.outputFileName()).size()));
    std::printf("CDibImage::Load of the pictures: %.0f ms\n", loadMs);
    std::printf("print to PDF (layout 2, cover): %.0f ms\n", printMs);
    std::printf("ratio %.2f (limit %.1f) %s\n", ratio, limit, ratio <= limit ? "ok" : "MISSED");
    return ratio <= limit ? 0 : 1;
}
