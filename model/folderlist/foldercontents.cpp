/*
 * Sorts the names from one pass over a folder into lists by kind. Each name is recorded first;
 * those with a known extension or a temporary name are then kept if they are plain files, or
 * folders in the case of temporaries. The outcome sets either read or error, or neither for a
 * folder that is not there.
 */
#include "model/folderlist/foldercontents.h"
#include "model/fileops/filehelpers.h"

#include "framework/diskcalls.h"
#include "framework/fileutil.h"
#include "framework/strings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>

namespace {

enum { IDS_FOLDER_UNREADABLE = 9850 };

// A name that is nothing but the extension, such as ".fid", does not count.
bool endsWithExtension(const QString& name, QLatin1StringView extension) {
    return name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive);
}

} // namespace

FolderContents FolderContents::Read(const QString& folder) {
    FolderContents contents;
    const QString base = withSlash(folder);
    const bool whole = DiskCalls::readFolder(base, [&](const dirent* entry) {
        const QString name = QFile::decodeName(entry->d_name);
        contents.names.insert(name);
        const bool list = endsWithExtension(name, QLatin1StringView(".fid"));
        const bool dpx = endsWithExtension(name, QLatin1StringView(".dpx"));
        const bool dpd = endsWithExtension(name, QLatin1StringView(".dpd"));
        const bool temporary = FileUtil::isTemporaryName(name);
        if (!list && !dpx && !dpd && !temporary) return;
        // Only plain files (or links to them) count; the type comes with the listing on most file
        // systems, and is asked for only where it does not.
        bool file = entry->d_type == DT_REG;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            // QFileInfo follows links, so a link to a file counts as a file, while isSymLink rules
            // out a link to a folder.
            const QFileInfo info(base + name);
            file = info.isFile();
            folder = info.isDir() && !info.isSymLink();
        }
        if (temporary && folder) contents.temporaryFolders << name;
        if (!file) return;
        if (list) contents.lists << name;
        else if (dpx) contents.dpx << name;
        else if (dpd) contents.dpd << name;
        else contents.temporaries << name;
    });
    // The failure branch relies on the errno the listing left, so no call that could change it may
    // come in between.
    if (whole) {
        contents.read = true;
    } else if (!((errno == ENOENT || errno == ENOTDIR) && contents.names.isEmpty())) {
        // A folder that is not there holds nothing; one that is there and cannot be read is unknown.
        contents.error = errno ? errno : EIO;
    }
    SortNames(contents.lists);
    SortNames(contents.temporaryFolders);
    return contents;
}

void FolderContents::SortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // The exact comparison settles names that differ only in case: "b.fid", "a.fid", "A.fid"
        // become "A.fid", "a.fid", "b.fid", so the first list does not depend on the order the
        // disk gives.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QString FolderContents::failedLine(const QString& folder) const {
    return QStringLiteral("%1 (%2)").arg(folder, DiskCalls::errorText(error));
}

QString FolderContents::failedNotice(const QString& folder) const {
    return FormatText(Strings::get(IDS_FOLDER_UNREADABLE), {folder, DiskCalls::errorText(error)});
}
