#include "photoview.h"

#include "drawingcursors.h"
#include "photomenus.h"
#include "textinputdlg.h"

#include "shell/mainframe.h"
#include "shell/resourceids.h"
#include "shell/ruvo11app.h"

#include "drawing/stroke.h"
#include "framework/archive.h"
#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/dpxfile.h"
#include "model/drawhelpers.h"
#include "model/drawimagefile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QToolBar>
#include <cmath>

namespace {

enum {
    IDS_SAVE_DRAWING_FAILED = 15100,
    IDS_EXPORT_SELF = 15101,
    IDS_EXPORT_FAILED = 15102,
};

const CStroke* rotationRecord(const QList<CStroke*>& strokes)
{
    for (const CStroke* s : strokes)
        if (s->m_wType == STROKE_ROTATION) return s;
    return nullptr;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

std::function<Qt::KeyboardModifiers()> CPhotoView::s_queryModifiers = [] {
    return QGuiApplication::queryKeyboardModifiers();
};

// What the drawing editor asks of this window.
class CPhotoView::Host : public DrawingEditor::Host {
public:
    explicit Host(CPhotoView* view) : v(view) {}
    void InvalidateStrokeArea(const StrokeRect& area) override { v->InvalidateRect(v->strokeAreaToDevice(area)); }
    void InvalidateAll() override { v->ScrollView::InvalidateAll(); }
    void UpdateWindow() override { v->ScrollView::UpdateWindow(); }
    void FeedbackChanged(const StrokeRect& area) override { v->UpdateOverlay(v->strokeAreaToDevice(area)); }
    bool IsShiftDown() const override { return s_queryModifiers() & Qt::ShiftModifier; }
    bool IsCtrlDown() const override { return s_queryModifiers() & Qt::ControlModifier; }
    QPoint ClientToLogical(const QPoint& device) const override { return v->DPtoLP(device); }
    QPoint CursorLogicalPoint() const override { return v->DPtoLP(v->mapFromGlobal(QCursor::pos())); }
    void SetCursorShape(int id) override { v->SetCursorShape(id); }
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
    CPhotoView* v;
};

CPhotoView::CPhotoView(QWidget* parent)
    : ScrollView(parent), m_host(std::make_unique<Host>(this)), m_editor(theApp.m_drawing, m_host.get())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_editor.SetDoubleClickCommand(ID_PHOTO_INFO);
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

CPhotoView::~CPhotoView()
{
    // The editor deletes the shapes it owns; nothing is written here (OnDestroy has saved).
}

CRuvo11Doc* CPhotoView::GetDocument() const
{
    return dynamic_cast<CRuvo11Doc*>(View::GetDocument());
}

// ---------------------------------------------------------------------------------------------
// Commands

void CPhotoView::registerCommands()
{
    addCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    addCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    addCommand(ID_FILE_SAVE_AS, [this] { OnExportOriginal(); });
    addCommand(ID_VIEW_ALBUM_CARD, [this] { OnViewSwitchMenu(); });
    addCommand(ID_PHOTO_INFO, [this] { OnPhotoInfo(); });

    // Tools and shape commands work only while shapes can be edited (the card: in draw mode).
    for (int id : {ID_TOOL_SELECT, ID_TOOL_LINE, ID_TOOL_TEXT, ID_TOOL_RECT, ID_TOOL_ELLIPSE, ID_TOOL_FILLRECT,
                   ID_TOOL_FILLELLIPSE, ID_TOOL_ARC, ID_TOOL_PIE}) {
        addCommand(id, [this, id] { m_editor.SetTool(id); });
        addUpdate(id, [this, id](CmdUI& ui) {
            ui.SetRadio(m_editor.IsToolChecked(id));
            ui.Enable(ShapeEditing());
        });
    }
    addCommand(ID_TOOL_ZOOM, [this] { runMenu(CreateZoomMenu()); });
    addUpdate(ID_TOOL_ZOOM, [this](CmdUI& ui) {
        ui.SetRadio(m_editor.IsToolChecked(ID_TOOL_ZOOM));
        ui.Enable(ShapeEditing());
    });
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT}) addCommand(id, [this, id] { m_editor.SetTool(id); });
    addUpdate(ID_ZOOM_IN, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.m_xform.nZoom < DrawingEditor::kMaxZoom); });
    addUpdate(ID_ZOOM_OUT, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.m_xform.nZoom > 1); });

    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
        addCommand(id, [this, id] { OnEditCommand(id); });
        addUpdate(id, [this](CmdUI& ui) { OnUpdateEditCommand(ui); });
    }

    addCommand(ID_SHAPE_ROTATE_LEFT, [this] { m_editor.OnShapeRotateLeft(); });
    addCommand(ID_SHAPE_ROTATE_RIGHT, [this] { m_editor.OnShapeRotateRight(); });
    addCommand(ID_SHAPE_FLIP_H, [this] { m_editor.OnShapeFlipH(); });
    addCommand(ID_SHAPE_FLIP_V, [this] { m_editor.OnShapeFlipV(); });
    addCommand(ID_SHAPE_GROUP, [this] { m_editor.OnShapeGroup(); });
    addCommand(ID_SHAPE_UNGROUP, [this] { m_editor.OnShapeUngroup(); });
    addCommand(ID_SHAPE_FORWARD, [this] { m_editor.OnShapeForward(); });
    addCommand(ID_SHAPE_BACKWARD, [this] { m_editor.OnShapeBackward(); });
    auto onSelection = [this](CmdUI& ui) { ui.Enable(ShapeEditing() && !m_editor.m_selection.isEmpty()); };
    for (int id : {ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT, ID_SHAPE_GROUP, ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD})
        addUpdate(id, onSelection);
    for (int id : {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V})
        addUpdate(id, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.CanFlip()); });
    addUpdate(ID_SHAPE_UNGROUP, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.CanUngroup()); });

    addCommand(ID_SHAPE_ATTRIBUTES, [this] { OnShapeAttributes(); });
    addCommand(ID_PART_REGISTER, [this] { OnRegisterPart(); });
    addCommand(ID_PART_CALL, [this] { OnCallPart(); });
    addCommand(ID_PARTIAL_ZOOM, [this] { OnPartialZoom(); });
    addCommand(ID_SHAPE_ALIGN_LEFT, [this] { OnAlignLeft(); });
    addCommand(ID_SHAPE_ALIGN_TOP, [this] { OnAlignTop(); });
    for (int id : CAttrSheetOwner::kCommands) addUpdate(id, [this, id](CmdUI& ui) { UpdateSheetCommand(id, ui); });
}

