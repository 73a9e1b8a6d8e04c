/*
 * Translates Qt drag events into calls on a PaneDropTarget and turns the DROPEFFECT value it
 * returns into the event's answer. DispatchDragEvent drives this: it hands the target a PaneDrop
 * made from the event, and dropAccepted(), settled at entry, gates the scrolling, the drag-over
 * and the drop. What AcceptRecordDrop finds out at entry is what a pane later passes to
 * PaneDropEffect, together with the current modifiers. RunPaneDrag is the source side, while
 * DroppedRecordFiles and MovedSourcePolicy prepare the import that a drop starts.
 */
#include "shell/album/panedragdrop.h"

#include "shell/common/recordwindows.h"
#include "shell/common/appshell.h"

#include "model/album/drophelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>

// data is borrowed from the event, so a PaneDrop must not be kept once the handler has returned.
PaneDrop PaneDrop::fromEvent(const QDropEvent* event) {
    PaneDrop d;
    d.data = event->mimeData();
    d.pos = event->position().toPoint();
    d.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    d.rightButton = event->buttons().testFlag(Qt::RightButton);
    d.sameProcess = event->source() != nullptr;
    return d;
}

namespace {

Qt::DropAction toAction(int effect) {
    switch (effect) {
    case DROPEFFECT_COPY: return Qt::CopyAction;
    case DROPEFFECT_MOVE: return Qt::MoveAction;
    default: return Qt::IgnoreAction;
    }
}

// The effect, or none when the source does not offer it (a drag that cannot be copied is never
// taken as a move instead).
int offered(const QDropEvent* event, int effect) {
    // DROPEFFECT_NONE needs no case of its own, since both branches then give DROPEFFECT_NONE.
    return event->possibleActions().testFlag(toAction(effect)) ? effect : DROPEFFECT_NONE;
}

// Answers a drag-enter or drag-move event with effect.
void answer(QDropEvent* event, int effect) {
    if (effect == DROPEFFECT_NONE) {
        event->ignore();
        return;
    }
    // accept() and not acceptProposedAction(), which would replace the action set here with the
    // one the toolkit proposes.
    event->setDropAction(toAction(effect));
    event->accept();
}

} // namespace

// The three results are written only when the drag is taken. A bitmap record dragged onto an XML
// pane gives *copy true because the kinds differ; onto another bitmap pane it gives false.
bool AcceptRecordDrop(const PaneDrop& drop, bool targetXml, int* payload, bool* fromXml, bool* copy) {
    const DragPayloadHead head = PeekDragPayload(drop.data);
    if (head.type != PayloadFiles && head.type != PayloadShellFiles) return false;
    *payload = head.type;
    *fromXml = head.xmlKind;
    *copy = head.type == PayloadShellFiles || head.xmlKind != targetXml;
    return true;
}

int PaneDropEffect(DropPane pane, const PaneDrop& drop, int payload, bool payloadXml, bool targetXml, bool ownDrag,
                   bool rightButton) {
    DropSituation s;
    s.pane = pane;
    s.payload = payload;
    s.payloadXml = payloadXml;
    s.targetXml = targetXml;
    s.ctrl = drop.ctrl;
    s.ownDrag = ownDrag;
    s.rightButton = rightButton;
    s.sameProcess = drop.sameProcess;
    return DropEffectFor(s);
}

// The low byte steers the horizontal bar and the high byte the vertical one: 0 steps back, 1 steps
// forward, anything larger leaves the bar alone. 0xFF01 thus scrolls one step right and not
// vertically.
void ApplyDragScroll(QAbstractScrollArea* area, quint16 code) {
    const int horizontal = code & 0xFF, vertical = code >> 8;
    if (horizontal <= 1)
        area->horizontalScrollBar()->triggerAction(horizontal == 0 ? QAbstractSlider::SliderSingleStepSub
                                                                   : QAbstractSlider::SliderSingleStepAdd);
    if (vertical <= 1)
        area->verticalScrollBar()->triggerAction(vertical == 0 ? QAbstractSlider::SliderSingleStepSub
                                                               : QAbstractSlider::SliderSingleStepAdd);
}

