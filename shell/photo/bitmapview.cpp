#include "bitmapview.h"

#include "drawingcursors.h"
#include "drawingviewcommands.h"
#include "photomenus.h"
#include "textinputdlg.h"

#include "shell/mainframe.h"
#include "shell/resourceids.h"
#include "shell/ruvo11app.h"

#include "drawing/stroke.h"
#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "framework/fontfaces.h"
#include "framework/printinfo.h"
#include "framework/printjob.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/dpxfile.h"
#include "model/drawhelpers.h"
#include "model/drawimagefile.h"
#include "model/fileinfoitem2.h"
#include "model/ruvofileinfodoc.h"
#include "model/textmeasure.h"
#include "output/albumprintengine.h"
#include "output/layouttables.h"
#include "output/printsettings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>

namespace {

enum {
    IDS_SAVE_DRAWING_FAILED = 15100,
    IDS_EXPORT_SELF = 15101,
    IDS_EXPORT_FAILED = 15102,
};

const QString kItemFace = QStringLiteral("ＭＳ ゴシック");

int currentLayout()
{
    return (theApp.m_nPaperSize >= 0 && theApp.m_nPaperSize < LAYOUT_COUNT) ? theApp.m_nPaperSize : 0;
}

const CStroke* rotationRecord(const QList<CStroke*>& strokes)
{
    for (const CStroke* s : strokes)
        if (s->m_wType == STROKE_ROTATION) return s;
    return nullptr;
}

} // namespace

QPoint CBitmapView::TextLayout::slot(int n) const
{
    if (rows <= 0) return QPoint(x0, y0);
    return QPoint(x0 + columnPitch * (n / rows), y0 - lineHeight * (n % rows));
}

CBitmapView::CBitmapView(QWidget* parent)
    : CDrawingEditView(parent)
{
    m_editor.SetDoubleClickCommand(ID_PHOTO_INFO);
    m_editor.SetPageSize(PageSize());
    m_chooseExportFile = [this](const QString& defaultName) {
        QFileDialog dlg(theApp.m_pMainWnd ? static_cast<QWidget*>(theApp.m_pMainWnd) : window());
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(QStringLiteral("jpg"));
        dlg.setNameFilters({QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg *.jpeg)"), QStringLiteral("BMP ﾌｧｲﾙ (*.bmp *.dib)"),
                            QStringLiteral("DPX ﾌｧｲﾙ (*.dpx)"), QStringLiteral("All Files (*)")});
        dlg.selectFile(defaultName);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        return dlg.selectedFiles().first();
    };
    registerCommands();
}

CBitmapView::~CBitmapView()
{
    // The editor deletes the shapes it owns; nothing is written here (OnDestroy has saved).
}

CRuvo11Doc* CBitmapView::GetDocument() const
{
    return dynamic_cast<CRuvo11Doc*>(View::GetDocument());
}

QSize CBitmapView::PageSize()
{
    return g_layoutCellSize[currentLayout()];
}

// ---------------------------------------------------------------------------------------------
// Commands

void CBitmapView::registerCommands()
{
    addCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    addCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    addCommand(ID_FILE_SAVE_AS, [this] { OnExportOriginal(); });
    addCommand(ID_VIEW_ALBUM_CARD, [this] { OnViewSwitchMenu(); });
    addCommand(ID_VIEW_ALBUM, [] {});
    addUpdate(ID_VIEW_ALBUM, [](CmdUI& ui) { ui.SetCheck(1); });
    addCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    addCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    addCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    addCommand(ID_PHOTO_ROTATE_LEFT, [this] { OnPhotoRotateLeft(); });
    addCommand(ID_PHOTO_ROTATE_RIGHT, [this] { OnPhotoRotateRight(); });
    addCommand(ID_PRINT_SNAP, [this] { m_printing.OnPrintKind(this, PRINT_SNAP); });
    addCommand(ID_PRINT_COMPLETION, [this] { m_printing.OnPrintKind(this, PRINT_COMPLETION); });

    addCommand(ID_TOOL_ZOOM, [this] { runMenu(CreateZoomMenu()); });
    addUpdate(ID_TOOL_ZOOM, [this](CmdUI& ui) { ui.SetRadio(m_editor.IsToolChecked(ID_TOOL_ZOOM)); });
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT}) addCommand(id, [this, id] { m_editor.SetTool(id); });
    addUpdate(ID_ZOOM_IN, [this](CmdUI& ui) { ui.Enable(m_editor.m_xform.nZoom < DrawingEditor::kMaxZoom); });
    addUpdate(ID_ZOOM_OUT, [this](CmdUI& ui) { ui.Enable(m_editor.m_xform.nZoom > 1); });

    registerDrawingCommands(true);
}