void CPhotoView::OnEditCommand(int id)
{
    switch (id) {
    case ID_EDIT_COPY: m_editor.OnEditCopy(); break;
    case ID_EDIT_CUT: m_editor.OnEditCut(); break;
    case ID_EDIT_CLEAR: m_editor.OnEditClear(); break;
    case ID_EDIT_PASTE: m_editor.OnEditPaste(); break;
    case ID_EDIT_UNDO: m_editor.OnEditUndo(); break;
    default: break;
    }
}

void CPhotoView::OnUpdateEditCommand(CmdUI& ui)
{
    switch (ui.id) {
    case ID_EDIT_PASTE:
        ui.Enable(m_editor.CanPaste());
        break;
    case ID_EDIT_UNDO:
        ui.Enable(m_editor.CanUndo());
        ui.SetText(m_editor.UndoCaption() + QStringLiteral("\tCtrl+Z"));
        break;
    default:
        ui.Enable(!m_editor.m_selection.isEmpty());
        break;
    }
}

bool CPhotoView::routeIfEnabled(int id)
{
    CmdUI ui(id);
    if (OnUpdateCmdUI(ui) && !ui.enabled) return true;
    if (!HasCommand(id)) return false;
    OnCmdMsg(id);
    return true;
}

void CPhotoView::runMenu(QMenu* menu)
{
    if (!menu) return;
    if (m_runMenu) m_runMenu(menu);
    menu->deleteLater();
}

QMenu* CPhotoView::CreateZoomMenu()
{
    return BuildZoomMenu(this);
}

void CPhotoView::OnViewSwitchMenu()
{
    runMenu(BuildAlbumCardMenu(this));
}

void CPhotoView::OnFileClose()
{
    // A close the user asked for: a page that cannot be saved keeps its window (it has said why).
    if (ChildFrameBase* f = GetParentFrame()) f->close();
}

