// The album page: cells of the nineteen layouts with picture, frame, photo number, photo items,
// description and drawings, and the page header.
#include "output/albumprintengine.h"

#include "drawing/stroke.h"
#include "framework/paintmap.h"
#include "framework/printinfo.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"
#include "model/record/dpxfile.h"
#include "model/text/drawhelpers.h"
#include "model/picture/drawimagefile.h"
#include "model/album/ruvo11doc.h"
#include "model/text/textmeasure.h"
#include "output/layouttables.h"
#include "output/printtext.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// One face serves both the measuring and the drawing of header and cell texts, so the widths and
// line heights worked out here apply to the text that is drawn.
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
constexpr int kFrameWidth = 9;

// How a layout shares out the page width. The group picks the formulas for frame and text width,
// the clip width and the line spacing.
enum class LayoutGroup { OnePhoto, OneColumn, TwoColumns, Grid };

// Layout numbers not listed fall into OneColumn, so a new layout of another kind must be added to
// a case here.
LayoutGroup groupOf(int layout)
{
    switch (layout) {
    case 0: case 4: case 9: case 12: return LayoutGroup::OnePhoto;
    case 3: case 7: case 8: case 15: case 16: return LayoutGroup::TwoColumns;
    case 17: case 18: return LayoutGroup::Grid;
    default: return LayoutGroup::OneColumn;
    }
}

// Layouts whose cells take half the sheet's width.
bool halfWidthClip(int layout)
{
    // Layout 18 belongs to Grid but is clipped like the two-column layouts; layout 17, the other
    // grid, keeps the full width.
    return groupOf(layout) == LayoutGroup::TwoColumns || layout == 18;
}

// Where a cell at (x, y) of a layout puts its picture and its frame on a page W wide with the side
// margins L and R; tw is the width of its texts.
struct CellBoxes {
    EdgeRect picture;
    EdgeRect frame;
    int tw = 0;
};

// Works in page units with y pointing up, so each bottom edge is y minus a height. The page extent
// and the cell drawing both take their boxes from here, which keeps them in agreement.
CellBoxes cellBoxes(int layout, int W, int L, int R, int x, int y)
{
    const LayoutGroup group = groupOf(layout);
    const QSize cell = g_layoutCellSize[layout];
    const QSize picture = g_layoutPictureSize[layout];
    // With one photo the picture box spans the whole frame width and the table's picture width is
    // not used for it.
    const int pw = group == LayoutGroup::OnePhoto ? W - L - R : picture.width();
    int F = W - L - R;
    if (group == LayoutGroup::TwoColumns) F = W / 2 - L - R;
    else if (group == LayoutGroup::Grid) F = cell.width();
    // This default is for text beside the picture: what the frame has left after the picture and
    // 156 units of gaps. With one photo the width is halved instead: W 8000 and margins of 500
    // give F 7000 and tw 3422.
    int tw = F - picture.width() - 156;
    if (group == LayoutGroup::OnePhoto) tw = (F - 156) / 2;
    else if (group == LayoutGroup::Grid) tw = cell.width() - 78;
    return CellBoxes{EdgeRect(x, y, x + pw, y - picture.height()), EdgeRect(x, y, x + F, y - cell.height()), tw};
}

} // namespace

// Returns the top left corner of cell i. Cells are numbered down a column first, then across, so i
// modulo the rows gives the row.
QPoint CAlbumPrintEngine::CellOrigin(const PrintRect& draw, int i) const
{
    const int layout = m_settings.layout();
    const int L = MarginL(), R = MarginR(), T = MarginT(), B = MarginB();
    const int W = draw.Width();
    const int top = draw.top;
    // The drawing area's height is negative because y points up, hence the sign change. When the
    // margins exceed the page the result is 0 and the rows collapse onto the top margin instead of
    // climbing above it.
    const int A = qMax(0, -draw.Height() - T - B);
    switch (layout) {
    case 0: case 4: case 9: case 12: return QPoint(L, top - T);
    case 1: case 5: case 10: case 13: return QPoint(L, top - T - (A / 2) * (i % 2));
    case 2: case 6: case 11: case 14: return QPoint(L, top - T - (A / 3) * (i % 3));
    // The left column runs from L to W / 2 - R and the right one from W / 2 + R to W - L, matching
    // the frame width W / 2 - L - R. Cell 2 is the top of the right column.
    case 3: case 7: case 15: return QPoint(i < 2 ? L : W / 2 + R, top - T - (A / 2) * (i % 2));
    case 8: case 16: return QPoint(i < 3 ? L : W / 2 + R, top - T - (A / 3) * (i % 3));
    // The grid's first column starts at the left (binding) margin like every other layout's.
    case 17: return QPoint((i / 4) * W / 3 + L, top - T - (A / 4) * (i % 4));
    // i / 4 is the column and must be truncated before it is multiplied by W: cell 5 with W 8400
    // stands at 1400 + L, in the second row.
    default: return QPoint((i / 4) * W / 6 + L, top - T - (A / 4) * (i % 4));
    }
}

