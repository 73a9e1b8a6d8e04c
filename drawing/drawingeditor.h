#pragma once
// DrawingEditor: the editing engine of the drawing views (album page, card, reference figure), free
// of widgets. It keeps the drawing list, the selection, the current tool and zoom, the state of a
// mouse or key gesture and the single undo step, and it carries out the tools, the mouse and key
// gestures and the commands on the selection. Its view converts device points to logical ones
// (0.001 inch, y up, scroll position applied, not divided by the zoom), paints the page, and shows
// the editor's feedback outlines over it; everything the editor needs of the window it asks its Host.
//
// Stroke coordinates are logical coordinates divided by the zoom (truncating towards zero).
#include "drawing/drawingcommands.h"
#include "drawing/stroke.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class CDrawingState;
class CStockedStroke;

class DrawingEditor {
public:
    // What the editor asks of its window.
    class Host {
    public:
        virtual ~Host() = default;
        // The area (stroke units, y up, left <= right, top >= bottom) must be painted again.
        virtual void InvalidateStrokeArea(const StrokeRect& area) = 0;
        virtual void InvalidateAll() = 0;
        // Paints what was invalidated now.
        virtual void UpdateWindow() {}
        // The feedback outlines changed inside area (stroke units; the old and the new places).
        virtual void FeedbackChanged(const StrokeRect& area) = 0;
        // Keyboard state at this moment.
        virtual bool IsShiftDown() const = 0;
        virtual bool IsCtrlDown() const = 0;
        // A device point of the client area (pixels) as a logical point.
        virtual QPoint ClientToLogical(const QPoint& device) const = 0;
        // The mouse cursor's position as a logical point.
        virtual QPoint CursorLogicalPoint() const = 0;
        // Shows cursor resource id (140 move, 141 copy, 142 cross, 143 zoom in, 144 zoom out, 146 and
        // 147 the diagonal double arrows), or the system arrow for 0.
        virtual void SetCursorShape(int id) = 0;
        // Runs the text input dialog on a text shape; the shape holds what was typed when it returns.
        virtual void EditText(CStroke* stroke, const QString& initialText) = 0;
        // Sends the window a command (the attribute sheet, the photo information).
        virtual void SendCommand(int id) = 0;
        // Refreshes the attribute sheet from the selection.
        virtual void UpdateAttrSheet() {}
        // The zoom changed; zoomedPoint is the clicked point times the new zoom, to be scrolled to the
        // middle of the window.
        virtual void ZoomChanged(const QPoint& zoomedPoint) = 0;
        // The right-button menu of the selection tool.
        virtual void ShowContextMenu() {}
    };

    DrawingEditor(CDrawingState& state, Host* host);
    ~DrawingEditor();
    DrawingEditor(const DrawingEditor&) = delete;
    DrawingEditor& operator=(const DrawingEditor&) = delete;

    // ---- set-up ----
    // The drawing list the editor works on: by default its own; a view whose drawing belongs to
    // another object binds that list (the editor then deletes only what its commands delete).
    void SetStrokeList(QList<CStroke*>* strokes);
    QList<CStroke*>& strokes() { return *m_pStrokes; }
    const QList<CStroke*>& strokes() const { return *m_pStrokes; }
    // Deletes every shape of the list, the selection and the undo step (the view's own list only).
    void DeleteAllStrokes();
    // The page: width and height in stroke units (zoom bounds).
    void SetPageSize(const QSize& size) { m_pageSize = size; }
    QSize pageSize() const { return m_pageSize; }
    // The command a double-click on empty paper sends (0: none).
    void SetDoubleClickCommand(int id) { m_nDoubleClickCommand = id; }
    // Back to the state of a new view: selection tool, zoom 1, no gesture, no undo step.
    void ResetEditingState();

    // ---- mouse and keys (logical points) ----
    void OnLButtonDown(const QPoint& logical);
    void OnMouseMove(const QPoint& logical);
    void OnLButtonUp(const QPoint& logical);
    void OnLButtonDblClk(const QPoint& logical);
    void OnRButtonDown(const QPoint& logical);
    // Keys: Shift, Control, Space, the four arrows and Delete (Qt::Key values). Auto-repeated
    // releases must not reach OnKeyUp.
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    // The window lost the keyboard focus: a gesture in progress ends where the cursor is (a zoom
    // press is dropped), and an arrow move in progress is committed.
    void OnKillFocus();

    // ---- commands ----
    // Tool commands (ID_TOOL_*, ID_ZOOM_IN, ID_ZOOM_OUT) and their radio state.
    void SetTool(int id) { m_nTool = quint16(id); }
    bool IsToolChecked(int id) const;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    void OnEditUndo();
    void OnShapeRotateLeft() { rotateOrFlip(UNDO_ROTATE, &CStroke::RotateLeft); }
    void OnShapeRotateRight() { rotateOrFlip(UNDO_ROTATE, &CStroke::RotateRight); }
    void OnShapeFlipH() { rotateOrFlip(UNDO_FLIP, &CStroke::FlipHorizontal); }
    void OnShapeFlipV() { rotateOrFlip(UNDO_FLIP, &CStroke::FlipVertical); }
    void OnShapeGroup();
    void OnShapeUngroup();
    void OnShapeForward();
    void OnShapeBackward();
    // Whether a command on the selection is available now (copy, cut, clear, paste, undo, rotate,
    // flip, group, ungroup, forward, backward; edit commands by their framework ids).
    bool CanCopy() const { return !m_selection.isEmpty(); }
    bool CanPaste() const;
    bool CanUndo() const { return m_nUndoKind != UNDO_NONE; }
    bool CanFlip() const;
    bool CanUngroup() const;
    // Caption of the undo item: string 1039 + kind, 1050 with nothing to undo.
    QString UndoCaption() const;