void CPhotoView::OnPhotoInfo()
{
    // The dialog writes the items into the record itself: what the window changed goes there first,
    // and the window reads its lists again afterwards, so that its next save keeps the new items.
    if (m_editor.m_bModified && !SaveRecord()) return;
    CPhotoInfoCommand::Run(this, {m_strItemPath}, this);
    InvalidateAll();
    ScrollView::UpdateWindow();
}

bool CPhotoView::SwitchTo(DocTemplate* tmpl)
{
    CRuvo11Doc* doc = GetDocument();
    if (!tmpl || !doc) return false;
    if (m_editor.m_bModified && !SaveRecord()) return false;
    doc->m_szItemPath = m_strItemPath;
    // The new window first: the album never loses its last window on the way.
    ChildFrameBase* frame = tmpl->CreateNewFrame(doc);
    if (!frame) return false;
    tmpl->InitialUpdateFrame(frame, doc, true);
    if (ChildFrameBase* own = GetParentFrame()) own->close();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record

void CPhotoView::ReadRecordAtOpening(const std::function<void(const CDpxFile&)>& takeLists)
{
    const CRuvo11Doc* doc = GetDocument();
    m_strItemPath = doc ? doc->m_szItemPath : QString();
    m_editor.SetPageSize(DrawingPageSize());
    CDpxFile dpx;
    m_bRecordRead = !m_strItemPath.isEmpty() && dpx.Open(m_strItemPath);
    if (m_bRecordRead) {
        takeLists(dpx);
        m_editor.m_selection.clear();
        m_strPictureName = dpx.m_strPictureName;
        LoadImage(dpx.GetImageFileName());
        SetScrollSizes(MM_HIENGLISH, DrawingPageSize());
    }
    setWindowTitle(QFileInfo(m_strItemPath).fileName());
    dpx.Close();
    m_editor.m_bModified = false;
}

void CPhotoView::CopyStrokes(const QList<CStroke*>& from, QList<CStroke*>* to)
{
    for (const CStroke* s : from) {
        auto* c = new CStroke;
        c->Copy(*s);
        c->m_bSelected = 0;
        to->append(c);
    }
}

bool CPhotoView::WriteRecord(const std::function<void(CDpxFile&)>& fill)
{
    // A record that could not be read when the window opened is never written.
    if (!m_bRecordRead) {
        m_editor.m_bModified = false;
        return true;
    }
    CDpxFile dpx;
    bool ok = dpx.Open(m_strItemPath);
    if (ok) {
        fill(dpx);
        ok = dpx.Save();
    }
    dpx.Close();
    if (!ok) {
        // The record stays as it was; the window keeps its changes for another try.
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_DRAWING_FAILED), {m_strItemPath}), this);
        return false;
    }
    m_editor.m_bModified = false;
    return true;
}

bool CPhotoView::LoadImage(const QString& path)
{
    WaitCursor wait;
    StatusProgressHost* progress = StatusProgressHost::instance();
    QProgressBar* bar = progress ? progress->beginProgress() : nullptr;
    if (m_dib.Load(path, bar) == 0) {
        if (const CStroke* rotation = rotationRecord(InfoStrokes()))
            m_dib.Rotate(short(rotation->RotationTurns()));
        m_bImageLoaded = true;
        makePicture();
    }
    InvalidateAll();
    ScrollView::UpdateWindow();
    if (bar) progress->endProgress(bar);
    return m_bImageLoaded;
}

bool CPhotoView::RotatePicture(int step)
{
    if (!m_bImageLoaded || !m_dib.Rotate(short(step))) return false;
    makePicture();
    return true;
}

void CPhotoView::makePicture()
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

bool CPhotoView::GetItemText(quint16 type, QString* text) const
{
    for (const CStroke* s : InfoStrokes()) {
        if (s->type() != type) continue;
        if (text) *text = s->GetDescription(false);
        return true;
    }
    return false;
}

void CPhotoView::OnExportOriginal()
{
    const QString target = m_chooseExportFile ? m_chooseExportFile(m_strPictureName) : QString();
    if (!target.isEmpty()) ExportOriginalTo(target);
}

bool CPhotoView::ExportOriginalTo(const QString& target)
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
// Window

