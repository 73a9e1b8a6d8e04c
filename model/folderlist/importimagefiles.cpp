#include "model/folderlist/importimagefiles.h"

#include "model/fileops/albumnames.h"
#include "model/fileops/fileops.h"

#include "model/record/dpdfile.h"
#include "model/record/dpxfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/folderlistwriter.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "model/picture/thumbnailrows.h"
#include "framework/progresswindow.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum {
    IDS_SAME_FOLDER = 2005,
    IDS_ASK_OVERWRITE = 2007,
    IDS_IMPORT_FAILED = 9605,
    IDS_SOURCES_GONE = 9606,
    IDS_SOURCES_GONE_MORE = 9607,
    IDS_SAVE_FAILED = 9603,
};

// The most gone sources a message names one by one.
constexpr int kMaxNamedSources = 10;

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// True when the record at target holds source's picture whole, so that a move may delete the
// source. A record of the folder's own kind was copied: the copy is the source, byte count for byte
// count. A picture made into a .dpx record is stored unchanged behind the record; a .dpd record
// made into a .dpx keeps its photo, whose length the record states. A .dpd record made here holds
// a re-encoded photo: its record must read back with the lengths it states and a photo in them.
bool recordHoldsSource(const CRuvoFileInfoDoc& list, const QString& source, const QString& target) {
    const QFileInfo src(source), dst(target);
    if (!dst.isFile() || dst.size() <= 0) return false;
    const QString srcExt = src.suffix().toUpper();
    const QString ownExt = list.m_bDpdFolder ? QStringLiteral("DPD") : QStringLiteral("DPX");
    if (srcExt == ownExt) return dst.size() == src.size();
    if (!list.m_bDpdFolder) {
        CDpxFile record;
        if (!record.ReadRecordOnly(target)) return false;
        const qint64 stored = CDpxFile::StoredPictureLength(target);
        if (srcExt == QLatin1String("DPD")) return stored > 0 && stored == qint64(record.m_dwFileSize);
        return stored == src.size();
    }
    CDpdFile record;
    const bool ok = record.Open(target) && record.GetFileSize() > 0;
    record.Close();
    return ok;
}

// The records an import makes of pictures into a .dpx folder, made on a pool of threads a few files
// ahead of the one the import has come to: each job renders its picture's thumbnail and writes the
// whole record to a temporary file beside its target, forced out to the disk. A job reads only its
// own picture and writes only its own temporary file; the records are put in place (renamed) and
// listed on the caller's thread, one by one, in the order of the files. A temporary file no record
// was made of is removed at the end.
class RecordsAhead {
public:
    RecordsAhead(const QStringList& sources, const QStringList& targets, bool dpdFolder)
        : m_sources(sources), m_targets(targets) {
        m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        m_ahead = 2 * m_pool.maxThreadCount();
        m_jobs.resize(sources.size());
        m_wanted = !dpdFolder;
    }
    // Jobs not yet started are dropped; those running are waited for.
    ~RecordsAhead() {
        m_pool.clear();
        m_pool.waitForDone();
    }
    RecordsAhead(const RecordsAhead&) = delete;
    RecordsAhead& operator=(const RecordsAhead&) = delete;

