#include "model/folderlist/ruvofileinfodoc.h"

#include "model/fileops/albumnames.h"

#include "model/fileops/fileops.h"

#include "model/record/albumitemfile.h"
#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/filehelpers.h"
#include "model/folderlist/foldercontents.h"
#include "model/fileops/recordfileio.h"

#include "framework/archive.h"
#include "framework/clock.h"
#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>


namespace {

enum {
    IDS_OPEN_FAILED = 9601,
    IDS_READ_FAILED = 9602,
    IDS_SAVE_FAILED = 9603,
    IDS_SAVE_OVER_DAMAGED = 9604,
};

// The extension after the last dot of path's file name, dots dropped, upper case, with one leading
// dot (".JPG"); empty when the name has no dot.
QString upperExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot < 0) return QString();
    QString ext = name.mid(dot + 1).toUpper();
    ext.remove(u'.');
    return u'.' + ext;
}

// Sorts the entries stably by the key each has (computed once per entry), keys compared by before.
template <class KeyOf, class Before>
void sortByKey(FileInfoItemList& list, KeyOf keyOf, Before before) {
    using Key = decltype(keyOf(list.first()));
    std::vector<std::pair<Key, CFileInfoItem2*>> keyed;
    keyed.reserve(size_t(list.size()));
    for (CFileInfoItem2* e : list) keyed.emplace_back(keyOf(e), e);
    std::stable_sort(keyed.begin(), keyed.end(), [&before](const auto& a, const auto& b) {
        return before(a.first, b.first);
    });
    FileInfoItemList::Items order;
    order.reserve(list.size());
    for (const auto& k : keyed) order.append(k.second);
    list.reorder(order);
}

// The decimal number at the start of text (blanks and a sign allowed before it), 0 when there is
// none: how the old lists' page-break texts are read.
int leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[ \\t]*([+-]?[0-9]+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

CRuvoFileInfoDoc::CRuvoFileInfoDoc() = default;

CRuvoFileInfoDoc::~CRuvoFileInfoDoc() { DeleteContents(); }

QString CRuvoFileInfoDoc::GetFolder() const {
    const int slash = int(m_strPathName.lastIndexOf(u'/'));
    return slash < 0 ? QString() : m_strPathName.left(slash + 1);
}

QString CRuvoFileInfoDoc::ListFileName(quint32 categoryId) {
    // The id is printed signed: ids from 0x80000000 on give names with a minus sign.
    return QString::number(qint32(categoryId)) + QStringLiteral(".fid");
}

void CRuvoFileInfoDoc::SetFolder(const QString& folder, quint32 categoryId) {
    // Without a folder the list is named alone.
    m_strPathName = (folder.isEmpty() ? folder : withSlash(folder)) + ListFileName(categoryId);
}

bool CRuvoFileInfoDoc::OnOpenDocument(const QString& path) {
    return readFile(path, false);
}

bool CRuvoFileInfoDoc::readFile(const QString& path, bool quiet) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!quiet) Prompt::warn(FormatText(Strings::get(IDS_OPEN_FAILED), {path}));
        return false;
    }
    DeleteContents();
    m_strDamagedPath.clear();
    if (file.size() > 0) {
        try {
            Archive ar(&file, Archive::Load);
            ar.setAllowedClasses({&CFileInfoItem2::classInfo});
            Serialize(ar);
        } catch (const ArchiveException&) {
            DeleteContents();
            // Saving this (now empty) list over the file would destroy what a rebuild could still
            // recover from the records; OnSaveDocument refuses that path.
            m_strDamagedPath = QFileInfo(path).absoluteFilePath();
            if (!quiet) Prompt::warn(FormatText(Strings::get(IDS_READ_FAILED), {path}));
            return false;
        }
    }
    SetModifiedFlag(false);
    return true;
}

bool CRuvoFileInfoDoc::refusesToSaveOver(const QString& path) const {
    return !m_strDamagedPath.isEmpty() && QFileInfo(path).absoluteFilePath() == m_strDamagedPath;
}

bool CRuvoFileInfoDoc::storeTo(QIODevice& dev) {
    try {
        Archive ar(&dev, Archive::Store);
        Serialize(ar);
        ar.Flush();
        return true;
    } catch (const ArchiveException&) {
        return false;
    }
}

bool CRuvoFileInfoDoc::SavedBytes(const QString& path, QByteArray* bytes) {
    if (refusesToSaveOver(path)) return false;
    bytes->clear();
    QBuffer buffer(bytes);
    return buffer.open(QIODevice::WriteOnly) && storeTo(buffer);
}

