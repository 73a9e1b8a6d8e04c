#include "bitmapview.h"

#include "drawingcursors.h"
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

// A logical rectangle (y up, as drawn) on the painter's device, with its edges on whole pixels.
QRect deviceRect(const QPainter* dc, const EdgeRect& r)
{
    const QTransform t = dc->combinedTransform();
    const QPointF a = t.map(QPointF(r.left, r.top));
    const QPointF b = t.map(QPointF(r.right, r.bottom));
    const QRectF n = QRectF(a, b).normalized();
    return QRect(QPoint(int(std::lround(n.left())), int(std::lround(n.top()))),
                 QPoint(int(std::lround(n.right())) - 1, int(std::lround(n.bottom())) - 1));
}

// Fills a device region of the painter's device.
void fillDevice(QPainter* dc, const QRegion& region, const QColor& colour)
{
    if (region.isEmpty()) return;
    dc->save();
    dc->resetTransform();
    for (const QRect& r : region) dc->fillRect(r, colour);
    dc->restore();
}

const CStroke* rotationRecord(const QList<CStroke*>& strokes)
{
    for (const CStroke* s : strokes)
        if (s->m_wType == STROKE_ROTATION) return s;
    return nullptr;
}

} // namespace

std::function<Qt::KeyboardModifiers()> CBitmapView::s_queryModifiers = [] {
    return QGuiApplication::queryKeyboardModifiers();
};

// What the drawing editor asks of this window.
class CBitmapView::Host : public DrawingEditor::Host {
public:
    explicit Host(CBitmapView* view) : v(view) {}
    void InvalidateStrokeArea(const StrokeRect& area) override { v->InvalidateRect(v->strokeAreaToDevice(area)); }
    void InvalidateAll() override { v->ScrollView::InvalidateAll(); }
    void UpdateWindow() override { v->ScrollView::UpdateWindow(); }
    void FeedbackChanged(const StrokeRect& area) override { v->UpdateOverlay(v->strokeAreaToDevice(area)); }
    bool IsShiftDown() const override { return s_queryModifiers() & Qt::ShiftModifier; }
    bool IsCtrlDown() const override { return s_queryModifiers() & Qt::ControlModifier; }
    QPoint ClientToLogical(const QPoint& device) const override { return v->DPtoLP(device); }
    QPoint CursorLogicalPoint() const override { return v->DPtoLP(v->mapFromGlobal(QCursor::pos())); }
    void SetCursorShape(int id) override
    {
        // Every mouse move asks: the window's cursor changes only when the shape does.
        if (id == v->m_nCursorShape) return;
        v->m_nCursorShape = id;
        v->setCursor(DrawingCursor(id));
    }
    void EditText(CStroke* stroke, const QString& initialText) override
    {
        if (v->m_runTextDialog) v->m_runTextDialog(stroke, initialText);
    }
    void SendCommand(int id) override
    {
        if (ChildFrameBase* f = v->GetParentFrame()) f->RouteCommand(id);
        else v->OnCmdMsg(id);
    }
    void ZoomChanged(const QPoint& zoomedPoint) override { v->zoomChanged(zoomedPoint); }
    void UpdateAttrSheet() override { v->CAttrSheetOwner::UpdateAttrSheet(); }
    void ShowContextMenu() override { v->runMenu(v->CreateContextMenu()); }

private:
    CBitmapView* v;
};

QPoint CBitmapView::TextLayout::slot(int n) const
{
    if (rows <= 0) return QPoint(x0, y0);
    return QPoint(x0 + columnPitch * (n / rows), y0 - lineHeight * (n % rows));
}