    // The import has come to source i: jobs are started up to a few files beyond it.
    void Reach(qsizetype i) {
        for (; m_next < m_sources.size() && m_next <= i + m_ahead; ++m_next) {
            if (!m_wanted || !isPicture(m_sources.at(m_next))) continue;
            auto job = std::make_shared<Job>(m_sources.at(m_next), m_targets.at(m_next));
            m_jobs[m_next] = job;
            m_pool.start([job] { job->Run(); });
        }
    }
    // What was made ahead for source i (a job not yet started runs here). record and replacement:
    // the record written whole to the temporary file replacement, for the caller to put in place or
    // remove; null and empty when it was not made. rows: the picture's thumbnail when it was drawn,
    // null otherwise (the record is then made again with its messages, as without this).
    struct Made {
        const CDpxFile* record = nullptr;
        QString replacement;
        const QByteArray* rows = nullptr;
    };
    Made Take(qsizetype i) {
        Reach(i);
        m_taken = std::move(m_jobs[i]);
        if (!m_taken) return {};
        m_taken->Run();
        m_taken->Wait();
        Made made;
        if (!m_taken->drawn) return made;
        made.rows = &m_taken->rows;
        if (!m_taken->replacement.isEmpty()) {
            made.record = m_taken->record.get();
            made.replacement = std::exchange(m_taken->replacement, QString());
        }
        return made;
    }

private:
    struct Job {
        Job(QString p, QString t) : path(std::move(p)), target(std::move(t)) {}
        ~Job() {
            FileOps::DiscardFile(replacement);
        }
        // Runs once, on whichever thread comes first.
        void Run() {
            if (claimed.exchange(true)) return;
            QByteArray r;
            const bool d = ThumbnailRows::Render(path, &r, true);
            auto made = std::make_unique<CDpxFile>();
            QString temp;
            if (d) {
                made->SetPreparedThumbnail(r);
                if (!made->Prepare(target, path, &temp)) temp.clear();
            }
            std::lock_guard lock(mutex);
            rows = std::move(r);
            drawn = d;
            record = std::move(made);
            replacement = temp;
            done = true;
            ended.notify_all();
        }
        void Wait() {
            std::unique_lock lock(mutex);
            ended.wait(lock, [this] { return done; });
        }
        const QString path;
        const QString target;
        std::atomic<bool> claimed{false};
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool drawn = false;
        QByteArray rows;
        std::unique_ptr<CDpxFile> record;
        QString replacement;
    };
    static bool isPicture(const QString& path) {
        const QString ext = QFileInfo(path).suffix();
        return CRuvoFileInfoDoc::IsImportableFile(path, false) && ext.compare(u"dpx", Qt::CaseInsensitive) != 0 &&
               ext.compare(u"dpd", Qt::CaseInsensitive) != 0;
    }

    QThreadPool m_pool;
    const QStringList m_sources;
    const QStringList m_targets;
    std::vector<std::shared_ptr<Job>> m_jobs;
    std::shared_ptr<Job> m_taken;
    qsizetype m_next = 0;
    int m_ahead = 0;
    bool m_wanted = true;
};

// The lists of a move's source folders, kept in step as its sources go: a source deleted leaves
// its folder's list at once, and that list is written when due and at the end. A list a window
// shows is changed in memory (it stays that window's); any other is read from its folder, and a
// folder without a list, or with one that cannot be read, is left alone.
class SourceLists {
public:
    explicit SourceLists(std::function<CRuvoFileInfoDoc*(const QString&)> shown) : m_shown(std::move(shown)) {}
    // Lists read here and not finished are closed without a word (their open mends them later).
    ~SourceLists() {
        for (Folder& f : m_folders) {
            f.writer.reset();
            f.takeOutGone();
            if (f.own && f.list) {
                f.list->SetModifiedFlag(false);
                f.list->OnCloseDocument();
            }
        }
    }
    SourceLists(const SourceLists&) = delete;
    SourceLists& operator=(const SourceLists&) = delete;

