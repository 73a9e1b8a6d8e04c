// The album document's category tree: folders copied and imported into the album, and the test of
// a picture's type by its name.
#include "model/album/ruvo11doc_categoryfiles.h"

// ---------------------------------------------------------------------------------------------
// Copy and import

bool CRuvo11Doc::CopyCategory(quint32 sourceId, quint32 newParentId, QStringList* taken) {
    const CCategoryItem* source = FindCategory(sourceId);
    if (!source) return false;
    // Into itself or below itself the copy would copy its own copy without end.
    if (isInSubtree(newParentId, sourceId)) return false;
    const QString sourcePath = GetCategoryPath(sourceId);
    if (sourcePath.isEmpty()) return false;
    const bool xml = isBelowXmlFolder(newParentId) || isXmlName(source->m_strName);
    const FolderWalk walk(this);
    const bool copied =
        importAsCategory(sourcePath, source->m_strName, newParentId, xml, RecordKindOf(sourceId), taken);
    walk.tell();
    return copied;
}

bool CRuvo11Doc::AddCategoryFromFolder(const QString& sourceFolder, const QString& name, quint32 parentId,
                                       bool xmlFolder, RecordKinds sourceKinds, QStringList* taken) {
    // The folders that could not be read are named once the copy has ended; nothing of them is taken.
    const FolderWalk walk(this);
    const bool copied = importAsCategory(sourceFolder, name, parentId, xmlFolder, sourceKinds, taken);
    walk.tell();
    return copied;
}

CRuvo11Doc::RecordKinds CRuvo11Doc::RecordKindOf(quint32 id) const {
    return isBelowXmlFolder(id) ? DpdRecords : DpxRecords;
}

bool CRuvo11Doc::importAsCategory(const QString& source, const QString& sourceName, quint32 parentId,
                                  bool xmlFolder, RecordKinds sourceKinds, QStringList* taken) {
    const QString parentPath = GetCategoryPath(parentId);
    if (parentPath.isEmpty()) return false;
    // The folder and everything in it come in under the names the album keeps; the names changed
    // on the way are told once, at the end.
    AlbumNames::Changes changes;
    QString name = AlbumNames::FromDisk(sourceName);
    if (name != sourceName) {
        QSet<QString> keys = foldedNames(withSlash(parentPath));
        name = AlbumNames::UniqueIn(sourceName, &keys, false);
        changes.Add(source, name);
    }
    const QString destination = withSlash(parentPath) + name;
    // A folder imported into its own tree would import its own import without end.
    if (isSameOrInside(destination, source)) return false;
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) return false;

    // The copy is made inside a temporary folder beside its target, named after the target, and
    // put in place only once whole and once the album file names it: cut off before that, the album
    // never shows a half copy, and the next open removes the temporary; cut off after it, the next
    // open puts the whole copy in place (SettleTemporaries).
    const QString staging = FileOps::StageFolder(parentPath, FileUtil::TempFolder);
    if (staging.isEmpty()) return false;
    const QString staged = staging + u'/' + name;
    CCategoryItem* item = appendCategory(parentId, name);
    const quint32 id = item->m_nId;
    SetModifiedFlag();
    QStringList took;
    auto undo = [&] {
        // No folder, no category: the list stays in step with the disk.
        for (quint32 sub : subtreeIds(id))
            if (CCategoryItem* c = FindCategory(sub)) removeCategory(c);
        FileOps::RemoveTree(staging);
        return false;
    };
    if (!ImportFolderTree(staged, id, source, xmlFolder, sourceKinds, &took)) return undo();
    if (!commitAlbumFile()) return undo();
    if (!FileOps::PutInPlace(staged, destination)) {
        undo();
        commitAlbumFile();
        return false;
    }
    FileOps::RemoveEmptyFolder(staging);
    if (taken) *taken += took;
    changes.Tell();
    return true;
}