CBitmapView::CBitmapView(QWidget* parent)
    : ScrollView(parent), m_host(std::make_unique<Host>(this)), m_editor(theApp.m_drawing, m_host.get())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_editor.SetDoubleClickCommand(ID_PHOTO_INFO);
    m_editor.SetPageSize(PageSize());
    m_runTextDialog = [this](CStroke* stroke, const QString& initialText) {
        CTextInputDlg dlg(window());
        dlg.m_strText = initialText;
        dlg.m_pView = this;
        dlg.m_pStroke = stroke;
        dlg.m_pTransform = &m_editor.m_xform;
        dlg.exec();
    };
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
    m_runMenu = [](QMenu* menu) { menu->exec(QCursor::pos()); };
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

    for (int id : {ID_TOOL_SELECT, ID_TOOL_LINE, ID_TOOL_TEXT, ID_TOOL_RECT, ID_TOOL_ELLIPSE, ID_TOOL_FILLRECT,
                   ID_TOOL_FILLELLIPSE, ID_TOOL_ARC, ID_TOOL_PIE}) {
        addCommand(id, [this, id] { m_editor.SetTool(id); });
        addUpdate(id, [this, id](CmdUI& ui) { ui.SetRadio(m_editor.IsToolChecked(id)); });
    }
    addCommand(ID_TOOL_ZOOM, [this] { runMenu(CreateZoomMenu()); });
    addUpdate(ID_TOOL_ZOOM, [this](CmdUI& ui) { ui.SetRadio(m_editor.IsToolChecked(ID_TOOL_ZOOM)); });
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT}) addCommand(id, [this, id] { m_editor.SetTool(id); });
    addUpdate(ID_ZOOM_IN, [this](CmdUI& ui) { ui.Enable(m_editor.m_xform.nZoom < DrawingEditor::kMaxZoom); });
    addUpdate(ID_ZOOM_OUT, [this](CmdUI& ui) { ui.Enable(m_editor.m_xform.nZoom > 1); });

    auto onSelection = [this](CmdUI& ui) { ui.Enable(!m_editor.m_selection.isEmpty()); };
    addCommand(ID_EDIT_COPY, [this] { m_editor.OnEditCopy(); });
    addCommand(ID_EDIT_CUT, [this] { m_editor.OnEditCut(); });
    addCommand(ID_EDIT_CLEAR, [this] { m_editor.OnEditClear(); });
    addCommand(ID_EDIT_PASTE, [this] { m_editor.OnEditPaste(); });
    addCommand(ID_EDIT_UNDO, [this] { m_editor.OnEditUndo(); });
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR}) addUpdate(id, onSelection);
    addUpdate(ID_EDIT_PASTE, [this](CmdUI& ui) { ui.Enable(m_editor.CanPaste()); });
    addUpdate(ID_EDIT_UNDO, [this](CmdUI& ui) {
        ui.Enable(m_editor.CanUndo());
        ui.SetText(m_editor.UndoCaption() + QStringLiteral("\tCtrl+Z"));
    });

    addCommand(ID_SHAPE_ROTATE_LEFT, [this] { m_editor.OnShapeRotateLeft(); });
    addCommand(ID_SHAPE_ROTATE_RIGHT, [this] { m_editor.OnShapeRotateRight(); });
    addCommand(ID_SHAPE_FLIP_H, [this] { m_editor.OnShapeFlipH(); });
    addCommand(ID_SHAPE_FLIP_V, [this] { m_editor.OnShapeFlipV(); });
    addCommand(ID_SHAPE_GROUP, [this] { m_editor.OnShapeGroup(); });
    addCommand(ID_SHAPE_UNGROUP, [this] { m_editor.OnShapeUngroup(); });
    addCommand(ID_SHAPE_FORWARD, [this] { m_editor.OnShapeForward(); });
    addCommand(ID_SHAPE_BACKWARD, [this] { m_editor.OnShapeBackward(); });
    for (int id : {ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT, ID_SHAPE_GROUP, ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD})
        addUpdate(id, onSelection);
    for (int id : {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V})
        addUpdate(id, [this](CmdUI& ui) { ui.Enable(m_editor.CanFlip()); });
    addUpdate(ID_SHAPE_UNGROUP, [this](CmdUI& ui) { ui.Enable(m_editor.CanUngroup()); });

    addCommand(ID_SHAPE_ATTRIBUTES, [this] { OnShapeAttributes(); });
    addCommand(ID_PART_REGISTER, [this] { OnRegisterPart(); });
    addCommand(ID_PART_CALL, [this] { OnCallPart(); });
    addCommand(ID_PARTIAL_ZOOM, [this] { OnPartialZoom(); });
    addCommand(ID_SHAPE_ALIGN_LEFT, [this] { OnAlignLeft(); });
    addCommand(ID_SHAPE_ALIGN_TOP, [this] { OnAlignTop(); });
    for (int id : CAttrSheetOwner::kCommands) addUpdate(id, [this, id](CmdUI& ui) { UpdateSheetCommand(id, ui); });
}

