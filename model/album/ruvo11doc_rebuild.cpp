// The album document's category tree rebuilt from the folders on disk.
#include "model/album/ruvo11doc_categoryfiles.h"

// ---------------------------------------------------------------------------------------------
// Rebuild from the folders

void CRuvo11Doc::OnFileRebuildAlbum() {
    if (!HasOwnPhotoRoot()) {
        // The shared "Photo" folder would adopt every album in it.
        Prompt::warn(Strings::get(IDS_REBUILD_NO_FOLDER));
        return;
    }
    WaitCursor wait;
    const Prompt::Answer answer = Prompt::instance().message(
        nullptr, QStringLiteral("サムネイルの画像も再構築しますか？\r\nこの処理には、時間がかかります。"), AppCaption(),
        Prompt::Question, Prompt::YesNoCancel);
    if (answer != Prompt::IdYes && answer != Prompt::IdNo) return;
    const int flags = answer == Prompt::IdYes ? RebuildThumbnails : 0;
    if (!CanRebuildAlbum(flags)) return;
    // Folders and records whose names the album file cannot keep are renamed: told once, at the end.
    AlbumNames::Changes changes;
    // The rebuild starts from what the pane shows, and the pane's list is closed before every list
    // is named after its new id: written later, it would stand as a second, stale list.
    SaveShownListInside(m_strPhotoRoot, true);
    // The new ids are in the album file before the lists take them.
    const bool rebuilt = RebuildAlbumTree(flags);
    changes.Tell();
    if (rebuilt) UpdateAllViews(nullptr);
}

bool CRuvo11Doc::CanRebuildAlbum(int flags) {
    if (!(flags & RebuildThumbnails)) return true;
    QList<DocView*> windows = views();
    // A full-screen slide show keeps records open without being a window of the album's frames.
    if (m_pSlideShowView && !windows.contains(m_pSlideShowView)) windows.append(m_pSlideShowView);
    for (DocView* view : windows) {
        auto* window = dynamic_cast<RecordWindow*>(view);
        if (!window) continue;
        window->activateRecordWindow();
        Prompt::warn(FormatText(Strings::get(IDS_REBUILD_BLOCKED + int(window->recordWindowKind())),
                                {QStringLiteral("サムネイルの再読込み")}));
        return false;
    }
    return true;
}

CRuvoFileInfoDoc* CRuvo11Doc::readOldFolderList(const QString& folder, bool acceptOldFormat, bool dpd) {
    auto* old = new CRuvoFileInfoDoc;
    old->m_bDpdFolder = dpd;
    const QStringList lists = FileUtil::listFolder(folder, QStringLiteral("*.fid"), FileUtil::Files);
    if (!lists.isEmpty()) {
        if (old->OnOpenDocument(folder + lists.first())) old->SetPathName(folder + lists.first());
        return old;
    }
    if (acceptOldFormat) {
        const QStringList oldLists = FileUtil::listFolder(folder, QStringLiteral("*.fif"), FileUtil::Files);
        if (!oldLists.isEmpty()) {
            old->ConvertOldList(folder + oldLists.first());
            return old;
        }
    }
    discardList(old);
    return nullptr;
}

bool CRuvo11Doc::rebuildFolderList(const QString& folder, quint32 id, const CRuvoFileInfoDoc* old, bool dpd,
                                   int flags) {
    auto* list = new CRuvoFileInfoDoc;
    list->m_bDpdFolder = dpd;
    list->SetFolder(folder, id);
    if (!list->RebuildFromDisk(old, flags)) {
        // The folder's lists stay as they are.
        list->OnCloseDocument();
        return false;
    }
    const QString path = list->GetPathName();
    // Written beside the folder, to take its place once the album file names the new ids.
    const QString staging = FileOps::StageFolder(folder, FileUtil::TempRebuild);
    const QString staged = staging + u'/' + QFileInfo(path).fileName();
    const bool saved = !staging.isEmpty() && list->OnSaveDocument(staged);
    list->SetModifiedFlag(false);
    list->OnCloseDocument();
    if (saved) m_stagedLists.append({path, staged});
    else if (!staging.isEmpty()) FileOps::RemoveTree(staging);
    return saved;
}

// Puts a list the rebuild wrote in place of the folder's old ones. A list that cannot take its
// place is reported, and the old ones stay.
static void putRebuiltListInPlace(const QString& path, const QString& staged) {
    if (FileOps::ReplaceFile(staged, path))
        deleteOldLists(withSlash(QFileInfo(path).absolutePath()), QFileInfo(path).fileName());
    else
        Prompt::warn(FormatText(Strings::get(IDS_LIST_SAVE_FAILED), {path}));
    FileOps::RemoveTree(QFileInfo(staged).absolutePath());
}

