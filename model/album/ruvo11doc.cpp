// The album document: the album file, the lock file and the document's life cycle.
// The category tree and its rebuild are in ruvo11doc_category.cpp.
#include "model/album/ruvo11doc.h"

#include "model/fileops/albumnames.h"
#include "model/record/closeuprecordloader.h"

#include "framework/archive.h"
#include "framework/diskcalls.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

enum {
    IDS_PHOTO_FOLDER = 1011,     // "Photo\"
    IDS_READ_ONLY_ALBUM = 9854,
    IDS_READ_ONLY_REFUSED = 9855,
    IDS_SAVE_FAILED_CLOSE_UNSAVED = 9856,
    IDS_DAMAGED_CATEGORIES = 9841
};

// Runs a function when the scope ends, also when an exception leaves it.
template <class F>
struct ScopeExit {
    F f;
    ~ScopeExit() { f(); }
};
template <class F>
ScopeExit(F) -> ScopeExit<F>;

} // namespace

CRuvo11Doc::CRuvo11Doc()
    : m_strAlbumTitle(QStringLiteral("工事用アルバム")), m_strKoujiName(QStringLiteral("工事名")) {
    addCommand(ID_FILE_REBUILD_ALBUM, [this] { OnFileRebuildAlbum(); });
    addUpdate(ID_FILE_REBUILD_ALBUM, [this](CmdUI& ui) { ui.Enable(OnUpdateFileRebuildAlbum()); });
    addCommand(ID_XML_EXPORT, [this] { OnXmlExport(); });
    addUpdate(ID_XML_EXPORT, [this](CmdUI& ui) { ui.Enable(OnUpdateXmlExport()); });
    addCommand(ID_XML_CHECK, [this] { OnXmlCheck(); });
    addUpdate(ID_XML_CHECK, [this](CmdUI& ui) { ui.Enable(OnUpdateXmlCheck()); });
    if (const auto& install = ShellCommandInstaller()) install(*this);
}

std::function<void(CRuvo11Doc&)>& CRuvo11Doc::ShellCommandInstaller() {
    static std::function<void(CRuvo11Doc&)> installer;
    return installer;
}

std::function<Prompt::Answer()>& CRuvo11Doc::LockedAlbumQuestion() {
    static std::function<Prompt::Answer()> question;
    return question;
}

std::function<void(CRuvo11Doc*)> CRuvo11Doc::s_runXmlExport;

void CRuvo11Doc::OnXmlExport() {
    if (OnUpdateXmlExport()) s_runXmlExport(this);
}

std::function<void(CRuvo11Doc*)> CRuvo11Doc::s_runXmlCheck;

void CRuvo11Doc::OnXmlCheck() {
    if (OnUpdateXmlCheck()) s_runXmlCheck(this);
}

void CRuvo11Doc::InitXmlKoujiInfo() {
    // 発注年度 … 発注者-小分類 are the album's 施工年度 … 事務所名等; 発注者コード (14) and 請負者コード
    // (16) have no album counterpart and keep what they hold.
    for (int i = 0; i <= 13; ++i) m_strXmlKoujiInfo[i] = m_strKoujiInfo[i];
    m_strXmlKoujiInfo[15] = m_strKoujiInfo[15];  // 請負者名 <- 施工業者名
    m_strXmlKoujiInfo[17] = m_strKoujiInfo[18];  // (not delivered) <- 施工内容１
    m_strXmlKoujiInfo[18] = m_strKoujiInfo[19];  // 請負者備考 <- 施工内容２
}