bool CRuvoFileInfoDoc::OnSaveDocument(const QString& path) {
    if (refusesToSaveOver(path)) {
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_OVER_DAMAGED), {path}));
        return false;
    }
    QString error;
    const bool ok = FileOps::WriteWhole(path, [this](QIODevice& dev) { return storeTo(dev); }, &error);
    if (!ok) {
        Prompt::warn(FormatText(Strings::get(IDS_SAVE_FAILED), {path}));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CRuvoFileInfoDoc::OnCloseDocument() {
    if (IsModified() && !m_strPathName.isEmpty()) OnSaveDocument(m_strPathName);
    DeleteContents();
    delete this;
}

bool CRuvoFileInfoDoc::SaveModified() { return true; }

void CRuvoFileInfoDoc::DeleteContents() {
    qDeleteAll(m_itemList);
    m_itemList.clear();
}

bool CRuvoFileInfoDoc::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

void CRuvoFileInfoDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_nItemCounter;
        ar.WriteList(m_itemList.items());
    } else {
        ar >> m_nItemCounter;
        DeleteContents();
        m_itemList = ar.ReadList<CFileInfoItem2>();
    }
}

quint32 CRuvoFileInfoDoc::newItemId() const {
    return quint32(Clock::instance().time()) + m_nItemCounter;
}

CAlbumItemFile* CRuvoFileInfoDoc::NewRecordObject() const {
    if (!m_bDpdFolder) return new CDpxFile;
    return new CDpdFile;
}

CFileInfoItem2* CRuvoFileInfoDoc::newEntry(const QString& storedName, const CAlbumItemFile& record) const {
    auto* item = new CFileInfoItem2;
    item->m_nId = newItemId();
    item->m_nFlag = 0;
    item->m_strName = storedName;
    item->m_dwSize = record.GetFileSize();
    item->m_strType = record.GetFileType();
    RecordFileIO::fileTimeToDos(record.GetFileTimeLow(), record.GetFileTimeHigh(), &item->m_wDate, &item->m_wTime);
    return item;
}

void CRuvoFileInfoDoc::appendEntry(CFileInfoItem2* item) {
    m_itemList.append(item);
    SetModifiedFlag();
    ++m_nItemCounter;
}

CRuvoFileInfoDoc* CRuvoFileInfoDoc::AddFile(const QString& source, const QString& storedName,
                                            const QByteArray* thumbnail) {
    const QString ext = upperExtension(source);
    const bool ownKind = (ext == QLatin1String(".DPX") && !m_bDpdFolder) ||
                         (ext == QLatin1String(".DPD") && m_bDpdFolder);
    // The list stores names in code page 932: an entry it could not store would make every later
    // save of the list fail, and one it stores as another name would name no record once read.
    if (!AlbumNames::IsAlbumName(storedName)) return nullptr;
    const QString target = GetFolder() + storedName;
    std::unique_ptr<CAlbumItemFile> record(NewRecordObject());
    if (!record) return nullptr;

    if (ownKind) {
        // A record of the folder's own kind is copied as it is; opening it first proves that it
        // is a readable record with its picture before an entry names it.
        if (!record->Open(source)) return nullptr;
        std::unique_ptr<CFileInfoItem2> item(newEntry(storedName, *record));
        record->Close();
        if (!FileOps::CopyRecord(source, target)) return nullptr;
        appendEntry(item.release());
    } else {
        if (thumbnail && !m_bDpdFolder && ext != QLatin1String(".DPD"))
            static_cast<CDpxFile*>(record.get())->SetPreparedThumbnail(*thumbnail);
        // Create writes the record through a temporary file: on failure nothing is left at target.
        if (!record->Create(target, source)) return nullptr;
        FileUtil::clearReadOnly(target);
        appendEntry(newEntry(storedName, *record));
    }
    return this;
}

CFileInfoItem2* CRuvoFileInfoDoc::AddPreparedRecord(const QString& storedName, const CAlbumItemFile& record,
                                                    const QString& replacement) {
    const QString target = GetFolder() + storedName;
    if (!AlbumNames::IsAlbumName(storedName) || !FileOps::ReplaceFile(replacement, target)) {
        FileOps::DiscardFile(replacement);
        return nullptr;
    }
    FileUtil::clearReadOnly(target);
    return AddWrittenRecord(storedName, record);
}

CFileInfoItem2* CRuvoFileInfoDoc::AddWrittenRecord(const QString& storedName, const CAlbumItemFile& record) {
    if (!AlbumNames::IsAlbumName(storedName)) return nullptr;
    CFileInfoItem2* item = newEntry(storedName, record);
    appendEntry(item);
    return item;
}

