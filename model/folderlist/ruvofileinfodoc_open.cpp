// Opening a category folder's list as the album's panes do, the entries a cut-off command left
// behind, and the list's bytes made on another thread.
#include "model/folderlist/ruvofileinfodoc.h"

#include "model/fileops/albumnames.h"
#include "model/fileops/fileops.h"

#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/foldercontents.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "model/fileops/filehelpers.h"
#include "model/fileops/fileops.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>

bool CRuvoFileInfoDoc::OpenFolder(const QString& folder, quint32 categoryId) {
    return OpenFolder(folder, categoryId, FolderContents::Read(folder));
}

bool CRuvoFileInfoDoc::OpenFolder(const QString& folder, quint32 categoryId, const FolderContents& contents) {
    if (!ReadFolder(folder, categoryId, contents, false, true)) return false;
    if (!IsModified()) return true;
    // Written at once, without a word when the folder cannot take it: the records show all the
    // same, and only a change the user makes later reports a list that cannot be saved.
    const QString path = GetPathName();
    QByteArray bytes;
    if (SavedBytes(path, &bytes)) FileOps::WriteWhole(path, bytes);
    SetModifiedFlag(false);
    return true;
}

bool CRuvoFileInfoDoc::ReadFolder(const QString& folder, quint32 categoryId, const FolderContents& contents,
                                  bool quiet, bool renameRecords) {
    const QString dir = withSlash(folder);
    if (contents.failed()) {
        // Read in part, or not at all: the list on disk is neither read nor mended from it.
        if (!quiet) Prompt::warn(contents.failedNotice(dir));
        return false;
    }
    if (contents.lists.isEmpty()) {
        // A folder without its list still keeps what is imported into it, in a list of its own.
        DeleteContents();
        SetFolder(dir, categoryId);
        SetModifiedFlag(false);
    } else {
        const bool read = readFile(dir + contents.lists.first(), quiet);
        SetPathName(dir + contents.lists.first());
        if (!read) return false;
    }
    if (renameRecords && contents.read) {
        FolderContents renamed = contents;
        if (AdoptRecordNames(&renamed) > 0) {
            RemoveMissingEntries(renamed);
            AddUnlistedRecords(renamed);
            return true;
        }
    }
    RemoveMissingEntries(contents);
    AddUnlistedRecords(contents);
    return true;
}

int CRuvoFileInfoDoc::AdoptRecordNames(FolderContents* contents) {
    const QString dir = GetFolder();
    QStringList& records = m_bDpdFolder ? contents->dpd : contents->dpx;
    // Most folders hold only names the list keeps as they are: one conversion of them all says so
    // ("/" is in no name, and kept). One that differs from its entry only in letter case is the
    // entry's all the same (RemoveMissingEntries).
    if (dir.isEmpty() || AlbumNames::IsAlbumName(records.join(u'/'))) return 0;
    QStringList foreign;
    for (const QString& name : std::as_const(records))
        if (!AlbumNames::IsAlbumName(name)) foreign << name;
    if (dir.isEmpty() || foreign.isEmpty()) return 0;

    int renamed = 0;
    auto rename = [&](const QString& from, const QString& to) {
        if (contents->names.contains(to) || !FileOps::RenameFile(dir + from, dir + to)) return false;
        contents->names.remove(from);
        contents->names.insert(to);
        records.replace(records.indexOf(from), to);
        ++renamed;
        return true;
    };
    QSet<QString> claimed;
    for (const CFileInfoItem2* item : m_itemList)
        if (contents->names.contains(item->m_strName)) claimed.insert(item->m_strName);
    // An entry's record under another spelling of its name takes the entry's spelling.
    for (const CFileInfoItem2* item : m_itemList) {
        if (contents->names.contains(item->m_strName) || !AlbumNames::IsAlbumName(item->m_strName)) continue;
        const QString found = AlbumNames::SameNameIn(item->m_strName, foreign, &claimed);
        if (!found.isEmpty() && rename(found, item->m_strName)) {
            claimed.insert(item->m_strName);
            foreign.removeOne(found);
        }
    }
    // A record no entry names, under a name the list cannot keep, takes its album form.
    QSet<QString> taken;
    for (const QString& name : std::as_const(contents->names))
        if (AlbumNames::IsAlbumName(name)) taken.insert(AlbumNames::Key(name));
    FolderContents::SortNames(foreign);
    for (const QString& name : std::as_const(foreign)) {
        const QString album = AlbumNames::UniqueIn(name, &taken, true);
        if (rename(name, album)) AlbumNames::Changes::Note(dir + name, album);
    }
    return renamed;
}

