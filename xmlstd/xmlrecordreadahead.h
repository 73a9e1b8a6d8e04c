#pragma once
// The export's read-ahead: one worker thread reads the attributes of a folder's records
// (CDpdFile::ReadInfo) in the walk's order, a few records ahead, while the walk writes the record
// before them and copies its pictures. The walk takes each record in turn, waiting only while it
// is still being read. The worker only reads files; it is stopped and waited for when the
// read-ahead goes (a walk that stops early leaves nothing running), never killed. The lock guards
// only the records handed over, never a read.
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class CDpdFile;

class CXmlRecordReadAhead {
public:
    // Starts reading paths in order, at most depth records ahead of the walk.
    explicit CXmlRecordReadAhead(const QStringList& paths, int depth = 4);
    ~CXmlRecordReadAhead();
    CXmlRecordReadAhead(const CXmlRecordReadAhead&) = delete;
    CXmlRecordReadAhead& operator=(const CXmlRecordReadAhead&) = delete;

    // The next record in path order, with *read telling whether ReadInfo succeeded (a record that
    // could not be read holds its constructed values); nullptr once every path was taken.
    std::unique_ptr<CDpdFile> Take(bool* read);

private:
    struct Read {
        std::unique_ptr<CDpdFile> record;
        bool ok = false;
    };
    void run();

    const QStringList m_paths;
    const size_t m_depth;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Read> m_ready;  // read, in path order, not yet taken
    qsizetype m_taken = 0;
    bool m_stop = false;
    std::thread m_thread;
};