void CRuvoFileInfoDoc::SortItems(quint16 kind) {
    WaitCursor wait;
    switch (kind) {
    case 0:
        sortByKey(m_itemList, [](const CFileInfoItem2* e) { return Cp932::fromUnicode(e->m_strName); }, std::less<>());
        break;
    case 1:
        sortByKey(m_itemList, [](const CFileInfoItem2* e) { return quint32(e->m_wDate) << 16 | e->m_wTime; },
                  std::less<>());
        break;
    case 2:
        sortByKey(m_itemList, [](const CFileInfoItem2* e) { return e->m_dwSize; }, std::greater<>());
        break;
    case 6:
        sortByKey(m_itemList, [](const CFileInfoItem2* e) { return Cp932::fromUnicode(e->m_strType); }, std::less<>());
        break;
    default:
        break;
    }
    SetModifiedFlag();
}

void CRuvoFileInfoDoc::MoveItem(int from, int to) {
    WaitCursor wait;
    const int count = int(m_itemList.size());
    if (from >= 0 && from < count && to >= 0) {
        const int target = qMin(to, count - 1);
        m_itemList.move(from, target);
    }
    SetModifiedFlag();
}

CFileInfoItem2* CRuvoFileInfoDoc::FindItemById(quint32 id) const {
    return m_itemList.findById(id);
}

CFileInfoItem2* CRuvoFileInfoDoc::FindItemByPath(const QString& path) const {
    // folder + name equals path in any letter case exactly when path begins with the folder and
    // the rest is the name (the folder ends in '/', so no character straddles the join).
    const QString folder = GetFolder();
    if (!path.startsWith(folder, Qt::CaseInsensitive)) return nullptr;
    return m_itemList.findByName(path.mid(folder.size()));
}

QString CRuvoFileInfoDoc::GetItemPath(quint32 id) const {
    const CFileInfoItem2* item = FindItemById(id);
    return item ? GetFolder() + item->m_strName : QString();
}

QStringList CRuvoFileInfoDoc::ItemPaths() const {
    const QString folder = GetFolder();
    QStringList paths;
    paths.reserve(m_itemList.size());
    for (const CFileInfoItem2* item : m_itemList) paths << folder + item->m_strName;
    return paths;
}

bool CRuvoFileInfoDoc::RenameItem(quint32 id, const QString& newName) {
    CFileInfoItem2* item = FindItemById(id);
    if (!item) return false;
    m_itemList.rename(item, newName);
    SetModifiedFlag();
    return true;
}

bool CRuvoFileInfoDoc::RemoveItem(quint32 id, RecordFile file) {
    CFileInfoItem2* item = FindItemById(id);
    if (!item) return false;
    if (file == DeleteFile && !DeleteRecordFile(id)) return false;
    m_itemList.removeOne(item);
    delete item;
    SetModifiedFlag();
    return true;
}

bool CRuvoFileInfoDoc::DeleteRecordFile(quint32 id) {
    const CFileInfoItem2* item = FindItemById(id);
    if (!item) return false;
    return FileOps::RemoveFile(GetFolder() + item->m_strName);
}

int CRuvoFileInfoDoc::RemoveEntries(const QSet<const CFileInfoItem2*>& entries) {
    if (entries.isEmpty()) return 0;
    const qsizetype removed = m_itemList.removeIf([&entries](CFileInfoItem2* item) {
        if (!entries.contains(item)) return false;
        delete item;
        return true;
    });
    if (removed) SetModifiedFlag();
    return int(removed);
}

bool CRuvoFileInfoDoc::IsImportableFile(const QString& path, bool bShowMsg) {
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot);
        QStringList known;
        for (int id = 1020; id <= 1024; ++id) known << Strings::get(id);
        known << QStringLiteral(".DPD");
        for (const QString& k : known)
            if (!k.isEmpty() && QString::compare(ext, k, Qt::CaseInsensitive) == 0) return true;
    }
    if (bShowMsg) {
        Prompt::instance().message(nullptr, FormatText(Strings::get(2008), {path}), AppCaption(),
                                   Prompt::Information, Prompt::Ok);
    }
    return false;
}

CFileInfoItem2* CRuvoFileInfoDoc::newEntryFromRecord(const QString& storedName, bool rebuildThumbnails) {
    std::unique_ptr<CAlbumItemFile> record(NewRecordObject());
    if (!record) return nullptr;
    const QString path = GetFolder() + storedName;
    auto item = std::make_unique<CFileInfoItem2>();
    item->m_nId = newItemId();
    item->m_strName = storedName;
    const bool opened = rebuildThumbnails ? record->OpenForThumbnailRebuild(path) : record->Open(path);
    if (opened) {
        if (rebuildThumbnails) record->RebuildThumbnails();
        item->m_dwSize = record->GetFileSize();
        item->m_strType = record->GetFileType();
        RecordFileIO::fileTimeToDos(record->GetFileTimeLow(), record->GetFileTimeHigh(),
                                    &item->m_wDate, &item->m_wTime);
        record->Close();
    }
    return item.release();
}

