/*
 * Collects album records into the shared print list, works out which records fall on which page,
 * and draws one page at a time into a painter supplied by the caller. Collecting replaces the
 * print list; for album kinds, BuildAlbumPageBreaks then turns its page-break marks into a table
 * stored in the document, which GetAlbumPageRecords reads back. PrintPage measures the laid-out
 * page, shrinks the painter if it passes the margins, and hands over to the cover or the printer
 * of the current kind. The print scale and origin also live in the document, set around cover and
 * single-record drawing and reset afterwards.
 */
#include "output/albumprintengine.h"

#include "framework/archive.h"
#include "framework/fileutil.h"
#include "framework/printinfo.h"
#include "framework/progresswindow.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/categoryitem.h"
#include "model/text/drawhelpers.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "output/layouttables.h"
#include "output/printitemsource.h"

#include <QPainter>
#include <new>

namespace {

enum {
    IDS_OUT_OF_MEMORY = 2015,
    IDS_PAGE_BREAK_MEMORY = 9760,
    IDS_WARNING_CAPTION = 9761,
};

// Stands for "no folder is current": saving and folder collecting both do nothing for it.
constexpr quint32 kNoCategory = 0xFFFFFFFFu;
constexpr int kMarginUnit = 39;  // 0.001 inch per millimetre, as the layouts were measured

// Tests the file extension in either case, so "a.dpx" passes FILTER_DPX. The filters are separate
// values, not bit flags: FILTER_ALL accepts every path, whatever its extension, and an unknown
// value accepts none.
bool passesFilter(const QString& path, int nFilter)
{
    switch (nFilter) {
    case CAlbumPrintEngine::FILTER_DPX: return path.endsWith(QLatin1String(".DPX"), Qt::CaseInsensitive);
    case CAlbumPrintEngine::FILTER_DPD: return path.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive);
    case CAlbumPrintEngine::FILTER_ALL: return true;
    default: return false;
    }
}

} // namespace

// The settings are held by reference, so they must outlive the engine. The document is not owned
// and may be null; collecting then gives nothing and PrintPage draws nothing.
CAlbumPrintEngine::CAlbumPrintEngine(CRuvo11Doc* doc, PrintSettings& settings) : m_pDoc(doc), m_settings(settings) {}

// A margin of 10 mm gives 10 x 39 = 390 drawing units. The index into m_nMargin picks the side:
// left, right, top, bottom.
int CAlbumPrintEngine::MarginL() const { return m_settings.m_nMargin[0] * kMarginUnit; }
int CAlbumPrintEngine::MarginR() const { return m_settings.m_nMargin[1] * kMarginUnit; }
int CAlbumPrintEngine::MarginT() const { return m_settings.m_nMargin[2] * kMarginUnit; }
int CAlbumPrintEngine::MarginB() const { return m_settings.m_nMargin[3] * kMarginUnit; }

// An empty print list asks for 0 entries and still gets room for one, so null means only that
// memory ran out. FreeAlbumPageBreaks releases the table with delete[], so an override must
// allocate with new[].
int* CAlbumPrintEngine::allocatePageTable(int entries)
{
    return new (std::nothrow) int[size_t(qMax(1, entries))];
}

CPrintFileItem* CAlbumPrintEngine::newPrintItem()
{
    return new (std::nothrow) CPrintFileItem;
}

// Tells the user itself when memory runs out, so callers only stop on false and need no message of
// their own. Once appended, the item belongs to the print list.
bool CAlbumPrintEngine::appendItem(const QString& path, int pageBreak)
{
    CPrintFileItem* item = newPrintItem();
    if (!item) {
        Prompt::error(Strings::get(IDS_OUT_OF_MEMORY));
        return false;
    }
    item->m_strPath = path;
    item->m_bPageBreak = pageBreak;
    m_settings.m_printList.append(item);
    return true;
}

// A null record gives false without a call to Open. Only ArchiveException is swallowed here; any
// other exception still reaches the caller.
bool CAlbumPrintEngine::OpenRecordQuietly(CDpxFile* record, const QString& path)
{
    try {
        return record && record->Open(path);
    } catch (const ArchiveException&) {
        return false;
    }
}

