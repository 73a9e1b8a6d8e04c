/*
 * Binds the shared drawing commands to an editor and a sheet owner, and passes keys and painting
 * rectangles on for views that have no common base for this. RegisterDrawingCommands hands each
 * handler to the view's registrar, so the view keeps its own command table. DrawingKeyPress sends
 * edit accelerators back through the view's route and the remaining drawing keys straight to the
 * editor. The key functions report whether they took the event, and the caller deals with the
 * rest.
 */
#include "drawingviewcommands.h"

#include "attrsheetowner.h"

#include "shell/resourceids.h"

#include "drawing/drawingeditor.h"
#include "framework/cmdtarget.h"

#include "model/drawhelpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

void RegisterDrawingCommands(const DrawingCommandRegistrar& r, DrawingEditor& editor, CAttrSheetOwner& owner,
                             bool closeUps)
{
    // The handlers outlive this call and hold plain pointers, so editor and owner must exist for
    // as long as a handler can run.
    DrawingEditor* e = &editor;
    CAttrSheetOwner* o = &owner;
    for (int id : {ID_TOOL_SELECT, ID_TOOL_LINE, ID_TOOL_TEXT, ID_TOOL_RECT, ID_TOOL_ELLIPSE, ID_TOOL_FILLRECT,
                   ID_TOOL_FILLELLIPSE, ID_TOOL_ARC, ID_TOOL_PIE}) {
        r.command(id, [e, id] { e->SetTool(id); });
        r.update(id, [e, id](CmdUI& ui) { ui.SetRadio(e->IsToolChecked(id)); });
    }

    // One condition shared by copy, cut, delete and the shape commands that need only some
    // selection.
    auto onSelection = [e](CmdUI& ui) { ui.Enable(!e->m_selection.isEmpty()); };
    r.command(ID_EDIT_COPY, [e] { e->OnEditCopy(); });
    r.command(ID_EDIT_CUT, [e] { e->OnEditCut(); });
    r.command(ID_EDIT_CLEAR, [e] { e->OnEditClear(); });
    r.command(ID_EDIT_PASTE, [e] { e->OnEditPaste(); });
    r.command(ID_EDIT_UNDO, [e] { e->OnEditUndo(); });
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR}) r.update(id, onSelection);
    r.update(ID_EDIT_PASTE, [e](CmdUI& ui) { ui.Enable(e->CanPaste()); });
    r.update(ID_EDIT_UNDO, [e](CmdUI& ui) {
        ui.Enable(e->CanUndo());
        ui.SetText(e->UndoCaption() + QStringLiteral("\tCtrl+Z"));
    });

    r.command(ID_SHAPE_ROTATE_LEFT, [e] { e->OnShapeRotateLeft(); });
    r.command(ID_SHAPE_ROTATE_RIGHT, [e] { e->OnShapeRotateRight(); });
    r.command(ID_SHAPE_FLIP_H, [e] { e->OnShapeFlipH(); });
    r.command(ID_SHAPE_FLIP_V, [e] { e->OnShapeFlipV(); });
    r.command(ID_SHAPE_GROUP, [e] { e->OnShapeGroup(); });
    r.command(ID_SHAPE_UNGROUP, [e] { e->OnShapeUngroup(); });
    r.command(ID_SHAPE_FORWARD, [e] { e->OnShapeForward(); });
    r.command(ID_SHAPE_BACKWARD, [e] { e->OnShapeBackward(); });
    for (int id : {ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT, ID_SHAPE_GROUP, ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD})
        r.update(id, onSelection);
    for (int id : {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V}) r.update(id, [e](CmdUI& ui) { ui.Enable(e->CanFlip()); });
    r.update(ID_SHAPE_UNGROUP, [e](CmdUI& ui) { ui.Enable(e->CanUngroup()); });

    r.command(ID_SHAPE_ATTRIBUTES, [o] { o->OnShapeAttributes(); });
    r.command(ID_PART_REGISTER, [o] { o->OnRegisterPart(); });
    r.command(ID_PART_CALL, [o] { o->OnCallPart(); });
    r.command(ID_SHAPE_ALIGN_LEFT, [o] { o->OnAlignLeft(); });
    r.command(ID_SHAPE_ALIGN_TOP, [o] { o->OnAlignTop(); });
    // Without close-ups the command gets no handler, and the loop below gives it an update handler
    // that disables it. The branch there must stay, or the sheet owner would decide the state of a
    // command that nobody answers.
    if (closeUps) r.command(ID_PARTIAL_ZOOM, [o] { o->OnPartialZoom(); });
    for (int id : CAttrSheetOwner::kCommands) {
        if (id == ID_PARTIAL_ZOOM && !closeUps) r.update(id, [](CmdUI& ui) { ui.Enable(false); });
        else r.update(id, [o, id](CmdUI& ui) { o->UpdateSheetCommand(id, ui); });
    }
}

bool DrawingKeyPress(DrawingEditor& editor, QKeyEvent* event, const std::function<void(int id)>& route)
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
            // A held accelerator runs once. The result is true whether or not route ran the
            // command, so a disabled command's key is used up too.
            if (!event->isAutoRepeat()) route(a.id);
            event->accept();
            return true;
        }
    }
    // Only the key is looked at here, not the modifiers: Shift+Delete was taken as Cut above,
    // while Ctrl+Delete reaches the editor as Delete.
    switch (event->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Space: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Delete:
        editor.OnKeyDown(event->key());
        event->accept();
        return true;
    default:
        // The event is left unaccepted by this function, for the caller to pass on.
        return false;
    }
}

bool DrawingKeyRelease(DrawingEditor& editor, QKeyEvent* event)
{
    // The window system repeats a held key as release-press pairs: only the real release counts.
    if (event->isAutoRepeat()) {
        event->accept();
        return true;
    }
    // Delete is missing because it acts on the press alone.
    switch (event->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Space: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
        editor.OnKeyUp(event->key());
        event->accept();
        return true;
    default:
        return false;
    }
}

QRect DrawingDeviceRect(const QPainter* dc, const EdgeRect& r)
{
    const QTransform t = dc->combinedTransform();
    const QPointF a = t.map(QPointF(r.left, r.top));
    const QPointF b = t.map(QPointF(r.right, r.bottom));
    // Puts the corners in order, since y runs up in logical coordinates. Edges at 3.2 and 7.8 then
    // round to 3 and 8, which gives pixels 3 to 7; edges at 5.1 and 5.3 both round to 5 and give
    // an empty rectangle.
    const QRectF n = QRectF(a, b).normalized();
    return QRect(QPoint(int(std::lround(n.left())), int(std::lround(n.top()))),
                 QPoint(int(std::lround(n.right())) - 1, int(std::lround(n.bottom())) - 1));
}

void FillDeviceRegion(QPainter* dc, const QRegion& region, const QColor& colour)
{
    if (region.isEmpty()) return;
    dc->save();
    // The region is in device pixels, so any mapping would shift or scale it. The restore below
    // brings the mapping back.
    dc->resetTransform();
    for (const QRect& r : region) dc->fillRect(r, colour);
    dc->restore();
}