// Collects the boxes of all cells of the layout, whether or not a record fills them. The header is
// not included.
PrintExtent CAlbumPrintEngine::AlbumPageExtent(const PrintRect& draw) const
{
    PrintExtent extent;
    const int layout = m_settings.layout();
    for (int i = 0; i < g_layoutPhotoCount[layout]; ++i) {
        const QPoint at = CellOrigin(draw, i);
        const CellBoxes boxes = cellBoxes(layout, draw.Width(), MarginL(), MarginR(), at.x(), at.y());
        extent.add(boxes.picture);
        extent.add(boxes.frame);
    }
    return extent;
}

void CAlbumPrintEngine::PrintAlbumPage(QPainter* dc, CPrintInfo* pInfo)
{
    int first = -1, next = -1;
    GetAlbumPageRecords(pInfo->m_nCurPage, &first, &next);
    // An empty page (a page break before a page start, or a page past the list) draws nothing.
    if (first < 0) return;
    if (m_settings.m_bPrintHeader) DrawAlbumPageHeader(dc, pInfo, first);
    const int p = g_layoutPhotoCount[m_settings.layout()];
    const bool useTable = m_pDoc->m_pnPageStart != nullptr;
    for (int i = 0; i < p; ++i) {
        // Scale and origin are shared state in the document: the clip, the cell and its drawings
        // read them, so they must be set before DrawAlbumCell and are reset after it.
        m_pDoc->m_nPrintScale = 1;
        m_pDoc->m_ptPrintOrigin = CellOrigin(pInfo->m_rectDraw, i);
        DrawAlbumCell(dc, pInfo, first + i);
        resetTransform();
        // With a page table a page may hold fewer photos than the layout. With first 4 and next 6,
        // the cells for records 4 and 5 are drawn and the loop ends. Without a table, cells past
        // the list are turned away by DrawAlbumCell.
        if (useTable && next >= 0 && first + i + 1 >= next) break;
    }
}

QString CAlbumPrintEngine::HeaderFolderName(int nRecord) const
{
    if (nRecord < 0 || nRecord >= m_settings.m_printList.size()) return QString();
    const QString dir = withoutSlash(QFileInfo(m_settings.m_printList[nRecord]->m_strPath).path());
    // Both paths get a closing slash before the comparison, so a root stored with or without one
    // matches. Photos lying directly in the root give no folder name.
    if (withSlash(dir).compare(withSlash(m_pDoc->m_strPhotoRoot), Qt::CaseInsensitive) == 0) return QString();
    return dir.mid(dir.lastIndexOf(u'/') + 1);
}

