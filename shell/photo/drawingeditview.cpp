/*
 * Turns window events into calls on the drawing editor and carries out what the editor asks in
 * return. The mouse and key handlers pass logical points and keys to m_editor, which answers
 * through Host with repaints, cursors, dialogs, menus and commands. Commands run through handlers
 * registered in the constructor, whose states depend on the virtual ShapeEditing and on the
 * editor. Painting has two paths, DrawShapes for the stored shapes and OnDrawOverlay for the
 * outlines of a gesture, both with the zoom and offsets of the editor's m_xform. ClipToPage sets
 * the drawing area that texts clip to, so it has to run before shapes are drawn.
 */
#include "drawingeditview.h"

#include "drawingcursors.h"
#include "textinputdlg.h"

#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"

#include "drawing/stroke.h"
#include "framework/childframebase.h"
#include "model/text/drawhelpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <cmath>

namespace {

// The device pixels a painter fills for a logical rectangle: those whose centres lie inside it, at
// least one across.
QRect filledPixels(const QTransform& t, const QRectF& logical)
{
    const QRectF d = t.mapRect(logical);
    // Pixel n has its centre at n + 0.5. A span from 2.3 to 4.6 gives first = ceil(1.8) = 2 and
    // last = ceil(4.1) - 1 = 4, the pixels with centres 2.5, 3.5 and 4.5. A centre exactly on the
    // far edge is left out, so two spans that meet share no pixel.
    auto span = [](qreal a, qreal b, int* first, int* last) {
        *first = int(std::ceil(a - 0.5));
        *last = int(std::ceil(b - 0.5)) - 1;
        // A thin span may hold no centre: 2.6 to 3.2 gives first 3 and last 2, and the pixel under
        // its middle, floor(2.9) = 2, is taken instead. Without this a hairline would vanish at
        // some positions.
        if (*last < *first) *first = *last = int(std::floor((a + b) / 2));
    };
    int x0, x1, y0, y1;
    span(d.left(), d.right(), &x0, &x1);
    span(d.top(), d.bottom(), &y0, &y1);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// A rectangle outline in a solid line (a rubber band, a box being drawn) in inverted ink: its four
// sides, as wide as the line, inverted straight from the cached page. False for any other outline.
bool invertRectOutline(ScrollView* view, QPainter* dc, const CStroke& s, const DRAWTRANSFORM& xf, const QRect& page)
{
    // False leaves the outline to the caller, which then draws it with CStroke::Draw.
    if (s.type() != STROKE_RECT || (s.m_wLineStyle & LINESTYLE_KIND_MASK) != LINEKIND_SOLID || !IsRasterDevice(dc))
        return false;
    const QTransform t = dc->combinedTransform();
    // Under rotation or shear the sides would no longer be upright pixel rectangles.
    if (!t.isAffine() || t.m12() != 0 || t.m21() != 0) return false;
    // The bits above the low eight of m_wLineStyle hold the width, and 0 counts as 1. A width of 3
    // at zoom 2 is 6 logical units, so each side reaches 3.0 to either side of its edge.
    const qreal half = qint16(qMax(1, s.m_wLineStyle >> 8) * xf.nZoom) / 2.0;
    // Widened to 64 bits before the offset and zoom are applied, so that large coordinates do not
    // overflow on the way.
    const auto x = [&](qint32 v) { return qreal((qint64(v) + xf.xOffset) * xf.nZoom); };
    const auto y = [&](qint32 v) { return qreal((qint64(v) + xf.yOffset) * xf.nZoom); };
    // The box may have been dragged in any direction, so its edges are put in order first; b is
    // the smaller y and tp the larger.
    const qreal l = qMin(x(s.m_rect.left), x(s.m_rect.right)), r = qMax(x(s.m_rect.left), x(s.m_rect.right));
    const qreal b = qMin(y(s.m_rect.top), y(s.m_rect.bottom)), tp = qMax(y(s.m_rect.top), y(s.m_rect.bottom));
    // Each side is a line with flat ends: a side without length draws nothing.
    if (l < r)
        for (qreal at : {b, tp}) view->InvertContent(dc, filledPixels(t, QRectF(QPointF(l, at - half), QPointF(r, at + half))) & page);
    if (b < tp)
        for (qreal at : {l, r}) view->InvertContent(dc, filledPixels(t, QRectF(QPointF(at - half, b), QPointF(at + half, tp))) & page);
    // Also true for a box without width and height, which inverts nothing: the caller must not
    // draw it a second time.
    return true;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// Asks the window system for the keys held at this moment, not for the state at the last event
// received. It is static, so a replacement applies to all drawing views at once.
std::function<Qt::KeyboardModifiers()> CDrawingEditView::s_queryModifiers = [] {
    return QGuiApplication::queryKeyboardModifiers();
};

// What the drawing editor asks of this window.
class CDrawingEditView::Host : public DrawingEditor::Host {
public:
    // Runs while the view is still being constructed and before its editor exists, so it may only
    // store the pointer.
    explicit Host(CDrawingEditView* view) : v(view) {}
    void InvalidateStrokeArea(const StrokeRect& area) override { v->InvalidateRect(v->strokeAreaToDevice(area)); }
    // The qualified call runs ScrollView's own version even where a derived view overrides it.
    void InvalidateAll() override { v->ScrollView::InvalidateAll(); }
    void UpdateWindow() override { v->ScrollView::UpdateWindow(); }
    // Feedback goes to the overlay instead of invalidating the page: the outlines are painted by
    // OnDrawOverlay, apart from the stored shapes.
    void FeedbackChanged(const StrokeRect& area) override { v->UpdateOverlay(v->strokeAreaToDevice(area)); }
    bool IsShiftDown() const override { return s_queryModifiers() & Qt::ShiftModifier; }
    bool IsCtrlDown() const override { return s_queryModifiers() & Qt::ControlModifier; }
    QPoint ClientToLogical(const QPoint& device) const override { return v->DPtoLP(device); }
    // Takes the pointer's present position, so the editor can ask for it outside a mouse event as
    // well.
    QPoint CursorLogicalPoint() const override { return v->DPtoLP(v->mapFromGlobal(QCursor::pos())); }
    void SetCursorShape(int id) override { v->SetCursorShape(id); }
    void EditText(CStroke* stroke, const QString& initialText) override
    {
        // With an empty function no dialog is run and the stroke is left as it is.
        if (v->m_runTextDialog) v->m_runTextDialog(stroke, initialText);
    }
    void SendCommand(int id) override
    {
        // A command goes through the frame when there is one; a view without a frame handles it
        // itself.
        if (ChildFrameBase* f = v->GetParentFrame()) f->RouteCommand(id);
        else v->OnCmdMsg(id);
    }
    void ZoomChanged(const QPoint& zoomedPoint) override { v->zoomChanged(zoomedPoint); }
    void UpdateAttrSheet() override { v->CAttrSheetOwner::UpdateAttrSheet(); }
    void ShowContextMenu() override { v->runMenu(v->CreateContextMenu()); }

private:
    CDrawingEditView* v;
};

// The host is declared before the editor in the class, so it is constructed first and the editor
// gets a valid pointer. Destruction runs the other way round, which keeps the host alive until the
// editor is gone. Swapping the two members would break both.
CDrawingEditView::CDrawingEditView(QWidget* parent)
    : ScrollView(parent), m_host(std::make_unique<Host>(this)), m_editor(AppShell().m_drawing, m_host.get())
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the cursor could not
    // follow what lies under the pointer.
    setMouseTracking(true);
    m_runTextDialog = [this](CStroke* stroke, const QString& initialText) {
        CTextInputDlg dlg(window());
        dlg.m_strText = initialText;
        dlg.m_pView = this;
        dlg.m_pStroke = stroke;
        // The dialog gets the address of the editor's transform, not a copy. This holds because
        // the dialog lives on the stack and exec returns before it goes.
        dlg.m_pTransform = &m_editor.m_xform;
        dlg.exec();
    };
    m_runMenu = [](QMenu* menu) { menu->exec(QCursor::pos()); };
    registerEditingCommands();
}

// Defined here because Host is complete only in this file, and deleting it through the unique_ptr
// needs the complete type.
CDrawingEditView::~CDrawingEditView() = default;

// ---------------------------------------------------------------------------------------------
// Commands

void CDrawingEditView::registerEditingCommands()
{
    // Tools and shape commands work only while shapes can be edited (the card: in draw mode).
    for (int id : {ID_TOOL_SELECT, ID_TOOL_LINE, ID_TOOL_TEXT, ID_TOOL_RECT, ID_TOOL_ELLIPSE, ID_TOOL_FILLRECT,
                   ID_TOOL_FILLELLIPSE, ID_TOOL_ARC, ID_TOOL_PIE}) {
        // The id is captured by value, since the loop variable is gone when the handler runs.
        addCommand(id, [this, id] { m_editor.SetTool(id); });
        addUpdate(id, [this, id](CmdUI& ui) {
            ui.SetRadio(m_editor.IsToolChecked(id));
            ui.Enable(ShapeEditing());
        });
    }

    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
        // The handler calls a virtual method, and only when the command runs. Registration happens
        // in the base constructor, yet a derived view's override still takes effect, which lets it
        // send the edit commands elsewhere.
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
    // Flipping and ungrouping depend on what is selected, so the editor decides beyond the mere
    // presence of a selection.
    for (int id : {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V})
        addUpdate(id, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.CanFlip()); });
    addUpdate(ID_SHAPE_UNGROUP, [this](CmdUI& ui) { ui.Enable(ShapeEditing() && m_editor.CanUngroup()); });