CRuvo11Doc::~CRuvo11Doc() {
    if (!m_szLockFile.isEmpty()) releaseLockFile();
    if (!m_strCloseUpFolder.isEmpty()) CloseUpRecordLoader::removeAlbumFolder(m_strCloseUpFolder);
    qDeleteAll(m_categoryList);
    m_categoryList.clear();
    // A page-start table a print left behind goes with the album.
    delete[] m_pnPageStart;
    m_pnPageStart = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Album file

void CRuvo11Doc::PrepareArchive(Archive& ar) {
    ar.setAllowedClasses({&CCategoryItem::classInfo});
}

void CRuvo11Doc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // Field 6 is written empty: a non-empty one would mark the older layout. The album folder
        // comes back from entry 3 afterwards, also when the write fails.
        m_strAlbumFolder.clear();
        ScopeExit restore{[this] { m_strAlbumFolder = m_strKoujiInfo[3]; }};

        ar << m_strAlbumTitle << m_strKoujiName << m_strReserved1 << m_strReserved2 << m_strReserved3
           << m_strAlbumFolder << m_strReserved4;
        for (int i = 5; i <= 10; ++i) ar << m_strKoujiInfo[i];
        ar << m_strReserved5 << m_nCategoryCounter << m_wViewMode << m_wReserved1 << m_dwScreenWidthBytes
           << m_wScreenPlanes << m_wScreenBitsPixel << m_nStartPhotoNo << m_wReserved2 << m_nRootCategory;
        ar.WriteList(m_categoryList);
        for (const QString& s : m_strKoujiInfo) ar << s;
        for (const QString& s : m_strXmlKoujiInfo) ar << s;
        ar << m_nReserved;
        return;
    }

    ar >> m_strAlbumTitle >> m_strKoujiName >> m_strReserved1 >> m_strReserved2 >> m_strReserved3
       >> m_strAlbumFolder >> m_strReserved4;
    for (int i = 5; i <= 10; ++i) ar >> m_strKoujiInfo[i];
    ar >> m_strReserved5 >> m_nCategoryCounter >> m_wViewMode >> m_wReserved1 >> m_dwScreenWidthBytes
       >> m_wScreenPlanes >> m_wScreenBitsPixel >> m_nStartPhotoNo >> m_wReserved2 >> m_nRootCategory;
    // Cleared before the read: a damaged list throws, and the list must not keep freed items then.
    clearCategories();
    m_categoryList = ar.ReadList<CCategoryItem>();

    if (!m_strAlbumFolder.isEmpty()) {
        // The older layout ends with the category list; its field 6 names the album folder.
        m_strKoujiInfo[3] = m_strAlbumFolder;
        return;
    }
    for (QString& s : m_strKoujiInfo) ar >> s;
    m_strAlbumFolder = m_strKoujiInfo[3];

    // The XML block belongs to albums whose categories were stored with schema 20 or more.
    const quint32 schema = m_categoryList.isEmpty() ? 0 : m_categoryList.first()->m_nSchema;
    if (schema != 0xFFFFFFFFu && schema >= 20) {
        for (QString& s : m_strXmlKoujiInfo) ar >> s;
        ar >> m_nReserved;
        return;
    }
    // An album with no categories (or older ones) may still carry the block: keep it when it is
    // there whole, so that the next save does not erase the XML construction information.
    QString xml[19];
    qint32 reserved = 0;
    try {
        for (QString& s : xml) ar >> s;
        ar >> reserved;
    } catch (const ArchiveException&) {
        return;  // no block (or a partial one): the defaults stay
    }
    for (int i = 0; i < 19; ++i) m_strXmlKoujiInfo[i] = xml[i];
    m_nReserved = reserved;
}

void CRuvo11Doc::DeleteContents() {
    clearCategories();
    Document::DeleteContents();
}

bool CRuvo11Doc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    m_wViewMode = 0;
    m_wReserved1 = 0;
    return true;
}

QString CRuvo11Doc::LockFilePath(const QString& albumPath) {
    if (albumPath.size() < 4) return QString();
    return albumPath.left(albumPath.size() - 4) + QStringLiteral(".lck");
}

QString CRuvo11Doc::PhotoRootFor(const QString& albumPath, const QString& albumFolder) {
    QString photo = Strings::get(IDS_PHOTO_FOLDER);
    photo.replace(u'\\', u'/');
    return withSlash(withSlash(QFileInfo(albumPath).absolutePath()) + photo + albumFolder);
}

