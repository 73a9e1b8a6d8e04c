#pragma once
// CBrowserWorker: the photo browser's worker threads and what the browser shares with them.
//
// The browser (GUI thread) sets the entry list of each folder visit and asks for the thumbnails
// of the cells it shows; the worker builds each missing cache file (.PST) from its picture, or reads
// it back, and hands the thumbnail over as a QImage, announced by thumbnailsReady() (queued, at
// most one announcement outstanding). The cells are taken in the order asked for by a pool of
// threads, one per core, each building one cell at a time; a cell's cache file is the same whichever
// thread builds it. A new request replaces the last one, so requests made during a pass merge into
// one; a new entry list ends the pass at the next cell of each thread and drops every result of the
// older list. The lock guards only the entry list, the request and the handed-over pictures: no
// decode or file write runs under it, and the worker never touches a window or shows a message.
//
// Cache: one folder per browser window in the program folder, "PST-<run tag>-<browser number>" (the
// run tag of framework/runtag.h), with a sub-folder per folder visit and one "<picture file
// name>.PST" per picture. Each visit's files are deleted when the next list is set, the whole folder
// by DeleteThumbnailCache; folders left by runs that have ended are removed when a worker is made.
#include "model/record/photofileinfo.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <atomic>

class CBrowserWorker : public QObject {
    Q_OBJECT
public:
    // threads: the most cells built at once; 0 means one per core.
    explicit CBrowserWorker(QObject* parent = nullptr, int threads = 0);
    // Stops the threads (waiting for them) and deletes the cache.
    ~CBrowserWorker() override;

    // This browser's cache folder (no trailing '/').
    QString CacheFolder() const { return m_cacheFolder; }

    // A new entry list: entries take their index and cache path here, and results of the older
    // list are dropped. newVisit (another folder) also deletes the cache files of the last visit.
    // Returns the number of entries.
    int SetEntries(QList<CPhotoFileInfo> entries, bool newVisit);
    // The thumbnails wanted now, in the order wanted (indexes into the list), replacing the last
    // request. Entries already handed over and not yet taken are skipped.
    void Request(const QList<int>& indexes);
    // The thumbnails handed over since the last call, by index (RGB32, 160 x 120).
    QHash<int, QImage> TakeThumbnails();

    // The entry list; hold Lock() while using it. Only the GUI thread changes the list and the
    // selected flags; the worker sets the ready flags.
    QMutex& Lock() { return m_cs; }
    QList<CPhotoFileInfo>& Entries() { return m_entries; }

    // Sets stop and quit, drops the request and waits until every thread has finished the cell in
    // its hand. Never ends a thread from outside. Safe to call twice.
    void Stop();
    bool IsRunning() const;
    // Deletes this browser's cache folder; call after Stop.
    void DeleteThumbnailCache();

    // Cache files built from pictures (decodes) and read back, since the worker was made.
    int BuiltCount() const { return m_built.load(); }
    int LoadedCount() const { return m_loaded.load(); }
    // True while the worker has a request it has not finished.
    bool IsBusy();
    // The most cells built at once.
    int ThreadCount() const { return m_pool.maxThreadCount(); }

    // Removes the cache folders in folder whose run has ended (RunTag::hasEnded).
    static void RemoveStaleCaches(const QString& folder);

signals:
    void thumbnailsReady();

private:
    // Starts pool threads for the wanted cells, up to the pool's size; call with the lock held.
    void dispatch();
    // One pool thread: takes the wanted cells one after another until none is left.
    void run();
    QString visitFolder(quint64 visit) const;

    QMutex m_cs;
    QList<CPhotoFileInfo> m_entries;
    QList<int> m_wanted;
    QHash<int, QImage> m_handed;
    quint64 m_visit = 0;           // folder visit: names the cache sub-folder
    quint64 m_listNumber = 0;      // entry list: results of an older list are dropped
    QSet<int> m_inHand;            // the entries of this list being built or read
    int m_nRunning = 0;            // pool threads taking cells
    bool m_notifyPending = false;
    std::atomic<bool> m_bStop{true};
    std::atomic<bool> m_bQuit{false};
    std::atomic<bool> m_bEnded{false};   // stopped: no thread runs or starts again
    std::atomic<int> m_built{0};
    std::atomic<int> m_loaded{0};
    QString m_cacheFolder;
    QThreadPool m_pool;
};