int CRuvoFileInfoDoc::RemoveMissingEntries() {
    const QString folder = GetFolder();
    if (folder.isEmpty() || m_itemList.isEmpty()) return 0;
    return RemoveMissingEntries(FolderContents::Read(folder));
}

int CRuvoFileInfoDoc::RemoveMissingEntries(const FolderContents& contents) {
    if (m_itemList.isEmpty() || !contents.read) return 0;
    // A listing that misses the list's own file did not read the folder whole: nothing is dropped.
    const QString own = QFileInfo(GetPathName()).fileName();
    if (!own.isEmpty() && !contents.names.contains(own) && QFileInfo::exists(GetPathName())) return 0;

    // An entry keeps its place, mark and id while its record is there. Names compare exactly, as
    // opening the record by its path does; an entry whose file differs from it only in letter case
    // (a list written where the file system ignores case) takes the file's own name instead of
    // being dropped, unless another entry names that file exactly. A name listed twice keeps its
    // first entry. An entry naming a folder (flag 1) is kept while the folder is there.
    QSet<QString> claimed;
    claimed.reserve(m_itemList.size());
    for (const CFileInfoItem2* item : m_itemList)
        if (contents.names.contains(item->m_strName)) claimed.insert(item->m_strName);
    QHash<QString, QStringList> byFoldedName;  // made only when an entry misses its exact name
    auto otherCase = [&](const QString& name) -> QString {
        if (byFoldedName.isEmpty()) {
            // A name the list keeps as it is is its own key, letter case folded: one conversion of
            // all the folder's names tells whether each needs its own.
            const QStringList names(contents.names.cbegin(), contents.names.cend());
            const bool plain = AlbumNames::IsAlbumName(names.join(u'/'));
            for (const QString& n : names) byFoldedName[plain ? n.toCaseFolded() : AlbumNames::Key(n)] << n;
        }
        for (const QString& candidate : byFoldedName.value(AlbumNames::Key(name)))
            if (!claimed.contains(candidate)) return candidate;
        return QString();
    };
    QSet<QString> kept;
    kept.reserve(m_itemList.size());
    QList<QPair<CFileInfoItem2*, QString>> renamed;
    int changed = 0;
    const qsizetype dropped = m_itemList.removeIf([&](CFileInfoItem2* item) {
        if (contents.names.contains(item->m_strName)) {
            if (!kept.contains(item->m_strName)) {
                kept.insert(item->m_strName);
                return false;
            }
        } else if (const QString actual = otherCase(item->m_strName); !actual.isEmpty()) {
            claimed.insert(actual);
            kept.insert(actual);
            renamed.append({item, actual});
            return false;
        }
        delete item;
        return true;
    });
    for (const auto& [item, actual] : std::as_const(renamed)) {
        m_itemList.rename(item, actual);
        ++changed;
    }
    changed += int(dropped);
    if (changed) SetModifiedFlag();
    return int(dropped);
}

std::function<bool(QByteArray*)> CRuvoFileInfoDoc::SavedBytesLater(const QString& path) const {
    if (refusesToSaveOver(path)) return {};
    auto copy = std::make_shared<CRuvoFileInfoDoc>();
    copy->CopyEntriesFrom(*this);
    return [copy, path](QByteArray* bytes) { return copy->SavedBytes(path, bytes); };
}

void CRuvoFileInfoDoc::CopyEntriesFrom(const CRuvoFileInfoDoc& other) {
    DeleteContents();
    m_nItemCounter = other.m_nItemCounter;
    m_itemList.reserve(other.m_itemList.size());
    for (const CFileInfoItem2* item : other.m_itemList) {
        auto* entry = new CFileInfoItem2;
        entry->CopyFrom(*item);
        m_itemList.append(entry);
    }
}
