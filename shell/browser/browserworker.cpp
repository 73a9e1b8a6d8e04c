/*
 * Turns requests for picture cells into cached thumbnails on a thread pool. SetEntries must come
 * first, because it numbers the list and names its cache files; Request then queues indexes and
 * dispatch starts threads that loop in run. Finished images collect in a shared hash until
 * TakeThumbnails empties it. Every list gets a number, which lets a thread returning from unlocked
 * work tell whether its result still belongs to the current list.
 */
#include "shell/browser/browserworker.h"

#include "model/record/photosmallfile.h"
#include "framework/fileutil.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace {

std::atomic<int> g_browserNumber{0};

// "PST-<run tag>-<browser number>"; folders of the older form "PST-<process id>-<n>" say too little
// to be judged and stay.
const QRegularExpression& cacheFolderName() {
    static const QRegularExpression re(QStringLiteral("^PST-(.{%1})-\\d+$").arg(FileUtil::RunTag::kLength));
    return re;
}

} // namespace

CBrowserWorker::CBrowserWorker(QObject* parent, int threads) : QObject(parent) {
    const QString home = ProgramFolder::path();
    RemoveStaleCaches(home);
    // The pre-increment gives the first browser of a run number 1, so windows sharing a run tag
    // still get separate folders.
    m_cacheFolder = home + QStringLiteral("/PST-%1-%2").arg(FileUtil::RunTag::current().toString()).arg(++g_browserNumber);
    m_pool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
    m_pool.setObjectName(QStringLiteral("CBrowserWorker"));
}

CBrowserWorker::~CBrowserWorker() {
    Stop();
    DeleteThumbnailCache();
}

void CBrowserWorker::RemoveStaleCaches(const QString& folder) {
    for (const QString& name : FileUtil::listFolder(folder, QStringLiteral("PST-*"), FileUtil::Folders)) {
        const QRegularExpressionMatch m = cacheFolderName().match(name);
        if (!m.hasMatch()) continue;
        // A tag that does not parse leaves the folder in place, as does a run that has not ended.
        const std::optional<FileUtil::RunTag> run = FileUtil::RunTag::parse(m.capturedView(1));
        if (run && run->hasEnded()) QDir(folder + u'/' + name).removeRecursively();
    }
}

QString CBrowserWorker::visitFolder(quint64 visit) const {
    return m_cacheFolder + u'/' + QString::number(visit);
}

int CBrowserWorker::SetEntries(QList<CPhotoFileInfo> entries, bool newVisit) {
    QString oldVisit;
    QString folder;
    {
        QMutexLocker lock(&m_cs);
        // Visit 0 means no list was set yet, so the first call opens visit 1 even when newVisit is
        // false.
        if (newVisit || m_visit == 0) {
            if (m_visit != 0) oldVisit = visitFolder(m_visit);
            ++m_visit;
        }
        folder = visitFolder(m_visit);
        for (int i = 0; i < entries.size(); ++i) {
            CPhotoFileInfo& e = entries[i];
            e.m_nIndex = i;
            e.m_strCachePath = folder + u'/' + e.m_strName + QStringLiteral(".PST");
            // Within one visit the files stay on disk, so run finds them by path and reads them
            // back although the flag is cleared.
            e.m_bReady = false;
        }
        m_entries = std::move(entries);
        ++m_listNumber;
        m_wanted.clear();
        m_handed.clear();
        m_inHand.clear();
        m_notifyPending = false;
        // After Stop this stays true, so a later list cannot restart the threads.
        m_bStop = m_bQuit.load();
    }
    // A write of the older visit that is still under way fails or lands in the deleted folder's
    // place; either way no file of it reaches the new visit's folder.
    if (!oldVisit.isEmpty()) QDir(oldVisit).removeRecursively();
    QDir().mkpath(folder);
    QMutexLocker lock(&m_cs);
    return int(m_entries.size());
}

void CBrowserWorker::Request(const QList<int>& indexes) {
    QMutexLocker lock(&m_cs);
    m_wanted.clear();
    // With ten entries and cell 4 in hand, a request for 3, 12, 4 queues only 3.
    for (int i : indexes)
        if (i >= 0 && i < m_entries.size() && !m_inHand.contains(i) && !m_handed.contains(i)) m_wanted.append(i);
    dispatch();
}

void CBrowserWorker::dispatch() {
    if (m_bQuit || m_bStop) return;
    // With 8 threads allowed, 2 running and 5 cells wanted, three more start. Counting before the
    // start includes threads the pool has not yet begun.
    while (m_nRunning < m_pool.maxThreadCount() && m_nRunning < m_wanted.size()) {
        ++m_nRunning;
        m_pool.start([this] { run(); });
    }
}

QHash<int, QImage> CBrowserWorker::TakeThumbnails() {
    QMutexLocker lock(&m_cs);
    // Cleared under the same lock as the hand-over, so the next finished cell is announced again.
    m_notifyPending = false;
    return std::exchange(m_handed, {});
}

bool CBrowserWorker::IsBusy() {
    QMutexLocker lock(&m_cs);
    return !m_bQuit && (!m_wanted.isEmpty() || !m_inHand.isEmpty());
}

bool CBrowserWorker::IsRunning() const { return !m_bEnded; }

// The wait happens after the lock is released, since threads need it to finish their cell.
void CBrowserWorker::Stop() {
    {
        QMutexLocker lock(&m_cs);
        m_bStop = true;
        m_bQuit = true;
        m_wanted.clear();
    }
    // Each thread finishes the cell in its hand (one picture at most) and returns.
    m_pool.waitForDone();
    m_bEnded = true;
}

void CBrowserWorker::DeleteThumbnailCache() {
    if (IsRunning()) Stop();
    QDir(m_cacheFolder).removeRecursively();
}

void CBrowserWorker::run() {
    QMutexLocker lock(&m_cs);
    for (;;) {
        if (m_bQuit || m_bStop || m_wanted.isEmpty()) break;
        const int index = m_wanted.takeFirst();
        // A copy, because SetEntries may replace the list while the lock is open.
        const CPhotoFileInfo entry = m_entries.at(index);
        const quint64 list = m_listNumber;
        m_inHand.insert(index);
        lock.unlock();

        CPhotoSmallFile pst;
        bool written = false;
        if (!entry.m_bReady && !QFileInfo::exists(entry.m_strCachePath)) {
            written = pst.CreateFromImage(entry.m_strCachePath, entry.m_strPath);
            ++m_built;
        } else {
            pst.Load(entry.m_strCachePath);   // unreadable: black
            ++m_loaded;
        }
        const QImage image = pst.GetThumbnailImage().convertToFormat(QImage::Format_RGB32);

        lock.relock();
        // The index stays out of this thread's hands here: SetEntries already emptied m_inHand,
        // and the same number may now belong to a cell of the new list.
        if (list != m_listNumber) continue;   // a newer list: this result is of no use
        m_inHand.remove(index);
        // A cache file that could not be written is built again when its cell is wanted again.
        if (written) m_entries[index].m_bReady = true;
        m_handed.insert(index, image);
        if (m_notifyPending) continue;
        m_notifyPending = true;
        // Emitted unlocked, so a directly connected slot can call TakeThumbnails without deadlock.
        lock.unlock();
        emit thumbnailsReady();
        lock.relock();
    }
    // Still under the lock that saw the queue empty, so a following Request counts this thread as
    // gone and starts another.
    --m_nRunning;
}
