// The album document's category tree: the category list and the folders under the photo root,
// kept in step; new albums, imports, copies, deletion and the rebuild from the folders.
#include "ruvo11doc.h"

#include "fileinfoitem2.h"
#include "importimagefiles.h"
#include "ruvofileinfodoc.h"
#include "waitprogressdlg.h"
#include "framework/clock.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <algorithm>

namespace {

enum {
    IDS_PROCESS = 1010,            // "工程"
    IDS_EXT_BMP = 1020,            // ".BMP", ".DIB", ".JPG", ".JPEG"
    IDS_NAME_EMPTY = 2002,
    IDS_NAME_EXISTS = 2003,
    IDS_UNSUPPORTED_FORMAT = 2008,
    IDS_REBUILD_BLOCKED = 2147,    // 2147..2151 by RecordWindow::Kind
    IDS_REBUILD_NO_FOLDER = 9840
};

constexpr quint32 kNoParent = 0xFFFFFFFFu;
constexpr int kMaxProgressFiles = 32767;

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool isXmlName(const QString& name) {
    return name.compare(QStringLiteral("XML"), Qt::CaseInsensitive) == 0;
}

// Names in folder, letter case folded: albums come from a file system where "a" and "A" are one name.
QSet<QString> foldedNames(const QString& folder) {
    QSet<QString> names;
    for (const QString& n : FileUtil::listFolder(folder)) names.insert(n.toCaseFolded());
    return names;
}

bool isFolder(const QString& path) {
    // A link is never followed into: deleting or importing through it would reach outside the album.
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isSymLink();
}

// True when path is folder or lies inside it (compared on the real paths).
bool isSameOrInside(const QString& path, const QString& folder) {
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty()) return false;
    QString p = QFileInfo(path).canonicalFilePath();
    if (p.isEmpty()) {
        // path does not exist yet: its parent does
        const QFileInfo fi(path);
        p = QFileInfo(fi.path()).canonicalFilePath();
        if (p.isEmpty()) return false;
        p += u'/' + fi.fileName();
    }
    return p == f || p.startsWith(withSlash(f));
}

// Removes every old folder list of folder except the one just written.
void deleteOldLists(const QString& folder, const QString& keepName) {
    for (const QString& pattern : {QStringLiteral("*.fif"), QStringLiteral("*.fid")})
        for (const QString& name : FileUtil::listFolder(folder, pattern, FileUtil::Files)) {
            if (name.compare(keepName, Qt::CaseInsensitive) == 0) continue;
            FileUtil::clearReadOnly(folder + name);
            QFile::remove(folder + name);
        }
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
        if (taken.contains(name.toCaseFolded())) return nullptr;
    } else {
        // The first number for which nothing of that name, file or folder, is there.
        for (int n = 1;; ++n) {
            name = baseName + QString::number(n);
            if (!taken.contains(name.toCaseFolded()) && !QFileInfo::exists(parentFolder + name)) break;
        }
    }
    if (!QDir().mkdir(parentFolder + name)) return nullptr;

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
    const CCategoryItem* item = FindCategory(id);
    // The root's folder is the photo root: renaming it would leave the album without its photos.
    if (!item || item->m_nParentId == kNoParent) return false;
    // A name is one folder: a separator would move the folder somewhere else.
    if (newName.contains(u'/')) return false;
    const QString path = GetCategoryPath(id);
    if (path.isEmpty()) return false;

    const QString parentFolder = path.left(path.lastIndexOf(u'/') + 1);
    if (foldedNames(parentFolder).contains(newName.toCaseFolded()) || QFileInfo::exists(parentFolder + newName)) {
        Prompt::warn(Strings::get(IDS_NAME_EXISTS));
        return false;
    }
    return true;
}