bool CRuvo11Doc::RebuildAlbumTree(int flags) {
    if (!HasOwnPhotoRoot()) return false;
    // What the album was, for a rebuild whose album file cannot be written.
    const QList<CCategoryItem*> oldCategories = std::exchange(m_categoryList, {});
    const quint32 oldRoot = m_nRootCategory, oldCounter = m_nCategoryCounter, oldWidth = m_dwScreenWidthBytes;
    const quint16 oldPlanes = m_wScreenPlanes, oldBits = m_wScreenBitsPixel;
    const bool oldXml = m_bHasXmlFolder;
    const QString oldPhotoRoot = m_strPhotoRoot;

    m_nCategoryCounter = 0;
    SetModifiedFlag();
    m_bHasXmlFolder = false;
    m_stagedLists.clear();
    // The conversion at open keeps the photo root computed there (the path name is not set yet).
    if (!(flags & ConvertOldLists)) m_strPhotoRoot = PhotoRootFor(GetPathName(), m_strAlbumFolder);
    recordScreenFormat();

    const CCategoryItem* root = createRootItem();
    const quint32 rootId = root->m_nId;
    const QString folder = withSlash(m_strPhotoRoot);
    CRuvoFileInfoDoc* old = readOldFolderList(folder, flags & ConvertOldLists, false);
    adoptRecordNames(folder, old, false);
    rebuildFolderList(folder, rootId, old, false, flags);
    discardList(old);
    {
        // Folders that cannot be listed are named once, at the end.
        const FolderWalk walk(this);
        m_rebuildPrevious = &oldCategories;
        RebuildFolderTree(rootId, flags);
        m_rebuildPrevious = nullptr;
        walk.tell();
    }

    const QList<QPair<QString, QString>> staged = std::exchange(m_stagedLists, {});
    // The new ids count from the album file on; until it is written the old lists stand.
    if (!commitAlbumFile()) {
        for (const auto& list : staged) FileOps::RemoveTree(QFileInfo(list.second).absolutePath());
        clearCategories();
        m_categoryList = oldCategories;
        m_nRootCategory = oldRoot;
        m_nCategoryCounter = oldCounter;
        m_dwScreenWidthBytes = oldWidth;
        m_wScreenPlanes = oldPlanes;
        m_wScreenBitsPixel = oldBits;
        m_bHasXmlFolder = oldXml;
        m_strPhotoRoot = oldPhotoRoot;
        return false;
    }
    qDeleteAll(oldCategories);
    for (const auto& list : staged) putRebuiltListInPlace(list.first, list.second);
    return true;
}

void CRuvo11Doc::RebuildFolderTree(quint32 parentId, int flags) {
    const QString path = GetCategoryPath(parentId);
    if (path.isEmpty()) return;
    const QString folder = withSlash(path);

    const int files = std::min<int>(int(FileUtil::listFolder(folder, QStringLiteral("*"), FileUtil::Files).size()),
                                    kMaxProgressFiles);
    std::unique_ptr<ProgressWindow> progress;
    if (files > 0) {
        progress = ProgressService::instance().open(nullptr);
        progress->setRange(0, files);
        progress->setStep(1);
    }

    QStringList entries;
    if (!FileUtil::listFolderChecked(folder, entries)) {
        // What the folder holds is not known: its categories stay as the album had them, and the
        // folder is named.
        FolderContents unread;
        unread.error = errno;
        noteUnreadFolder(folder, unread);
        keepPreviousCategories(parentId);
        if (progress) progress->close();
        return;
    }
    QSet<QString> keys;
    for (const QString& name : entries)
        if (AlbumNames::IsAlbumName(name)) keys.insert(AlbumNames::Key(name));
    for (const QString& listed : entries) {
        QString name = listed;
        QString sub = folder + name;
        // A temporary is a command's work under way (or cut off), never a category.
        bool adopt = isFolder(sub) && !FileUtil::isTemporaryName(name);
        if (adopt && !AlbumNames::IsAlbumName(name)) {
            // The folder takes the name the album file keeps, so that both hold one name. One that
            // cannot be renamed stays out of the tree as it is: a category under another name
            // would name no folder at the next open.
            const QString albumName = AlbumNames::UniqueIn(name, &keys, false);
            adopt = FileOps::RenameFolder(sub, folder + albumName);
            if (adopt) {
                AlbumNames::Changes::Note(sub, albumName);
                name = albumName;
                sub = folder + name;
            }
        }
        if (adopt) {
            CCategoryItem* item = appendCategory(parentId, name);
            const quint32 id = item->m_nId;
            bool dpd = isBelowXmlFolder(parentId);
            if (isXmlName(name)) {
                dpd = true;
                m_bHasXmlFolder = true;
            }
            const QString subFolder = withSlash(sub);
            CRuvoFileInfoDoc* old = readOldFolderList(subFolder, flags & ConvertOldLists, dpd);
            adoptRecordNames(subFolder, old, dpd);
            rebuildFolderList(subFolder, id, old, dpd, flags);
            SetModifiedFlag();
            discardList(old);
            RebuildFolderTree(id, flags);
        }
        if (progress) progress->stepIt();
    }

    if (progress) progress->close();
}

void CRuvo11Doc::keepPreviousCategories(quint32 parentId) {
    if (!m_rebuildPrevious) return;
    // The names from below the root down to a category, in the tree as it is and as it was.
    auto namesTo = [](quint32 id, auto find) {
        QStringList names;
        for (const CCategoryItem* c = find(id); c && c->m_nParentId != kNoParent; c = find(c->m_nParentId))
            names.prepend(c->m_strName);
        return names;
    };
    QHash<quint32, const CCategoryItem*> previous;
    for (const CCategoryItem* c : *m_rebuildPrevious) previous.insert(c->m_nId, c);
    auto findPrevious = [&](quint32 id) { return previous.value(id); };
    const QStringList names = namesTo(parentId, [this](quint32 id) { return FindCategory(id); });
    const CCategoryItem* was = nullptr;
    for (const CCategoryItem* c : *m_rebuildPrevious)
        if (namesTo(c->m_nId, findPrevious) == names) {
            was = c;
            break;
        }
    if (!was) return;
    // Depth first, in the order the album had them.
    std::function<void(quint32, quint32)> copy = [&](quint32 from, quint32 to) {
        for (const CCategoryItem* c : *m_rebuildPrevious) {
            if (c->m_nParentId != from || c->m_nId == from) continue;
            const quint32 id = appendCategory(to, c->m_strName)->m_nId;
            if (isXmlName(c->m_strName)) m_bHasXmlFolder = true;
            SetModifiedFlag();
            copy(c->m_nId, id);
        }
    };
    copy(was->m_nId, parentId);
}