// The boxes stand on the line top - T and reach upward, while the cells start at that line and go
// down.
void CAlbumPrintEngine::DrawAlbumPageHeader(QPainter* dc, CPrintInfo* pInfo, int nFirstRecord)
{
    const int layout = m_settings.layout();
    const QString folder = HeaderFolderName(nFirstRecord);
    const int L = MarginL(), T = MarginT();
    const int top = pInfo->m_rectDraw.top;
    m_pDoc->m_nPrintScale = 1;
    m_pDoc->m_ptPrintOrigin = QPoint(L, top);
    dc->save();
    dc->setClipping(false);
    const int point = g_layoutHeaderPoint[layout];
    dc->setFont(PrintText::deviceFont(dc, point, kGothic));
    dc->setPen(Qt::black);
    dc->setBackgroundMode(Qt::TransparentMode);
    const int fw = g_layoutHeaderFolderBox[layout].width() * 39, fh = g_layoutHeaderFolderBox[layout].height() * 39;
    const int tw = g_layoutHeaderTitleBox[layout].width() * 39, th = g_layoutHeaderTitleBox[layout].height() * 39;
    if (!folder.isEmpty())
        PrintText::drawInRect(dc, point, kGothic, folder, L, top - T + fh, L + fw, top - T, PrintText::Left);
    // The title's place is counted from the folder box even when no folder name is drawn, so it
    // stays put from page to page.
    PrintText::drawInRect(dc, point, kGothic, m_pDoc->m_strKoujiInfo[3], L + fw + 390, top - T + th,
                          L + fw + 390 + tw, top - T, PrintText::Left);
    dc->restore();
    resetTransform();
}

// Needs the cell's origin already set in the document. The caller must have saved the painter,
// since the clip stays until its restore.
void CAlbumPrintEngine::SetAlbumCellClip(QPainter* dc, CPrintInfo* pInfo)
{
    const int layout = m_settings.layout();
    const int x = m_pDoc->m_ptPrintOrigin.x(), y = m_pDoc->m_ptPrintOrigin.y();
    const int W = pInfo->m_rectDraw.Width();
    // The 10 extra units keep the right and bottom frame lines visible: the pen is 9 wide and
    // centred on the edge, so 4.5 units lie outside the frame.
    const int width = (halfWidthClip(layout) ? W / 2 : W) - MarginL() - MarginR() + 10;
    const int height = g_layoutCellSize[layout].height() + 10;
    // Stored y up, as the drawing area is kept: (left, top) to (right, bottom).
    if (m_settings.m_pDrawArea) *m_settings.m_pDrawArea = QRect(QPoint(x, y), QPoint(x + width, y - height));
    // The frame's top and left lines stand on the clip's edge: the preview shows them as paper does.
    SetDrawingClip(dc, QRectF(x, y - height, width, height));
}