bool CRuvo11Doc::RenameCategory(quint32 id, const QString& newName) {
    if (!CheckCategoryName(id, newName)) return false;
    const QString path = GetCategoryPath(id);
    const QString parentFolder = path.left(path.lastIndexOf(u'/') + 1);
    if (!QDir().rename(path, parentFolder + newName)) return false;
    FindCategory(id)->m_strName = newName;
    SetModifiedFlag();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Copy and import

bool CRuvo11Doc::CopyCategory(quint32 sourceId, quint32 newParentId) {
    const CCategoryItem* source = FindCategory(sourceId);
    if (!source) return false;
    // Into itself or below itself the copy would copy its own copy without end.
    if (isInSubtree(newParentId, sourceId)) return false;
    const QString sourcePath = GetCategoryPath(sourceId);
    if (sourcePath.isEmpty()) return false;
    return importAsCategory(sourcePath, source->m_strName, newParentId, nullptr, false);
}

bool CRuvo11Doc::AddCategoryFromFolder(const QString& sourceFolder, const QString& name, quint32 parentId,
                                       QWidget* focus, bool xmlFolder) {
    return importAsCategory(sourceFolder, name, parentId, focus, xmlFolder);
}

bool CRuvo11Doc::importAsCategory(const QString& source, const QString& name, quint32 parentId, QWidget* focus,
                                  bool xmlFolder) {
    const QString parentPath = GetCategoryPath(parentId);
    if (parentPath.isEmpty()) return false;
    const QString destination = withSlash(parentPath) + name;
    // A folder imported into its own tree would import its own import without end.
    if (isSameOrInside(destination, source)) return false;
    CCategoryItem* item = appendCategory(parentId, name);
    SetModifiedFlag();
    if (ImportFolderTree(destination, item->m_nId, source, focus, xmlFolder)) return true;
    // No folder, no category: the list stays in step with the disk.
    removeCategory(item);
    return false;
}

bool CRuvo11Doc::ImportFolderTree(const QString& destination, quint32 destinationId, const QString& source,
                                  QWidget* focus, bool xmlFolder) {
    if (!QDir().mkdir(destination)) return false;

    auto* list = new CRuvoFileInfoDoc;
    list->SetFolder(destination, destinationId);
    list->m_bDpdFolder = xmlFolder;

    // A folder with a list brings exactly its listed records, in list order.
    const QString sourceFolder = withSlash(source);
    QStringList files;
    const QStringList lists = FileUtil::listFolder(sourceFolder, QStringLiteral("*.fid"), FileUtil::Files);
    const bool listed = !lists.isEmpty();
    if (listed) {
        auto* sourceList = new CRuvoFileInfoDoc;
        const QString listPath = sourceFolder + lists.first();
        if (sourceList->OnOpenDocument(listPath)) {
            sourceList->SetPathName(listPath);
            for (const CFileInfoItem2* entry : std::as_const(sourceList->m_itemList))
                if (entry->m_nFlag == 0) files.append(sourceList->GetFolder() + entry->m_strName);
        }
        discardList(sourceList);
    }

    if (!QFileInfo(source).isDir()) {
        discardList(list);
        QDir().rmdir(destination);  // made above; nothing is in it
        return false;
    }

    for (const QString& name : FileUtil::listFolder(sourceFolder)) {
        const QString path = sourceFolder + name;
        if (isFolder(path)) {
            CCategoryItem* sub = appendCategory(destinationId, name);
            SetModifiedFlag();
            if (!ImportFolderTree(withSlash(destination) + name, sub->m_nId, path, focus, xmlFolder))
                removeCategory(sub);
        } else if (!listed && (name.endsWith(QStringLiteral(".DPX"), Qt::CaseInsensitive) ||
                               name.endsWith(QStringLiteral(".DPD"), Qt::CaseInsensitive))) {
            files.append(path);
        }
    }

    ImportImageFiles(files, list, focus, false);
    list->OnCloseDocument();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Deletion

bool CRuvo11Doc::DeleteCategory(quint32 id) {
    if (!FindCategory(id)) return false;
    const QString path = GetCategoryPath(id);
    if (path.isEmpty()) return false;

    // The folders of the whole sub-tree, taken before any category goes (a child's path needs its
    // parents).
    QList<QPair<quint32, QString>> folders;
    for (quint32 sub : subtreeIds(id)) folders.append({sub, GetCategoryPath(sub)});
    if (QFileInfo::exists(path)) DeleteFolderTree(path);
    QDir().rmdir(path);
    // The album describes what is on disk: a category goes once its folder has gone (also one whose
    // folder was gone already); one whose folder could not be removed stays, and so do the
    // categories above it, whose folders still hold it.
    bool allGone = true;
    for (const auto& [sub, folder] : std::as_const(folders)) {
        if (!folder.isEmpty() && QFileInfo::exists(folder)) {
            allGone = false;
            continue;
        }
        if (CCategoryItem* item = FindCategory(sub)) removeCategory(item);
    }
    SetModifiedFlag();
    return allGone;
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
            QDir().rmdir(path);
            // A folder that could not be removed keeps its category.
            if (QFileInfo::exists(path)) continue;
            for (CCategoryItem* item : std::as_const(m_categoryList))
                if (GetCategoryPath(item->m_nId).compare(path, Qt::CaseInsensitive) == 0) {
                    removeCategory(item);
                    break;
                }
        } else if (!isList(name)) {
            FileUtil::clearReadOnly(path);
            QFile::remove(path);
        }
    }
    // The folder's list goes last, and only with everything it could name: a folder that keeps
    // records also keeps the list that shows them.
    const QStringList left = FileUtil::listFolder(base);
    if (std::all_of(left.begin(), left.end(), isList))
        for (const QString& name : left) {
            FileUtil::clearReadOnly(base + name);
            QFile::remove(base + name);
        }
    return true;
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
    // The rebuild starts from what the pane shows, and the pane's list is closed before every list
    // is named after its new id: written later, it would stand as a second, stale list.
    SaveShownListInside(m_strPhotoRoot, true);
    if (!RebuildAlbumTree(flags)) return;
    // The new ids are in the album file at once: the lists on disk already carry them.
    SaveAlbumFile();
    UpdateAllViews(nullptr);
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
    list->RebuildFromDisk(old, flags);
    list->SetModifiedFlag();
    const QString path = list->GetPathName();
    const bool saved = list->OnSaveDocument(path);
    list->SetModifiedFlag(false);
    list->OnCloseDocument();
    // The old lists go only once the new one is on disk: a failed write leaves them for another try.
    if (saved) deleteOldLists(folder, QFileInfo(path).fileName());
    return saved;
}