bool CRuvoFileInfoDoc::RebuildFromDisk(const CRuvoFileInfoDoc* old, int flags) {
    DeleteContents();
    const QString folder = GetFolder();
    const FolderContents contents = FolderContents::Read(folder);
    if (contents.failed()) return false;
    const bool rebuildThumbnails = flags & 1;
    if (old && !rebuildThumbnails) {
        for (const CFileInfoItem2* entry : old->m_itemList) {
            if (!QFileInfo::exists(folder + entry->m_strName)) continue;
            auto* copy = new CFileInfoItem2;
            copy->CopyFrom(*entry);
            copy->m_nId = newItemId();
            copy->m_nFlag = 0;
            m_itemList.append(copy);
            SetModifiedFlag();
            ++m_nItemCounter;
        }
    }
    addUnlistedRecords(contents, rebuildThumbnails);
    SetModifiedFlag();
    return true;
}

int CRuvoFileInfoDoc::AddUnlistedRecords() {
    const QString folder = GetFolder();
    if (folder.isEmpty()) return 0;
    return addUnlistedRecords(FolderContents::Read(folder), false);
}

int CRuvoFileInfoDoc::AddUnlistedRecords(const FolderContents& contents) {
    return addUnlistedRecords(contents, false);
}

int CRuvoFileInfoDoc::addUnlistedRecords(const FolderContents& contents, bool rebuildThumbnails) {
    if (GetFolder().isEmpty()) return 0;
    // Names compare exactly, as the entries kept by RemoveMissingEntries do (an entry in another
    // letter case has taken its file's name there): a record is listed when an entry opens it.
    QSet<QString> listed;
    listed.reserve(m_itemList.size());
    for (const CFileInfoItem2* item : m_itemList) listed.insert(item->m_strName);
    QStringList unlisted;
    for (const QString& name : contents.records(m_bDpdFolder)) {
        if (listed.contains(name)) continue;
        // Else a name the list could not store as it is (as AddFile): the open that may rename
        // gave it its album form first (AdoptRecordNames).
        if (AlbumNames::IsAlbumName(name)) unlisted << name;
    }
    // In name order, as the folder is listed everywhere (FileUtil::listFolder).
    FolderContents::SortNames(unlisted);
    int added = 0;
    for (const QString& name : std::as_const(unlisted)) {
        CFileInfoItem2* item = newEntryFromRecord(name, rebuildThumbnails);
        if (!item) continue;
        m_itemList.append(item);
        SetModifiedFlag();
        ++m_nItemCounter;
        ++added;
    }
    return added;
}

bool CRuvoFileInfoDoc::ConvertOldList(const QString& fifPath) {
    FileUtil::clearReadOnly(fifPath);
    const QFileInfo info(fifPath);
    QFile file(fifPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    try {
        Archive ar(&file, Archive::Load);
        ar.setAllowedClasses({&CFileInfoItem::classInfo});
        ReadOldList(ar, withSlash(info.absolutePath()));
    } catch (const ArchiveException&) {
        return false;
    }
    return true;
}

void CRuvoFileInfoDoc::ReadOldList(Archive& ar, const QString& folder) {
    // Entries are made only for what the file actually holds; the leading counter sets the id
    // counter but no longer the number of entries (it could make empty phantom entries).
    ar >> m_nItemCounter;
    DeleteContents();
    const quint32 count = ar.ReadCount();
    // The old entries live until the whole list is read: the archive keeps pointers to the objects
    // it made, and a (damaged) back-reference is checked against the object it names.
    std::vector<std::unique_ptr<Storable>> oldEntries;
    for (quint32 i = 0; i < count; ++i) {
        Storable* obj = ar.ReadObject(&CFileInfoItem::classInfo);
        if (!obj || ar.lastWasBackReference()) continue;  // a back-reference names no new entry
        oldEntries.emplace_back(obj);
        const auto* old = static_cast<const CFileInfoItem*>(obj);
        auto* item = new CFileInfoItem2;
        item->m_nId = old->m_nId;
        item->m_nFlag = old->m_nFlag;
        item->m_strName = old->m_strName;
        item->m_dwSize = old->m_dwSize;
        item->m_wDate = old->m_wDate;
        item->m_wTime = old->m_wTime;
        item->m_strType = old->m_strType;
        item->m_bPageBreak = 0;
        if (!m_bDpdFolder && upperExtension(old->m_strName) == QLatin1String(".DPX")) {
            // The old lists kept the page-break mark in the record (text item 71).
            CDpxFile record;
            QString mark;
            if (record.ReadRecordOnly(folder + old->m_strName) && record.GetTextItem(71, &mark))
                item->m_bPageBreak = leadingNumber(mark);
            record.Close();
        }
        m_itemList.append(item);
    }
}