QMenu* CBitmapView::CreateContextMenu()
{
    return BuildShapeContextMenu(this, !m_editor.m_selection.isEmpty());
}

QMenu* CBitmapView::CreateZoomMenu()
{
    return BuildZoomMenu(this);
}

void CBitmapView::OnViewSwitchMenu()
{
    runMenu(BuildAlbumCardMenu(this));
}

void CBitmapView::OnFileClose()
{
    // A close the user asked for: a page that cannot be saved keeps its window (it has said why).
    if (ChildFrameBase* f = GetParentFrame()) f->close();
}

// ---------------------------------------------------------------------------------------------
// The record

void CBitmapView::OnInitialUpdate()
{
    ScrollView::OnInitialUpdate();
    const CRuvo11Doc* doc = GetDocument();
    m_strItemPath = doc ? doc->m_szItemPath : QString();
    m_editor.SetPageSize(PageSize());
    CDpxFile dpx;
    m_bRecordRead = !m_strItemPath.isEmpty() && dpx.Open(m_strItemPath);
    if (m_bRecordRead) {
        for (const CStroke* s : std::as_const(dpx.m_pageStrokes)) {
            auto* c = new CStroke;
            c->Copy(*s);
            c->m_bSelected = 0;
            m_editor.strokes().append(c);
        }
        m_editor.m_selection.clear();
        m_strPictureName = dpx.m_strPictureName;
        LoadImage(dpx.GetImageFileName());
        SetScrollSizes(MM_HIENGLISH, PageSize());
    }
    // A record that cannot be read opens as an empty page, without a message.
    setWindowTitle(QFileInfo(m_strItemPath).fileName());
    dpx.Close();
    m_editor.m_bModified = false;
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

void CBitmapView::fitFrameToPage()
{
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    const QSize page = LPtoDPSize(PageSize());
    const QSize client = size();
    if (page.width() >= client.width() && page.height() >= client.height()) return;
    QSize want = page + (frame->size() - client);
    if (QMdiArea* area = frame->mdiArea()) want = want.boundedTo(area->viewport()->size());
    frame->resize(want);
}

bool CBitmapView::LoadImage(const QString& path)
{
    WaitCursor wait;
    StatusProgressHost* progress = StatusProgressHost::instance();
    QProgressBar* bar = progress ? progress->beginProgress() : nullptr;
    if (m_dib.Load(path, bar) == 0) {
        if (const CStroke* rotation = rotationRecord(m_editor.strokes()))
            m_dib.Rotate(short(rotation->RotationTurns()));
        m_bImageLoaded = true;
        makePicture();
    }
    InvalidateAll();
    ScrollView::UpdateWindow();
    if (bar) progress->endProgress(bar);
    return m_bImageLoaded;
}

void CBitmapView::makePicture()
{
    const QSize size = m_dib.GetSize();
    m_nImageWidth = qint16(size.width());
    m_nImageHeight = qint16(size.height());
    // The decoded rows themselves, bottom-up (no copy): only the size drawn is ever made of them.
    const QSize dib = m_dib.GetDibSize();
    m_picture = QImage(m_dib.GetBits(), dib.width(), dib.height(), CDibImage::Stride(dib.width()),
                       QImage::Format_BGR888);
    m_scaledPicture = QImage();
}

bool CBitmapView::SaveDrawing()
{
    // A record that could not be read when the window opened is never written.
    if (!m_bRecordRead) {
        m_editor.m_bModified = false;
        return true;
    }
    CDpxFile dpx;
    bool ok = dpx.Open(m_strItemPath);
    if (ok) {
        qDeleteAll(dpx.m_pageStrokes);
        dpx.m_pageStrokes.clear();
        for (const CStroke* s : std::as_const(m_editor.strokes())) {
            auto* c = new CStroke;
            c->Copy(*s);
            c->m_bSelected = 0;
            dpx.m_pageStrokes.append(c);
        }
        ok = dpx.Save();
    }
    dpx.Close();
    if (!ok) {
        // The record stays as it was; the page keeps its changes for another try.
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_DRAWING_FAILED), {m_strItemPath}), this);
        return false;
    }
    m_editor.m_bModified = false;
    return true;
}

bool CBitmapView::GetItemText(quint16 type, QString* text) const
{
    for (const CStroke* s : m_editor.strokes()) {
        if (s->type() != type) continue;
        if (text) *text = s->GetDescription(false);
        return true;
    }
    return false;
}

void CBitmapView::rotatePhoto(int step)
{
    QList<CStroke*>& strokes = m_editor.strokes();
    CStroke* rotation = const_cast<CStroke*>(rotationRecord(strokes));
    if (!rotation) {
        rotation = CStroke::CreateRotationRecord(0);
        strokes.append(rotation);
    }
    rotation->m_wLineStyle = quint16(qint16(CStroke::NextRotation(rotation->RotationTurns(), step)));
    m_editor.m_bModified = true;
    if (m_bImageLoaded && m_dib.Rotate(short(step))) makePicture();
    SaveDrawing();
    InvalidateAll();
    ScrollView::UpdateWindow();
}

