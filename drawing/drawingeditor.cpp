/*
 * Turns mouse, key and menu input into changes of a list of shapes and tells the host which areas
 * to repaint. A press picks a shape, starts a rubber band or starts a new shape; moves change
 * rectangles directly, and the release commits the result as one undo step. The selection is held
 * twice, in m_selection and as a flag on the shapes, and some steps rely on just one of the two.
 * Commands that record an undo step call ResetUndo first, because it wipes the previous step. The
 * y axis points up, so the page lies at negative y.
 */
#include "drawing/drawingeditor.h"

#include "drawing/drawingstate.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <Qt>
#include <cstring>
#include <cstdlib>

namespace {

enum { IDS_UNDO_FIRST = 1039, IDS_UNDO_NONE = 1050 };
enum { CURSOR_ARROW = 0, CURSOR_MOVE = 140, CURSOR_COPY = 141, CURSOR_CROSS = 142, CURSOR_ZOOM_IN = 143,
       CURSOR_ZOOM_OUT = 144, CURSOR_SIZE_NWSE = 146, CURSOR_SIZE_NESW = 147 };

// The area a shape's drawing may cover around its rectangle: line widths, arrowheads, handles.
constexpr int kAreaMargin = 150;
// Around a handle's corner or an outline's edge: the 40-unit handle squares, thin outline pens.
constexpr int kHandleMargin = 50;

StrokeRect normalizedYUp(StrokeRect r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top < r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// Normalizes first, because a line's rectangle may run in either direction, and pushing swapped
// edges apart would shrink the area instead of growing it.
StrokeRect grown(const StrokeRect& r, int by)
{
    const StrokeRect n = normalizedYUp(r);
    return {n.left - by, n.top + by, n.right + by, n.bottom - by};
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

DrawingEditor::DrawingEditor(CDrawingState& state, Host* host) : m_state(state), m_host(host)
{
    ResetEditingState();
}

// Shapes in a list handed in through SetStrokeList stay with its owner. The undo shapes are
// deleted here even if they came from such a list, because takeSelected removed them from it.
DrawingEditor::~DrawingEditor()
{
    qDeleteAll(m_undoStrokes);
    qDeleteAll(m_ownStrokes);
}

// Points the editor at the caller's list, or back at its own list for null. The selection and the
// hit shape are dropped because they point into the old list; the undo step is not touched.
void DrawingEditor::SetStrokeList(QList<CStroke*>* strokes)
{
    m_selection.clear();
    m_pHitStroke = nullptr;
    m_pStrokes = strokes ? strokes : &m_ownStrokes;
}

// Deletes the shapes when the editor's own list is in use; a caller's list is just emptied, and
// freeing its shapes stays with the caller. ResetUndo has to run first, since it still visits the
// shapes in the list.
void DrawingEditor::DeleteAllStrokes()
{
    m_selection.clear();
    m_pHitStroke = nullptr;
    ResetUndo();
    if (m_pStrokes == &m_ownStrokes) qDeleteAll(m_ownStrokes);
    m_pStrokes->clear();
}

void DrawingEditor::ResetEditingState()
{
    m_nTool = ID_TOOL_SELECT;
    m_xform = DRAWTRANSFORM{};
    m_nArrowKey = 0;
    m_bTracking = false;
    m_bModifierDown = false;
    m_nMoveAxis = 0;
    m_nHitCode = 0;
    m_bFeedback = false;
    m_bModified = false;
    m_nUndoKind = UNDO_NONE;
}

// ---------------------------------------------------------------------------------------------
// Helpers

QPoint DrawingEditor::ToStroke(const QPoint& logical) const
{
    // Keeps the divisor at 1 or more. The division cuts towards zero: at zoom 3 the logical point
    // (100, -100) becomes (33, -33).
    const int z = qMax<int>(1, m_xform.nZoom);
    return QPoint(logical.x() / z, logical.y() / z);
}

int DrawingEditor::SnapX(int x) const
{
    const int g = m_state.m_nGridSize;
    // With a grid of 50, x = 120 becomes 100. A grid size of 0 or less switches snapping off.
    return g > 0 ? (x / g) * g : x;
}

int DrawingEditor::SnapY(int y) const
{
    const int g = m_state.m_nGridSize;
    // Page positions have negative y, where plain division would round up towards zero.
    // Subtracting g - 1 first makes them round down the page instead: with a grid of 50, -120
    // becomes -169 / 50 = -3, so -150, while -100 stays -100.
    return g > 0 ? ((y - (g - 1)) / g) * g : y;
}

bool DrawingEditor::isShapeTool() const
{
    switch (m_nTool) {
    case ID_TOOL_LINE: case ID_TOOL_TEXT: case ID_TOOL_RECT: case ID_TOOL_ELLIPSE: case ID_TOOL_FILLRECT:
    case ID_TOOL_FILLELLIPSE: case ID_TOOL_ARC: case ID_TOOL_PIE:
        return true;
    default:
        return false;
    }
}

bool DrawingEditor::IsToolChecked(int id) const
{
    // The rubber band is a phase of the select tool that lasts from the press to the release, so
    // the select button stays checked meanwhile.
    if (id == ID_TOOL_SELECT) return m_nTool == ID_TOOL_SELECT || m_nTool == kRubberBandTool;
    if (id == ID_TOOL_ZOOM) return isZoomTool();
    return m_nTool == id;
}

CStroke* DrawingEditor::HitSelect(int x, int y, qint16* code) const
{
    CStroke* hit = nullptr;
    qint16 hitCode = 0;
    const QList<CStroke*>& list = strokes();
    // The list is in drawing order, so walking from its end meets the frontmost shape first. The
    // walk goes on after a hit because a selected shape further back may still take over with a
    // handle; of several such shapes the last one met wins.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        CStroke* s = list[i];
        const qint16 c = qint16(s->HitTest(x, y));
        // The frontmost shape, unless a selected shape further back offers a corner handle here.
        if (c > 0 && (!hit || (s->m_bSelected && c < HIT_BODY))) {
            hit = s;
            hitCode = c;
        }
    }
    if (code) *code = hitCode;
    return hit;
}

StrokeRect DrawingEditor::GetSelectionBounds() const
{
    // An empty selection has these bounds. A selection's own are the union of its shapes, also of
    // shapes that lie beyond them (only a damaged record holds such shapes).
    StrokeRect b{30000, -30000, -30000, 30000};
    bool first = true;
    for (const CStroke* s : m_selection) {
        StrokeRect r = s->m_rect;
        // The two ends of a line can lie in either order, and the union below needs left below
        // right and bottom below top.
        if (s->type() == STROKE_LINE) r = normalizedYUp(r);
        if (first) {
            b = r;
            first = false;
            continue;
        }
        b.left = qMin(b.left, r.left);
        b.bottom = qMin(b.bottom, r.bottom);
        b.right = qMax(b.right, r.right);
        b.top = qMax(b.top, r.top);
    }
    return b;
}

QPoint DrawingEditor::GetSelectionCenter() const
{
    const StrokeRect b = GetSelectionBounds();
    // Spans of more than half the 32-bit range are taken wide; the halfway point always fits.
    const qint64 x = qint64(b.left) + (qint64(b.right) - b.left) / 2;
    // The height is negative here: top -100 and bottom -301 give -100 + (-201 / 2) = -200.
    const qint64 y = qint64(b.top) + (qint64(b.bottom) - b.top) / 2;
    return QPoint(int(x), int(y));
}

// Scrolls so that p comes to the middle of the window: p.x = 1000 in a window 800 wide gives 600,
// and p.y = -1000 in one 600 high gives -700. The result is held at the page's left and top edges
// but not at the far ones. A direction in which the page is smaller than the window stays at 0.
QPoint DrawingEditor::ZoomScrollPosition(const QPoint& p, const QSize& page, const QSize& client)
{
    int x = 0, y = 0;
    if (page.width() >= client.width()) x = qMax(0, p.x() - client.width() / 2);
    if (page.height() >= client.height()) y = qMin(0, p.y() + client.height() / 2);
    return QPoint(x, y);
}

void DrawingEditor::invalidate(const StrokeRect& r)
{
    if (m_host) m_host->InvalidateStrokeArea(r);
}

void DrawingEditor::invalidateAreaOf(const StrokeRect& r)
{
    invalidate(grown(r, kAreaMargin));
}

void DrawingEditor::invalidateStroke(const CStroke* s)
{
    invalidateAreaOf(s->m_rect);
}

void DrawingEditor::invalidateHandles(const CStroke* s)
{
    // The handles are squares of 40 units around the corners (a line has two).
    const StrokeRect& r = s->m_rect;
    const int h = kHandleMargin;
    invalidate({r.left - h, r.top + h, r.left + h, r.top - h});
    invalidate({r.right - h, r.bottom + h, r.right + h, r.bottom - h});
    if (s->type() == STROKE_LINE) return;
    invalidate({r.right - h, r.top + h, r.right + h, r.top - h});
    invalidate({r.left - h, r.bottom + h, r.left + h, r.bottom - h});
}

void DrawingEditor::select(CStroke* s)
{
    s->m_bSelected = 1;
    invalidateHandles(s);
}

void DrawingEditor::deselect(CStroke* s)
{
    s->m_bSelected = 0;
    invalidateHandles(s);
}

void DrawingEditor::deselectAll()
{
    for (CStroke* s : std::as_const(m_selection))
        if (s->m_bSelected) deselect(s);
    m_selection.clear();
}

void DrawingEditor::removeUnselected()
{
    m_selection.removeIf([](const CStroke* s) { return !s->m_bSelected; });
}

void DrawingEditor::forget(const CStroke* s)
{
    // No pointer of the editor may outlive the shape it names.
    if (m_pHitStroke == s) {
        m_pHitStroke = nullptr;
        m_nHitCode = 0;
    }
    m_selection.removeAll(const_cast<CStroke*>(s));
}

// Goes by the flag on the shapes, not by m_selection, and returns them in drawing order. The
// shapes leave the list but are not deleted, so the caller takes them over.
QList<CStroke*> DrawingEditor::takeSelected()
{
    QList<CStroke*> taken;
    QList<CStroke*>& list = strokes();
    for (qsizetype i = 0; i < list.size();) {
        CStroke* s = list[i];
        if (!s->m_bSelected) {
            ++i;
            continue;
        }
        list.removeAt(i);
        forget(s);
        taken.append(s);
    }
    return taken;
}

// Ends the current undo step and deletes the shapes that a delete command held back for it.
// Pointers to them are dropped first. Whoever puts those shapes back into the drawing has to empty
// m_undoStrokes before calling this.
void DrawingEditor::ResetUndo()
{
    m_nUndoKind = UNDO_NONE;
    for (const CStroke* s : std::as_const(m_undoStrokes)) forget(s);
    qDeleteAll(m_undoStrokes);
    m_undoStrokes.clear();
    for (CStroke* s : strokes()) s->ClearUndo();
}

QString DrawingEditor::UndoCaption() const
{
    // Kinds 1 to 10 give strings 1040 to 1049, so a move (3) shows 1042. No step needs its own
    // case, since 0 would give 1039.
    return Strings::get(m_nUndoKind == UNDO_NONE ? IDS_UNDO_NONE : IDS_UNDO_FIRST + m_nUndoKind);
}

bool DrawingEditor::CanPaste() const
{
    return !m_state.m_clipStrokes.isEmpty();
}

bool DrawingEditor::CanFlip() const
{
    if (m_selection.isEmpty()) return false;
    // A text in its unrotated reading direction cannot be mirrored.
    for (const CStroke* s : m_selection)
        if (s->m_wType == STROKE_TEXT) return false;
    return true;
}

bool DrawingEditor::CanUngroup() const
{
    for (const CStroke* s : m_selection)
        if (s->m_wType == STROKE_GROUP) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Feedback

QList<const CStroke*> DrawingEditor::FeedbackOutlines() const
{
    // During a drag with a handle just the hit shape is outlined; during a move it is the whole
    // selection. Both wait for m_bFeedback, which the first movement sets, so a plain click draws
    // no outline. With no drag and no arrow key held the result is empty, which makes feedbackStep
    // erase what was there.
    QList<const CStroke*> out;
    if (m_bTracking) {
        if (m_nTool == kRubberBandTool || isShapeTool()) {
            out.append(&m_trackStroke);
        } else if (m_nTool == ID_TOOL_SELECT && m_nHitCode > 0 && m_bFeedback && m_pHitStroke) {
            if (m_nHitCode < HIT_BODY) out.append(m_pHitStroke);
            else for (const CStroke* s : m_selection) out.append(s);
        }
    } else if (m_nArrowKey != 0 && m_bFeedback) {
        for (const CStroke* s : m_selection) out.append(s);
    }
    return out;
}

void DrawingEditor::feedbackStep()
{
    // Where the outlines lie: a rectangle's outline only along its four edges (a rubber band may
    // span the page), any other outline over its whole area.
    QList<StrokeRect> areas;
    for (const CStroke* s : FeedbackOutlines()) {
        if (s->type() != STROKE_RECT) {
            areas.append(grown(s->m_rect, kAreaMargin));
            continue;
        }
        const StrokeRect r = normalizedYUp(s->m_rect);
        const int m = kHandleMargin;
        areas.append({r.left - m, r.top + m, r.right + m, r.top - m});
        areas.append({r.left - m, r.bottom + m, r.right + m, r.bottom - m});
        areas.append({r.left - m, r.top + m, r.left + m, r.bottom - m});
        areas.append({r.right - m, r.top + m, r.right + m, r.bottom - m});
    }
    if (areas == m_feedbackAreas) return;
    if (m_host) {
        // The old areas are repainted to erase the previous outlines and the new ones to draw the
        // present outlines.
        for (const StrokeRect& r : std::as_const(m_feedbackAreas)) m_host->FeedbackChanged(r);
        for (const StrokeRect& r : std::as_const(areas)) m_host->FeedbackChanged(r);
    }
    m_feedbackAreas = areas;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void DrawingEditor::setToolCursor(int x, int y)
{
    if (!m_host) return;
    // Asks HitSelect the same question a press would ask, so the cursor announces what the press
    // will do. Ctrl shows the copy cursor because commitDrag makes copies when Ctrl is held at the
    // release.
    if (m_nTool == ID_TOOL_SELECT) {
        qint16 code = 0;
        const CStroke* hit = HitSelect(x, y, &code);
        int cursor = CURSOR_ARROW;
        if (hit && code == HIT_BODY) cursor = m_host->IsCtrlDown() ? CURSOR_COPY : CURSOR_MOVE;
        else if (hit && hit->type() == STROKE_LINE) cursor = CURSOR_CROSS;
        else if (hit && (code == HIT_LEFTTOP || code == HIT_RIGHTBOTTOM)) cursor = CURSOR_SIZE_NWSE;
        else if (hit) cursor = CURSOR_SIZE_NESW;
        m_host->SetCursorShape(cursor);
    } else if (isShapeTool()) {
        m_host->SetCursorShape(CURSOR_CROSS);
    } else if (m_nTool == ID_ZOOM_IN) {
        m_host->SetCursorShape(CURSOR_ZOOM_IN);
    } else if (m_nTool == ID_ZOOM_OUT) {
        m_host->SetCursorShape(CURSOR_ZOOM_OUT);
    }
}

void DrawingEditor::OnLButtonDown(const QPoint& logical)
{
    const QPoint pt = ToStroke(logical);
    m_bTracking = true;
    if (m_nTool == ID_TOOL_SELECT) {
        m_nHitCode = 0;
        qint16 code = 0;
        CStroke* hit = HitSelect(pt.x(), pt.y(), &code);
        const bool shift = m_host && m_host->IsShiftDown();
        // Counted before the hit shape is appended, so that the loop below visits the earlier
        // selection.
        const qsizetype before = m_selection.size();
        m_bNewlySelected = false;
        if (hit) {
            if (!hit->m_bSelected) {
                select(hit);
                m_selection.append(hit);
                m_bNewlySelected = true;
            }
            // Resizing is computed from this saved rectangle, and commitDrag compares against it
            // to tell a drag from a click.
            hit->SaveRect();
            m_nHitCode = code;
            m_ptAnchor = pt;
            m_pHitStroke = hit;
            m_bFeedback = false;
        }
        // A plain press keeps only the hit shape; Shift (and the right button's replay) add to it.
        if (!shift && !m_bContextClick) {
            for (qsizetype i = 0; i < before && i < m_selection.size(); ++i)
                if (m_selection[i] != hit && m_selection[i]->m_bSelected) deselect(m_selection[i]);
            removeUnselected();
        }
        if (!hit) {
            // A press on an empty place changes the tool for the length of the drag; OnLButtonUp
            // sets it back to the select tool.
            m_nTool = kRubberBandTool;
            m_trackStroke.m_rect = {pt.x(), pt.y(), pt.x(), pt.y()};
            m_trackStroke.m_wType = STROKE_RECT;
            m_trackStroke.m_crLine = m_trackStroke.m_crFill = 0;
            m_trackStroke.m_wLineStyle = LINESTYLE_DEFAULT;
        }
    } else if (isShapeTool()) {
        const int x = SnapX(pt.x()), y = SnapY(pt.y());
        m_trackStroke.m_rect = {x, y, x, y};
        // Colours, line style and font are taken from the shared drawing state at the press.
        // createShape later copies them from the track stroke, not from the state.
        m_trackStroke.m_crLine = m_state.m_crLine;
        m_trackStroke.m_crFill = m_state.m_crFill;
        m_trackStroke.m_wLineStyle = m_state.m_wLineStyle;
        switch (m_nTool) {
        case ID_TOOL_LINE: m_trackStroke.m_wType = STROKE_LINE; break;
        case ID_TOOL_TEXT: m_trackStroke.m_wType = STROKE_RECT; break;  // the box while it is dragged
        case ID_TOOL_RECT: m_trackStroke.m_wType = STROKE_RECT; break;
        case ID_TOOL_ELLIPSE: m_trackStroke.m_wType = STROKE_ELLIPSE; break;
        case ID_TOOL_FILLRECT: m_trackStroke.m_wType = STROKE_FILLRECT; break;
        case ID_TOOL_FILLELLIPSE: m_trackStroke.m_wType = STROKE_FILLELLIPSE; break;
        case ID_TOOL_ARC: m_trackStroke.m_wType = STROKE_ARC; break;
        case ID_TOOL_PIE: m_trackStroke.m_wType = STROKE_PIE; break;
        default: break;
        }
        m_trackStroke.m_strText.clear();
        m_trackStroke.SetLogFont(m_state.m_lfText);
        m_bFeedback = false;
    }
    feedbackStep();
}

void DrawingEditor::OnMouseMove(const QPoint& logical)
{
    const QPoint pt = ToStroke(logical);
    setToolCursor(pt.x(), pt.y());
    if (!m_bTracking) return;
    const bool shift = m_host && m_host->IsShiftDown();
    if (m_nTool == kRubberBandTool) {
        m_trackStroke.m_rect.right = pt.x();
        m_trackStroke.m_rect.bottom = pt.y();
        if (!shift) m_selection.clear();  // the flags stay as they are for the moment
        const QList<CStroke*>& list = strokes();
        // Without Shift the selection is rebuilt on each move, while the flags still show which
        // shapes were marked before it. Handles are therefore repainted just for shapes that enter
        // or leave the band.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            CStroke* s = list[i];
            if (s->IntersectsRect(m_trackStroke.m_rect)) {
                s->SaveRect();
                // With Shift a flagged shape is already in m_selection, and appending it again
                // would move it twice in a later drag. Without Shift the list was emptied above,
                // so flagged shapes have to be appended too.
                if (!shift || !s->m_bSelected) m_selection.append(s);
                if (!s->m_bSelected) select(s);
            } else if (!shift && s->m_bSelected) {
                deselect(s);
            }
        }
    } else if (m_nTool == ID_TOOL_SELECT && m_nHitCode > 0 && m_pHitStroke) {
        m_bFeedback = true;
        if (m_nHitCode < HIT_BODY) resizeHitStroke(pt, shift);
        else dragSelection(pt, shift);
    } else if (isShapeTool()) {
        m_bFeedback = true;
        m_trackStroke.m_rect.right = SnapX(pt.x());
        m_trackStroke.m_rect.bottom = SnapY(pt.y());
        if (m_trackStroke.type() == STROKE_ARC || m_trackStroke.type() == STROKE_PIE)
            m_trackStroke.m_wType = quint16(m_trackStroke.type() | m_trackStroke.GetQuadrant());
        if (shift) m_trackStroke.ConstrainLine(HIT_RIGHTBOTTOM);
    }
    feedbackStep();
}

void DrawingEditor::resizeHitStroke(const QPoint& pt, bool shift)
{
    CStroke* hit = m_pHitStroke;
    const int sx = SnapX(pt.x()), sy = SnapY(pt.y());
    if (hit->type() == STROKE_LINE) {
        if (m_nHitCode == HIT_LEFTTOP) {
            hit->m_rect.left = sx;
            hit->m_rect.top = sy;
        } else {
            hit->m_rect.right = sx;
            hit->m_rect.bottom = sy;
        }
        if (shift) hit->ConstrainLineAlt(quint16(m_nHitCode));
        return;
    }
    // Every step is taken from the rectangle at the press, so that repeated steps do not drift.
    const StrokeRect& r = hit->m_rcSaved;
    int dragX = r.left, dragY = r.top, fixX = r.right, fixY = r.bottom;
    switch (m_nHitCode) {
    case HIT_LEFTTOP: break;
    case HIT_RIGHTTOP: dragX = r.right; fixX = r.left; break;
    case HIT_RIGHTBOTTOM: dragX = r.right; dragY = r.bottom; fixX = r.left; fixY = r.top; break;
    default: dragY = r.bottom; fixY = r.top; break;  // HIT_LEFTBOTTOM
    }
    // The factor is the new distance from the fixed edge divided by the old one. For a shape from
    // 100 to 300 whose right handle is dragged to 400 it is (400 - 100) / (300 - 100) = 1.5. A
    // shape without width gets 0 instead of a division by zero, and the check below then drops the
    // step.
    const double fx = dragX != fixX ? double(sx - fixX) / double(dragX - fixX) : 0.0;
    const double fy = dragY != fixY ? double(sy - fixY) / double(dragY - fixY) : 0.0;
    // A shape cannot be turned inside out or collapsed by its handles: the last valid step stays.
    if (fx <= 0 || fy <= 0) return;
    hit->RestoreRect();
    hit->Scale(fixX, fixY, fx, fy, shift);
}

void DrawingEditor::dragSelection(const QPoint& pt, bool shift)
{
    int dx = pt.x() - m_ptAnchor.x();
    int dy = pt.y() - m_ptAnchor.y();
    // The axis of a Shift move is chosen by the first movement and kept until Shift is released.
    if (shift && m_nMoveAxis == 0 && (dx != 0 || dy != 0)) m_nMoveAxis = std::abs(dx) >= std::abs(dy) ? 1 : 2;
    if (m_nMoveAxis == 1) dy = 0;
    if (m_nMoveAxis == 2) dx = 0;
    const StrokeRect& r = m_pHitStroke->m_rect;
    // The grid applies to the top-left corner of the hit shape; the other shapes move by the same
    // amount, so their distances stay as they were.
    const int ax = SnapX(r.left + dx) - r.left;
    const int ay = SnapY(r.top + dy) - r.top;
    // The anchor advances by the distance actually moved, not by the pointer's, so the rest
    // carries over to the next move. With a grid of 50 and a left edge at 100, a pointer 30 to the
    // right moves nothing; at 60 the shape moves 50 and 10 remain.
    m_ptAnchor += QPoint(ax, ay);
    for (CStroke* s : std::as_const(m_selection)) s->Offset(ax, ay);
}

void DrawingEditor::OnLButtonUp(const QPoint& logical)
{
    if (!m_bTracking) {
        // OnRButtonDown comes here without a left press before it, and with a zoom tool that
        // counts as a click as well.
        if (isZoomTool()) zoomClick();
        return;
    }
    Q_UNUSED(logical);
    m_bTracking = false;
    if (m_nTool == kRubberBandTool) {
        m_nTool = ID_TOOL_SELECT;
        feedbackStep();
        if (m_host) m_host->UpdateAttrSheet();
        return;
    }
    if (m_nTool == ID_TOOL_SELECT && m_nHitCode > 0 && m_pHitStroke) {
        commitDrag();
        return;
    }
    if (isShapeTool()) {
        createShape();
        return;
    }
    feedbackStep();
    if (isZoomTool()) zoomClick();
}

void DrawingEditor::commitDrag()
{
    CStroke* hit = m_pHitStroke;
    // Looking at the hit shape is enough, since the others move along with it. A drag that ends
    // where it began is treated as a click.
    const bool moved = !(hit->m_rect == hit->m_rcSaved);
    const bool shift = m_host && m_host->IsShiftDown();
    if (!moved && !m_bNewlySelected && shift && hit->m_bSelected) {
        // Shift-click on a selected shape without moving it takes it out of the selection.
        deselect(hit);
        m_selection.removeAll(hit);
    }
    if (moved) m_bModified = true;
    if (m_bFeedback)
        for (CStroke* s : std::as_const(m_selection)) s->SetDetailOutline(0);
    m_bFeedback = false;
    feedbackStep();
    if (!moved) {
        if (m_host) m_host->UpdateAttrSheet();
        return;
    }
    // Has to come before the SaveUndo calls below, because it clears the undo data of the shapes
    // in the list.
    ResetUndo();
    m_nUndoKind = UNDO_MOVE;
    const bool copy = m_host && m_host->IsCtrlDown();
    for (qsizetype i = 0; i < m_selection.size(); ++i) {
        CStroke* s = m_selection[i];
        s->m_bSelected = 0;
        invalidateAreaOf(s->m_rcSaved);
        invalidateStroke(s);
        if (copy) {
            // Ctrl at the release leaves the dragged shapes where they were and adds moved copies.
            auto* dup = new CStroke;
            dup->Copy(*s);
            dup->SaveRect();
            strokes().append(dup);
            // The copy takes the original's place in the selection, so the select calls below mark
            // the copies and the originals end up unselected.
            m_selection[i] = dup;
            m_nUndoKind = UNDO_ADD;
            dup->SaveUndo(UNDO_ADD);
            s->RestoreRect();
        } else {
            s->SaveUndo(UNDO_MOVE);  // holds the rectangle from before the drag
            // Must follow SaveUndo: it replaces the rectangle from before the drag with the
            // present one.
            s->SaveRect();
        }
    }
    for (CStroke* s : std::as_const(m_selection)) select(s);
    if (m_host) {
        m_host->UpdateWindow();
        m_host->UpdateAttrSheet();
    }
}

void DrawingEditor::createShape()
{
    StrokeRect r = m_trackStroke.m_rect;
    // Both directions must be too small for the shape to be refused, so a long horizontal line of
    // height 0 is accepted.
    if (std::abs(r.right - r.left) < kMinShapeSize && std::abs(r.bottom - r.top) < kMinShapeSize) {
        Prompt::Beep();
        m_nTool = ID_TOOL_SELECT;
        feedbackStep();
        return;
    }
    m_bFeedback = false;
    const bool text = m_nTool == ID_TOOL_TEXT;
    if (text) {
        // The box grows 300 to the right and 200 downwards unless it is already that large.
        if (r.right - r.left < 300) {
            if (r.left <= r.right) r.right += 300;
            else r.left += 300;
        }
        if (r.bottom - r.top < 200) {
            if (r.top <= r.bottom) r.top -= 200;
            else r.bottom -= 200;
        }
    }
    ResetUndo();
    m_nUndoKind = UNDO_ADD;
    auto* s = new CStroke;
    s->m_wType = text ? quint16(STROKE_TEXT) : m_trackStroke.m_wType;
    if (text) s->m_strText = m_trackStroke.m_strText;
    std::memcpy(s->m_lf, m_trackStroke.m_lf, CStroke::kStoredFontBytes);
    s->m_rect = r;
    s->m_rcSaved = r;
    // The quadrant is read while the corners still stand as they were dragged; the next line puts
    // them in order and the direction is lost.
    if (s->type() == STROKE_ARC || s->type() == STROKE_PIE) s->m_wType = quint16(s->type() | s->GetQuadrant());
    if (s->type() != STROKE_LINE) s->m_rect = normalizedYUp(s->m_rect);
    s->m_crLine = m_trackStroke.m_crLine;
    s->m_crFill = m_trackStroke.m_crFill;
    s->m_wLineStyle = m_trackStroke.m_wLineStyle;

    deselectAll();
    strokes().append(s);
    m_selection.append(s);
    select(s);
    invalidateStroke(s);
    m_bModified = true;
    // Marks the shape as added. OnEditUndo finds the shapes it has to delete by this mark, not by
    // the selection.
    s->SaveUndo(UNDO_ADD);
    feedbackStep();
    if (m_host) m_host->UpdateWindow();
    if (text && m_host) m_host->EditText(s, QString());
    if (m_host) m_host->UpdateAttrSheet();
    m_nTool = ID_TOOL_SELECT;  // every shape tool makes one shape
}

void DrawingEditor::zoomClick()
{
    // Beeps when the zoom already stands at its limit. A click that reaches the limit switches to
    // the select tool further down, so this concerns a zoom tool chosen while already at the
    // limit.
    if ((m_nTool == ID_ZOOM_IN && m_xform.nZoom >= kMaxZoom) || (m_nTool == ID_ZOOM_OUT && m_xform.nZoom <= 1)) {
        Prompt::Beep();
        return;
    }
    const QPoint p = ToStroke(m_host ? m_host->CursorLogicalPoint() : QPoint());
    // The page extends to the right and downwards from the origin, so y is negated before it is
    // compared with the height. Clicks beside the page are refused.
    if (p.x() < 0 || p.x() > m_pageSize.width() || -p.y() < 0 || -p.y() > m_pageSize.height()) {
        Prompt::Beep();
        return;
    }
    if (m_nTool == ID_ZOOM_IN) {
        if (++m_xform.nZoom >= kMaxZoom) m_nTool = ID_TOOL_SELECT;
    } else {
        if (--m_xform.nZoom <= 1) m_nTool = ID_TOOL_SELECT;
    }
    // The point was converted with the old zoom and is scaled with the new one, so it names the
    // same spot of the page: (200, -300) at zoom 3 is (600, -900).
    if (m_host) m_host->ZoomChanged(QPoint(p.x() * m_xform.nZoom, p.y() * m_xform.nZoom));
}

void DrawingEditor::OnLButtonDblClk(const QPoint& logical)
{
    if (m_nTool != ID_TOOL_SELECT) return;
    // The double-click's own point decides, not the press before it.
    const QPoint pt = ToStroke(logical);
    qint16 code = 0;
    CStroke* hit = HitSelect(pt.x(), pt.y(), &code);
    if (hit && hit->type() == STROKE_TEXT) {
        ResetUndo();
        m_nUndoKind = UNDO_TEXT;
        hit->SaveRect();  // undo puts the text back where it stands now
        hit->SaveUndo(UNDO_TEXT);
        if (m_host) m_host->EditText(hit, hit->m_strText);
        m_bModified = true;
    } else if (hit) {
        // Any other shape gets the attribute command, while a double-click on an empty place sends
        // m_nDoubleClickCommand if one is set.
        if (m_host) m_host->SendCommand(ID_SHAPE_ATTRIBUTES);
    } else if (m_nDoubleClickCommand && m_host) {
        m_host->SendCommand(m_nDoubleClickCommand);
    }
}

void DrawingEditor::OnRButtonDown(const QPoint& logical)
{
    // Ends a drag in progress; with a zoom tool this is a zoom click.
    OnLButtonUp(logical);
    if (m_nTool != ID_TOOL_SELECT) return;
    // Replays the right click as a left press and release, so that the shape under the pointer is
    // selected before the menu opens. The flag keeps the press from deselecting the other shapes.
    m_bContextClick = true;
    OnLButtonDown(logical);
    // Makes commitDrag treat the shape as just selected; otherwise a right click with Shift held
    // would take an already selected shape out of the selection.
    m_bNewlySelected = true;
    OnLButtonUp(logical);
    m_bContextClick = false;
    if (m_host) m_host->ShowContextMenu();
}

// The release of the button or key may not arrive here once the focus is gone, so a drag or arrow
// move in progress is committed now.
void DrawingEditor::OnKillFocus()
{
    if (m_bTracking) {
        if (isZoomTool()) {
            m_bTracking = false;  // a zoom press that never came up zooms nothing
        } else {
            OnLButtonUp(m_host ? m_host->CursorLogicalPoint() : QPoint());
        }
    }
    if (m_nArrowKey != 0) {
        // Cleared before the commit, because FeedbackOutlines goes on returning the selection as
        // long as an arrow key is noted.
        m_nArrowKey = 0;
        commitArrowMove();
    }
    m_bModifierDown = false;
}

void DrawingEditor::synthesizeMouseMove()
{
    // Repeats the move at the pointer's present position, so that a modifier pressed or released
    // during a drag takes effect while the mouse stands still.
    if (m_host) OnMouseMove(m_host->CursorLogicalPoint());
}

// ---------------------------------------------------------------------------------------------
// Keys

void DrawingEditor::OnKeyDown(int key)
{
    const bool dragging = m_bTracking && m_nTool == ID_TOOL_SELECT && m_nHitCode > 0;
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        // One flag serves Shift, Ctrl and Space. It keeps the key's auto-repeat from replaying the
        // move over and over.
        if (!m_bModifierDown) {
            synthesizeMouseMove();
            m_bModifierDown = true;
        }
    } else if (key == Qt::Key_Space) {
        if (dragging && !m_bModifierDown) {
            // Holding Space during a drag turns the detailed outlines on. They go off again at the
            // key's release or when the drag is committed.
            for (CStroke* s : std::as_const(m_selection)) s->SetDetailOutline(1);
            m_bFeedback = true;
            synthesizeMouseMove();
            m_bModifierDown = true;
            feedbackStep();
        }
    } else if (isArrowKey(key)) {
        // Nothing selected: nothing to move, and the undo step stays. A mouse drag owns the shapes.
        if (m_selection.isEmpty() || m_bTracking) return;
        // The first key-down saves the starting rectangles; auto-repeat then adds up offsets, and
        // the release commits them as a single undo step. Five key-downs of the right arrow
        // without Shift move the shapes by 50 units. The grid is not applied here.
        if (m_nArrowKey == 0) {
            m_nArrowKey = key;
            for (CStroke* s : std::as_const(m_selection)) s->SaveRect();
        }
        if (key != m_nArrowKey) return;  // one arrow key at a time
        const int step = (m_host && m_host->IsShiftDown()) ? 100 : 10;
        int dx = 0, dy = 0;
        switch (key) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = step; break;
        default: dy = -step; break;
        }
        m_bFeedback = true;
        for (CStroke* s : std::as_const(m_selection)) s->Offset(dx, dy);
        feedbackStep();
    } else if (key == Qt::Key_Delete) {
        OnEditClear();
    }
}

void DrawingEditor::OnKeyUp(int key)
{
    const bool dragging = m_bTracking && m_nTool == ID_TOOL_SELECT && m_nHitCode > 0;
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        // Cleared before the replayed move, which then follows the pointer in both directions
        // again.
        if (key == Qt::Key_Shift) m_nMoveAxis = 0;
        if (m_bModifierDown) synthesizeMouseMove();
        m_bModifierDown = false;
    } else if (key == Qt::Key_Space) {
        if (dragging && m_bModifierDown) {
            for (CStroke* s : std::as_const(m_selection)) s->SetDetailOutline(0);
            m_bFeedback = true;
            synthesizeMouseMove();
            feedbackStep();
        }
        m_bModifierDown = false;
    } else if (isArrowKey(key) && key == m_nArrowKey) {
        m_nArrowKey = 0;
        commitArrowMove();
    }
}