void CPhotoView::OnActivateView(bool activate, View* activated, View* deactivated)
{
    // The palette bar shows while a photo window is active. Windows are activated and deactivated
    // in either order (a switch between album page and card activates the new window before the
    // old one goes), so the bar follows the number of active photo windows.
    static int s_activeViews = 0;
    if (activate != m_bActive) {
        m_bActive = activate;
        s_activeViews += activate ? 1 : -1;
        if (CMainFrame* main = theApp.m_pMainWnd) main->ShowControlBar(main->m_wndPaletteBar, s_activeViews > 0);
        ActivateAttrSheet(activate);
    }
    ScrollView::OnActivateView(activate, activated, deactivated);
}

bool CPhotoView::CanCloseFrame()
{
    return !m_editor.m_bModified || SaveRecord();
}

void CPhotoView::OnDestroy()
{
    m_editor.OnKillFocus();
    if (m_editor.m_bModified) SaveRecord();
    if (m_bActive) OnActivateView(false, nullptr, this);
    m_editor.DeleteAllStrokes();
}

void CPhotoView::activateRecordWindow()
{
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    frame->show();
}

void CPhotoView::zoomChanged(const QPoint& zoomedPoint)
{
    const int z = m_editor.m_xform.nZoom;
    const QSize page = DrawingPageSize() * z;
    SetScrollSizes(MM_HIENGLISH, page);
    const QSize client = DPtoLPSize(GetClientRect().size());
    ScrollToPosition(DrawingEditor::ZoomScrollPosition(zoomedPoint, page, client));
    InvalidateAll();
    ScrollView::UpdateWindow();
}

QRect CPhotoView::strokeAreaToDevice(const StrokeRect& a) const
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    const auto x = [&](qint32 v) { return int((qint64(v) + t.xOffset) * t.nZoom); };
    const auto y = [&](qint32 v) { return int((qint64(v) + t.yOffset) * t.nZoom); };
    return LPtoDP(QRect(QPoint(x(a.left), y(a.top)), QPoint(x(a.right), y(a.bottom)))).adjusted(-1, -1, 1, 1);
}

void CPhotoView::SetCursorShape(int id)
{
    // Every mouse move asks: the window's cursor changes only when the shape does.
    if (id == m_nCursorShape) return;
    m_nCursorShape = id;
    setCursor(DrawingCursor(id));
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CPhotoView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (!ShapeEditing()) return;
    const QPoint at = DPtoLP(event->position().toPoint());
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonDown(at);
    else if (event->button() == Qt::RightButton) m_editor.OnRButtonDown(at);
}

void CPhotoView::mouseMoveEvent(QMouseEvent* event)
{
    if (!ShapeEditing()) {
        SetCursorShape(0);
        return;
    }
    m_editor.OnMouseMove(DPtoLP(event->position().toPoint()));
}

void CPhotoView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ShapeEditing()) return;
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonUp(DPtoLP(event->position().toPoint()));
}

void CPhotoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (ShapeEditing()) m_editor.OnLButtonDblClk(DPtoLP(event->position().toPoint()));
    else OnIdleDoubleClick();
}

void CPhotoView::focusOutEvent(QFocusEvent* event)
{
    m_editor.OnKillFocus();
    ScrollView::focusOutEvent(event);
}

void CPhotoView::keyPressEvent(QKeyEvent* event)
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
    const int key = event->key();
    if (!ShapeKeys() && (isArrowKey(key) || key == Qt::Key_Delete)) {
        // The shapes are hidden: arrows move nothing, Delete is the delete command (the memo's).
        if (key == Qt::Key_Delete) routeIfEnabled(ID_EDIT_CLEAR);
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Space: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Delete:
        m_editor.OnKeyDown(key);
        event->accept();
        return;
    default:
        ScrollView::keyPressEvent(event);
    }
}

void CPhotoView::keyReleaseEvent(QKeyEvent* event)
{
    // The window system repeats a held key as release-press pairs: only the real release counts.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int key = event->key();
    if (!ShapeKeys() && isArrowKey(key) && m_editor.m_nArrowKey != key) {
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Space: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
        m_editor.OnKeyUp(key);
        event->accept();
        return;
    default:
        ScrollView::keyReleaseEvent(event);
    }
}

// ---------------------------------------------------------------------------------------------
// Painting

QRect CPhotoView::DeviceRect(const QPainter* dc, const EdgeRect& r)
{
    const QTransform t = dc->combinedTransform();
    const QPointF a = t.map(QPointF(r.left, r.top));
    const QPointF b = t.map(QPointF(r.right, r.bottom));
    const QRectF n = QRectF(a, b).normalized();
    return QRect(QPoint(int(std::lround(n.left())), int(std::lround(n.top()))),
                 QPoint(int(std::lround(n.right())) - 1, int(std::lround(n.bottom())) - 1));
}

