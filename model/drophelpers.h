#pragma once
// File lists of drag and drop. Drags between album panes carry the program's private format (a
// run of NUL-terminated CP932 strings: the marker "FileDragging" or "FolderDragging", the source
// kind, then paths or numbers); drags from and to the desktop carry a text/uri-list of files.
#include <QString>
#include <QStringList>

class QMimeData;
class QUrl;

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