// Shared by the release of the arrow key and the loss of focus. Both clear m_nArrowKey first, so
// the feedback step here erases the outlines.
void DrawingEditor::commitArrowMove()
{
    if (m_bFeedback)
        for (CStroke* s : std::as_const(m_selection)) s->SetDetailOutline(0);
    m_bFeedback = false;
    feedbackStep();
    if (m_selection.isEmpty()) return;
    m_bModified = true;
    ResetUndo();
    m_nUndoKind = UNDO_MOVE;
    for (CStroke* s : std::as_const(m_selection)) {
        invalidateAreaOf(s->m_rcSaved);
        invalidateStroke(s);
        s->SaveUndo(UNDO_MOVE);  // holds the rectangle from before the key went down
        s->SaveRect();
    }
    if (m_host) m_host->UpdateWindow();
}

// ---------------------------------------------------------------------------------------------
// Commands

void DrawingEditor::copyToClipboard(const QList<CStroke*>& order)
{
    m_state.ClearClipboard();
    for (const CStroke* s : order) {
        auto* c = new CStroke;
        c->Copy(*s);
        // Each shape is shifted by its own corner, so the distances between the copied shapes are
        // not kept: pasted together, their top-left corners coincide. A shape at left 200, top
        // -300 moves by (-200, 300). A line needs the normalized corner, as its ends can lie in
        // either order.
        const StrokeRect n = normalizedYUp(c->m_rect);
        c->Offset(-n.left, -n.top);  // each shape's own top-left corner to the origin
        m_state.m_clipStrokes.append(c);
    }
}