    addCommand(ID_SHAPE_ATTRIBUTES, [this] { OnShapeAttributes(); });
    addCommand(ID_PART_REGISTER, [this] { OnRegisterPart(); });
    addCommand(ID_PART_CALL, [this] { OnCallPart(); });
    addCommand(ID_SHAPE_ALIGN_LEFT, [this] { OnAlignLeft(); });
    addCommand(ID_SHAPE_ALIGN_TOP, [this] { OnAlignTop(); });
    for (int id : CAttrSheetOwner::kCommands) addUpdate(id, [this, id](CmdUI& ui) { UpdateSheetCommand(id, ui); });
}

void CDrawingEditView::OnEditCommand(int id)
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

void CDrawingEditView::OnUpdateEditCommand(CmdUI& ui)
{
    switch (ui.id) {
    case ID_EDIT_PASTE:
        ui.Enable(m_editor.CanPaste());
        break;
    case ID_EDIT_UNDO:
        ui.Enable(m_editor.CanUndo());
        // The caption changes with the step to be undone, so the shortcut text is appended anew
        // after a tab each time.
        ui.SetText(m_editor.UndoCaption() + QStringLiteral("\tCtrl+Z"));
        break;
    default:
        // Copy, cut and delete need a selection.
        ui.Enable(!m_editor.m_selection.isEmpty());
        break;
    }
}

