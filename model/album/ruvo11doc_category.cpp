// The album document's category tree: the category list and the folders under the photo root,
// kept in step; new albums, imports, copies, deletion and the rebuild from the folders.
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
#include <utility>

namespace {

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

bool isXmlName(const QString& name) {
    return name.compare(QStringLiteral("XML"), Qt::CaseInsensitive) == 0;
}

// The names in folder as the album tells them apart (AlbumNames::Key): albums come from a file
// system where "a" and "A" are one name, and two spellings of one CP932 code are one name in them.
QSet<QString> foldedNames(const QString& folder) {
    return AlbumNames::Keys(FileUtil::listFolder(folder));
}

// A link is never followed into: deleting or importing through it would reach outside the album.
bool isFolder(const QString& path) { return FileOps::IsFolder(path); }

// Removes every old folder list of folder except the one just written.
void deleteOldLists(const QString& folder, const QString& keepName) {
    for (const QString& pattern : {QStringLiteral("*.fif"), QStringLiteral("*.fid")})
        for (const QString& name : FileUtil::listFolder(folder, pattern, FileUtil::Files)) {
            if (name.compare(keepName, Qt::CaseInsensitive) == 0) continue;
            FileOps::RemoveFile(folder + name);
        }
}

// The records of folder take the names the album keeps before a rebuild lists them: an old list's
// entries find their records, and a record under a name the list cannot keep takes its album form.
void adoptRecordNames(const QString& folder, const CRuvoFileInfoDoc* old, bool dpd) {
    CRuvoFileInfoDoc names;
    names.m_bDpdFolder = dpd;
    names.SetFolder(folder, 0);
    if (old) names.CopyEntriesFrom(*old);
    FolderContents contents = FolderContents::Read(folder);
    if (contents.read) names.AdoptRecordNames(&contents);
}

// Ends a list that was only read: never written back.
void discardList(CRuvoFileInfoDoc* list) {
    if (!list) return;
    list->SetModifiedFlag(false);
    list->OnCloseDocument();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// List and path

CCategoryItem* CRuvo11Doc::FindCategory(quint32 id) const {
    for (CCategoryItem* item : m_categoryList)
        if (item->m_nId == id) return item;
    return nullptr;
}

QString CRuvo11Doc::GetCategoryPath(quint32 id) const {
    // Without a folder of its own every path would lie in the folder all albums share.
    if (!HasOwnPhotoRoot()) return QString();
    const CCategoryItem* item = FindCategory(id);
    if (!item) return QString();
    QStringList names;
    while (item->m_nParentId != kNoParent) {
        // A chain longer than the list has a loop; a missing parent breaks it: no path either way.
        if (names.size() >= m_categoryList.size()) return QString();
        names.prepend(item->m_strName);
        item = FindCategory(item->m_nParentId);
        if (!item) return QString();
    }
    return m_strPhotoRoot + names.join(u'/');
}

CCategoryItem* CRuvo11Doc::appendCategory(quint32 parentId, const QString& name) {
    auto* item = new CCategoryItem(m_nRootCategory + m_nCategoryCounter, parentId, name);
    m_categoryList.append(item);
    ++m_nCategoryCounter;
    return item;
}

CCategoryItem* CRuvo11Doc::createRootItem() {
    // The root id is the time in seconds plus the milliseconds since start, both 32-bit.
    Clock& clock = Clock::instance();
    const quint32 id = quint32(clock.time()) + clock.tickCount();
    auto* root = new CCategoryItem(id, kNoParent, m_strAlbumFolder);
    m_categoryList.append(root);
    ++m_nCategoryCounter;
    m_nRootCategory = id;
    return root;
}

void CRuvo11Doc::clearCategories() {
    qDeleteAll(m_categoryList);
    m_categoryList.clear();
}

void CRuvo11Doc::removeCategory(CCategoryItem* item) {
    if (m_categoryList.removeOne(item)) delete item;
    SetModifiedFlag();
}

QList<quint32> CRuvo11Doc::subtreeIds(quint32 id) const {
    QList<quint32> ids{id};
    for (int i = 0; i < ids.size(); ++i)
        for (const CCategoryItem* item : m_categoryList)
            if (item->m_nParentId == ids[i] && !ids.contains(item->m_nId)) ids.append(item->m_nId);
    return ids;
}

bool CRuvo11Doc::isInSubtree(quint32 id, quint32 topId) const {
    const CCategoryItem* item = FindCategory(id);
    for (int steps = 0; item && steps <= m_categoryList.size(); ++steps) {
        if (item->m_nId == topId) return true;
        if (item->m_nParentId == kNoParent) return false;
        item = FindCategory(item->m_nParentId);
    }
    return false;
}

bool CRuvo11Doc::HasDamagedCategoryList() const {
    QSet<quint32> ids;
    int roots = 0;
    for (const CCategoryItem* item : m_categoryList) {
        if (ids.contains(item->m_nId)) return true;
        ids.insert(item->m_nId);
        if (item->m_nParentId == kNoParent) ++roots;
    }
    if (roots > 1 || (roots == 0 && !m_categoryList.isEmpty())) return true;
    // Every category reaches the root within as many steps as there are categories.
    for (const CCategoryItem* item : m_categoryList) {
        const CCategoryItem* at = item;
        int steps = 0;
        while (at && at->m_nParentId != kNoParent && steps <= m_categoryList.size()) {
            at = FindCategory(at->m_nParentId);
            ++steps;
        }
        if (!at || at->m_nParentId != kNoParent) return true;
    }
    return false;
}

bool CRuvo11Doc::isBelowXmlFolder(quint32 id) const {
    const CCategoryItem* item = FindCategory(id);
    for (int steps = 0; item && steps <= m_categoryList.size(); ++steps) {
        if (isXmlName(item->m_strName)) return true;
        if (item->m_nParentId == kNoParent) return false;
        item = FindCategory(item->m_nParentId);
    }
    return false;
}

void CRuvo11Doc::recordScreenFormat() {
    // The format of a 10 x 10 bitmap compatible with the screen: one plane, the screen's depth,
    // lines padded to 16 bits.
    int bits = 32;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) bits = screen->depth();
    m_wScreenBitsPixel = quint16(bits);
    m_wScreenPlanes = 1;
    m_dwScreenWidthBytes = quint32((10 * bits + 15) / 16 * 2);
}

bool CRuvo11Doc::writeEmptyFolderList(const QString& folder, quint32 id) {
    auto* list = new CRuvoFileInfoDoc;
    list->SetFolder(folder, id);
    const bool saved = list->OnSaveDocument(list->GetPathName());
    list->SetModifiedFlag(false);
    list->OnCloseDocument();
    return saved;
}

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
        importAsCategory(sourcePath, source->m_strName, newParentId, nullptr, xml, RecordKindOf(sourceId), taken);
    walk.tell(nullptr);
    return copied;
}

