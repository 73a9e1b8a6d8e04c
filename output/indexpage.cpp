// Index pages: the stored thumbnails of the print list with their names in a grid of 1520 x 1350
// cells, a new page for every folder, each page headed by its folder when the header is on. Only the
// records' headers and thumbnails are read, never their pictures.
#include "output/albumprintengine.h"

#include "framework/archive.h"
#include "framework/printinfo.h"
#include "model/fileops/filehelpers.h"
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"
#include "model/album/ruvo11doc.h"
#include "output/layouttables.h"
#include "output/printtext.h"

#include <QFileInfo>
#include <QPainter>

namespace {

const QString kMincho = QStringLiteral("ＭＳ 明朝");
constexpr int kCellWidth = 1520;
constexpr int kCellHeight = 1350;
constexpr int kHeaderBand = 780;
constexpr int kNamePoint = 90;
constexpr int kHeaderPoint = 100;
constexpr int kThumbInset = 120;
constexpr int kThumbWidth = 1280;
constexpr int kThumbHeight = 960;

bool isXmlRecord(const QString& path)
{
    return path.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive);
}

// Loads the record's header and thumbnail (no picture) and draws the thumbnail; a record that
// cannot be read leaves its cell empty.
void drawStoredThumbnail(QPainter* dc, const QString& path, int x, int y)
{
    try {
        if (isXmlRecord(path)) {
            CDpdFile record;
            if (record.Load(path)) record.DrawThumbnail(dc, x, y, kThumbWidth, -kThumbHeight);
        } else {
            CDpxFile record;
            if (record.Load(path)) record.DrawThumbnail(dc, x, y, kThumbWidth, -kThumbHeight);
        }
    } catch (const ArchiveException&) {
    }
}

} // namespace

QSize CAlbumPrintEngine::IndexGrid(const PrintRect& draw) const
{
    const int W = draw.Width();
    const int H = -draw.Height();
    const int c = (W - MarginL() - MarginR()) / kCellWidth;
    const int r = (H - MarginT() - MarginB() - kHeaderBand) / kCellHeight;
    return QSize(qMax(0, c), qMax(0, r));
}

QList<CAlbumPrintEngine::IndexPlace> CAlbumPrintEngine::IndexPlaces(const PrintRect& draw, IndexSkip skip) const
{
    const QSize grid = IndexGrid(draw);
    const qint64 cells = qint64(grid.width()) * grid.height();
    QList<IndexPlace> places;
    places.reserve(m_settings.m_printList.size());
    int p = 0, j = 0;
    QString previous;
    bool first = true;
    for (const CPrintFileItem* item : m_settings.m_printList) {
        const bool xml = isXmlRecord(item->m_strPath);
        if ((skip == SkipXmlRecords && xml) || (skip == SkipOtherRecords && !xml)) {
            places.append(IndexPlace{});
            continue;
        }
        const QString folder = QFileInfo(item->m_strPath).path();
        if (first || folder != previous) {
            ++p;
            j = 1;
        } else if (++j > cells) {
            // Also with no room for a single cell: every record then has a page of its own.
            ++p;
            j = 1;
        }
        first = false;
        previous = folder;
        places.append(IndexPlace{p, j});
    }
    return places;
}

QString CAlbumPrintEngine::IndexHeaderFolder(int nRecord) const
{
    if (!m_pDoc || nRecord < 0 || nRecord >= m_settings.m_printList.size()) return QString();
    // The album's own ".../Photo/": the photo root without the album's folder name.
    QString photo = m_pDoc->m_strPhotoRoot;
    if (photo.isEmpty()) return QString();
    if (m_pDoc->HasOwnPhotoRoot()) {
        photo = withoutSlash(photo);
        photo = photo.left(photo.lastIndexOf(u'/') + 1);
    } else {
        photo = withSlash(photo);
    }
    const QString folder = QFileInfo(m_settings.m_printList[nRecord]->m_strPath).path();
    if (!folder.startsWith(photo, Qt::CaseInsensitive)) return QString();
    return folder.mid(photo.size());
}

PrintExtent CAlbumPrintEngine::IndexPageExtent(const PrintRect& draw) const
{
    // Every cell of the grid: its thumbnail and the name box below it. With no room for a grid the
    // records stand one a page in the first cell.
    const QSize grid = IndexGrid(draw);
    const bool none = grid.width() * grid.height() == 0;
    const int columns = none ? 1 : grid.width(), rows = none ? 1 : grid.height();
    const int left = draw.left + MarginL(), top = draw.top - MarginT();
    PrintExtent extent;
    extent.add(left, top, left + (columns - 1) * kCellWidth + kThumbInset + kThumbWidth, top - rows * kCellHeight);
    return extent;
}

void CAlbumPrintEngine::PrintIndexPage(QPainter* dc, CPrintInfo* pInfo)
{
    printIndex(dc, pInfo, false);
}

void CAlbumPrintEngine::PrintDrawingIndexPage(QPainter* dc, CPrintInfo* pInfo)
{
    printIndex(dc, pInfo, true);
}

void CAlbumPrintEngine::printIndex(QPainter* dc, CPrintInfo* pInfo, bool xmlRecords)
{
    if (!dc || !pInfo || !m_pDoc) return;
    const PrintRect& d = pInfo->m_rectDraw;
    const QSize grid = IndexGrid(d);
    const int c = qMax(1, grid.width());
    const int L = MarginL(), R = MarginR(), T = MarginT();
    const int fh = g_layoutHeaderFolderBox[m_settings.layout()].height() * 39;
    const QList<IndexPlace> places = IndexPlaces(d, xmlRecords ? SkipOtherRecords : SkipXmlRecords);

    dc->save();
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setPen(Qt::black);
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (places[i].page != pInfo->m_nCurPage) continue;
        const int j = places[i].cell;
        const QString path = m_settings.m_printList[i]->m_strPath;
        const int left = d.left + L + ((j - 1) % c) * kCellWidth;
        const int top = d.top - T - ((j - 1) / c) * kCellHeight;

        if (j == 1 && m_settings.m_bPrintHeader) {
            const QString folder = IndexHeaderFolder(int(i));
            if (!folder.isEmpty()) {
                dc->setFont(PrintText::deviceFont(dc, kHeaderPoint, kMincho));
                PrintText::drawInRect(dc, kHeaderPoint, kMincho, folder, d.left + L, d.top - T + fh, d.right - R,
                                      d.top - T, PrintText::Left, true);
            }
        }
        drawStoredThumbnail(dc, path, left + kThumbInset, top);
        dc->setFont(PrintText::deviceFont(dc, kNamePoint, kMincho));
        PrintText::drawInRect(dc, kNamePoint, kMincho, QFileInfo(path).completeBaseName(), left, top - kThumbHeight,
                              left + kThumbWidth, top - kCellHeight, PrintText::Center, true);
    }
    dc->restore();
}