bool CDrawingEditView::routeIfEnabled(int id)
{
    // Asks the update handler afresh, so the answer does not depend on when a menu last showed the
    // command. A disabled command returns true without running, and the key that caused it goes no
    // further. If no update handler decides, HasCommand alone settles it.
    CmdUI ui(id);
    if (OnUpdateCmdUI(ui) && !ui.enabled) return true;
    if (!HasCommand(id)) return false;
    OnCmdMsg(id);
    return true;
}

void CDrawingEditView::runMenu(QMenu* menu)
{
    if (!menu) return;
    if (m_runMenu) m_runMenu(menu);
    // Deleted from the event loop and not at once, because the menu's own signals may still be
    // under way. This happens even when m_runMenu is empty, so the caller never keeps the menu.
    menu->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Window

void CDrawingEditView::OnActivateView(bool activate, View* activated, View* deactivated)
{
    // The palette bar shows while a drawing window is active. Windows are activated and deactivated
    // in either order (a switch between album page and card activates the new window before the
    // old one goes), so the bar follows the number of active drawing windows.
    static int s_activeViews = 0;
    // Only a real change is counted, as a repeated activation would leave the count too high and
    // the bar showing for good. Switching from album page to card takes the count from 1 to 2 and
    // back to 1, so the bar stays visible throughout.
    if (activate != m_bActive) {
        m_bActive = activate;
        s_activeViews += activate ? 1 : -1;
        AppShell().ShowPaletteBar(s_activeViews > 0);
        ActivateAttrSheet(activate);
    }
    ScrollView::OnActivateView(activate, activated, deactivated);
}

void CDrawingEditView::activateRecordWindow()
{
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    // A frame outside an MDI area is only shown.
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    frame->show();
}

QRect CDrawingEditView::strokeAreaToDevice(const StrokeRect& a) const
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    // Offset first, then zoom: v = 5 with offset 10 at zoom 2 gives 30. Shapes are placed by the
    // same formula in invertRectOutline, so the two have to change together.
    const auto x = [&](qint32 v) { return int((qint64(v) + t.xOffset) * t.nZoom); };
    const auto y = [&](qint32 v) { return int((qint64(v) + t.yOffset) * t.nZoom); };
    // One pixel more on each side takes in the rounding of the mapping.
    return LPtoDP(QRect(QPoint(x(a.left), y(a.top)), QPoint(x(a.right), y(a.bottom)))).adjusted(-1, -1, 1, 1);
}

