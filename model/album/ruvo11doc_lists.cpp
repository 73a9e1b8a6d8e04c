// The album's folder lists: every one opened the one way, mended against its folder, and all of
// them mended when the album opens.
#include "model/album/ruvo11doc.h"

#include "model/fileops/fileops.h"

#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/filehelpers.h"
#include "model/folderlist/foldercontents.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "framework/progresswindow.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <atomic>

namespace {

enum { IDS_WALK_UNREADABLE = 9851, IDS_OPEN_UNREADABLE = 9853, IDS_LEFTOVERS_KEPT = 9857 };

// How long the album's open works on its lists before it shows its progress.
constexpr qint64 kQuietOpenMs = 500;
// How many mended lists are written at the same time.
constexpr int kListWriters = 8;

} // namespace

CRuvoFileInfoDoc* CRuvo11Doc::OpenCategoryList(quint32 id) const {
    if (GetCategoryPath(id).isEmpty()) return nullptr;
    auto* list = new CRuvoFileInfoDoc;
    list->m_bDpdFolder = isBelowXmlFolder(id);
    OpenCategoryList(id, list);
    return list;
}

bool CRuvo11Doc::OpenCategoryList(quint32 id, CRuvoFileInfoDoc* list) const {
    const QString path = GetCategoryPath(id);
    if (!list || path.isEmpty()) return false;
    const QString folder = withSlash(path);
    // What an ended run left there goes first: its records' temporaries are no records.
    const FolderContents contents = contentsWithoutEndedTemporaries(folder);
    if (contents.failed()) {
        noteUnreadFolder(folder, contents);
        return false;
    }
    if (m_bReadOnlyAlbum) {
        // Looked at only: mended in memory, and nothing written.
        if (!list->ReadFolder(folder, id, contents)) return false;
        list->SetModifiedFlag(false);
        return true;
    }
    return list->OpenFolder(folder, id, contents);
}

void CRuvo11Doc::noteUnreadFolder(const QString& folder, const FolderContents& contents) const {
    if (m_walks == 0) {
        Prompt::warn(contents.failedNotice(folder));
        return;
    }
    const QString line = contents.failedLine(folder);
    if (!m_unreadFolders.contains(line)) m_unreadFolders << line;
}

CRuvo11Doc::FolderWalk::FolderWalk(const CRuvo11Doc* doc) : m_doc(doc), m_from(doc ? doc->m_unreadFolders.size() : 0) {
    if (m_doc) ++m_doc->m_walks;
}

CRuvo11Doc::FolderWalk::~FolderWalk() {
    if (!m_doc) return;
    // The outermost walk forgets what it was told.
    if (--m_doc->m_walks == 0) m_doc->m_unreadFolders.clear();
}

QStringList CRuvo11Doc::FolderWalk::unreadFolders() const {
    return m_doc ? m_doc->m_unreadFolders.mid(m_from) : QStringList();
}

bool CRuvo11Doc::FolderWalk::tell() const {
    const QStringList folders = unreadFolders();
    if (folders.isEmpty()) return false;
    Prompt::warn(FormatText(Strings::get(IDS_WALK_UNREADABLE), {folders.join(u'\n')}));
    return true;
}

const CRuvoFileInfoDoc* CRuvo11Doc::shownListOf(quint32 id) const {
    // The shown list is what the user sees, sorted or not yet saved.
    if (id != m_nCurCategory || !m_pCurFileInfoDoc || m_pCurFileInfoDoc->GetPathName().isEmpty()) return nullptr;
    const QString path = GetCategoryPath(id);
    return !path.isEmpty() && m_pCurFileInfoDoc->GetFolder() == withSlash(path) ? m_pCurFileInfoDoc : nullptr;
}

QStringList CRuvo11Doc::RecordPathsOf(quint32 id) const {
    if (const CRuvoFileInfoDoc* shown = shownListOf(id)) return shown->ItemPaths();
    CRuvoFileInfoDoc list;
    if (!ReadCategoryList(id, &list)) return {};
    return list.ItemPaths();
}

