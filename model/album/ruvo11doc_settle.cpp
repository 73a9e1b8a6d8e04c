// The album document's category tree at the open: what a command cut off left behind is settled.
#include "model/album/ruvo11doc_categoryfiles.h"

// ---------------------------------------------------------------------------------------------
// What a command cut off leaves

void CRuvo11Doc::FindSameNamedFolders() {
    if (!HasOwnPhotoRoot()) return;
    const bool rename = !m_szLockFile.isEmpty();
    // The folder whose name is name's for the album among the folders of parent that name no
    // category exactly (claimed), put under name or taken as it is spelled: the name the album uses.
    auto find = [&](const QString& parent, const QString& name, const QSet<QString>& claimed) -> QString {
        if (QFileInfo::exists(parent + name) || QFileInfo(parent + name).isSymLink()) return name;
        const QStringList folders = FileUtil::listFolder(parent, QStringLiteral("*"), FileUtil::Folders);
        const QString found = AlbumNames::SameNameIn(name, folders, &claimed);
        if (found.isEmpty() || !isFolder(parent + found) || FileUtil::isTemporaryName(found)) return name;
        if (rename && FileOps::RenameFolder(parent + found, parent + name)) return name;
        return found;
    };
    const QString root = withoutSlash(m_strPhotoRoot);
    const QString photoFolder = withSlash(QFileInfo(root).absolutePath());
    const QString folder = find(photoFolder, m_strAlbumFolder, {});
    if (folder != m_strAlbumFolder) {
        m_strAlbumFolder = m_strKoujiInfo[3] = folder;
        m_strPhotoRoot = withSlash(photoFolder + folder);
    }
    for (quint32 id : CategoriesDepthFirst(m_nRootCategory)) {
        CCategoryItem* item = FindCategory(id);
        if (!item || item->m_nParentId == kNoParent) continue;
        const QString parentPath = GetCategoryPath(item->m_nParentId);
        if (parentPath.isEmpty()) continue;
        QSet<QString> claimed;
        for (const CCategoryItem* c : std::as_const(m_categoryList))
            if (c->m_nParentId == item->m_nParentId && c != item) claimed.insert(c->m_strName);
        item->m_strName = find(withSlash(parentPath), item->m_strName, claimed);
    }
}

void CRuvo11Doc::SettleTemporaries() {
    if (m_szLockFile.isEmpty() || !HasOwnPhotoRoot()) return;
    const QString root = withoutSlash(m_strPhotoRoot);
    // A Save As cut off once it had written this album's file: the whole photo tree waits in a
    // temporary of the "Photo" folder, named after the album folder.
    if (!QFileInfo::exists(root) && !QFileInfo(root).isSymLink()) {
        const QString photoFolder = QFileInfo(root).absolutePath();
        for (const QString& temp : FileOps::EndedTemporaries(photoFolder, FileUtil::TempSaveAs, FileUtil::Folders)) {
            const QString staged = photoFolder + u'/' + temp + u'/' + m_strAlbumFolder;
            if (!isFolder(staged) || !FileOps::RenameFolder(staged, root)) continue;
            FileOps::RemoveEmptyFolder(photoFolder + u'/' + temp);  // the shared folder: only when empty
            break;
        }
    }
    // Folder copies and deletes cut off: a temporary beside the folder holds, under its own name,
    // what the album file decides on. A folder the album names and misses is put back; the rest of
    // the temporary goes. Parents come before their children, so a folder put back is looked into
    // in its turn.
    QStringList notPutBack;
    for (quint32 id : CategoriesDepthFirst(m_nRootCategory)) {
        const QString path = GetCategoryPath(id);
        if (path.isEmpty() || !isFolder(path)) continue;
        const QString folder = withSlash(path);
        // One listing of the folder: most hold no temporary at all.
        const QStringList temporaries = FolderContents::Read(folder).temporaryFolders;
        if (temporaries.isEmpty()) continue;
        notPutBack += FileOps::SettleStagedFolders(
            folder, FileOps::EndedOf(temporaries, FileUtil::TempFolder), [&](const QString& name) {
                return std::any_of(m_categoryList.cbegin(), m_categoryList.cend(), [&](const CCategoryItem* c) {
                    return c->m_nParentId == id && c->m_strName == name;
                });
            });
        // A rebuild cut off: its lists wait beside the folders. Once the album file names the new
        // ids, the folder's own list is put in place and the others go; before, the old one stays.
        const QString own = CRuvoFileInfoDoc::ListFileName(id);
        notPutBack += FileOps::SettleStagedLists(folder, FileOps::EndedOf(temporaries, FileUtil::TempRebuild), own,
                                                 [&] { deleteOldLists(folder, own); });
    }
    // What could not be put back stays where it waits; the user learns where, once.
    if (!notPutBack.isEmpty()) Prompt::warn(FormatText(Strings::get(IDS_NOT_PUT_BACK), {notPutBack.join(u'\n')}));
}