void CDrawingEditView::SetCursorShape(int id)
{
    // Every mouse move asks: the window's cursor changes only when the shape does.
    if (id == m_nCursorShape) return;
    m_nCursorShape = id;
    // The page-edge ids are the view's own and map to system cursors; the other ids are looked up
    // in DrawingCursor.
    switch (id) {
    case kCursorSizeBottom: setCursor(Qt::SizeVerCursor); break;
    case kCursorSizeRight: setCursor(Qt::SizeHorCursor); break;
    case kCursorSizeCorner: setCursor(Qt::SizeFDiagCursor); break;
    default: setCursor(DrawingCursor(id)); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CDrawingEditView::mousePressEvent(QMouseEvent* event)
{
    // The focus is taken even while shapes cannot be edited, so that the keys reach this view.
    setFocus(Qt::MouseFocusReason);
    if (!ShapeEditing()) return;
    const QPoint at = DPtoLP(event->position().toPoint());
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonDown(at);
    else if (event->button() == Qt::RightButton) m_editor.OnRButtonDown(at);
}

void CDrawingEditView::mouseMoveEvent(QMouseEvent* event)
{
    if (!ShapeEditing()) {
        // Clears a tool's cursor left from before editing was switched off. Repeating it on each
        // move costs nothing, as SetCursorShape ignores an unchanged id.
        SetCursorShape(0);
        return;
    }
    m_editor.OnMouseMove(DPtoLP(event->position().toPoint()));
}

void CDrawingEditView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ShapeEditing()) return;
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonUp(DPtoLP(event->position().toPoint()));
}

// Qt sends this in place of the second press, so OnLButtonDown is not called for it, but the
// release that follows still arrives at OnLButtonUp.
void CDrawingEditView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (ShapeEditing()) m_editor.OnLButtonDblClk(DPtoLP(event->position().toPoint()));
    else OnIdleDoubleClick();
}

void CDrawingEditView::focusOutEvent(QFocusEvent* event)
{
    // Releases of keys still held go to the next focus widget and will not arrive here, so the
    // editor has to be told now.
    m_editor.OnKillFocus();
    ScrollView::focusOutEvent(event);
}

