#include "shell/album/panefolderlist.h"

#include "shell/app/recordwindows.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileinfoitem2.h"
#include "model/ruvo11doc.h"
#include "model/ruvofileinfodoc.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr quint32 kNoCategory = 0xFFFFFFFFu;
enum { IDS_RENAME_FAILED = 9650 };
}

void PaneFolderList::Open(CRuvo11Doc* album) {
    if (!album || m_bCreated) return;
    m_bCreated = true;
    m_pList = new CRuvoFileInfoDoc;
    album->m_pCurFileInfoDoc = m_pList;
    if (album->m_nCurCategory == kNoCategory) return;
    m_pList->m_bDpdFolder = album->m_bXmlFolder;
    QString folder = album->GetCategoryPath(album->m_nCurCategory);
    if (folder.isEmpty()) return;
    if (!folder.endsWith(u'/')) folder += u'/';
    album->RemoveEndedTemporaryFiles(folder);
    const QStringList fids = FileUtil::listFolder(folder, QStringLiteral("*.fid"), FileUtil::Files);
    bool read = true;
    if (!fids.isEmpty()) {
        read = m_pList->OnOpenDocument(folder + fids.first());
        m_pList->SetPathName(folder + fids.first());
    } else {
        // A folder without its list still keeps what is imported into it, in a list of its own.
        m_pList->SetFolder(folder, album->m_nCurCategory);
    }
    // A list that could not be read is left as it is, for a rebuild to recover.
    if (read) ListUnlistedRecords(m_pList);
}

void PaneFolderList::ListUnlistedRecords(CRuvoFileInfoDoc* list) {
    if (!list || list->AddUnlistedRecords() == 0) return;
    // Written at once, without a word when the folder cannot take it: the records show all the
    // same, and only a change the user makes later reports a list that cannot be saved.
    const QString path = list->GetPathName();
    QByteArray bytes;
    if (list->SavedBytes(path, &bytes)) FileUtil::writeFileSafely(path, bytes);
    list->SetModifiedFlag(false);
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
    bool removed = false;
    const QList<CFileInfoItem2*> entries = list->m_itemList;
    for (const CFileInfoItem2* e : entries) {
        const quint32 id = e->m_nId;
        if (!QFileInfo::exists(list->GetItemPath(id)) && list->RemoveItem(id)) removed = true;
    }
    if (!removed) return false;
    list->SetModifiedFlag();
    list->OnSaveDocument(list->GetPathName());
    return true;
}

void PaneFolderList::SaveChange(CRuvoFileInfoDoc* list) {
    if (!list) return;
    list->SetModifiedFlag();
    list->OnSaveDocument(list->GetPathName());
}

void PaneFolderList::DeleteRecords(CRuvoFileInfoDoc* list, const QList<quint32>& ids) {
    if (!list) return;
    for (quint32 id : ids)
        if (CloseRecordWindows(list->GetItemPath(id))) list->RemoveItem(id);
    list->SetModifiedFlag();
    list->OnSaveDocument(list->GetPathName());
}

bool PaneFolderList::RenameRecord(CRuvoFileInfoDoc* list, quint32 id, const QString& newName, QWidget* owner) {
    CFileInfoItem2* entry = list ? list->FindItemById(id) : nullptr;
    if (!entry) return false;
    const QString oldPath = list->GetItemPath(id);
    // The file goes first: a list entry never names a record that is not there.
    if (!CloseRecordWindows(oldPath) || !QDir().rename(oldPath, list->GetFolder() + newName)) {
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
