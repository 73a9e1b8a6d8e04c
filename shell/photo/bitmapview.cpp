#include "bitmapview.h"

#include "photomenus.h"

#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"

#include "drawing/stroke.h"
#include "framework/childframebase.h"
#include "framework/fontfaces.h"
#include "framework/printinfo.h"
#include "model/record/dpxfile.h"
#include "model/text/drawhelpers.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "model/text/textmeasure.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"
#include "output/printsettings.h"

#include <QMdiArea>
#include <QPainter>
#include <QTimer>

namespace {

const QString kItemFace = QStringLiteral("ＭＳ ゴシック");

int currentLayout()
{
    return (AppShell().m_nPaperSize >= 0 && AppShell().m_nPaperSize < LAYOUT_COUNT) ? AppShell().m_nPaperSize : 0;
}

} // namespace

QPoint CBitmapView::TextLayout::slot(int n) const
{
    if (rows <= 0) return QPoint(x0, y0);
    return QPoint(x0 + columnPitch * (n / rows), y0 - lineHeight * (n % rows));
}

CBitmapView::CBitmapView(QWidget* parent) : CPhotoView(parent)
{
    m_editor.SetPageSize(PageSize());
    registerCommands();
}

CBitmapView::~CBitmapView() = default;

QSize CBitmapView::PageSize()
{
    return g_layoutCellSize[currentLayout()];
}

// ---------------------------------------------------------------------------------------------
// Commands

void CBitmapView::registerCommands()
{
    addCommand(ID_VIEW_ALBUM, [] {});
    addUpdate(ID_VIEW_ALBUM, [](CmdUI& ui) { ui.SetCheck(1); });
    addCommand(ID_VIEW_CARD, [this] { OnCardView(); });
    addUpdate(ID_VIEW_CARD, [](CmdUI& ui) { ui.SetCheck(0); });
    addCommand(ID_PHOTO_ROTATE_LEFT, [this] { OnPhotoRotateLeft(); });
    addCommand(ID_PHOTO_ROTATE_RIGHT, [this] { OnPhotoRotateRight(); });
    addCommand(ID_PRINT_SNAP, [this] { m_printing.OnPrintKind(this, PRINT_SNAP); });
    addCommand(ID_PRINT_COMPLETION, [this] { m_printing.OnPrintKind(this, PRINT_COMPLETION); });
}

QMenu* CBitmapView::CreateContextMenu()
{
    return BuildShapeContextMenu(this, !m_editor.m_selection.isEmpty(), ShapeMenu::AlbumPage);
}

void CBitmapView::OnCardView()
{
    SwitchTo(AppShell().m_pCardTemplate);
}

// ---------------------------------------------------------------------------------------------
// The record

void CBitmapView::OnInitialUpdate()
{
    ScrollView::OnInitialUpdate();
    ReadRecordAtOpening([this](const CDpxFile& dpx) { CopyStrokes(dpx.m_pageStrokes, &m_editor.strokes()); });
    // The frame takes the page's size once it has its own.
    QTimer::singleShot(0, this, [this] { fitFrameToPage(); });
}

void CBitmapView::OnUpdate(DocView*, long, QObject*)
{
    const QSize page = PageSize() * m_editor.m_xform.nZoom;
    m_editor.SetPageSize(PageSize());
    if (HasScrollSizes() && GetTotalSize() != page) SetScrollSizes(MM_HIENGLISH, page);
    InvalidateAll();
}

void CBitmapView::ReloadLists()
{
    // The items were written by someone else: the page's list is read again (the picture stays).
    m_editor.DeleteAllStrokes();
    CDpxFile dpx;
    if (m_bRecordRead && dpx.ReadRecordOnly(m_strItemPath)) CopyStrokes(dpx.m_pageStrokes, &m_editor.strokes());
    m_editor.m_bModified = false;
    InvalidateAll();
}

void CBitmapView::fitFrameToPage()
{
    ChildFrameBase* frame = GetParentFrame();
    // A window opened maximised (the active window was maximised) keeps the whole area: a resize
    // would leave it maximised in name but drawn as a frameless part of the area.
    if (!frame || frame->isMaximized() || frame->isMinimized()) return;
    const QSize page = LPtoDPSize(PageSize());
    const QSize client = size();
    if (page.width() >= client.width() && page.height() >= client.height()) return;
    QSize want = page + (frame->size() - client);
    if (QMdiArea* area = frame->mdiArea()) want = want.boundedTo(area->viewport()->size());
    frame->resize(want);
}

