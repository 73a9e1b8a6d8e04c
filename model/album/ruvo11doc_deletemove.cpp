// The album document's category tree: a category deleted, and the source of a folder move taken away.
#include "model/album/ruvo11doc_categoryfiles.h"

// ---------------------------------------------------------------------------------------------
// Deletion

bool CRuvo11Doc::DeleteCategory(quint32 id) {
    const CCategoryItem* top = FindCategory(id);
    if (!top) return false;
    // The root's folder is the photo root: it is never deleted.
    if (top->m_nParentId == kNoParent) return false;
    const QString path = GetCategoryPath(id);
    if (path.isEmpty()) return false;
    const QString parentFolder = path.left(path.lastIndexOf(u'/'));
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);

    // One step as the album sees it: the folder leaves the tree under a temporary name beside it,
    // the album file is written without its categories, and only then are its files removed. Cut
    // off before the album file is written, the next open puts the folder back; after it, the next
    // open removes what is left (SettleTemporaries). A folder that cannot be moved stays, with its
    // categories.
    QString staging;
    const bool onDisk = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (onDisk) {
        staging = FileOps::StageFolder(parentFolder, FileUtil::TempFolder);
        if (staging.isEmpty()) return false;
        if (!FileOps::StageAway(path, staging)) {
            FileOps::RemoveEmptyFolder(staging);
            return false;
        }
    }
    // The categories of the whole sub-tree leave the list, kept until the album file is written.
    const QList<quint32> ids = subtreeIds(id);
    QList<QPair<qsizetype, CCategoryItem*>> taken;
    for (qsizetype i = m_categoryList.size() - 1; i >= 0; --i)
        if (ids.contains(m_categoryList[i]->m_nId)) taken.prepend({i, m_categoryList.takeAt(i)});
    SetModifiedFlag();
    if (!commitAlbumFile()) {
        for (const auto& [at, item] : std::as_const(taken)) m_categoryList.insert(at, item);
        // A folder that cannot be put back waits in the temporary, which the next open puts back:
        // the album names it again.
        if (onDisk && !FileOps::PutBack(staging, path))
            Prompt::warn(FormatText(Strings::get(IDS_NOT_PUT_BACK), {staging + u'/' + name}));
        return false;
    }
    for (const auto& entry : std::as_const(taken)) delete entry.second;
    // What cannot be removed now stays in the temporary, which the next open tries again.
    if (onDisk) {
        FileUtil::FolderSyncs syncs;
        DeleteFolderTree(staging);
        FileOps::RemoveEmptyFolder(staging, true);
    }
    return true;
}