bool CRuvo11Doc::AddCategoryFromFolder(const QString& sourceFolder, const QString& name, quint32 parentId,
                                       QWidget* focus, bool xmlFolder, RecordKinds sourceKinds, QStringList* taken) {
    // The folders that could not be read are named once the copy has ended; nothing of them is taken.
    const FolderWalk walk(this);
    const bool copied = importAsCategory(sourceFolder, name, parentId, focus, xmlFolder, sourceKinds, taken);
    walk.tell(focus);
    return copied;
}

CRuvo11Doc::RecordKinds CRuvo11Doc::RecordKindOf(quint32 id) const {
    return isBelowXmlFolder(id) ? DpdRecords : DpxRecords;
}

bool CRuvo11Doc::importAsCategory(const QString& source, const QString& sourceName, quint32 parentId,
                                  QWidget* focus, bool xmlFolder, RecordKinds sourceKinds, QStringList* taken) {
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
    if (!ImportFolderTree(staged, id, source, focus, xmlFolder, sourceKinds, &took)) return undo();
    if (!commitAlbumFile()) return undo();
    if (!FileOps::PutInPlace(staged, destination)) {
        undo();
        commitAlbumFile();
        return false;
    }
    FileOps::RemoveEmptyFolder(staging);
    if (taken) *taken += took;
    changes.Tell(focus);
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
                                  QWidget* focus, bool xmlFolder, RecordKinds sourceKinds, QStringList* taken) {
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
    for (const QString& name : FileUtil::listFolder(sourceFolder, QStringLiteral("*"), FileUtil::Folders)) {
        const QString path = sourceFolder + name;
        // A command under way there (or cut off) is no part of the folder.
        if (FileUtil::isTemporaryName(name) || !isFolder(path)) continue;
        // Made under the name the album file gives back, "_" for what it cannot keep.
        const QString albumName = AlbumNames::UniqueIn(name, &subNames, false);
        if (albumName != name) AlbumNames::Changes::Note(path, albumName);
        CCategoryItem* sub = appendCategory(destinationId, albumName);
        SetModifiedFlag();
        if (!ImportFolderTree(withSlash(destination) + albumName, sub->m_nId, path, focus, xmlFolder, sourceKinds,
                              taken))
            removeCategory(sub);
    }

    MovedSources copy;
    if (taken) copy.took = [taken](const QString& source) { taken->append(source); };
    ImportImageFiles(files, list, focus, copy);
    list->OnCloseDocument();
    return true;
}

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
    for (const QString& name : FileUtil::listFolder(base)) {
        const QString path = base + name;
        if (isFolder(path)) {
            DeleteFolderTree(path);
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
    const QStringList left = FileUtil::listFolder(base);
    if (std::all_of(left.begin(), left.end(), isList))
        for (const QString& name : left) FileOps::RemoveFile(base + name);
    return true;
}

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

qint16 CRuvo11Doc::GetImageFileType(const QString& path, bool showMessage, QWidget* owner) {
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot);
        for (int i = 0; i < 4; ++i)
            if (ext.compare(Strings::get(IDS_EXT_BMP + i), Qt::CaseInsensitive) == 0) return qint16(i);
    }
    if (showMessage)
        Prompt::instance().message(owner, FormatText(Strings::get(IDS_UNSUPPORTED_FORMAT), {path}), AppCaption(),
                                   Prompt::Information, Prompt::Ok);
    return -1;
}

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
    RebuildFolderTree(rootId, flags);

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

    const QStringList entries = FileUtil::listFolder(folder);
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