bool DispatchDragEvent(PaneDropTarget* target, QAbstractScrollArea* area, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // OnDragEnter has to run before dropAccepted() is asked, because it decides that answer
        // for the rest of the drag.
        const int effect = offered(e, target->OnDragEnter(PaneDrop::fromEvent(e)));
        if (!target->dropAccepted()) {
            e->ignore();
            return true;
        }
        // Accepted even where nothing drops yet, so that the pane follows the drag.
        e->setDropAction(toAction(effect));
        e->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const PaneDrop drop = PaneDrop::fromEvent(e);
        // Scrolling comes before OnDragOver, so the pane judges the cursor against the contents as
        // they now lie under it.
        if (target->dropAccepted() && area)
            ApplyDragScroll(area, DragScrollCode(area->viewport()->rect(), g_nDragScrollInset, drop.pos));
        answer(e, target->dropAccepted() ? offered(e, target->OnDragOver(drop)) : DROPEFFECT_NONE);
        return true;
    }
    case QEvent::DragLeave:
        target->OnDragLeave();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const PaneDrop drop = PaneDrop::fromEvent(e);
        // The effect is worked out again from the drop's own position and modifiers, so a Ctrl key
        // pressed or let go since the last move still counts.
        const int effect = target->dropAccepted() ? offered(e, target->OnDragOver(drop)) : DROPEFFECT_NONE;
        if (effect == DROPEFFECT_NONE) {
            // No leave event follows a drop event, so the pane is told here to clear its drag
            // state.
            target->OnDragLeave();
            e->ignore();
            return true;
        }
        if (target->OnDrop(drop, effect)) {
            e->setDropAction(toAction(effect));
            e->accept();
        } else {
            // Taken, but nothing reported to the source: it learns of a move through the refresh.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
        }
        return true;
    }
    default:
        return false;
    }
}

int RunPaneDrag(QWidget* source, const QByteArray& payload, const QPixmap& picture) {
    auto* drag = new QDrag(source);
    drag->setMimeData(CreateDragData(payload));
    if (!picture.isNull()) drag->setPixmap(picture);
    // exec() returns only when the drag has ended, and drop handlers in this process run inside
    // it. Qt disposes of the QDrag afterwards, so nothing deletes it here.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    AppShell().ClearTreeDropHighlight();
    switch (action) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    default: return DROPEFFECT_NONE;
    }
}

QStringList DroppedRecordFiles(const QMimeData* data, int* type) {
    QStringList list;
    const int kind = GetDroppedFileList(&list, data);
    if (type) *type = kind;
    // The first two strings are the marker and the kind, not paths: {marker, kind, a, b} gives {a,
    // b}.
    if (kind == PayloadFiles) return list.size() > 2 ? list.mid(2) : QStringList();
    if (kind == PayloadShellFiles) return list;
    return {};
}

MovedSources MovedSourcePolicy(const QStringList& sources, bool move, bool sameProcess) {
    MovedSources moved;
    if (!move || !sameProcess) return moved;
    const QStringList roots = OpenAlbumPhotoRoots();
    QSet<QString> deletable;
    // The path test comes first, so windows are asked to close only for records under an open
    // album's photo roots.
    for (const QString& source : sources)
        if (IsAlbumRecordPath(source, roots) && CloseRecordWindows(source)) deletable.insert(source);
    if (deletable.isEmpty()) return moved;
    // The set is captured by value because the callback is used after this function has returned.
    moved.mayDelete = [deletable](const QString& source) { return deletable.contains(source); };
    // The source's list a pane shows is the one the move keeps in step: written from elsewhere,
    // the pane's next save would bring the moved entries back.
    moved.shownList = [](const QString& folder) -> CRuvoFileInfoDoc* {
        for (CRuvo11Doc* album : OpenAlbums())
            if (CRuvoFileInfoDoc* list = album->m_pCurFileInfoDoc;
                list && QString::compare(list->GetFolder(), folder, Qt::CaseInsensitive) == 0)
                return list;
        return nullptr;
    };
    return moved;
}