void CBitmapView::OnExportOriginal()
{
    const QString target = m_chooseExportFile ? m_chooseExportFile(m_strPictureName) : QString();
    if (!target.isEmpty()) ExportOriginalTo(target);
}

bool CBitmapView::ExportOriginalTo(const QString& target)
{
    // The record itself is never the target: writing the picture over it would lose the record.
    const QFileInfo to(target), from(m_strItemPath);
    if (to.exists() && from.exists() &&
        (to.canonicalFilePath() == from.canonicalFilePath() ||
         to.absoluteFilePath().compare(from.absoluteFilePath(), Qt::CaseInsensitive) == 0)) {
        Prompt::warn(FormatText(Strings::get(IDS_EXPORT_SELF), {target}), this);
        return false;
    }
    bool ok = false;
    try {
        CDpxFile dpx;
        ok = dpx.ExportOriginal(m_strItemPath, target);
    } catch (const ArchiveException&) {
        ok = false;
    }
    if (!ok) Prompt::warn(FormatText(Strings::get(IDS_EXPORT_FAILED), {target}), this);
    return ok;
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
    theApp.m_nPrintKind = PRINT_ALBUM;
    CPhotoPrinting::SetSingleRecord(doc, m_strItemPath);
    const int layout = theApp.m_print.layout();
    theApp.SetPrinterPaper(g_layoutPaperSize[layout], g_layoutOrientation[layout]);
    CAlbumPrintEngine engine(doc, theApp.m_print);
    engine.SetOwner(window());
    if (!engine.BuildAlbumPageBreaks(pInfo)) return false;
    // One page: the one that holds the photo (after the cover when the cover is on), never the cover.
    int page = theApp.m_nCoverPage == 1 ? 2 : 1;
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

void CBitmapView::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
    if (!pInfo) {
        ScrollView::OnPrepareDC(dc, pInfo);
        return;
    }
    PrintJob::SetMapModeHiEnglish(dc);
    View::OnPrepareDC(dc, pInfo);
}

void CBitmapView::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
    CAlbumPrintEngine(GetDocument(), theApp.m_print).PrintPage(dc, pInfo);
}

void CBitmapView::OnPreviewPrint()
{
    // Printing from the preview prints the kind that was previewed.
    if (theApp.m_nPrintKind != PRINT_ALBUM) m_printing.m_bPrintPreset = true;
    OnFilePrint();
}

void CBitmapView::OnEndPrinting(QPainter*, CPrintInfo*)
{
    CAlbumPrintEngine(GetDocument(), theApp.m_print).FreeAlbumPageBreaks();
}

// ---------------------------------------------------------------------------------------------
// Window

bool CBitmapView::CanCloseFrame()
{
    return !m_editor.m_bModified || SaveDrawing();
}

void CBitmapView::OnDestroy()
{
    m_editor.OnKillFocus();
    if (m_editor.m_bModified) SaveDrawing();
    if (m_bActive) OnActivateView(false, nullptr, this);
    m_editor.DeleteAllStrokes();
}

void CBitmapView::activateRecordWindow()
{
    activateFrame();
}

void CBitmapView::zoomChanged(const QPoint& zoomedPoint)
{
    const int z = m_editor.m_xform.nZoom;
    const QSize page = PageSize() * z;
    SetScrollSizes(MM_HIENGLISH, page);
    const QSize client = DPtoLPSize(GetClientRect().size());
    ScrollToPosition(DrawingEditor::ZoomScrollPosition(zoomedPoint, page, client));
    InvalidateAll();
    ScrollView::UpdateWindow();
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

void CBitmapView::ClipToPage(QPainter* dc)
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    const QSize page = PageSize();
    const EdgeRect r(t.xOffset, t.yOffset, t.xOffset + page.width() * t.nZoom, t.yOffset - page.height() * t.nZoom);
    clipToDrawArea(dc, r);
}