bool CBitmapView::routeIfEnabled(int id)
{
    CmdUI ui(id);
    if (OnUpdateCmdUI(ui) && !ui.enabled) return true;
    if (!HasCommand(id)) return false;
    OnCmdMsg(id);
    return true;
}

void CBitmapView::runMenu(QMenu* menu)
{
    if (!menu) return;
    if (m_runMenu) m_runMenu(menu);
    menu->deleteLater();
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
    // This photo's album page, on the paper of the page layout.
    theApp.m_nPrintKind = PRINT_ALBUM;
    theApp.m_nPrintItemCount = 0;
    theApp.m_print.FreePrintList();
    auto* item = new CPrintFileItem;
    item->m_strPath = m_strItemPath;
    if (CRuvoFileInfoDoc* list = doc->m_pCurFileInfoDoc)
        if (const CFileInfoItem2* entry = list->FindItemByPath(m_strItemPath)) item->m_bPageBreak = entry->m_bPageBreak;
    theApp.m_printList.append(item);
    theApp.m_nPrintItemCount = 1;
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

void CBitmapView::OnEndPrinting(QPainter*, CPrintInfo*)
{
    CAlbumPrintEngine(GetDocument(), theApp.m_print).FreeAlbumPageBreaks();
}

// ---------------------------------------------------------------------------------------------
// Window

void CBitmapView::OnActivateView(bool activate, View* activated, View* deactivated)
{
    if (activate != m_bActive) {
        m_bActive = activate;
        if (CMainFrame* main = theApp.m_pMainWnd) main->ShowControlBar(main->m_wndPaletteBar, activate);
        ActivateAttrSheet(activate);
    }
    ScrollView::OnActivateView(activate, activated, deactivated);
}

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
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    frame->show();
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

QRect CBitmapView::strokeAreaToDevice(const StrokeRect& a) const
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    const auto x = [&](qint32 v) { return int((qint64(v) + t.xOffset) * t.nZoom); };
    const auto y = [&](qint32 v) { return int((qint64(v) + t.yOffset) * t.nZoom); };
    return LPtoDP(QRect(QPoint(x(a.left), y(a.top)), QPoint(x(a.right), y(a.bottom)))).adjusted(-1, -1, 1, 1);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CBitmapView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = DPtoLP(event->position().toPoint());
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonDown(at);
    else if (event->button() == Qt::RightButton) m_editor.OnRButtonDown(at);
}

void CBitmapView::mouseMoveEvent(QMouseEvent* event)
{
    m_editor.OnMouseMove(DPtoLP(event->position().toPoint()));
}

void CBitmapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonUp(DPtoLP(event->position().toPoint()));
}

void CBitmapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonDblClk(DPtoLP(event->position().toPoint()));
}

void CBitmapView::focusOutEvent(QFocusEvent* event)
{
    m_editor.OnKillFocus();
    ScrollView::focusOutEvent(event);
}