bool CBitmapView::SaveDrawing()
{
    return WriteRecord([this](CDpxFile& dpx) {
        qDeleteAll(dpx.m_pageStrokes);
        dpx.m_pageStrokes.clear();
        CopyStrokes(m_editor.strokes(), &dpx.m_pageStrokes);
    });
}

void CBitmapView::rotatePhoto(int step)
{
    QList<CStroke*>& strokes = m_editor.strokes();
    CStroke* rotation = nullptr;
    for (CStroke* s : strokes)
        if (s->m_wType == STROKE_ROTATION) {
            rotation = s;
            break;
        }
    if (!rotation) {
        rotation = CStroke::CreateRotationRecord(0);
        strokes.append(rotation);
    }
    rotation->m_wLineStyle = quint16(qint16(CStroke::NextRotation(rotation->RotationTurns(), step)));
    m_editor.m_bModified = true;
    RotatePicture(step);
    SaveDrawing();
    InvalidateAll();
    ScrollView::UpdateWindow();
}

// ---------------------------------------------------------------------------------------------
// Printing

bool CBitmapView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !pInfo) return false;
    // The engine draws the record as stored: a changed page is saved first, so the print shows what
    // the window shows (a failed save has been reported; the stored page is printed).
    if (m_editor.m_bModified) SaveDrawing();
    // The snap and completion-drawing commands chose their kind: this photo alone, on page 1.
    if (m_printing.m_bPrintPreset) return m_printing.PrepareRecord(this, doc, m_strItemPath, pInfo);
    // This photo's album page, on the paper of the page layout.
    AppShell().m_nPrintKind = PRINT_ALBUM;
    CPhotoPrinting::SetSingleRecord(doc, m_strItemPath);
    const int layout = AppShell().m_print.layout();
    AppShell().SetPrinterPaper(g_layoutPaperSize[layout], g_layoutOrientation[layout]);
    CAlbumPrintEngine engine(doc, AppShell().m_print);
    engine.SetOwner(window());
    if (!engine.BuildAlbumPageBreaks(pInfo)) return false;
    // One page: the one that holds the photo (after the cover when the cover is on), never the cover.
    int page = AppShell().m_nCoverPage == 1 ? 2 : 1;
    for (int p = page; p <= pInfo->GetMaxPage() && p < page + 2; ++p) {
        int first = -1, next = -1;
        engine.GetAlbumPageRecords(p, &first, &next);
        if (first == 0) {
            page = p;
            break;
        }
    }
    pInfo->SetMinPage(page);
    pInfo->SetMaxPage(page);
    if (!DoPreparePrinting(pInfo)) {
        engine.FreeAlbumPageBreaks();
        return false;
    }
    return true;
}

void CBitmapView::OnPreviewPrint()
{
    // Printing from the preview prints the kind that was previewed.
    if (AppShell().m_nPrintKind != PRINT_ALBUM) m_printing.m_bPrintPreset = true;
    OnFilePrint();
}

// ---------------------------------------------------------------------------------------------
// Painting

CBitmapView::TextLayout CBitmapView::ComputeTextLayout(int layout, int zoom, int fontLineHeight)
{
    const int L = (layout >= 0 && layout < LAYOUT_COUNT) ? layout : 0;
    const int Z = qMax(1, zoom);
    const int W = g_layoutCellSize[L].width(), H = g_layoutCellSize[L].height();
    const int PW = g_layoutPictureSize[L].width(), PH = g_layoutPictureSize[L].height();
    const LAYOUTROW& row = g_layoutTable[L];
    const bool grid = L == 17 || L == 18;
    TextLayout t;
    t.columns = row.nTextColumns;
    t.lineHeight = fontLineHeight * Z + (grid ? 0 : 39);
    if (L == 0 || L == 4 || L == 9 || L == 12) t.columnWidth = (W * Z - 156 * Z) / 2;
    else if (grid) t.columnWidth = W * Z - 78 * Z;
    else t.columnWidth = W * Z - (PW + 156) * Z;
    t.columnPitch = t.columnWidth + (row.nTextX + 39) * Z;
    if (row.bTextBelow == 0) {
        t.x0 = (row.nTextX + PW) * Z;
        t.y0 = -row.nTextY * Z;
    } else {
        t.x0 = row.nTextX * Z;
        t.y0 = -(row.nTextY + PH) * Z;
    }
    t.rows = t.lineHeight > 0 ? qMax(0, (t.y0 + H * Z) / t.lineHeight) : 0;
    return t;
}