CRuvo11Doc::MovedAwayResult CRuvo11Doc::DeleteMovedCategory(quint32 id, const QString& movedPath,
                                                            const QStringList& taken, QStringList* left) {
    const QString top = GetCategoryPath(id);
    const CCategoryItem* item = FindCategory(id);
    if (top.isEmpty() || !item || item->m_nParentId == kNoParent) return MovedAwayFailed;
    const QSet<QString> took(taken.cbegin(), taken.cend());
    const QString copiedTop = withSlash(movedPath);

    // What each folder of the moved tree holds besides what the copy took: the folders' lists, the
    // folders of their sub-categories and what ended runs left are the album's own; anything else
    // (a record the copy did not take or could not make, a file of the user's, a command under way
    // there) stays, and so does its folder.
    struct Folder {
        quint32 id;
        QString path;         // as the album gives it, with a trailing '/'
        QStringList delivered;  // what the copy took, to delete
        bool keeps = false;     // holds something the copy did not take
        bool subtreeKeeps = false;
    };
    const QList<quint32> ids = subtreeIds(id);
    QList<Folder> folders;
    QStringList kept;
    for (quint32 c : ids) {
        Folder f{c, withSlash(GetCategoryPath(c)), {}};
        const QString copied = copiedTop + f.path.mid(withSlash(top).size());
        QSet<QString> subFolders;
        for (const CCategoryItem* sub : std::as_const(m_categoryList))
            if (sub->m_nParentId == c && sub->m_nId != c) subFolders.insert(sub->m_strName);
        const FolderContents contents = FolderContents::Read(f.path);
        if (contents.failed()) {
            // What it holds is not known: the folder stays whole, and is named.
            noteUnreadFolder(f.path, contents);
            f.keeps = true;
            kept << f.path;
            folders << f;
            continue;
        }
        QStringList names(contents.names.cbegin(), contents.names.cend());
        FolderContents::SortNames(names);
        for (const QString& name : std::as_const(names)) {
            const QString path = f.path + name;
            if (took.contains(copied + name) && QFileInfo(path).isFile()) {
                f.delivered << path;
            } else if (subFolders.contains(name) && isFolder(path)) {
                continue;
            } else if ((name.endsWith(QStringLiteral(".fid"), Qt::CaseInsensitive) ||
                        name.endsWith(QStringLiteral(".fif"), Qt::CaseInsensitive)) && QFileInfo(path).isFile()) {
                continue;
            } else if (!FileOps::IsEndedTemporary(name)) {
                f.keeps = true;
                kept << path;
            }
        }
        folders << f;
    }
    // A folder keeps its category while anything below it stays.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        Folder& f = folders[i];
        f.subtreeKeeps = f.subtreeKeeps || f.keeps;
        if (!f.subtreeKeeps || i == 0) continue;
        const quint32 parent = FindCategory(f.id)->m_nParentId;
        for (Folder& p : folders)
            if (p.id == parent) p.subtreeKeeps = true;
    }
    if (left) *left = kept;
    if (!folders.first().subtreeKeeps) return DeleteCategory(id) ? MovedAwayWhole : MovedAwayFailed;

    // Some of it stays: what the copy took goes file by file, a sub-tree that keeps nothing goes
    // whole with its categories, and every folder that stays gets its list mended.
    for (const Folder& f : std::as_const(folders)) {
        const CCategoryItem* category = FindCategory(f.id);
        if (!category) continue;  // went with a sub-tree above
        const Folder* parent = nullptr;
        for (const Folder& p : std::as_const(folders))
            if (p.id == category->m_nParentId) parent = &p;
        if (!f.subtreeKeeps) {
            if (parent && parent->subtreeKeeps && !DeleteCategory(f.id) && left) *left << f.path;
            continue;
        }
        FileUtil::FolderSyncs syncs;
        for (const QString& path : f.delivered)
            if (!FileOps::RemoveFile(path) && left) *left << path;
        if (CRuvoFileInfoDoc* list = OpenCategoryList(f.id)) list->OnCloseDocument();
    }
    return MovedAwayPartly;
}

bool CRuvo11Doc::DeleteFolderTree(const QString& folder) {
    // Nothing outside the album's own photo folder is ever deleted: not another album's photos in
    // the shared "Photo" folder, not a path that a damaged list leads elsewhere.
    if (!HasOwnPhotoRoot() || !isSameOrInside(folder, m_strPhotoRoot)) return false;
    const QString base = withSlash(folder);
    auto isList = [](const QString& name) {
        return name.endsWith(QStringLiteral(".fid"), Qt::CaseInsensitive) ||
               name.endsWith(QStringLiteral(".fif"), Qt::CaseInsensitive);
    };
    QStringList names;
    if (!FileUtil::listFolderChecked(base, names)) {
        // What the folder holds is not known: nothing of it is removed, and it is named.
        FolderContents unread;
        unread.error = errno;
        noteUnreadFolder(base, unread);
        return false;
    }
    bool whole = true;
    for (const QString& name : std::as_const(names)) {
        const QString path = base + name;
        if (isFolder(path)) {
            if (!DeleteFolderTree(path)) {
                whole = false;
                continue;
            }
            // A folder that could not be removed keeps its category.
            if (!FileOps::RemoveEmptyFolder(path, true)) continue;
            for (CCategoryItem* item : std::as_const(m_categoryList))
                if (GetCategoryPath(item->m_nId).compare(path, Qt::CaseInsensitive) == 0) {
                    removeCategory(item);
                    break;
                }
        } else if (!isList(name)) {
            FileOps::RemoveFile(path);
        }
    }
    // The folder's list goes last, and only with everything it could name: a folder that keeps
    // records also keeps the list that shows them.
    QStringList left;
    if (!FileUtil::listFolderChecked(base, left)) return false;
    if (std::all_of(left.begin(), left.end(), isList))
        for (const QString& name : left) FileOps::RemoveFile(base + name);
    return whole;
}