void CBitmapView::keyPressEvent(QKeyEvent* event)
{
    // The accelerators of the edit commands, also while their menu items have not been updated.
    static const struct { QKeyCombination key; int id; } kAccelerators[] = {
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},       {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},      {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},       {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    };
    const QKeyCombination pressed = event->keyCombination();
    for (const auto& a : kAccelerators) {
        if (a.key == pressed) {
            if (!event->isAutoRepeat()) routeIfEnabled(a.id);
            event->accept();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Space: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Delete:
        m_editor.OnKeyDown(event->key());
        event->accept();
        return;
    default:
        ScrollView::keyPressEvent(event);
    }
}

void CBitmapView::keyReleaseEvent(QKeyEvent* event)
{
    // The window system repeats a held key as release-press pairs: only the real release counts.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Space: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
        m_editor.OnKeyUp(event->key());
        event->accept();
        return;
    default:
        ScrollView::keyReleaseEvent(event);
    }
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
    theApp.m_rcDrawArea = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    const QRect device = deviceRect(dc, r);
    const QTransform world = dc->worldTransform();
    dc->resetTransform();
    dc->setClipRect(device, dc->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    dc->setWorldTransform(world);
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
    const QRect page = deviceRect(dc, EdgeRect(0, 0, W * Z, -H * Z));
    const EdgeRect boxLogical(0, 0, PW * Z, -PH * Z);
    const QRect box = deviceRect(dc, boxLogical);

    // 2. Grey around the page, white on the page outside the picture box.
    fillDevice(dc, (QRegion(client) - QRegion(page)) & clipBox, QColor(128, 128, 128));
    const QRegion textArea = QRegion(page) - QRegion(box);
    fillDevice(dc, textArea & clipBox, Qt::white);

    // 3. The picture, fitted and unsmoothed; white around it; a frame 2 x Z wide round the box.
    if (!box.adjusted(-2 * Z, -2 * Z, 2 * Z, 2 * Z).intersects(clipBox)) {
        // The picture box lies outside the area to paint.
    } else if (m_bImageLoaded && !m_picture.isNull()) {
        // Fitted at zoom 1 and then magnified: the fit works in 16-bit sizes.
        const EdgeRect fit1 = FitRectKeepAspectYUp(EdgeRect(0, 0, PW, -PH), m_nImageWidth, m_nImageHeight);
        const EdgeRect fitted(fit1.left * Z, fit1.top * Z, fit1.right * Z, fit1.bottom * Z);
        const QRect target = deviceRect(dc, fitted);
        fillDevice(dc, QRegion(box) - QRegion(target), Qt::white);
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
        fillDevice(dc, QRegion(box), Qt::white);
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
            drawCellText(dc, deviceRect(dc, EdgeRect(p.x(), p.y(), p.x() + cap, p.y() - t.lineHeight)), caption(0), true);
        }
        // 9. Items 1 to 8, each in the next slot; an empty item still shows its caption.
        for (int i = 1; i <= 8; ++i) {
            QString text;
            if (!on[i] || !GetItemText(quint16(54 + i), &text)) continue;
            const QPoint p = t.slot(slot++);
            if (on[10])
                drawCellText(dc, deviceRect(dc, EdgeRect(p.x(), p.y(), p.x() + cap, p.y() - t.lineHeight)), caption(i), true);
            drawCellText(dc, deviceRect(dc, EdgeRect(p.x() + cap, p.y(), W * Z, p.y() - t.lineHeight)), text, false);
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
    const QRectF clipLogical = dc->clipBoundingRect();
    const StrokeRect clip{int(std::floor(clipLogical.left())) / Z, int(std::floor(clipLogical.top())) / Z,
                          int(std::ceil(clipLogical.right())) / Z, int(std::ceil(clipLogical.bottom())) / Z};
    const DRAWTRANSFORM& xf = m_editor.m_xform;
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, false, true);
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, true, false);
    dc->restore();
}

void CBitmapView::OnDrawOverlay(QPainter* dc)
{
    const QList<const CStroke*> outlines = m_editor.FeedbackOutlines();
    if (outlines.isEmpty()) return;
    dc->save();
    ClipToPage(dc);
    // Inverted ink, as drag outlines are drawn over any photo.
    if (IsRasterDevice(dc)) dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const CStroke* s : outlines) s->Draw(dc, &m_editor.m_xform, true, nullptr, false, true);
    dc->restore();
}