QString CAlbumPrintEngine::PrintRecordPath(int nRecord) const
{
    if (!m_pDoc || nRecord < 0 || nRecord >= m_settings.m_printList.size()) return QString();
    const QString path = m_settings.m_printList[nRecord]->m_strPath;
    // Records of the XML folder have no card, snap or completion drawing.
    return path.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive) ? QString() : path;
}

// ---------------------------------------------------------------------------------------------
// Collecting

int CAlbumPrintEngine::CollectPrintItemsFromView(bool bSelectedOnly)
{
    m_settings.FreePrintList();
    if (!m_pDoc) return 0;
    PrintItemSource* pane = nullptr;
    // The first view that is also a PrintItemSource is used; the assignment inside the condition
    // leaves pane null when none matches.
    for (DocView* v : m_pDoc->views())
        if ((pane = dynamic_cast<PrintItemSource*>(v))) break;
    if (!pane) return 0;
    // Without the folder list there is nothing the pane could name.
    const CRuvoFileInfoDoc* list = m_pDoc->m_pCurFileInfoDoc;
    if (!list) return 0;

    int count = 0;
    if (pane->printSourceKind() == PrintItemSource::ThumbnailSource) {
        for (const CFileInfoItem2* e : list->m_itemList) {
            if (!appendItem(list->GetItemPath(e->m_nId), e->m_bPageBreak)) return 0;
            ++count;
        }
        return count;
    }

    // The selected rows, or every row when none is selected.
    QList<int> rows = bSelectedOnly ? pane->printSelectedRows() : QList<int>();
    if (rows.isEmpty())
        for (int r = 0, n = pane->printRowCount(); r < n; ++r) rows << r;
    for (int r : std::as_const(rows)) {
        // A row leads to its item id, the id to a path, and the path to the list entry that
        // carries the page-break mark. A row that breaks this chain is skipped and not counted.
        const QString path = list->GetItemPath(pane->printRowItemId(r));
        const CFileInfoItem2* entry = path.isEmpty() ? nullptr : list->FindItemByPath(path);
        if (!entry) continue;
        if (!appendItem(path, entry->m_bPageBreak)) return 0;
        ++count;
    }
    return count;
}

void CAlbumPrintEngine::SaveCurrentFolderList(CRuvo11Doc* doc)
{
    // The pane keeps showing its list: it is written, not closed.
    if (doc && doc->m_nCurCategory != kNoCategory)
        doc->SaveShownListInside(doc->GetCategoryPath(doc->m_nCurCategory), false);
}

int CAlbumPrintEngine::CollectPrintItemsFromFolder(int nFilter)
{
    m_settings.FreePrintList();
    if (!m_pDoc) return 0;
    // The walk reads the folder lists from disk: the pane's list is saved first, so that a sort or
    // a page-break mark just made is printed as shown.
    SaveCurrentFolderList(m_pDoc);
    if (m_pDoc->m_nCurCategory == kNoCategory) return 0;
    CollectPrintItemsInTree(m_pDoc->m_nCurCategory, nFilter);
    return int(m_settings.m_printList.size());
}

bool CAlbumPrintEngine::CollectPrintItemsInTree(quint32 nCategoryId, int nFilter)
{
    QList<quint32> visited;
    // A folder that cannot be read prints nothing of its own; the user learns which, once.
    const CRuvo11Doc::FolderWalk walk(m_pDoc);
    // The result is kept rather than returned at once, so that unreadable folders are reported
    // even when the walk stopped early.
    const bool collected = collectInTree(nCategoryId, nFilter, &visited);
    walk.tell();
    return collected;
}