bool CRuvo11Doc::ReadCategoryList(quint32 id, CRuvoFileInfoDoc* list) const {
    if (!list || GetCategoryPath(id).isEmpty()) return false;
    if (const CRuvoFileInfoDoc* shown = shownListOf(id)) {
        list->SetPathName(shown->GetPathName());
        list->m_bDpdFolder = shown->m_bDpdFolder;
        list->CopyEntriesFrom(*shown);
        list->SetModifiedFlag(false);
        return true;
    }
    list->m_bDpdFolder = isBelowXmlFolder(id);
    return OpenCategoryList(id, list);
}

FolderContents CRuvo11Doc::contentsWithoutEndedTemporaries(const QString& folder) const {
    FolderContents contents = FolderContents::Read(folder);
    if (contents.temporaries.isEmpty() || m_szLockFile.isEmpty() || !HasOwnPhotoRoot() ||
        !isSameOrInside(folder, m_strPhotoRoot))
        return contents;
    if (!FileUtil::RunTag::canTellEnded()) {
        // This system does not say which runs have ended: every temporary stays, and the user
        // learns why once.
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) Prompt::warn(Strings::get(IDS_LEFTOVERS_KEPT));
        return contents;
    }
    for (const QString& name : FileOps::RemoveEndedWriteTemporaries(folder, contents.temporaries)) {
        contents.temporaries.removeOne(name);
        contents.names.remove(name);
    }
    return contents;
}

int CRuvo11Doc::RemoveEndedTemporaryFiles(const QString& folder) const {
    const qsizetype before = FolderContents::Read(folder).temporaries.size();
    return int(before - contentsWithoutEndedTemporaries(folder).temporaries.size());
}

int CRuvo11Doc::MendFolderLists() {
    // Only the album that holds the lock changes what is on disk; the shared "Photo" folder is no
    // album's own.
    if (m_szLockFile.isEmpty() || !HasOwnPhotoRoot()) return 0;
    const QList<quint32> ids = CategoriesDepthFirst(m_nRootCategory);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<ProgressWindow> progress;
    // Each mended list is written whole beside its own and renamed over it, forced out to the disk
    // first: that wait is the open's largest cost, so the writes run side by side on a few threads
    // while the next folders are read. Every write is its own file; nothing else is shared.
    QThreadPool writers;
    writers.setMaxThreadCount(kListWriters);
    std::atomic<int> mended{0};
    QStringList unread;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!progress && clock.elapsed() > kQuietOpenMs) {
            progress = ProgressService::instance().open(nullptr);
            progress->setRange(0, int(ids.size()));
            progress->setStep(1);
            progress->setPos(int(i));
        }
        const quint32 id = ids.at(i);
        const QString path = GetCategoryPath(id);
        if (!path.isEmpty()) {
            const QString folder = withSlash(path);
            CRuvoFileInfoDoc list;
            list.m_bDpdFolder = isBelowXmlFolder(id);
            // A list that cannot be read says so when its folder is shown, and waits for a rebuild.
            QByteArray bytes;
            const FolderContents contents = contentsWithoutEndedTemporaries(folder);
            if (contents.failed()) unread << contents.failedLine(folder);
            if (list.ReadFolder(folder, id, contents, true, true) && list.IsModified() &&
                list.SavedBytes(list.GetPathName(), &bytes)) {
                writers.start([&mended, target = list.GetPathName(), bytes = std::move(bytes)] {
                    if (FileOps::WriteWhole(target, bytes)) ++mended;
                });
            }
        }
        if (progress) progress->stepIt();
    }
    writers.waitForDone();
    if (progress) progress->close();
    // A folder that could not be read keeps its list as it is; the user learns which, once.
    if (!unread.isEmpty()) Prompt::warn(FormatText(Strings::get(IDS_OPEN_UNREADABLE), {unread.join(u'\n')}));
    return mended;
}