void CBitmapView::OnDraw(QPainter* dc)
{
    const int L = currentLayout();
    const int Z = m_editor.m_xform.nZoom;
    m_editor.SetPageSize(PageSize());
    const int W = g_layoutCellSize[L].width(), H = g_layoutCellSize[L].height();
    const LAYOUTROW& row = g_layoutTable[L];

    // 1.-3. The page, grey around it, the picture in its box; only what meets the clip box is drawn.
    const QRect clipBox = DeviceClipBox(dc);
    const QRegion textArea = DrawPageAndPicture(dc, g_layoutCellSize[L], g_layoutPictureSize[L], clipBox);

    // 4. Everything that follows stays on the page.
    dc->save();
    ClipToPage(dc);

    // 5.-6. The item font (not magnified: only positions are) and where the lines stand; the texts
    // lie on the page outside the picture box.
    const int P = g_layoutTextPoint[L];
    const bool textsToDraw = textArea.intersects(clipBox);
    const TextMeasure measure(P, kItemFace);
    const TextLayout t = textsToDraw ? ComputeTextLayout(L, Z, measure.lineHeight()) : TextLayout{};
    dc->setFont(FontFaces::pointFont(P, kItemFace, DevicePixelsPerUnit(dc) * 1000.0));
    dc->setPen(Qt::black);
    dc->setBackgroundMode(Qt::TransparentMode);

    if (textsToDraw && t.rows > 0) {
        // 7. The caption column: as wide as the widest caption shown.
        const bool* on = AppShell().m_bPrintItem;
        int cap = 0;
        if (on[10])
            for (int i = 0; i < 9; ++i)
                if (on[i]) cap = qMax(cap, measure.width(AppShell().m_szPhotoItem[i] + QStringLiteral("：")));
        auto caption = [](int i) { return AppShell().m_szPhotoItem[i] + QStringLiteral("："); };
        int slot = 0;
        // 8. The photo number's caption (no number is drawn on this page).
        if (on[0] && on[10]) {
            const QPoint p = t.slot(slot++);
            DrawCellText(dc, DeviceRect(dc, EdgeRect(p.x(), p.y(), p.x() + cap, p.y() - t.lineHeight)), caption(0), true);
        }
        // 9. Items 1 to 8, each in the next slot; an empty item still shows its caption.
        for (int i = 1; i <= 8; ++i) {
            QString text;
            if (!on[i] || !GetItemText(quint16(54 + i), &text)) continue;
            const QPoint p = t.slot(slot++);
            if (on[10])
                DrawCellText(dc, DeviceRect(dc, EdgeRect(p.x(), p.y(), p.x() + cap, p.y() - t.lineHeight)), caption(i), true);
            DrawCellText(dc, DeviceRect(dc, EdgeRect(p.x() + cap, p.y(), W * Z, p.y() - t.lineHeight)), text, false);
        }
        // 10. The description, at the top of the next column when the first one holds the items.
        QString description;
        if (on[9] && GetItemText(STROKE_INFO_DESCRIPTION, &description)) {
            int k = slot / t.rows, r = slot % t.rows;
            if (row.nTextColumns > 1 && k < row.nTextColumns - 1) {
                ++k;
                r = 0;
            }
            const QPoint p(t.x0 + t.columnPitch * k, t.y0 - t.lineHeight * r);
            const EdgeRect rect(p.x(), p.y(), W * Z, -H * Z + 117);
            CRuvo11Doc::DrawWrappedText(dc, description, &rect, &measure);
        }
    }

    // 12. The shapes, then every selected shape's handles over all of them.
    DrawShapes(dc);
    dc->restore();
}