    // source (a record of an album folder) has been deleted. Its entry leaves the list before the
    // list is next written: the entries of many deleted records go in one pass over the list.
    void Deleted(const QString& source) {
        Folder* folder = folderOf(source);
        if (!folder || !folder->list) return;
        CRuvoFileInfoDoc* list = folder->list;
        if (CFileInfoItem2* entry = list->FindItemByPath(source); entry && !folder->gone.contains(entry)) {
            folder->gone.insert(entry);
            list->SetModifiedFlag();
        }
        folder->writer->Poll();
    }
    void Poll() {
        for (Folder& f : m_folders)
            if (f.writer) f.writer->Poll();
    }
    // Every list written (a failure said so), those read here closed.
    void Finish() {
        for (Folder& f : m_folders) {
            if (!f.list) continue;
            f.takeOutGone();
            if (!f.writer->Flush()) {
                f.list->SetModifiedFlag();
                f.list->OnSaveDocument(f.list->GetPathName());
            }
            f.writer.reset();
            if (f.own) {
                // Said once already when it failed: closing does not try again.
                f.list->SetModifiedFlag(false);
                f.list->OnCloseDocument();
            }
            f.list = nullptr;
        }
        m_folders.clear();
    }

private:
    struct Folder {
        QString path;
        CRuvoFileInfoDoc* list = nullptr;
        bool own = false;
        std::unique_ptr<PacedListWriter> writer;
        // Entries of deleted records, still in the list until it is next written.
        QSet<const CFileInfoItem2*> gone;
        void takeOutGone() {
            if (gone.isEmpty() || !list) return;
            list->RemoveEntries(gone);
            gone.clear();
        }
    };
    Folder* folderOf(const QString& source) {
        const QString path = source.left(source.lastIndexOf(u'/') + 1);
        for (Folder& f : m_folders)
            if (QString::compare(f.path, path, Qt::CaseInsensitive) == 0) return &f;
        Folder& f = m_folders.emplace_back();
        f.path = path;
        f.list = m_shown ? m_shown(path) : nullptr;
        if (!f.list) {
            // A folder that cannot be listed keeps its list as it is: the next open that can read
            // the folder takes out the entries of records that went.
            QStringList fids;
            if (!FileUtil::listFolderChecked(path, fids, QStringLiteral("*.fid"), FileUtil::Files) || fids.isEmpty())
                return &f;
            auto* list = new CRuvoFileInfoDoc;
            if (!list->OnOpenDocument(path + fids.first())) {
                // A damaged list is left for a rebuild (its message has been shown).
                list->SetModifiedFlag(false);
                list->OnCloseDocument();
                return &f;
            }
            list->SetPathName(path + fids.first());
            f.list = list;
            f.own = true;
        }
        f.writer = std::make_unique<PacedListWriter>(f.list);
        f.writer->beforeWrite = [&f] { f.takeOutGone(); };
        return &f;
    }