// Copies in drawing order, whatever the order in which the shapes were selected. An empty
// selection leaves the clipboard empty.
void DrawingEditor::OnEditCopy()
{
    QList<CStroke*> order;
    for (CStroke* s : strokes())
        if (m_selection.contains(s)) order.append(s);
    copyToClipboard(order);
}

void DrawingEditor::OnEditCut()
{
    if (m_selection.isEmpty()) return;
    copyToClipboard(m_selection);
    // The flags on the shapes stay set, and OnEditClear deletes by them, so the cut still works
    // with the list already empty.
    m_selection.clear();
    OnEditClear();
}

void DrawingEditor::OnEditClear()
{
    // Only a selection is deleted: with nothing selected the last undo step stays.
    bool any = !m_selection.isEmpty();
    // The flags are checked as well because OnEditCut has emptied m_selection by the time it calls
    // this.
    for (const CStroke* s : strokes()) any = any || s->m_bSelected;
    if (!any) return;
    ResetUndo();
    m_nUndoKind = UNDO_DELETE;
    for (CStroke* s : takeSelected()) {
        invalidateStroke(s);
        invalidateAreaOf(s->m_rcSaved);
        // The undo list owns the shapes from here on: undo returns them to the drawing, or the
        // next ResetUndo deletes them.
        m_undoStrokes.append(s);  // they keep their flag until undo puts them back
        m_bModified = true;
    }
    m_selection.clear();
    if (m_host) m_host->UpdateWindow();
}

