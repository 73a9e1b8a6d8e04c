/*
 * Packs and unpacks what a drag carries and decides what a drop may do. On the source side a
 * builder writes marker, kind and content into a buffer, and CreateDragData wraps those bytes in
 * the private format. On the target side PeekDragPayload classifies the drag, its result goes into
 * DropEffectFor through DropSituation, and GetDroppedFileList unpacks the strings at the drop. All
 * of these are free functions that keep no state between calls, so both sides must agree on the
 * string order alone.
 */
#include "model/album/drophelpers.h"
#include "model/fileops/filehelpers.h"

#include "framework/cp932.h"
#include "model/text/memorybuffer.h"

#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QRect>

#include <QMimeData>
#include <QUrl>

int GetDroppedFileList(QStringList* list, const QMimeData* data)
{
    if (!data)
        return -1;
    const QString privateType = QString::fromLatin1(kRuvoClipboardMimeType);
    if (data->hasFormat(privateType)) {
        const QByteArray payload = data->data(privateType);
        QString first;
        bool haveFirst = false;
        for (const QByteArray& piece : payload.split('\0')) {
            // The NUL after the last string makes split return an empty last piece. Skipping empty
            // pieces also means that an empty string inside a payload would shift every later one
            // down by a place.
            if (piece.isEmpty())
                continue;
            const QString text = Cp932::toUnicode(piece);
            if (!haveFirst) {
                first = text;
                haveFirst = true;
            }
            // The marker and the kind go into the list too, so the content of a payload built here
            // starts at index 2.
            list->append(text);
        }
        if (first == QLatin1String("FileDragging"))
            return 0;
        if (first == QLatin1String("FolderDragging"))
            return 1;
        // The strings already appended stay in the list, and a URL list offered beside the private
        // format is not looked at.
        return -1;
    }
    if (data->hasUrls()) {
        GetHDropFileList(list, data->urls());
        return 2;
    }
    return -1;
}

void GetHDropFileList(QStringList* list, const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            list->append(url.toLocalFile());
    }
}

QMimeData* CreateDropFiles()
{
    auto* data = new QMimeData;
    data->setUrls({});
    return data;
}

bool AppendDropFile(QMimeData* data, const QString& path)
{
    if (!data || path.isEmpty())
        return false;
    // urls() returns a copy, so the longer list has to be set again to reach the drag data.
    QList<QUrl> urls = data->urls();
    urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return true;
}

namespace {

const char kFileMarker[] = "FileDragging";
const char kFolderMarker[] = "FolderDragging";

QByteArray kindBytes(bool xmlKind)
{
    return xmlKind ? QByteArrayLiteral("XML") : QByteArrayLiteral("Normal");
}

// Appends text and its NUL as one piece.
bool appendString(CMemoryBuffer& buffer, const QByteArray& text)
{
    QByteArray piece = text;
    piece.append('\0');
    return buffer.Append(piece.constData(), quint32(piece.size()));
}

// The buffer with the marker and the kind as its first piece; false when it cannot be had.
bool startPayload(CMemoryBuffer& buffer, const char* marker, bool xmlKind)
{
    if (!buffer.Create())
        return false;
    QByteArray head(marker);
    head.append('\0');
    // A file drag of kind "XML" starts with 12 + 1 + 3 + 1 = 17 bytes.
    head.append(kindBytes(xmlKind));
    head.append('\0');
    if (!buffer.Append(head.constData(), quint32(head.size()))) {
        buffer.Free();
        return false;
    }
    return true;
}

} // namespace

bool BuildFileDragPayload(bool xmlKind, const QStringList& paths, QByteArray* payload)
{
    CMemoryBuffer buffer;
    if (!startPayload(buffer, kFileMarker, xmlKind))
        return false;
    for (const QString& path : paths) {
        bool ok = true;
        const QByteArray bytes = Cp932::fromUnicode(path, &ok);
        // A NUL inside a path would read back as two strings. The break keeps what was collected:
        // if the second of three paths cannot be encoded, the payload holds only the first and the
        // result is still true.
        if (!ok || bytes.isEmpty() || bytes.contains('\0') || !appendString(buffer, bytes))
            break;
    }
    if (!buffer.HasBlock())
        return false;
    *payload = buffer.GetData();
    return true;
}

bool BuildFolderDragPayload(bool xmlKind, const QString& folderPath, int paneNumber, quint32 categoryId,
                            QByteArray* payload)
{
    const QString folder = withoutSlash(folderPath);
    bool ok = true;
    const QByteArray path = Cp932::fromUnicode(folder, &ok);
    // Here a bad path refuses the whole drag, because the pane number and the category id are
    // found by their place after it.
    if (!ok || path.isEmpty() || path.contains('\0'))
        return false;
    CMemoryBuffer buffer;
    if (!startPayload(buffer, kFolderMarker, xmlKind))
        return false;
    QByteArray rest = path;
    rest.append('\0');
    rest.append(QByteArray::number(paneNumber));
    rest.append('\0');
    // Through the signed cast the id 0xFFFFFFFF is written as "-1".
    rest.append(QByteArray::number(qint32(categoryId)));
    rest.append('\0');
    if (!buffer.Append(rest.constData(), quint32(rest.size())))
        return false;
    *payload = buffer.GetData();
    return true;
}