    std::function<CRuvoFileInfoDoc*(const QString&)> m_shown;
    // A deque: a folder's writer refers to its folder, which must stay where it is.
    std::deque<Folder> m_folders;
};

} // namespace

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, bool bDeleteSources) {
    MovedSources moved;
    if (bDeleteSources) moved.mayDelete = [](const QString&) { return true; };
    ImportImageFiles(sources, target, moved);
}

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, const MovedSources& moved) {
    const QString folder = target->GetFolder();
    CommandWindow::focus();
    std::unique_ptr<ProgressWindow> progress;
    if (!sources.isEmpty()) {
        progress = ProgressService::instance().open(nullptr);
        progress->setRange(0, int(sources.size()));
        progress->setStep(1);
    }
    // A moved source goes only once a written list names its record, so whenever the move is cut
    // off every photo is on disk in its old folder or in the new one (or in both).
    struct Moving {
        QString source;
        quint64 listed;  // the target list's change count once the record's entry was in
    };
    std::deque<Moving> moving;
    // The target folder's new records are synced once per list write, not once each; a source goes
    // only once the records and the list naming them are on the disk.
    FileUtil::FolderSyncs syncs;
    bool unsynced = false;
    SourceLists sourceLists(moved.shownList);
    auto deleteNamed = [&](quint64 written) {
        if (moving.empty() || moving.front().listed > written) return;
        if (!syncs.flush()) {
            // The copies are not known to be on the disk: their sources stay, and the user learns
            // which folder could not take them, once.
            if (!std::exchange(unsynced, true))
                Prompt::warn(FormatText(Strings::get(IDS_SAVE_FAILED), {syncs.failedFolder()}));
            return;
        }
        while (!moving.empty() && moving.front().listed <= written) {
            const QString source = moving.front().source;
            moving.pop_front();
            if (!FileOps::RemoveMovedSource(source)) continue;
            sourceLists.Deleted(source);
        }
    };
    PacedListWriter writer(target);
    writer.onWritten = deleteNamed;

    // Every record is made under the name the list gives back (〜 becomes ～), and the user is told
    // once of the names that changed. A name with "_" for a character the list cannot keep says
    // nothing of its source: it is made unique in the folder rather than replace another record.
    AlbumNames::Changes changes;
    QStringList plainNames, storedNames;
    std::optional<QSet<QString>> keys;
    for (const QString& source : sources) {
        const QString name = QFileInfo(source).completeBaseName() +
                             (target->m_bDpdFolder ? QStringLiteral(".dpd") : QStringLiteral(".dpx"));
        plainNames << name;
        if (!AlbumNames::FromUser(name).refused) {
            storedNames << AlbumNames::FromDisk(name);
            continue;
        }
        if (!keys) keys = AlbumNames::Keys(FileUtil::listFolder(folder));
        storedNames << AlbumNames::UniqueIn(name, &*keys, true);
    }
    QStringList targetPaths;
    for (const QString& name : std::as_const(storedNames)) targetPaths << folder + name;
    RecordsAhead ahead(sources, targetPaths, target->m_bDpdFolder);
    QStringList gone;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString& source = sources.at(i);
        ahead.Reach(i);
        writer.Poll();
        sourceLists.Poll();
        if (progress) progress->stepIt();
        const QFileInfo info(source);
        const QString& storedName = storedNames.at(i);
        if (!CRuvoFileInfoDoc::IsImportableFile(info.fileName(), true)) continue;
        if (!info.exists()) {
            gone << source;
            continue;
        }

        const QString& targetPath = targetPaths.at(i);
        CFileInfoItem2* replaced = nullptr;
        if (QFileInfo::exists(targetPath)) {
            CommandWindow::focus();
            if (Prompt::instance().message(nullptr, FormatText(Strings::get(IDS_ASK_OVERWRITE), {targetPath}),
                                           AppCaption(), Prompt::Question, Prompt::YesNo) != Prompt::IdYes)
                continue;
            if (sameFile(source, targetPath)) {
                Prompt::warn(Strings::get(IDS_SAME_FOLDER));
                continue;
            }
            // The old record is replaced, not deleted first: the new one is written to a temporary
            // file and renamed over it, so a record that cannot be made leaves the old record and
            // its entry as they were. Its entry goes once the new one is in, so the list never
            // names the file twice. An entry that differs only in letter case but names another
            // file is no part of this.
            CFileInfoItem2* old = target->FindItemByPath(targetPath);
            if (old && sameFile(target->GetItemPath(old->m_nId), targetPath)) replaced = old;
        }
        const RecordsAhead::Made made = ahead.Take(i);
        const bool added = made.record && target->AddPreparedRecord(storedName, *made.record, made.replacement);
        if (!added && !target->AddFile(source, storedName, made.rows)) {
            // Said only of a file that is still there: one that went meanwhile is named at the end.
            if (QFileInfo::exists(source)) Prompt::warn(FormatText(Strings::get(IDS_IMPORT_FAILED), {source}));
            else gone << source;
            continue;
        }
        if (storedName != plainNames.at(i)) changes.Add(source, storedName);
        if (moved.made) moved.made(source, targetPath);
        if (replaced) {
            target->m_itemList.removeOne(replaced);
            delete replaced;
            target->SetModifiedFlag();
        }
        const bool deletes = moved.mayDelete && moved.mayDelete(source);
        if ((deletes || moved.took) && recordHoldsSource(*target, source, targetPath)) {
            if (moved.took) moved.took(source);
            if (deletes) moving.push_back({source, target->ChangeCount()});
        }
        writer.Poll();
    }
    // Every picture has been taken in: the progress goes before any message the end may show.
    if (progress) progress->close();
    // The rest is written now. A list no write has stored (nothing imported, or a write failed) is
    // saved as the command ends, with its message when that fails too; the sources of its records
    // then stay where they were.
    if (!writer.Flush() || writer.Written() == 0) {
        target->SetModifiedFlag();
        if (target->OnSaveDocument(target->GetPathName())) deleteNamed(target->ChangeCount());
    }
    sourceLists.Finish();
    if (!gone.isEmpty()) {
        QStringList named = gone.mid(0, kMaxNamedSources);
        if (gone.size() > kMaxNamedSources)
            named << FormatText(Strings::get(IDS_SOURCES_GONE_MORE), {QString::number(gone.size() - kMaxNamedSources)});
        Prompt::warn(FormatText(Strings::get(IDS_SOURCES_GONE), {named.join(u'\n')}));
    }
    changes.Tell();
}