void DrawingEditor::OnEditPaste()
{
    for (CStroke* s : std::as_const(m_selection)) {
        s->m_bSelected = 0;
        invalidateStroke(s);
    }
    m_selection.clear();
    // Comes before the loop, since it would clear the added marks that the pasted shapes receive
    // there.
    ResetUndo();
    m_nUndoKind = UNDO_ADD;
    // 30 pixels inside the visible top-left corner of the window.
    const QPoint offset = ToStroke(m_host ? m_host->ClientToLogical(QPoint(30, 30)) : QPoint());
    for (const CStroke* clip : std::as_const(m_state.m_clipStrokes)) {
        auto* s = new CStroke;
        s->Copy(*clip);
        s->Offset(offset.x(), offset.y());
        s->SaveRect();
        s->m_bSelected = 1;
        s->SaveUndo(UNDO_ADD);
        strokes().append(s);
        m_selection.append(s);
        m_bModified = true;
        invalidateStroke(s);
    }
    if (m_host) m_host->UpdateWindow();
}

// Takes back the last step and then clears it, so a second undo in a row finds nothing to do. An
// addition is undone by deleting the marked shapes, a deletion by returning the held ones, and the
// other kinds by restoring what the shapes saved themselves.
void DrawingEditor::OnEditUndo()
{
    QList<CStroke*>& list = strokes();
    if (m_nUndoKind == UNDO_ADD) {
        for (qsizetype i = 0; i < list.size();) {
            CStroke* s = list[i];
            if (s->m_wUndoKind != UNDO_ADD) {
                ++i;
                continue;
            }
            list.removeAt(i);
            forget(s);
            delete s;
            m_bModified = true;
        }
        for (CStroke* s : std::as_const(m_selection)) s->m_bSelected = 0;
        m_selection.clear();
    } else if (m_nUndoKind == UNDO_DELETE) {
        for (CStroke* s : std::as_const(m_undoStrokes)) {
            s->m_bSelected = 0;
            list.append(s);  // in front of everything
        }
        // The drawing holds these shapes again. Left in the list, they would be deleted by the
        // ResetUndo at the end.
        m_undoStrokes.clear();
        m_bModified = true;
    } else if (m_nUndoKind != UNDO_NONE) {
        for (CStroke* s : list) s->RestoreUndo();
        m_bModified = true;
    }
    if (m_host) {
        m_host->InvalidateAll();
        m_host->UpdateWindow();
    }
    ResetUndo();
}

