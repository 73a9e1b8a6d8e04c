#pragma once
// What the files of the album document's category commands share: their strings, limits and the
// small steps on folders more than one of them takes. Included by those files only.
#include "model/album/ruvo11doc.h"

#include "model/fileops/albumnames.h"
#include "model/fileops/fileops.h"

#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/foldercontents.h"
#include "model/folderlist/importimagefiles.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "framework/progresswindow.h"
#include "framework/clock.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace CategoryFiles {

enum {
    IDS_PROCESS = 1010,            // "工程"
    IDS_EXT_BMP = 1020,            // ".BMP", ".DIB", ".JPG", ".JPEG"
    IDS_NAME_EMPTY = 2002,
    IDS_NAME_EXISTS = 2003,
    IDS_NAME_RESERVED = 9842,
    IDS_RENAME_FOLDER_FAILED = 9843,
    IDS_UNSUPPORTED_FORMAT = 2008,
    IDS_REBUILD_BLOCKED = 2147,    // 2147..2151 by RecordWindow::Kind
    IDS_REBUILD_NO_FOLDER = 9840,
    IDS_LIST_SAVE_FAILED = 9603,
    IDS_NOT_PUT_BACK = 9871,
};

constexpr quint32 kNoParent = 0xFFFFFFFFu;
constexpr int kMaxProgressFiles = 32767;

inline bool isXmlName(const QString& name) {
    return name.compare(QStringLiteral("XML"), Qt::CaseInsensitive) == 0;
}

// The names in folder as the album tells them apart (AlbumNames::Key): albums come from a file
// system where "a" and "A" are one name, and two spellings of one CP932 code are one name in them.
inline QSet<QString> foldedNames(const QString& folder) {
    return AlbumNames::Keys(FileUtil::listFolder(folder));
}

// A link is never followed into: deleting or importing through it would reach outside the album.
inline bool isFolder(const QString& path) { return FileOps::IsFolder(path); }

// Removes every old folder list of folder except the one just written.
inline void deleteOldLists(const QString& folder, const QString& keepName) {
    for (const QString& pattern : {QStringLiteral("*.fif"), QStringLiteral("*.fid")})
        for (const QString& name : FileUtil::listFolder(folder, pattern, FileUtil::Files)) {
            if (name.compare(keepName, Qt::CaseInsensitive) == 0) continue;
            FileOps::RemoveFile(folder + name);
        }
}

// The records of folder take the names the album keeps before a rebuild lists them: an old list's
// entries find their records, and a record under a name the list cannot keep takes its album form.
inline void adoptRecordNames(const QString& folder, const CRuvoFileInfoDoc* old, bool dpd) {
    CRuvoFileInfoDoc names;
    names.m_bDpdFolder = dpd;
    names.SetFolder(folder, 0);
    if (old) names.CopyEntriesFrom(*old);
    FolderContents contents = FolderContents::Read(folder);
    if (contents.read) names.AdoptRecordNames(&contents);
}

// Ends a list that was only read: never written back.
inline void discardList(CRuvoFileInfoDoc* list) {
    if (!list) return;
    list->SetModifiedFlag(false);
    list->OnCloseDocument();
}

} // namespace CategoryFiles

using namespace CategoryFiles;
