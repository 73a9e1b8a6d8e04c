#include "importimagefiles.h"

#include "dpdfile.h"
#include "dpxfile.h"
#include "fileinfoitem2.h"
#include "folderlistwriter.h"
#include "ruvofileinfodoc.h"
#include "thumbnailrows.h"
#include "waitprogressdlg.h"

#include "framework/prompt.h"
#include "framework/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

enum {
    IDS_SAME_FOLDER = 2005,
    IDS_ASK_OVERWRITE = 2007,
    IDS_IMPORT_FAILED = 9605,
};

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

// Thumbnails of the pictures an import makes into .dpx records, rendered on a pool of threads a few
// files ahead of the record being written. A render reads only its own picture file and touches no
// widget and nothing shared; the records and the list are still written on the caller's thread,
// one by one, in the order of the files.
class ThumbnailsAhead {
public:
    ThumbnailsAhead(const QStringList& sources, bool dpdFolder) : m_sources(sources) {
        m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        m_ahead = 2 * m_pool.maxThreadCount();
        m_jobs.resize(sources.size());
        m_wanted = !dpdFolder;
    }
    // Renders not yet started are dropped; those running are waited for.
    ~ThumbnailsAhead() {
        m_pool.clear();
        m_pool.waitForDone();
    }
    ThumbnailsAhead(const ThumbnailsAhead&) = delete;
    ThumbnailsAhead& operator=(const ThumbnailsAhead&) = delete;

    // The import has come to source i: renders are started up to a few files beyond it.
    void Reach(qsizetype i) {
        for (; m_next < m_sources.size() && m_next <= i + m_ahead; ++m_next) {
            if (!m_wanted || !isPicture(m_sources.at(m_next))) continue;
            auto job = std::make_shared<Job>(m_sources.at(m_next));
            m_jobs[m_next] = job;
            m_pool.start([job] { job->Run(); });
        }
    }
    // Source i's thumbnail rows when its picture was drawn (a render not yet started runs here);
    // nullptr otherwise, and the record then renders the picture itself, with its messages.
    const QByteArray* Take(qsizetype i) {
        Reach(i);
        const std::shared_ptr<Job> job = std::move(m_jobs[i]);
        if (!job) return nullptr;
        job->Run();
        job->Wait();
        if (!job->drawn) return nullptr;
        m_taken = job->rows;
        return &m_taken;
    }

private:
    struct Job {
        explicit Job(QString p) : path(std::move(p)) {}
        // Renders once, on whichever thread comes first.
        void Run() {
            if (claimed.exchange(true)) return;
            QByteArray r;
            const bool d = ThumbnailRows::Render(path, &r, true);
            std::lock_guard lock(mutex);
            rows = std::move(r);
            drawn = d;
            done = true;
            ended.notify_all();
        }
        void Wait() {
            std::unique_lock lock(mutex);
            ended.wait(lock, [this] { return done; });
        }
        const QString path;
        std::atomic<bool> claimed{false};
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool drawn = false;
        QByteArray rows;
    };
    static bool isPicture(const QString& path) {
        const QString ext = QFileInfo(path).suffix();
        return CRuvoFileInfoDoc::IsImportableFile(path, false) && ext.compare(u"dpx", Qt::CaseInsensitive) != 0 &&
               ext.compare(u"dpd", Qt::CaseInsensitive) != 0;
    }

    QThreadPool m_pool;
    const QStringList m_sources;
    std::vector<std::shared_ptr<Job>> m_jobs;
    QByteArray m_taken;
    qsizetype m_next = 0;
    int m_ahead = 0;
    bool m_wanted = true;
};

} // namespace

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      bool bDeleteSources) {
    ImportImageFiles(sources, target, focus, [bDeleteSources](const QString&) { return bDeleteSources; });
}

void ImportImageFiles(const QStringList& sources, CRuvoFileInfoDoc* target, QWidget* focus,
                      const std::function<bool(const QString& source)>& mayDelete) {
    const QString folder = target->GetFolder();
    if (focus) focus->setFocus();
    CWaitProgressDlg* progress = nullptr;
    if (!sources.isEmpty()) {
        progress = new CWaitProgressDlg(focus);  // deletes itself after DestroyWindow
        progress->m_progress.SetRange(0, int(sources.size()));
        progress->m_progress.SetStep(1);
    }
    // The list on disk follows the records: it is written after each one, while the next is made.
    // A moved source goes only once a written list names its record, so whenever the import is
    // cut off every photo is listed in its old folder or in the new one (or in both).
    FolderListWriter writer;
    QStringList movedSources;  // deleted once a list naming their records is on disk
    bool listWritten = false;
    auto listWriteEnded = [&] {
        if (!writer.Finish(target)) return;
        listWritten = true;
        for (const QString& source : std::as_const(movedSources)) QFile::remove(source);
        movedSources.clear();
    };
    ThumbnailsAhead thumbnails(sources, target->m_bDpdFolder);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString& source = sources.at(i);
        thumbnails.Reach(i);
        if (progress) progress->m_progress.StepIt();
        const QFileInfo info(source);
        const QString storedName = info.completeBaseName() +
                                   (target->m_bDpdFolder ? QStringLiteral(".dpd") : QStringLiteral(".dpx"));
        if (!CRuvoFileInfoDoc::IsImportableFile(info.fileName(), true)) continue;

        const QString targetPath = folder + storedName;
        CFileInfoItem2* replaced = nullptr;
        if (QFileInfo::exists(targetPath)) {
            if (focus) focus->setFocus();
            if (Prompt::instance().message(focus, FormatText(Strings::get(IDS_ASK_OVERWRITE), {targetPath}),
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
        if (!target->AddFile(source, storedName, thumbnails.Take(i))) {
            Prompt::warn(FormatText(Strings::get(IDS_IMPORT_FAILED), {source}));
            continue;
        }
        if (replaced) {
            target->m_itemList.removeOne(replaced);
            delete replaced;
            target->SetModifiedFlag();
        }
        const bool moved = mayDelete && mayDelete(source) && recordHoldsSource(*target, source, targetPath);
        listWriteEnded();
        if (moved) movedSources << source;
        writer.Start(target);
    }
    listWriteEnded();
    if (progress) progress->DestroyWindow();
    // A list no write has stored (nothing imported, or a write failed) is saved now, with its
    // message when that fails too; the sources of its records then stay where they were.
    if (!listWritten || target->IsModified()) {
        target->SetModifiedFlag();
        if (target->OnSaveDocument(target->GetPathName()))
            for (const QString& source : std::as_const(movedSources)) QFile::remove(source);
    }
}
