// Opening a category folder's list as the album's panes do, the entries a cut-off command left
// behind, and the list's bytes made on another thread.
#include "ruvofileinfodoc.h"

#include "fileinfoitem2.h"

#include "framework/fileutil.h"
#include "model/filehelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>

bool CRuvoFileInfoDoc::OpenFolder(const QString& folder, quint32 categoryId) {
    const QString dir = withSlash(folder);
    const QStringList fids = FileUtil::listFolder(dir, QStringLiteral("*.fid"), FileUtil::Files);
    if (fids.isEmpty()) {
        // A folder without its list still keeps what is imported into it, in a list of its own.
        DeleteContents();
        SetFolder(dir, categoryId);
        SetModifiedFlag(false);
    } else {
        const bool read = OnOpenDocument(dir + fids.first());
        SetPathName(dir + fids.first());
        if (!read) return false;
    }
    const int dropped = RemoveMissingEntries();
    const int added = AddUnlistedRecords();
    if (dropped == 0 && added == 0) return true;
    // Written at once, without a word when the folder cannot take it: the records show all the
    // same, and only a change the user makes later reports a list that cannot be saved.
    const QString path = GetPathName();
    QByteArray bytes;
    if (SavedBytes(path, &bytes)) FileUtil::writeFileSafely(path, bytes);
    SetModifiedFlag(false);
    return true;
}

int CRuvoFileInfoDoc::RemoveMissingEntries() {
    const QString folder = GetFolder();
    if (folder.isEmpty() || m_itemList.isEmpty()) return 0;
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) return 0;
    // One listing of the folder, not one look-up per entry. Names compare exactly, as opening the
    // record by its path does; an entry naming a folder (flag 1) is kept while the folder is there.
    const QStringList present =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const QSet<QString> names(present.begin(), present.end());
    // A listing that misses the list's own file did not read the folder whole: nothing is dropped.
    if (QFileInfo::exists(GetPathName()) && !names.contains(QFileInfo(GetPathName()).fileName())) return 0;
    // Entries go by themselves, not by id: a damaged list may give two entries one id.
    const int dropped = int(m_itemList.removeIf([&names](CFileInfoItem2* item) {
        if (names.contains(item->m_strName)) return false;
        delete item;
        return true;
    }));
    if (dropped) SetModifiedFlag();
    return dropped;
}

std::function<bool(QByteArray*)> CRuvoFileInfoDoc::SavedBytesLater(const QString& path) const {
    if (refusesToSaveOver(path)) return {};
    auto copy = std::make_shared<CRuvoFileInfoDoc>();
    copy->m_nItemCounter = m_nItemCounter;
    copy->m_itemList.reserve(m_itemList.size());
    for (const CFileInfoItem2* item : m_itemList) {
        auto* entry = new CFileInfoItem2;
        entry->CopyFrom(*item);
        copy->m_itemList.append(entry);
    }
    return [copy, path](QByteArray* bytes) { return copy->SavedBytes(path, bytes); };
}
