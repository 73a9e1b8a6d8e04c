#include "model/folderlist/foldercontents.h"
#include "model/fileops/filehelpers.h"

#include "framework/fileutil.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>

namespace {

bool endsWithExtension(const QString& name, QLatin1StringView extension) {
    return name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive);
}

} // namespace

FolderContents FolderContents::Read(const QString& folder) {
    FolderContents contents;
    const QString base = withSlash(folder);
    DIR* dir = ::opendir(QFile::encodeName(base).constData());
    if (!dir) return contents;
    contents.read = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        const QString name = QFile::decodeName(raw);
        contents.names.insert(name);
        const bool list = endsWithExtension(name, QLatin1StringView(".fid"));
        const bool dpx = endsWithExtension(name, QLatin1StringView(".dpx"));
        const bool dpd = endsWithExtension(name, QLatin1StringView(".dpd"));
        const bool temporary = FileUtil::isTemporaryName(name);
        if (!list && !dpx && !dpd && !temporary) continue;
        // Only plain files (or links to them) count; the type comes with the listing on most file
        // systems, and is asked for only where it does not.
        bool file = entry->d_type == DT_REG;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            const QFileInfo info(base + name);
            file = info.isFile();
            folder = info.isDir() && !info.isSymLink();
        }
        if (temporary && folder) contents.temporaryFolders << name;
        if (!file) continue;
        if (list) contents.lists << name;
        else if (dpx) contents.dpx << name;
        else if (dpd) contents.dpd << name;
        else contents.temporaries << name;
    }
    ::closedir(dir);
    SortNames(contents.lists);
    SortNames(contents.temporaryFolders);
    return contents;
}

void FolderContents::SortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}