void DrawingEditor::redrawSelection()
{
    for (CStroke* s : std::as_const(m_selection)) {
        // Repaints the area the shape came from as well as the one it now covers, then makes the
        // present rectangle the saved one.
        invalidateAreaOf(s->m_rcSaved);
        invalidateStroke(s);
        s->m_rcSaved = s->m_rect;  // this shape only, not its members
    }
    if (m_host) m_host->UpdateWindow();
}

void DrawingEditor::rotateOrFlip(quint16 kind, void (CStroke::*op)(int, int))
{
    if (m_selection.isEmpty()) return;
    // Taken once, before the first shape changes, so that the whole selection turns or flips about
    // one common centre. Computed inside the loop it would shift with each shape.
    const QPoint c = GetSelectionCenter();
    ResetUndo();
    m_nUndoKind = kind;
    for (CStroke* s : std::as_const(m_selection)) {
        s->SaveRect();  // undo puts the shape back where it stands now
        s->SaveUndo(kind);
        invalidateStroke(s);
        (s->*op)(c.x(), c.y());
    }
    m_bModified = true;
    redrawSelection();
}

void DrawingEditor::OnShapeGroup()
{
    if (m_selection.size() < 2) return;
    ResetUndo();
    // Must be taken before takeSelected, which removes the shapes from m_selection. Grouping
    // records no undo step of its own, so undo has nothing to take back after it.
    const StrokeRect bounds = GetSelectionBounds();
    auto* group = new CStroke;
    group->m_wType = STROKE_GROUP;
    group->m_bSelected = 1;
    group->m_rect = bounds;
    group->m_rcSaved = bounds;
    group->m_crLine = m_state.m_crLine;
    group->m_crFill = m_state.m_crFill;
    group->m_wLineStyle = m_state.m_wLineStyle;
    group->SetLogFont(m_state.m_lfText);
    for (CStroke* s : takeSelected()) {
        s->m_bSelected = 0;
        group->m_children.append(s);  // in drawing order
    }
    m_selection.clear();
    m_selection.append(group);
    // The group goes to the end of the list and so in front of the other shapes, even if its
    // members lay further back.
    strokes().append(group);
    m_bModified = true;
    redrawSelection();
}