void CAlbumPrintEngine::DrawAlbumCell(QPainter* dc, CPrintInfo* pInfo, int nRecord)
{
    if (nRecord < 0 || nRecord >= m_settings.m_printList.size()) return;
    const QString path = m_settings.m_printList[nRecord]->m_strPath;
    // Records of the XML folder have no album page.
    if (path.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive)) return;

    const int layout = m_settings.layout();
    const LayoutGroup group = groupOf(layout);
    const LAYOUTROW& row = g_layoutTable[layout];
    const QSize picture = g_layoutPictureSize[layout];
    const int x = m_pDoc->m_ptPrintOrigin.x(), y = m_pDoc->m_ptPrintOrigin.y();
    const int L = MarginL(), R = MarginR();
    const int W = pInfo->m_rectDraw.Width();

    // A record that cannot be read still gets its frame and number: the page shows where it belongs.
    CDpxFile record;
    // When this fails, the picture, the record's texts and the drawings are skipped, and the cell
    // is otherwise laid out as usual.
    const bool opened = OpenRecordQuietly(&record, path);

    dc->save();
    SetAlbumCellClip(dc, pInfo);

    // Picture.
    const CellBoxes boxes = cellBoxes(layout, W, L, R, x, y);
    if (opened) DrawImageFileWithProgress(record.GetImageFileName(), &boxes.picture, short(record.GetRotation()), dc);

    // Frame.
    const int tw = boxes.tw;
    const int xr = boxes.frame.right, yb = boxes.frame.bottom;
    dc->setPen(PrintText::solidPen(kFrameWidth));
    dc->setBrush(Qt::NoBrush);
    // With y up, the rectangle from top left to bottom right has a negative height; normalizing
    // swaps the edges.
    dc->drawRect(QRectF(QPointF(x, y), QPointF(xr, yb)).normalized());

    // Texts.
    const int point = g_layoutTextPoint[layout];
    // Lines are counted with the fixed-resolution measure, not the painter's font, so screen and
    // paper get the same line height.
    const TextMeasure measure(point, kGothic);
    const int lh = measure.lineHeight() + (group == LayoutGroup::Grid ? 0 : 39);
    int x0 = x + row.nTextX, y0 = y - row.nTextY - picture.height();
    if (!row.bTextBelow) {
        x0 = x + row.nTextX + picture.width();
        y0 = y - row.nTextY;
    }
    if (IsPrinting(dc)) y0 += row.nPrinterYOffset;
    const int cp = row.nTextX + tw + 39;
    // Whole lines that fit between the text's start and the frame's bottom. A height of 2000 with
    // lines of 164 gives 12. At 0 or less no text is drawn, which also protects the divisions by n
    // below.
    const int n = lh > 0 ? (y0 - yb) / lh : 0;
    if (n > 0) {
        dc->setFont(PrintText::deviceFont(dc, point, kGothic));
        dc->setPen(Qt::black);
        dc->setBackgroundMode(Qt::TransparentMode);
        const bool captions = m_settings.m_bPrintItem[10];
        // The widest caption among the chosen items sets one width for all, so the values line up.
        // It stays 0 without captions, and values then start at the column's left edge.
        int cw = 0;
        if (captions)
            for (int k = 0; k < 9; ++k)
                if (m_settings.m_bPrintItem[k])
                    cw = qMax(cw, measure.width(FormatText(QStringLiteral("%s："), {m_settings.m_szPhotoItem[k]})));
        int s = 0;
        // Slots fill a column downward, then move right by cp: with n 12, slot 14 is the third
        // line of the second column.
        auto slotPoint = [&](int slot) { return QPoint(x0 + cp * (slot / n), y0 - lh * (slot % n)); };
        auto line = [&](int k, const QString& value) {
            const QPoint at = slotPoint(s);
            if (captions)
                PrintText::drawInRect(dc, point, kGothic, FormatText(QStringLiteral("%s："), {m_settings.m_szPhotoItem[k]}),
                                      at.x(), at.y(), at.x() + cw, at.y() - lh, PrintText::Right);
            PrintText::drawInRect(dc, point, kGothic, value, at.x() + cw, at.y(), at.x() + tw, at.y() - lh,
                                  PrintText::Left);
            // Only a drawn line takes a slot, so items switched off or absent from the record
            // leave no gap.
            ++s;
        };
        // The number comes from the position in the print list, not from the record: index 4 with
        // a start number of 101 prints 105.
        if (m_settings.m_bPrintItem[0]) line(0, QString::number(nRecord + int(m_pDoc->m_nStartPhotoNo)));
        if (opened) {
            for (int k = 1; k <= 8; ++k) {
                QString text;
                // Items 1 to 8 are stored under the record's ids 55 to 62.
                if (m_settings.m_bPrintItem[k] && record.GetTextItem(quint16(54 + k), &text)) line(k, text);
            }
            QString description;
            // With n 12 and two columns, a description following 5 lines moves from slot 5 to slot
            // 12. Once in the last column it follows directly below the items.
            if (m_settings.m_bPrintItem[9] && record.GetTextItem(STROKE_INFO_DESCRIPTION, &description)) {
                // With several text columns the description begins at the top of the next column.
                if (row.nTextColumns > 1 && s / n < row.nTextColumns - 1) s = (s / n + 1) * n;
                const QPoint at = slotPoint(s);
                // The box runs to 39 units inside the frame, not just to the column width tw, so
                // the description uses all the room left.
                const EdgeRect box(at.x(), at.y(), xr - 39, yb + 39);
                CRuvo11Doc::DrawWrappedText(dc, description, &box, &measure);
            }
        }
    }

    // The album-page drawings; information items and the rotation record draw nothing.
    if (opened) {
        // The drawings are placed relative to the cell's origin. They run before the restore, so
        // the cell's clip still bounds them, and before the record that holds them is closed.
        const DRAWTRANSFORM tr{m_pDoc->m_nPrintScale, m_pDoc->m_ptPrintOrigin.x(), m_pDoc->m_ptPrintOrigin.y()};
        for (const CStroke* s : record.m_pageStrokes) s->Draw(dc, &tr, false, nullptr, false, false);
        record.Close();
    }
    dc->restore();
}