QMimeData* CreateDragData(const QByteArray& payload)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kRuvoClipboardMimeType), payload);
    return data;
}

DragPayloadHead PeekDragPayload(const QMimeData* data)
{
    DragPayloadHead head;
    if (!data)
        return head;
    const QString privateType = QString::fromLatin1(kRuvoClipboardMimeType);
    if (data->hasFormat(privateType)) {
        // The longest head, "FolderDragging" and "Normal" with their NULs, takes 22 bytes, so the
        // cut can only fall in the content, which is not read here.
        const QByteArray first = data->data(privateType).left(256);
        const QList<QByteArray> strings = first.split('\0');
        const QByteArray marker = strings.value(0);
        if (marker == kFileMarker)
            head.type = PayloadFiles;
        else if (marker == kFolderMarker)
            head.type = PayloadFolder;
        head.xmlKind = strings.size() > 1 && strings.at(1).compare("XML", Qt::CaseInsensitive) == 0;
        // An unknown marker leaves the type at PayloadNone even when URLs are present, as
        // GetDroppedFileList also ignores them then.
        return head;
    }
    if (data->hasUrls()) {
        QStringList files;
        GetHDropFileList(&files, data->urls());
        // A list with only remote URLs stays PayloadNone, so DropEffectFor refuses it.
        if (!files.isEmpty())
            head.type = PayloadShellFiles;
    }
    return head;
}

int DropEffectFor(const DropSituation& s)
{
    if (s.payload == PayloadNone)
        return DROPEFFECT_NONE;
    if (s.pane == DropPane::Tree && !s.overItem)
        return DROPEFFECT_NONE;
    if (s.pane != DropPane::Tree) {
        if (s.payload == PayloadFolder)
            return DROPEFFECT_NONE;
        // Tested before the copy and move rules below, so Ctrl cannot turn a reorder of thumbnails
        // into a copy.
        if (s.ownDrag)
            return s.pane == DropPane::Thumbnails ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    // Files from the desktop, and anything another process offers, can only be copied in.
    if (s.payload == PayloadShellFiles || !s.sameProcess)
        return DROPEFFECT_COPY;
    // This comes after the process test: a right-button folder drag from another process shows
    // copy, not move.
    if (s.payload == PayloadFolder && s.rightButton)
        return DROPEFFECT_MOVE;
    // Without Ctrl, a "Normal" payload over the XML folder is copied, while an "XML" payload over
    // it is moved.
    return s.ctrl || s.payloadXml != s.targetXml ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

quint16 DragScrollCode(const QRect& client, int inset, const QPoint& point)
{
    if (!client.contains(point))
        return 0xFFFF;
    // The inner rectangle's right and bottom edges are exclusive, as the point tests below.
    const int left = client.left() + inset, top = client.top() + inset;
    // QRect::right() is left + width - 1, so the exclusive edge is worked out from the width. With
    // left 0, width 100 and inset 10, x = 9 scrolls left, 10 to 89 do nothing and 90 scrolls
    // right.
    const int right = client.left() + client.width() - inset, bottom = client.top() + client.height() - inset;
    quint16 low = 0xFF, high = 0xFF;
    if (point.x() < left)
        low = 0;
    else if (point.x() >= right)
        low = 1;
    if (point.y() < top)
        high = 0;
    else if (point.y() >= bottom)
        high = 1;
    // A point at the right edge and halfway down gives 0xFF01, the lower right corner 0x0101. With
    // neither direction set the result is 0xFFFF, the same as outside the client.
    return quint16(high << 8 | low);
}

bool IsAlbumRecordPath(const QString& path, const QStringList& photoRoots)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    if (suffix.compare(QLatin1String("dpx"), Qt::CaseInsensitive) != 0
        && suffix.compare(QLatin1String("dpd"), Qt::CaseInsensitive) != 0)
        return false;
    // isFile() follows links, so a link to a record needs its own test.
    if (!file.isFile() || file.isSymLink())
        return false;
    // Judged on the real paths, so that ".." or a link cannot lead outside an album.
    const QString real = file.canonicalFilePath();
    for (const QString& root : photoRoots) {
        if (root.isEmpty())
            continue;
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        // A root that does not exist has an empty canonical path, and "/" would take in every file
        // on the disk.
        if (realRoot.isEmpty() || realRoot == QLatin1String("/"))
            continue;
        // Both sides are canonical here, and the root itself does not count as being inside it.
        if (real != realRoot && isSameOrInside(real, realRoot))
            return true;
    }
    return false;
}