QString CRuvo11Doc::AlbumFileBaseName(const QString& albumPath) {
    QString name = QFileInfo(albumPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return name;
}

bool CRuvo11Doc::HasOwnPhotoRoot() const {
    const QString& name = m_strAlbumFolder;
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

namespace {

// path and why it cannot be written; empty when it can (or is not there).
QString unwritable(const QString& path) {
    if (DiskCalls::mayWrite(path) || errno == ENOENT) return QString();
    return QStringLiteral("%1 (%2)").arg(path, DiskCalls::errorText(errno));
}

// Commands that change an album, its folders, lists or records.
constexpr int kChangingCommands[] = {
    32775, 32776, 32777,          // rename folder, delete, new folder
    32840,                        // the album's options
    32847, 32916,                 // photo information, XML added information
    32855, 32856, 32857, 32861,   // sorts
    32858,                        // import pictures
    32862, 32863,                 // turn the photo
    32879,                        // rebuild
    32880,                        // rename record
    32889, 32891,                 // XML folder, XML construction information
    32895, 32896, 32897, 32898, 32899,  // the XML item window's changes
    32904,                        // delete the album
    32918, 32920,                 // folder sort, bulk setting
    57603,                        // save
    57632, 57635, 57637, 57643,   // clear, cut, paste, undo of a drawing
};

} // namespace

bool CRuvo11Doc::ChangesAlbum(int id) {
    return std::find(std::begin(kChangingCommands), std::end(kChangingCommands), id) != std::end(kChangingCommands);
}

bool CRuvo11Doc::RefusesCommand(int id) const { return m_bReadOnlyAlbum && ChangesAlbum(id); }

void CRuvo11Doc::TellRefusedCommand(int) { RefuseChange(); }

bool CRuvo11Doc::RefuseChange() const {
    if (!m_bReadOnlyAlbum) return false;
    Prompt::warn(FormatText(Strings::get(IDS_READ_ONLY_REFUSED), {m_strReadOnlyWhy}));
    return true;
}

bool CRuvo11Doc::OnOpenDocument(const QString& path) {
    // An album that cannot be written is only looked at: nothing of it is touched, not even its
    // file's read-only mark, and it holds no lock.
    // A file marked read-only in a folder that can be written loses its mark, as it always has.
    m_strReadOnlyWhy.clear();
    if (QFileInfo::exists(path)) {
        m_strReadOnlyWhy = unwritable(QFileInfo(path).absolutePath());
        if (m_strReadOnlyWhy.isEmpty()) {
            FileUtil::clearReadOnly(path);
            m_strReadOnlyWhy = unwritable(path);
        }
    }
    m_bReadOnlyAlbum = !m_strReadOnlyWhy.isEmpty();
    const bool emptyFile = QFileInfo(path).isFile() && QFileInfo(path).size() == 0;
    if (!Document::OnOpenDocument(path)) return false;

    if (emptyFile) {
        // An album file of length 0 names no album folder. A new album's file is empty until its
        // first save, so one left empty by a crash keeps the folder named after it: take that, so
        // that the rebuild can recover the album. Without such a folder the album stays empty.
        const QString base = AlbumFileBaseName(path);
        m_strAlbumFolder = base;
        if (HasOwnPhotoRoot() && QFileInfo(PhotoRootFor(path, base)).isDir()) m_strKoujiInfo[3] = base;
        else m_strAlbumFolder.clear();
    }
    m_strPhotoRoot = PhotoRootFor(path, m_strAlbumFolder);
    // A damaged category list still opens (what hangs from the root is shown, and the rebuild
    // mends it), but the user is told.
    if (HasDamagedCategoryList()) Prompt::warn(FormatText(Strings::get(IDS_DAMAGED_CATEGORIES), {path}));

    const QString lock = LockFilePath(path);
    if (lock.isEmpty()) return false;
    if (m_bReadOnlyAlbum) {
        Prompt::warn(FormatText(Strings::get(IDS_READ_ONLY_ALBUM), {m_strReadOnlyWhy}));
        m_strCloseUpFolder = QFileInfo(path).absolutePath();
        CloseUpRecordLoader::addAlbumFolder(m_strCloseUpFolder);
        return true;
    }
    if (QFileInfo::exists(lock) || QFileInfo(lock).isSymLink()) {
        // Another computer may be working on the album: only the user's explicit OK takes its lock over.
        const auto& ask = LockedAlbumQuestion();
        if (!ask || ask() != Prompt::IdOk) return false;
        m_szLockFile = lock;
    }
    QFile lockFile(lock);
    if (lockFile.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        m_szLockFile = lock;
        lockFile.close();
    }
    // A lock that cannot be created is no reason to refuse the album: it opens without one.

    // Records renamed to the names the album keeps as the lists are mended are told once.
    AlbumNames::Changes changes;
    FindSameNamedFolders();
    // What a command cut off by a crash or a kill left is settled by the album that holds the lock.
    SettleTemporaries();

    // Close-up pictures of this album's records may be drawn while it is open.
    m_strCloseUpFolder = QFileInfo(path).absolutePath();
    CloseUpRecordLoader::addAlbumFolder(m_strCloseUpFolder);

    if (!ConvertOldAlbum()) return false;
    // Every folder list agrees with its folder before any command reads one.
    MendFolderLists();
    changes.Tell();
    return true;
}

bool CRuvo11Doc::OnSaveDocument(const QString& path) {
    // Nothing is written over an album that cannot be written (a Save As elsewhere may be).
    if (m_bReadOnlyAlbum && path == GetPathName()) return false;
    if (QFileInfo::exists(path)) FileUtil::clearReadOnly(path);
    return Document::OnSaveDocument(path);
}

bool CRuvo11Doc::SaveModified() {
    // The album is saved whenever it closes, without asking, changed or not.
    const QString path = GetPathName();
    if (path.isEmpty()) return true;
    // An album that cannot be written was never changed on its disk: it closes as it is.
    if (m_bReadOnlyAlbum) return true;
    if (OnSaveDocument(path)) return true;
    // The save has reported its failure; closing now would lose the changes, so the album stays
    // open unless the user chooses to close it without them.
    return Prompt::instance().message(nullptr, Strings::get(IDS_SAVE_FAILED_CLOSE_UNSAVED), AppCaption(),
                                      Prompt::Warning, Prompt::YesNo, 1) == Prompt::IdYes;
}

void CRuvo11Doc::releaseLockFile() {
    if (m_szLockFile.isEmpty()) return;
    if (QFile::remove(m_szLockFile)) {
        m_szLockFile.clear();
        return;
    }
    Prompt::instance().message(nullptr, QStringLiteral("ロックファイルの削除に失敗しました。"), AppCaption(),
                               Prompt::Warning, Prompt::Ok);
}

void CRuvo11Doc::OnCloseDocument() {
    // A full-screen slide show is no window of the album's frames: it lets go of the album first.
    if (m_pSlideShowView) m_pSlideShowView->OnDocumentClosing();
    // The panes write their folder lists while the album is still locked, and every message of
    // the close shows while the windows are whole.
    NotifyViewsClosing();
    releaseLockFile();
    // The document gives up its lock either way: a failure has been reported once, and the
    // destructor must not report it again.
    m_szLockFile.clear();
    if (!m_strCloseUpFolder.isEmpty()) CloseUpRecordLoader::removeAlbumFolder(m_strCloseUpFolder);
    m_strCloseUpFolder.clear();
    Document::OnCloseDocument();
}

bool CRuvo11Doc::ConvertOldAlbum() {
    // The shared "Photo" folder holds other albums: it is never converted as this album's.
    if (!HasOwnPhotoRoot()) return true;
    // A photo folder that cannot be listed is not taken for an old album: the open names it when it
    // reads the folder.
    QStringList lists;
    if (!FileUtil::listFolderChecked(m_strPhotoRoot, lists, QStringLiteral("*.fi?"), FileUtil::Files)) return true;
    auto any = [&](QLatin1StringView extension) {
        return std::any_of(lists.cbegin(), lists.cend(),
                           [&](const QString& name) { return name.endsWith(extension, Qt::CaseInsensitive); });
    };
    if (any(QLatin1StringView(".fid"))) return true;
    if (!any(QLatin1StringView(".fif"))) return true;

    WaitCursor wait;
    const Prompt::Answer answer = Prompt::instance().message(
        nullptr,
        QStringLiteral("以前のバージョンで作成されたアルバムを開こうとしています。\r最新のバージョンに変換しますか？"),
        AppCaption(), Prompt::Question, Prompt::YesNo);
    if (answer != Prompt::IdYes) return false;

    RebuildAlbumTree(ConvertOldLists);
    UpdateAllViews(nullptr);
    return true;
}