QStringList CRuvo11Doc::RecordsToCopy(const QString& folder, RecordKinds kinds) const {
    const QString dir = withSlash(folder);
    const FolderContents contents = FolderContents::Read(dir);
    if (contents.failed()) {
        // Nothing of a folder that cannot be read is taken; a move then leaves it where it is.
        noteUnreadFolder(dir, contents);
        return {};
    }
    // The folder's list as its open mends it (in memory only: the source is not this command's to
    // write): its entries whose record is there, in list order, then the records of the folder's
    // kind that it does not name, in name order. A list that cannot be read names nothing, and
    // every record of the kind comes in name order.
    CRuvoFileInfoDoc list;
    list.m_bDpdFolder = kinds == DpdRecords;
    list.ReadFolder(dir, 0, contents, true);
    QStringList files;
    QSet<QString> named;
    for (const CFileInfoItem2* entry : std::as_const(list.m_itemList)) {
        if (entry->m_nFlag != 0 || named.contains(entry->m_strName)) continue;
        named.insert(entry->m_strName);
        files << dir + entry->m_strName;
    }
    QStringList unlisted;
    auto take = [&](const QStringList& records) {
        for (const QString& name : records)
            if (!named.contains(name)) unlisted << name;
    };
    if (kinds != DpdRecords) take(contents.dpx);
    if (kinds != DpxRecords) take(contents.dpd);
    FolderContents::SortNames(unlisted);
    for (const QString& name : std::as_const(unlisted)) files << dir + name;
    return files;
}

bool CRuvo11Doc::ImportFolderTree(const QString& destination, quint32 destinationId, const QString& source,
                                  bool xmlFolder, RecordKinds sourceKinds, QStringList* taken) {
    if (!QFileInfo(source).isDir()) return false;
    if (!FileOps::MakeFolder(destination)) return false;

    auto* list = new CRuvoFileInfoDoc;
    list->SetFolder(destination, destinationId);
    list->m_bDpdFolder = xmlFolder;

    // Every record of the folder, listed or not: a list that a command cut off left behind may lack
    // records on disk or name records that are gone, and a move deletes what its copy took.
    const QString sourceFolder = withSlash(source);
    const QStringList files = RecordsToCopy(sourceFolder, sourceKinds);

    QSet<QString> subNames;
    QStringList subFolders;
    if (!FileUtil::listFolderChecked(sourceFolder, subFolders, QStringLiteral("*"), FileUtil::Folders)) {
        // Sub-folders that cannot be listed are not taken, and are named; a move leaves them where
        // they are, since its copy took nothing of them.
        FolderContents unread;
        unread.error = errno;
        noteUnreadFolder(sourceFolder, unread);
        subFolders.clear();
    }
    for (const QString& name : std::as_const(subFolders)) {
        const QString path = sourceFolder + name;
        // A command under way there (or cut off) is no part of the folder.
        if (FileUtil::isTemporaryName(name) || !isFolder(path)) continue;
        // Made under the name the album file gives back, "_" for what it cannot keep.
        const QString albumName = AlbumNames::UniqueIn(name, &subNames, false);
        if (albumName != name) AlbumNames::Changes::Note(path, albumName);
        CCategoryItem* sub = appendCategory(destinationId, albumName);
        SetModifiedFlag();
        if (!ImportFolderTree(withSlash(destination) + albumName, sub->m_nId, path, xmlFolder, sourceKinds,
                              taken))
            removeCategory(sub);
    }

    MovedSources copy;
    if (taken) copy.took = [taken](const QString& source) { taken->append(source); };
    ImportImageFiles(files, list, copy);
    list->OnCloseDocument();
    return true;
}


qint16 CRuvo11Doc::GetImageFileType(const QString& path, bool showMessage) {
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot);
        for (int i = 0; i < 4; ++i)
            if (ext.compare(Strings::get(IDS_EXT_BMP + i), Qt::CaseInsensitive) == 0) return qint16(i);
    }
    if (showMessage)
        Prompt::instance().message(nullptr, FormatText(Strings::get(IDS_UNSUPPORTED_FORMAT), {path}), AppCaption(),
                                   Prompt::Information, Prompt::Ok);
    return -1;
}
