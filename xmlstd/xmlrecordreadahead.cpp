/*
 * A bounded queue joins one reading thread to one consumer. Unless stopped, the worker pushes one
 * entry per path, also for a failed read, so Take can count entries against paths to know when it
 * is finished. Both sides sleep on one condition variable, so a change to the queue or the stop
 * flag is followed by a wake-up.
 */
#include "xmlrecordreadahead.h"

#include "model/record/dpdfile.h"

CXmlRecordReadAhead::CXmlRecordReadAhead(const QStringList& paths, int depth)
    : m_paths(paths), m_depth(size_t(qMax(1, depth))) {
    if (!m_paths.isEmpty()) m_thread = std::thread([this] { run(); });
}

CXmlRecordReadAhead::~CXmlRecordReadAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // The flag is seen only between records, so this waits out a read in progress.
    if (m_thread.joinable()) m_thread.join();
}

void CXmlRecordReadAhead::run() {
    for (const QString& path : m_paths) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Checked before a read starts: at depth 4 with four records waiting, the fifth is not
            // begun until Take removes one.
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < m_depth; });
            if (m_stop) return;
        }
        Read read;
        read.record = std::make_unique<CDpdFile>();
        try {
            read.ok = read.record->ReadInfo(path);
        } catch (...) {
            // Nothing escapes the worker: the walk meets the record as one it cannot read.
            read.record = std::make_unique<CDpdFile>();
            read.ok = false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.push_back(std::move(read));
        }
        m_changed.notify_all();
    }
}

std::unique_ptr<CDpdFile> CXmlRecordReadAhead::Take(bool* read) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Past the last path the worker pushes nothing more, so the wait below would never end.
    if (m_taken >= m_paths.size()) return nullptr;
    m_changed.wait(lock, [this] { return !m_ready.empty(); });
    Read next = std::move(m_ready.front());
    m_ready.pop_front();
    ++m_taken;
    lock.unlock();
    m_changed.notify_all();
    if (read) *read = next.ok;
    return std::move(next.record);
}
