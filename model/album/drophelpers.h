#pragma once
// File lists of drag and drop. Drags between album panes carry the program's private format (a
// run of NUL-terminated CP932 strings: the marker "FileDragging" or "FolderDragging", the source
// kind, then paths or numbers); drags from and to the desktop carry a text/uri-list of files.
#include <QString>
#include <QStringList>

class QMimeData;
class QUrl;
class QPoint;
class QRect;

// MIME type of the private drag format ("RUVO_CLIPBOARD_FORMAT").
inline constexpr char kRuvoClipboardMimeType[] = "application/x-ruvo-clipboard-format";

// Appends the dropped strings to *list: for the private format every non-empty string in order
// (result 0 for "FileDragging", 1 for "FolderDragging", -1 for any other or no marker); else for
// a file list the local file paths (result 2); else -1.
int GetDroppedFileList(QStringList* list, const QMimeData* data);

// Appends the local file paths of a dropped URL list, in order (other URLs are skipped).
void GetHDropFileList(QStringList* list, const QList<QUrl>& urls);

// A new drag payload holding an empty file list (caller owns it), and appending one file to it.
QMimeData* CreateDropFiles();
bool AppendDropFile(QMimeData* data, const QString& path);

// ---- drag payloads of the album panes ----
// A payload is a run of CP932 strings, each with its NUL and nothing else: the marker, the kind
// ("XML" for records or folders of the XML folder, else "Normal"), then the content.

// Payload markers as GetDroppedFileList and PeekDragPayload report them.
enum DragPayloadType { PayloadNone = -1, PayloadFiles = 0, PayloadFolder = 1, PayloadShellFiles = 2 };

// "FileDragging", kind, then one path a record, in order. A path CP932 cannot hold ends the
// collection there. False (no drag) when the payload cannot be had.
bool BuildFileDragPayload(bool xmlKind, const QStringList& paths, QByteArray* payload);
// "FolderDragging", kind, the folder path (no trailing '/'), the source tree pane's number in this
// process and the category id, both as signed decimal: always five strings.
bool BuildFolderDragPayload(bool xmlKind, const QString& folderPath, int paneNumber, quint32 categoryId,
                            QByteArray* payload);
// The drag data of a payload: only the private format.
QMimeData* CreateDragData(const QByteArray& payload);

// What a drop target sees when a drag enters: the marker (from the first 256 bytes of the
// private format, which wins over a file list) and whether the kind is "XML" in any letter case.
struct DragPayloadHead {
    int type = PayloadNone;
    bool xmlKind = false;
};
DragPayloadHead PeekDragPayload(const QMimeData* data);

// ---- the copy or move rule of the album panes ----
enum DropEffect { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };
enum class DropPane { List, Thumbnails, Tree };

struct DropSituation {
    DropPane pane = DropPane::List;
    int payload = PayloadNone;   // DragPayloadHead::type
    bool payloadXml = false;     // the payload's kind is "XML"
    bool targetXml = false;      // the folder under the drop is the XML folder or lies below it
    bool ctrl = false;           // Ctrl held
    bool ownDrag = false;        // the pane's own drag
    bool rightButton = false;    // a folder dragged with the right mouse button (the tree asks at the drop)
    bool sameProcess = true;     // the drag comes from this process
    bool overItem = true;        // the tree: a folder under the point
};

// Copy when Ctrl is held or the kinds differ, else move; files from the desktop, and anything
// from another process, always copy. A pane's own records never drop on its list, but reorder
// its thumbnails (move); folders drop on the tree only, over a folder; a right-button folder
// drag shows move and lets the menu at the drop decide.
int DropEffectFor(const DropSituation& s);

// ---- scrolling while a drag is over a pane ----
// The scroll request for point in a client rectangle: the low byte is the horizontal request (0 a
// line left, 1 a line right, 0xFF none), the high byte the vertical one (0 up, 1 down, 0xFF none),
// for a point inside client but within inset pixels of its edges. 0xFFFF asks for nothing.
quint16 DragScrollCode(const QRect& client, int inset, const QPoint& point);

// ---- what a record move may delete ----
// True when path is a .dpx or .dpd file inside one of the photo roots (folders of the albums open
// in this process). Only such files are deleted when a drop moves records.
bool IsAlbumRecordPath(const QString& path, const QStringList& photoRoots);