bool CRuvo11Doc::RebuildAlbumTree(int flags) {
    if (!HasOwnPhotoRoot()) return false;
    clearCategories();
    m_nCategoryCounter = 0;
    SetModifiedFlag();
    m_bHasXmlFolder = false;
    // The conversion at open keeps the photo root computed there (the path name is not set yet).
    if (!(flags & ConvertOldLists)) m_strPhotoRoot = PhotoRootFor(GetPathName(), m_strAlbumFolder);
    recordScreenFormat();

    const CCategoryItem* root = createRootItem();
    const quint32 rootId = root->m_nId;
    const QString folder = withSlash(m_strPhotoRoot);
    CRuvoFileInfoDoc* old = readOldFolderList(folder, flags & ConvertOldLists, false);
    rebuildFolderList(folder, rootId, old, false, flags);
    discardList(old);

    RebuildFolderTree(rootId, flags);
    return true;
}

void CRuvo11Doc::RebuildFolderTree(quint32 parentId, int flags) {
    const QString path = GetCategoryPath(parentId);
    if (path.isEmpty()) return;
    const QString folder = withSlash(path);

    const int files = std::min<int>(int(FileUtil::listFolder(folder, QStringLiteral("*"), FileUtil::Files).size()),
                                    kMaxProgressFiles);
    CWaitProgressDlg* progress = nullptr;
    if (files > 0) {
        progress = new CWaitProgressDlg(nullptr);
        progress->m_progress.SetRange(0, files);
        progress->m_progress.SetStep(1);
    }

    for (const QString& name : FileUtil::listFolder(folder)) {
        const QString sub = folder + name;
        if (isFolder(sub)) {
            CCategoryItem* item = appendCategory(parentId, name);
            const quint32 id = item->m_nId;
            bool dpd = isBelowXmlFolder(parentId);
            if (isXmlName(name)) {
                dpd = true;
                m_bHasXmlFolder = true;
            }
            const QString subFolder = withSlash(sub);
            CRuvoFileInfoDoc* old = readOldFolderList(subFolder, flags & ConvertOldLists, dpd);
            rebuildFolderList(subFolder, id, old, dpd, flags);
            SetModifiedFlag();
            discardList(old);
            RebuildFolderTree(id, flags);
        }
        if (progress) progress->m_progress.StepIt();
    }

    if (progress) progress->DestroyWindow();
}