    // ---- attributes, parts, close-ups, alignment (drawingeditor_attributes.cpp) ----
    // The attributes the sheet shows: the defaults with nothing selected, else the first selected
    // shape's colours, line word and font (for a shape that is no text, the font of the last
    // selected text, searched into groups, when there is one).
    void FillAttributeRecord(CStroke* record) const;
    // Walks the selection from its tail; the first shape that has a text font gives it.
    bool FindLastSelectedFont(CStroke* record) const;
    // The attribute sheet confirmed attrs. With nothing selected only the defaults of new shapes
    // change (no undo step ends, nothing is marked changed). Otherwise one undo step (colour change)
    // gives every selected shape the colours and line word, and texts (also inside groups) the font.
    void ApplyAttributes(const CStroke& attrs);
    // A registered part made from the selection with the current defaults (null with nothing
    // selected); the drawing does not change.
    CStockedStroke* CreatePart(const QString& name) const;
    // Puts a new shape (owned from now on) on the page: the selection is emptied, the shape moved by
    // the logical point of the window's (30, 30) divided by the zoom, selected and appended. No undo
    // step is recorded.
    void InsertAtWindowOffset(CStroke* s);
    // Aligns the selected shapes on the left (or top) edge of the first selected one; one undo step.
    void AlignSelection(bool left);

    // ---- the undo step ----
    // Ends the undo step: kind 0, held shapes deleted, every snapshot cleared.
    void ResetUndo();

    // ---- geometry helpers ----
    // A logical point in stroke units.
    QPoint ToStroke(const QPoint& logical) const;
    // Snaps to the grid: x to the grid line at or left of it, y to the one at or below it.
    int SnapX(int x) const;
    int SnapY(int y) const;
    // The frontmost shape under the point, or a selected one further back whose corner handle is
    // under it; *code gets the hit code (0 for none).
    CStroke* HitSelect(int x, int y, qint16* code) const;
    // The union of the selected shapes' rectangles (y up; 30000/-30000 when nothing is selected)
    // and its centre.
    StrokeRect GetSelectionBounds() const;
    QPoint GetSelectionCenter() const;
    // Where a zoom click scrolls: the zoomed point in the middle of a client area of the given
    // logical size, never before the page's start.
    static QPoint ZoomScrollPosition(const QPoint& zoomedPoint, const QSize& zoomedPage, const QSize& client);

    // ---- feedback ----
    // The shapes whose outlines show the gesture in progress (drawn in outline form, inverted).
    QList<const CStroke*> FeedbackOutlines() const;

    // ---- state (names as the views keep them) ----
    quint16 m_nTool = ID_TOOL_SELECT;   // a tool command id, or 1 while a rubber band is dragged
    DRAWTRANSFORM m_xform;              // zoom 1 to 3, offsets 0
    int m_nArrowKey = 0;                // arrow key whose move is in progress
    bool m_bTracking = false;           // the left button went down here and has not come up
    CStroke m_trackStroke;              // the rubber band or the shape being made
    bool m_bContextClick = false;       // the right button replays a click
    bool m_bNewlySelected = false;      // the last press added the hit shape to the selection
    qint16 m_nHitCode = 0;              // 0 nothing, 1-4 a corner handle, 5 the body
    QPoint m_ptAnchor;                  // stroke point of the press, advanced by applied moves
    CStroke* m_pHitStroke = nullptr;    // shape hit by the last press (never one that has gone)
    bool m_bFeedback = false;           // outlines of the gesture are shown
    bool m_bModifierDown = false;       // Shift, Ctrl or Space (during a drag) is held
    qint16 m_nMoveAxis = 0;             // Shift move: 0 not chosen, 1 horizontal, 2 vertical
    QList<CStroke*> m_selection;        // in the order of selection
    quint16 m_nUndoKind = UNDO_NONE;
    QList<CStroke*> m_undoStrokes;      // held by the last delete or cut, owned
    bool m_bModified = false;

    static constexpr int kRubberBandTool = 1;
    static constexpr int kMinShapeSize = 20;
    static constexpr int kMaxZoom = 3;

private:
    bool isShapeTool() const;
    bool isZoomTool() const { return m_nTool == ID_ZOOM_IN || m_nTool == ID_ZOOM_OUT; }
    void setToolCursor(int x, int y);
    void zoomClick();
    void select(CStroke* s);
    void deselect(CStroke* s);
    void deselectAll();
    void removeUnselected();
    void invalidate(const StrokeRect& r);
    void invalidateAreaOf(const StrokeRect& r);
    void invalidateStroke(const CStroke* s);
    void invalidateHandles(const CStroke* s);
    void forget(const CStroke* s);
    // Takes the selected shapes out of the drawing list, in drawing order.
    QList<CStroke*> takeSelected();
    void dragSelection(const QPoint& pt, bool shift);
    void resizeHitStroke(const QPoint& pt, bool shift);
    void commitDrag();
    void createShape();
    void commitArrowMove();
    void redrawSelection();
    void rotateOrFlip(quint16 kind, void (CStroke::*op)(int, int));
    void copyToClipboard(const QList<CStroke*>& order);
    void synthesizeMouseMove();
    void feedbackStep();

    CDrawingState& m_state;
    Host* m_host;
    QList<CStroke*> m_ownStrokes;
    QList<CStroke*>* m_pStrokes = &m_ownStrokes;
    QSize m_pageSize;
    int m_nDoubleClickCommand = 0;
    QList<StrokeRect> m_feedbackAreas;  // where the outlines last reported lie
};