QRect CPhotoView::DeviceClipBox(const QPainter* dc)
{
    return dc->hasClipping() ? dc->combinedTransform().mapRect(dc->clipBoundingRect()).toAlignedRect() : dc->viewport();
}

void CPhotoView::FillDevice(QPainter* dc, const QRegion& region, const QColor& colour)
{
    if (region.isEmpty()) return;
    dc->save();
    dc->resetTransform();
    for (const QRect& r : region) dc->fillRect(r, colour);
    dc->restore();
}

void CPhotoView::DrawCellText(QPainter* dc, const QRect& box, const QString& text, bool alignRight)
{
    if (text.isEmpty()) return;
    dc->save();
    dc->resetTransform();
    dc->setClipRect(box, Qt::IntersectClip);
    dc->drawText(QRectF(box), (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine |
                                  Qt::TextDontClip, text);
    dc->restore();
}

QRegion CPhotoView::DrawPageAndPicture(QPainter* dc, const QSize& pageSize, const QSize& boxSize, const QRect& clipBox)
{
    const int Z = m_editor.m_xform.nZoom;
    const int PW = boxSize.width(), PH = boxSize.height();
    const QRect client = GetClientRect();
    const QRect page = DeviceRect(dc, EdgeRect(0, 0, pageSize.width() * Z, -pageSize.height() * Z));
    const QRect box = DeviceRect(dc, EdgeRect(0, 0, PW * Z, -PH * Z));

    // Grey around the page, white on the page outside the picture box.
    FillDevice(dc, (QRegion(client) - QRegion(page)) & clipBox, QColor(128, 128, 128));
    const QRegion around = QRegion(page) - QRegion(box);
    FillDevice(dc, around & clipBox, Qt::white);

    // The picture, fitted and unsmoothed; white around it; a frame 2 x Z wide round the box.
    const bool boxToPaint = box.adjusted(-2 * Z, -2 * Z, 2 * Z, 2 * Z).intersects(clipBox);
    if (!boxToPaint) return around;
    if (m_bImageLoaded && !m_picture.isNull()) {
        // Fitted at zoom 1 and then magnified: the fit works in 16-bit sizes.
        const EdgeRect fit1 = FitRectKeepAspectYUp(EdgeRect(0, 0, PW, -PH), m_nImageWidth, m_nImageHeight);
        const EdgeRect fitted(fit1.left * Z, fit1.top * Z, fit1.right * Z, fit1.bottom * Z);
        const QRect target = DeviceRect(dc, fitted);
        FillDevice(dc, QRegion(box) - QRegion(target), Qt::white);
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
        FillDevice(dc, QRegion(box), Qt::white);
    }
    dc->save();
    dc->setPen(QPen(Qt::black, 2 * Z, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    dc->setBrush(Qt::NoBrush);
    dc->drawRect(QRectF(QPointF(0, 0), QPointF(PW * Z, -PH * Z)));
    dc->restore();
    return around;
}

void CPhotoView::DrawShapes(QPainter* dc)
{
    const int Z = m_editor.m_xform.nZoom;
    const QRectF clipLogical = dc->clipBoundingRect();
    const StrokeRect clip{int(std::floor(clipLogical.left())) / Z, int(std::floor(clipLogical.top())) / Z,
                          int(std::ceil(clipLogical.right())) / Z, int(std::ceil(clipLogical.bottom())) / Z};
    const DRAWTRANSFORM& xf = m_editor.m_xform;
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, false, true);
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, true, false);
}

void CPhotoView::ClipToPage(QPainter* dc)
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    const QSize page = DrawingPageSize();
    const EdgeRect r(t.xOffset, t.yOffset, t.xOffset + page.width() * t.nZoom, t.yOffset - page.height() * t.nZoom);
    theApp.m_rcDrawArea = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    const QRect device = DeviceRect(dc, r);
    const QTransform world = dc->worldTransform();
    dc->resetTransform();
    dc->setClipRect(device, dc->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    dc->setWorldTransform(world);
}

void CPhotoView::OnDrawOverlay(QPainter* dc)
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