void CDrawingEditView::keyPressEvent(QKeyEvent* event)
{
    // The accelerators of the edit commands, also while their menu items have not been updated.
    static const struct { QKeyCombination key; int id; } kAccelerators[] = {
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},       {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},      {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},       {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    };
    // Key and modifiers must match exactly: Ctrl+Shift+C is not taken for Ctrl+C.
    const QKeyCombination pressed = event->keyCombination();
    for (const auto& a : kAccelerators) {
        if (a.key == pressed) {
            // A held key runs its command once, but its repeats are still accepted so that they do
            // not travel on to a parent.
            if (!event->isAutoRepeat()) routeIfEnabled(a.id);
            event->accept();
            return;
        }
    }
    const int key = event->key();
    // Stands after the accelerators, so Shift+Delete has already been taken as Cut and does not
    // count as Delete here.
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

void CDrawingEditView::keyReleaseEvent(QKeyEvent* event)
{
    // The window system repeats a held key as release-press pairs: only the real release counts.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int key = event->key();
    // The release of an arrow that the editor still holds in m_nArrowKey is let through even when
    // the shapes have been hidden meanwhile. Otherwise a move begun with that arrow would not be
    // ended.
    if (!ShapeKeys() && isArrowKey(key) && m_editor.m_nArrowKey != key) {
        event->accept();
        return;
    }
    // Delete acts on the press alone, so its release goes to the base class.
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

QRect CDrawingEditView::DeviceRect(const QPainter* dc, const EdgeRect& r)
{
    const QTransform t = dc->combinedTransform();
    const QPointF a = t.map(QPointF(r.left, r.top));
    const QPointF b = t.map(QPointF(r.right, r.bottom));
    // With y up the top maps to a different side than Qt expects, so the corners are put in order.
    // Edges at 10.4 and 20.6 round to 10 and 21, giving pixels 10 to 20. The far edge is
    // exclusive, so rectangles that share an edge meet without gap or overlap, and edges rounding
    // to the same value give an empty rectangle.
    const QRectF n = QRectF(a, b).normalized();
    return QRect(QPoint(int(std::lround(n.left())), int(std::lround(n.top()))),
                 QPoint(int(std::lround(n.right())) - 1, int(std::lround(n.bottom())) - 1));
}

QRect CDrawingEditView::DeviceClipBox(const QPainter* dc)
{
    // A painter without clipping has no clip rectangle to map, so its viewport stands in. The
    // mapped clip is rounded outwards to lose no partly covered pixel.
    return dc->hasClipping() ? dc->combinedTransform().mapRect(dc->clipBoundingRect()).toAlignedRect() : dc->viewport();
}

void CDrawingEditView::FillDevice(QPainter* dc, const QRegion& region, const QColor& colour)
{
    if (region.isEmpty()) return;
    dc->save();
    // The region is already in device pixels, so the mapping must be off while it is filled; the
    // painter's clip still applies.
    dc->resetTransform();
    for (const QRect& r : region) dc->fillRect(r, colour);
    dc->restore();
}

void CDrawingEditView::DrawShapes(QPainter* dc)
{
    // The zoom is a divisor below, so 0 is taken as 1.
    const int Z = qMax(1, int(m_editor.m_xform.nZoom));
    const QRectF clipLogical = dc->clipBoundingRect();
    const StrokeRect clip{int(std::floor(clipLogical.left())) / Z, int(std::floor(clipLogical.top())) / Z,
                          int(std::ceil(clipLogical.right())) / Z, int(std::ceil(clipLogical.bottom())) / Z};
    const DRAWTRANSFORM& xf = m_editor.m_xform;
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, false, true);
    // A second pass, because in a single loop a later shape could cover the handles of an earlier
    // one.
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, true, false);
}

QRect CDrawingEditView::ClipToPage(QPainter* dc)
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    const QSize page = DrawingPageSize();
    // With y up the page extends downwards: at offsets 0 and zoom 2 a page of 100 by 80 becomes
    // left 0, top 0, right 200, bottom -160.
    const EdgeRect r(t.xOffset, t.yOffset, t.xOffset + page.width() * t.nZoom, t.yOffset - page.height() * t.nZoom);
    // Kept in logical coordinates with y up, so its bottom is less than its top and Qt regards the
    // rectangle as invalid. The value is shared by all views, so it has to be set again for each
    // paint.
    AppShell().m_rcDrawArea = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    const QRect device = DeviceRect(dc, r);
    const QTransform world = dc->worldTransform();
    // The clip is given in device pixels, so the mapping is taken off meanwhile. Only the world
    // transform is put back, and the clip stays on dc until the caller restores the painter.
    dc->resetTransform();
    // An existing clip is narrowed, not replaced, which keeps a partial repaint inside its own
    // area.
    dc->setClipRect(device, dc->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    dc->setWorldTransform(world);
    return device;
}

void CDrawingEditView::OnDrawOverlay(QPainter* dc)
{
    const QList<const CStroke*> outlines = m_editor.FeedbackOutlines();
    if (outlines.isEmpty()) return;
    // The matching restore takes away both the page clip and the inverting mode.
    dc->save();
    const QRect page = ClipToPage(dc);
    const DRAWTRANSFORM& xf = m_editor.m_xform;
    // Inverted ink, as drag outlines are drawn over any photo or paper.
    if (IsRasterDevice(dc)) dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const CStroke* s : outlines)
        if (!invertRectOutline(this, dc, *s, xf, page)) s->Draw(dc, &xf, true, nullptr, false, true);
    dc->restore();
}
