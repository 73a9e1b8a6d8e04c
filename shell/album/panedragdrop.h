#pragma once
// Drag and drop of the album panes (tree, list, thumbnails): what a drag event brings to a pane,
// the dispatch of the toolkit's drag events to a pane's handlers (scrolling at the edges first),
// running a pane's own drag, and the rule of what a record move may delete.
//
// A drag that comes from this process carries a source (QDropEvent::source); a drag from another
// program or another instance of this one has none, and only ever copies.
#include "model/album/drophelpers.h"
#include "model/folderlist/importimagefiles.h"

#include <QByteArray>
#include <QPoint>
#include <QStringList>
#include <functional>

class QAbstractScrollArea;
class QDropEvent;
class QEvent;
class QMimeData;
class QPixmap;
class QWidget;

struct PaneDrop {
    const QMimeData* data = nullptr;
    QPoint pos;                       // in the pane's client (viewport) coordinates
    bool ctrl = false;                // Ctrl held
    bool rightButton = false;         // the right mouse button drags
    bool sameProcess = false;         // the drag comes from this process
    static PaneDrop fromEvent(const QDropEvent* event);
};

// A pane's handlers of a drag over its client area. Effects are DROPEFFECT_NONE/COPY/MOVE.
class PaneDropTarget {
public:
    virtual ~PaneDropTarget() = default;
    // The effect at entry; the drag counts as accepted while dropAccepted() says so.
    virtual int OnDragEnter(const PaneDrop& drop) = 0;
    virtual int OnDragOver(const PaneDrop& drop) = 0;
    virtual void OnDragLeave() = 0;
    // The drop with the effect of the last drag-over; true reports that effect to the source.
    virtual bool OnDrop(const PaneDrop& drop, int effect) = 0;
    virtual bool dropAccepted() const = 0;
};

// A record pane's (list, thumbnails) judgement of a drag at its entry: records of another pane
// and desktop files are taken, anything else refused. Fills what the pane keeps for the drag:
// the payload's marker and kind, and whether it copies by default (kinds differ, or desktop files).
bool AcceptRecordDrop(const PaneDrop& drop, bool targetXml, int* payload, bool* fromXml, bool* copy);
// The copy or move rule (DropEffectFor) for a drag over pane.
int PaneDropEffect(DropPane pane, const PaneDrop& drop, int payload, bool payloadXml, bool targetXml, bool ownDrag,
                   bool rightButton = false);

// Hands a drag event on area's viewport to target: scrolling by a line at the edges (inset
// g_nDragScrollInset) before each drag-over, then the pane's effect. True when event was one.
bool DispatchDragEvent(PaneDropTarget* target, QAbstractScrollArea* area, QEvent* event);
// Scrolls area by a line for each request of a DragScrollCode.
void ApplyDragScroll(QAbstractScrollArea* area, quint16 code);

// Runs a drag of payload (private format only) from source and returns the effect the target
// reported. Every tree pane's drop highlight is cleared afterwards.
int RunPaneDrag(QWidget* source, const QByteArray& payload, const QPixmap& picture);

// The file list of a drop: the record paths of a "FileDragging" payload (without marker and kind),
// the files of a desktop file list, nothing for anything else. *type: the payload's marker.
QStringList DroppedRecordFiles(const QMimeData* data, int* type = nullptr);

// Which sources a record drop may delete after importing them: none for a copy or a drop from
// another process; for a move, only records of an album open here (IsAlbumRecordPath) whose
// windows saved and closed first. The lists the open albums' panes show are the ones the move keeps
// in step with its sources.
MovedSources MovedSourcePolicy(const QStringList& sources, bool move, bool sameProcess);