void CBitmapView::drawCellText(QPainter* dc, const QRect& box, const QString& text, bool alignRight) const
{
    if (text.isEmpty()) return;
    dc->save();
    dc->resetTransform();
    dc->setClipRect(box, Qt::IntersectClip);
    dc->drawText(QRectF(box), (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine |
                                  Qt::TextDontClip, text);
    dc->restore();
}

void CBitmapView::OnDraw(QPainter* dc)
{
    const int L = currentLayout();
    const int Z = m_editor.m_xform.nZoom;
    m_editor.SetPageSize(PageSize());
    const int W = g_layoutCellSize[L].width(), H = g_layoutCellSize[L].height();
    const int PW = g_layoutPictureSize[L].width(), PH = g_layoutPictureSize[L].height();
    const LAYOUTROW& row = g_layoutTable[L];

    // 1. The client area, and the clip box: only what meets it is drawn.
    const QRect client = GetClientRect();
    const QRect clipBox = dc->hasClipping() ? dc->combinedTransform().mapRect(dc->clipBoundingRect()).toAlignedRect()
                                            : dc->viewport();
    const QRect page = DrawingDeviceRect(dc, EdgeRect(0, 0, W * Z, -H * Z));
    const EdgeRect boxLogical(0, 0, PW * Z, -PH * Z);
    const QRect box = DrawingDeviceRect(dc, boxLogical);

    // 2. Grey around the page, white on the page outside the picture box.
    FillDeviceRegion(dc, (QRegion(client) - QRegion(page)) & clipBox, QColor(128, 128, 128));
    const QRegion textArea = QRegion(page) - QRegion(box);
    FillDeviceRegion(dc, textArea & clipBox, Qt::white);

    // 3. The picture, fitted and unsmoothed; white around it; a frame 2 x Z wide round the box.
    if (!box.adjusted(-2 * Z, -2 * Z, 2 * Z, 2 * Z).intersects(clipBox)) {
        // The picture box lies outside the area to paint.
    } else if (m_bImageLoaded && !m_picture.isNull()) {
        // Fitted at zoom 1 and then magnified: the fit works in 16-bit sizes.
        const EdgeRect fit1 = FitRectKeepAspectYUp(EdgeRect(0, 0, PW, -PH), m_nImageWidth, m_nImageHeight);
        const EdgeRect fitted(fit1.left * Z, fit1.top * Z, fit1.right * Z, fit1.bottom * Z);
        const QRect target = DrawingDeviceRect(dc, fitted);
        FillDeviceRegion(dc, QRegion(box) - QRegion(target), Qt::white);
        if (!target.isEmpty()) {
            if (m_scaledPicture.size() != target.size())
                m_scaledPicture = m_picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                      .mirrored(false, true)
                                      .convertToFormat(QImage::Format_RGB32);
            dc->save();
            dc->resetTransform();
            dc->drawImage(target.topLeft(), m_scaledPicture);
            dc->restore();
        }
    } else {
        FillDeviceRegion(dc, QRegion(box), Qt::white);
    }
    if (box.adjusted(-2 * Z, -2 * Z, 2 * Z, 2 * Z).intersects(clipBox)) {
        dc->save();
        QPen framePen(Qt::black, 2 * Z, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        dc->setPen(framePen);
        dc->setBrush(Qt::NoBrush);
        dc->drawRect(QRectF(QPointF(0, 0), QPointF(PW * Z, -PH * Z)));
        dc->restore();
    }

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
        const bool* on = theApp.m_bPrintItem;
        int cap = 0;
        if (on[10])
            for (int i = 0; i < 9; ++i)
                if (on[i]) cap = qMax(cap, measure.width(theApp.m_szPhotoItem[i] + QStringLiteral("：")));
        auto caption = [](int i) { return theApp.m_szPhotoItem[i] + QStringLiteral("："); };
        int slot = 0;
        // 8. The photo number's caption (no number is drawn on this page).
        if (on[0] && on[10]) {
            const QPoint p = t.slot(slot++);
            drawCellText(dc, DrawingDeviceRect(dc, EdgeRect(p.x(), p.y(), p.x() + cap, p.y() - t.lineHeight)), caption(0), true);
        }
        // 9. Items 1 to 8, each in the next slot; an empty item still shows its caption.
        for (int i = 1; i <= 8; ++i) {
            QString text;
            if (!on[i] || !GetItemText(quint16(54 + i), &text)) continue;
            const QPoint p = t.slot(slot++);
            if (on[10])
                drawCellText(dc, DrawingDeviceRect(dc, EdgeRect(p.x(), p.y(), p.x() + cap, p.y() - t.lineHeight)), caption(i), true);
            drawCellText(dc, DrawingDeviceRect(dc, EdgeRect(p.x() + cap, p.y(), W * Z, p.y() - t.lineHeight)), text, false);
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
            CRuvo11Doc::DrawWrappedText(dc, description, &rect);
        }
    }

    // 12. The shapes, then every selected shape's handles over all of them.
    drawShapes(dc);
    dc->restore();
}

void CBitmapView::OnDrawOverlay(QPainter* dc)
{
    if (m_editor.FeedbackOutlines().isEmpty()) return;
    dc->save();
    ClipToPage(dc);
    drawFeedback(dc);
    dc->restore();
}
