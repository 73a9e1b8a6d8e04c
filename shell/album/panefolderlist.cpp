#include "shell/album/panefolderlist.h"

#include "shell/common/recordwindows.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/fileops.h"
#include "model/folderlist/deleterecords.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr quint32 kNoCategory = 0xFFFFFFFFu;
enum { IDS_RENAME_FAILED = 9650, IDS_DELETE_FAILED = 9651, IDS_DELETE_FAILED_MORE = 9652 };
// The records a failed delete names, at most; the rest are counted.
constexpr int kMaxNamedRecords = 10;
}

void PaneFolderList::Open(CRuvo11Doc* album) {
    if (!album || m_bCreated) return;
    m_bCreated = true;
    m_pList = new CRuvoFileInfoDoc;
    album->m_pCurFileInfoDoc = m_pList;
    if (album->m_nCurCategory == kNoCategory) return;
    m_pList->m_bDpdFolder = album->m_bXmlFolder;
    // A list that could not be read is left as it is, for a rebuild to recover.
    album->OpenCategoryList(album->m_nCurCategory, m_pList);
}

CRuvoFileInfoDoc* PaneFolderList::Get(const CRuvo11Doc* album) const {
    return m_pList && album && album->m_pCurFileInfoDoc == m_pList ? m_pList : nullptr;
}

void PaneFolderList::Release(CRuvo11Doc* album) {
    CRuvoFileInfoDoc* list = m_pList;
    m_pList = nullptr;
    if (!list) return;
    if (!album) {
        list->OnCloseDocument();
    } else if (album->m_pCurFileInfoDoc == list) {
        list->OnCloseDocument();
        // Nobody may use the closed list until the next pane has opened its own.
        album->m_pCurFileInfoDoc = nullptr;
    }
    // Otherwise the tree has closed the list already (its folder was deleted).
}

bool PaneFolderList::RemoveMissingEntries(CRuvoFileInfoDoc* list) {
    if (!list) return false;
    WaitCursor wait;
    if (list->RemoveMissingEntries() == 0) return false;
    list->OnSaveDocument(list->GetPathName());
    return true;
}

void PaneFolderList::SaveChange(CRuvoFileInfoDoc* list) {
    if (!list) return;
    list->SetModifiedFlag();
    list->OnSaveDocument(list->GetPathName());
}

void PaneFolderList::DeleteRecords(CRuvoFileInfoDoc* list, const QList<quint32>& ids, QWidget* owner) {
    if (!list) return;
    // A record whose window stays open (its save failed, and it said so) is left as it is.
    const QStringList kept = DeleteListedRecords(list, ids, [](const QString& path) { return CloseRecordWindows(path); });
    if (kept.isEmpty()) return;
    QStringList shown = kept.mid(0, kMaxNamedRecords);
    if (kept.size() > kMaxNamedRecords)
        shown << FormatText(Strings::get(IDS_DELETE_FAILED_MORE), {QString::number(kept.size() - kMaxNamedRecords)});
    Prompt::warn(FormatText(Strings::get(IDS_DELETE_FAILED), {shown.join(u'\n')}), owner);
}

bool PaneFolderList::RenameRecord(CRuvoFileInfoDoc* list, quint32 id, const QString& newName, QWidget* owner) {
    CFileInfoItem2* entry = list ? list->FindItemById(id) : nullptr;
    if (!entry) return false;
    const QString oldPath = list->GetItemPath(id);
    // The file goes first: a list entry never names a record that is not there.
    if (!CloseRecordWindows(oldPath) || !FileOps::RenameFile(oldPath, list->GetFolder() + newName)) {
        Prompt::warn(FormatText(Strings::get(IDS_RENAME_FAILED), {oldPath}), owner);
        return false;
    }
    list->RenameItem(id, newName);
    list->OnSaveDocument(list->GetPathName());
    return true;
}

QList<QPair<int, quint16>> PaneFolderList::SortCommands() {
    return {{32855, 0}, {32856, 2}, {32857, 1}, {32861, 6}};
}
