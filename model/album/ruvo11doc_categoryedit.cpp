// The album document's category tree: a new album, new categories and renames.
#include "model/album/ruvo11doc_categoryfiles.h"

// ---------------------------------------------------------------------------------------------
// New album, new categories, rename

bool CRuvo11Doc::InitNewAlbum() {
    if (!HasOwnPhotoRoot()) return false;
    clearCategories();
    m_nCategoryCounter = 0;
    SetModifiedFlag();
    m_strPhotoRoot = PhotoRootFor(GetPathName(), m_strAlbumFolder);
    recordScreenFormat();

    const CCategoryItem* root = createRootItem();
    const quint32 rootId = root->m_nId;
    writeEmptyFolderList(m_strPhotoRoot, rootId);
    for (int i = 0; i < 5; ++i) AddCategory(rootId, Strings::get(IDS_PROCESS));

    UpdateAllViews(nullptr);
    return true;
}

CCategoryItem* CRuvo11Doc::AddCategory(quint32 parentId, const QString& baseName) {
    const QString parentPath = GetCategoryPath(parentId);
    if (parentPath.isEmpty()) return nullptr;
    const QString parentFolder = withSlash(parentPath);

    const QSet<QString> taken = foldedNames(parentFolder);
    QString name = baseName;
    if (isXmlName(baseName)) {
        if (taken.contains(AlbumNames::Key(name))) return nullptr;
    } else {
        // The first number for which nothing of that name, file or folder, is there.
        for (int n = 1;; ++n) {
            name = baseName + QString::number(n);
            if (!taken.contains(AlbumNames::Key(name)) && !QFileInfo::exists(parentFolder + name)) break;
        }
    }
    // A new folder is not counted as a step: it holds nothing yet.
    if (!FileOps::MakeFolder(parentFolder + name, false)) return nullptr;

    CCategoryItem* item = appendCategory(parentId, name);
    writeEmptyFolderList(parentFolder + name, item->m_nId);
    SetModifiedFlag();
    return item;
}

bool CRuvo11Doc::CheckCategoryName(quint32 id, const QString& newName) const {
    if (newName.isEmpty()) {
        Prompt::warn(Strings::get(IDS_NAME_EMPTY));
        return false;
    }
    // The album file keeps the name in CP932: a character it would give back as another is
    // refused here, naming it, rather than losing the folder at the next open.
    QString albumName;
    if (!AlbumNames::CheckTyped(newName, &albumName)) return false;
    const CCategoryItem* item = FindCategory(id);
    // The root's folder is the photo root: renaming it would leave the album without its photos.
    if (!item || item->m_nParentId == kNoParent) return false;
    // A name is one folder: a separator would move the folder somewhere else.
    if (newName.contains(u'/')) return false;
    const QString path = GetCategoryPath(id);
    if (path.isEmpty()) return false;
    // The names of the program's temporaries: copies, backups and the rebuild pass such a folder by.
    if (FileUtil::isTemporaryName(newName)) {
        Prompt::warn(Strings::get(IDS_NAME_RESERVED));
        return false;
    }

    const QString parentFolder = path.left(path.lastIndexOf(u'/') + 1);
    if (foldedNames(parentFolder).contains(AlbumNames::Key(albumName)) || QFileInfo::exists(parentFolder + albumName)) {
        Prompt::warn(Strings::get(IDS_NAME_EXISTS));
        return false;
    }
    return true;
}

bool CRuvo11Doc::RenameCategory(quint32 id, const QString& typedName) {
    if (!CheckCategoryName(id, typedName)) return false;
    // The folder takes the name the album file gives back (〜 becomes ～), so both hold one name.
    const QString newName = AlbumNames::FromUser(typedName).name;
    const QString path = GetCategoryPath(id);
    const QString parentFolder = path.left(path.lastIndexOf(u'/') + 1);
    if (!FileOps::RenameFolder(path, parentFolder + newName)) {
        // The file system refused (a folder in use, a medium that cannot be written): said once.
        Prompt::warn(FormatText(Strings::get(IDS_RENAME_FOLDER_FAILED), {path}));
        return false;
    }
    FindCategory(id)->m_strName = newName;
    SetModifiedFlag();
    return true;
}