// Works in pre-order: a folder's own records go in before those of its sub-folders. A folder
// already visited returns true, because false would end the whole walk.
bool CAlbumPrintEngine::collectInTree(quint32 id, int nFilter, QList<quint32>* visited)
{
    // A damaged album could name a category twice or let parents loop: each is walked once.
    if (!m_pDoc || visited->contains(id)) return true;
    visited->append(id);

    // The list as the album holds it: the shown one, or the folder's own mended against the folder.
    CRuvoFileInfoDoc list;
    // A failed read only leaves out this folder's records; its sub-folders are still walked below.
    if (m_pDoc->ReadCategoryList(id, &list)) {
        for (const CFileInfoItem2* e : std::as_const(list.m_itemList)) {
            const QString path = list.GetItemPath(e->m_nId);
            if (!passesFilter(path, nFilter)) continue;
            if (!appendItem(path, e->m_bPageBreak)) return false;
        }
    }

    // The copy shares its data until one side changes, so it costs little and keeps this loop's
    // sequence fixed during the recursion. The category items themselves are not copied.
    const QList<CCategoryItem*> categories = m_pDoc->m_categoryList;
    for (const CCategoryItem* c : categories)
        if (c->m_nParentId == id && c->m_nId != id && !collectInTree(c->m_nId, nFilter, visited)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pages

int CAlbumPrintEngine::GetPrintPageCount(int nKind, CPrintInfo*) const
{
    const int n = m_settings.m_nPrintItemCount;
    switch (nKind) {
    case PRINT_ALBUM:
    case PRINT_ALBUM_ALL: {
        // Rounds up to whole pages: 7 records at 3 per page give (7 + 2) / 3 = 3, or 4 with a
        // cover. Page-break marks are not counted here; BuildAlbumPageBreaks sets the maximum page
        // that includes them.
        const int p = g_layoutPhotoCount[m_settings.layout()];
        return (n + p - 1) / p + (m_settings.m_nCoverPage == 1 ? 1 : 0);
    }
    case PRINT_CARD:
    case PRINT_SNAP:
    case PRINT_COMPLETION: return n;
    case PRINT_INDEX: return CPrintInfo::kOpenEnded;
    default: return 0;
    }
}

// Each table entry stands for one album page and holds the index of its first record, or -1 for an
// empty page. With 2 records per page and 4 records, a mark on record 1 gives 0, 1, 3, while a
// mark on record 2 gives 0, -1, 2.
bool CAlbumPrintEngine::BuildAlbumPageBreaks(CPrintInfo* pInfo)
{
    // The old table goes first, so a print of another kind, or one without memory for a new table,
    // cannot pick up stale pages.
    FreeAlbumPageBreaks();
    if (!m_pDoc) return true;
    const int kind = m_settings.m_nPrintKind;
    if (kind != PRINT_ALBUM && kind != PRINT_ALBUM_ALL) return true;

    const int n = int(m_settings.m_printList.size());
    const int p = g_layoutPhotoCount[m_settings.layout()];
    // A record adds at most two entries, a -1 and its own index, so 2 * n is enough even when
    // every record is marked.
    int* table = allocatePageTable(2 * n);
    if (!table) {
        const Prompt::Answer a = Prompt::instance().message(m_pOwner, Strings::get(IDS_PAGE_BREAK_MEMORY),
                                                            Strings::get(IDS_WARNING_CAPTION), Prompt::Question,
                                                            Prompt::YesNo);
        // Yes prints on without the table: p records per page, the marks not honoured.
        return a == Prompt::IdYes;
    }

    std::unique_ptr<ProgressWindow> progress;
    if (n > 0) {
        progress = ProgressService::instance().open(m_pOwner);
        progress->setRange(0, n);
        progress->setStep(1);
    }
    int count = 0;
    int placed = 0;
    for (int j = 0; j < n; ++j) {
        if (m_settings.m_printList[j]->m_bPageBreak) {
            // A mark where a page starts anyway leaves the page before it empty.
            if (placed % p == 0) table[count++] = -1;
            // Restarting the count makes the next test true, so the marked record opens a page.
            placed = 0;
        }
        if (placed % p == 0) table[count++] = j;
        ++placed;
        if (progress) progress->stepIt();
    }
    // The document holds the table from here on, until FreeAlbumPageBreaks deletes it.
    m_pDoc->m_pnPageStart = table;
    m_pDoc->m_nPageStartCount = count;
    if (pInfo) pInfo->SetMaxPage(count + (m_settings.m_nCoverPage == 1 ? 1 : 0));
    if (progress) progress->close();
    return true;
}

void CAlbumPrintEngine::FreeAlbumPageBreaks()
{
    if (!m_pDoc) return;
    delete[] m_pDoc->m_pnPageStart;
    m_pDoc->m_pnPageStart = nullptr;
    m_pDoc->m_nPageStartCount = 0;
}

void CAlbumPrintEngine::GetAlbumPageRecords(int page, int* first, int* nextFirst) const
{
    *first = -1;
    *nextFirst = -1;
    // Turns the page number into a table index from 0. With a cover, page 1 gives -1 and so no
    // records, and page 2 gives 0.
    const int k = page - 1 - (m_settings.m_nCoverPage == 1 ? 1 : 0);
    if (k < 0 || !m_pDoc) return;
    const int* table = m_pDoc->m_pnPageStart;
    const int entries = m_pDoc->m_nPageStartCount;
    if (!table) {
        const int p = g_layoutPhotoCount[m_settings.layout()];
        // Without a table, page k starts at record k * p; the 64-bit product cannot overflow for a
        // large page number. The next page's first record stays -1 on this path.
        const qint64 start = qint64(k) * p;
        // A page past the list holds nothing.
        if (start < m_settings.m_printList.size()) *first = int(start);
        return;
    }
    if (k >= entries) return;
    *first = table[k];
    if (k + 1 < entries) {
        // Looking one entry past a -1 is enough: BuildAlbumPageBreaks follows every -1 with a
        // record index, so two never stand together.
        if (table[k + 1] != -1) *nextFirst = table[k + 1];
        else if (k + 2 < entries) *nextFirst = table[k + 2];
    }
}

bool CAlbumPrintEngine::HasIndexPrintPage(QPainter*, CPrintInfo* pInfo) const
{
    if (!pInfo) return false;
    // An index has no page count known beforehand, so the placement of all records is worked out
    // and searched for the current page.
    for (const IndexPlace& place : IndexPlaces(pInfo->m_rectDraw))
        if (place.page == pInfo->m_nCurPage) return true;
    return false;
}

void CAlbumPrintEngine::resetTransform()
{
    if (!m_pDoc) return;
    m_pDoc->m_nPrintScale = 1;
    m_pDoc->m_ptPrintOrigin = QPoint(0, 0);
}

bool CAlbumPrintEngine::HasPagePrinter(int nKind)
{
    // A range test: it relies on the numbering of the print kinds, and any kind numbered between
    // these two counts as printable.
    return nKind >= PRINT_ALBUM && nKind <= PRINT_COMPLETION;
}

// Pages count from 1 and records from 0, hence the minus one. The document and pInfo are used
// without a check here, so both must be valid, as PrintPage ensures.
void CAlbumPrintEngine::printRecordAt(QPainter* dc, CPrintInfo* pInfo, QPoint origin,
                                      void (CAlbumPrintEngine::*draw)(QPainter*, CPrintInfo*, int))
{
    m_pDoc->m_nPrintScale = 1;
    m_pDoc->m_ptPrintOrigin = origin;
    (this->*draw)(dc, pInfo, pInfo->m_nCurPage - 1);
    resetTransform();
}

void CAlbumPrintEngine::PrintCardPage(QPainter* dc, CPrintInfo* pInfo)
{
    printRecordAt(dc, pInfo, QPoint(MarginL(), -MarginT()), &CAlbumPrintEngine::DrawCardPage);
}

void CAlbumPrintEngine::PrintSnapPage(QPainter* dc, CPrintInfo* pInfo)
{
    printRecordAt(dc, pInfo, QPoint(0, 0), &CAlbumPrintEngine::DrawSnapPage);
}

void CAlbumPrintEngine::PrintCompletionDrawingPage(QPainter* dc, CPrintInfo* pInfo)
{
    printRecordAt(dc, pInfo, QPoint(0, 0), &CAlbumPrintEngine::DrawCompletionDrawingPage);
}

void PrintExtent::add(int x1, int y1, int x2, int y2)
{
    // With y up, the top is the larger y and the bottom the smaller, the reverse of the usual
    // screen order.
    const int l = qMin(x1, x2), r = qMax(x1, x2), t = qMax(y1, y2), b = qMin(y1, y2);
    // The first box replaces the zeros; merging with them would stretch the extent to the origin.
    if (empty) {
        left = l, right = r, top = t, bottom = b;
        empty = false;
        return;
    }
    left = qMin(left, l), right = qMax(right, r), top = qMax(top, t), bottom = qMin(bottom, b);
}

void PrintExtent::add(const EdgeRect& box)
{
    add(box.left, box.top, box.right, box.bottom);
}

bool CAlbumPrintEngine::coverPage(const CPrintInfo* pInfo) const
{
    const int kind = m_settings.m_nPrintKind;
    return (kind == PRINT_ALBUM || kind == PRINT_ALBUM_ALL) && pInfo->m_nCurPage == 1 && m_settings.m_nCoverPage == 1;
}

PrintExtent CAlbumPrintEngine::PageExtent(const CPrintInfo* pInfo) const
{
    if (!pInfo) return PrintExtent();
    const PrintRect& draw = pInfo->m_rectDraw;
    // The cover comes first because the print kind is still an album kind on that page, and the
    // switch would measure album cells instead.
    if (coverPage(pInfo)) return CoverPageExtent(draw);
    switch (m_settings.m_nPrintKind) {
    case PRINT_ALBUM:
    case PRINT_ALBUM_ALL: return AlbumPageExtent(draw);
    case PRINT_CARD: return CardPageExtent(draw);
    case PRINT_SNAP: return SnapPageExtent(draw);
    case PRINT_INDEX:
    case PRINT_INDEX_XML: return IndexPageExtent(draw);
    case PRINT_COMPLETION: return CompletionPageExtent(draw);
    default: return PrintExtent();
    }
}

double CAlbumPrintEngine::PageScale(const CPrintInfo* pInfo) const
{
    const PrintExtent e = PageExtent(pInfo);
    if (e.empty) return 1.0;
    const PrintRect& d = pInfo->m_rectDraw;
    // The margins' box; scaling about its top-left corner can only pull the right and bottom in.
    const double left = d.left + MarginL(), top = d.top - MarginT();
    const double right = d.right - MarginR(), bottom = d.bottom + MarginB();
    if (right <= left || bottom >= top) return 1.0;
    double k = 1.0;
    // For example, with 390 and 7610 as the side limits, an extent reaching 8390 gives 7220 / 8000
    // = 0.9025. The second test keeps the divisor positive. The smaller of the width and height
    // factors wins, so both directions fit.
    if (e.right > right && e.right > left) k = qMin(k, (right - left) / (e.right - left));
    if (e.bottom < bottom && e.bottom < top) k = qMin(k, (top - bottom) / (top - e.bottom));
    return k;
}

void CAlbumPrintEngine::PrintPage(QPainter* dc, CPrintInfo* pInfo)
{
    if (!dc || !pInfo || !m_pDoc) return;
    const double k = PageScale(pInfo);
    if (k >= 1.0) {
        printPageBody(dc, pInfo);
        return;
    }
    // The whole page smaller about the margins' top-left corner: frames, pictures, fonts and pens
    // alike (fonts are made for the painter's scale); the page's coordinates stay as laid out.
    const QPointF corner(pInfo->m_rectDraw.left + MarginL(), pInfo->m_rectDraw.top - MarginT());
    dc->save();
    // Together the three calls map a point to corner + k * (point - corner), leaving the corner
    // fixed. With the corner at x 390 and k 0.5, x 1390 moves to 890.
    dc->translate(corner);
    dc->scale(k, k);
    dc->translate(-corner);
    printPageBody(dc, pInfo);
    dc->restore();
}

void CAlbumPrintEngine::printPageBody(QPainter* dc, CPrintInfo* pInfo)
{
    if (coverPage(pInfo)) {
        m_pDoc->m_nPrintScale = 1;
        // The origin moves right and down to the margin corner; down is negative because y points
        // up.
        m_pDoc->m_ptPrintOrigin = QPoint(MarginL(), -MarginT());
        PrintCoverPage(dc, pInfo);
        resetTransform();
        return;
    }
    switch (m_settings.m_nPrintKind) {
    case PRINT_ALBUM:
    case PRINT_ALBUM_ALL: PrintAlbumPage(dc, pInfo); break;
    case PRINT_CARD: PrintCardPage(dc, pInfo); break;
    case PRINT_SNAP: PrintSnapPage(dc, pInfo); break;
    case PRINT_INDEX: PrintIndexPage(dc, pInfo); break;
    case PRINT_INDEX_XML: PrintDrawingIndexPage(dc, pInfo); break;
    case PRINT_COMPLETION: PrintCompletionDrawingPage(dc, pInfo); break;
    default: break;
    }
}