void DrawingEditor::OnShapeUngroup()
{
    ResetUndo();
    QList<CStroke*>& list = strokes();
    // Works on a copy, because forget removes the group from m_selection during the loop.
    const QList<CStroke*> selected = m_selection;
    for (CStroke* g : selected) {
        if (g->m_wType != STROKE_GROUP) continue;
        qsizetype at = list.indexOf(g);
        if (at < 0) continue;
        for (CStroke* c : std::as_const(g->m_children)) {
            c->m_bSelected = 1;
            // The members go in right behind the group's own place, which keeps them at its depth
            // in the drawing: A, G, B with members c and d becomes A, G, c, d, B, and then A, c,
            // d, B once the group is removed.
            list.insert(++at, c);
        }
        list.removeAll(g);
        invalidateAreaOf(g->m_rcSaved);
        invalidateStroke(g);
        g->m_children.clear();  // the members now belong to the drawing
        forget(g);
        delete g;
    }
    // Rebuilt from the flags, so the freed members and the selected shapes that were no groups are
    // both in it, in drawing order.
    m_selection.clear();
    for (CStroke* s : list)
        if (s->m_bSelected) m_selection.append(s);
    m_bModified = true;
    redrawSelection();
}

void DrawingEditor::OnShapeForward()
{
    if (m_selection.isEmpty()) return;
    ResetUndo();
    QList<CStroke*>& list = strokes();
    // Takes the shapes out first and then appends them in selection order, which brings them in
    // front of the rest: A, B, C, D with B, A selected becomes C, D, B, A.
    for (CStroke* s : std::as_const(m_selection)) list.removeAll(s);
    for (CStroke* s : std::as_const(m_selection)) {
        list.append(s);
        invalidateStroke(s);
    }
    m_bModified = true;  // the new order reaches the record
    if (m_host) m_host->UpdateWindow();
}

void DrawingEditor::OnShapeBackward()
{
    if (m_selection.isEmpty()) return;
    ResetUndo();
    QList<CStroke*>& list = strokes();
    for (CStroke* s : std::as_const(m_selection)) list.removeAll(s);
    // Runs from the last to the first because each prepend goes before the one made earlier. With
    // C, D selected in A, B, C, D the result is C, D, A, B, in selection order.
    for (qsizetype i = m_selection.size() - 1; i >= 0; --i) {
        list.prepend(m_selection[i]);
        invalidateStroke(m_selection[i]);
    }
    m_bModified = true;
    if (m_host) m_host->UpdateWindow();
}
