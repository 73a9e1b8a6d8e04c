#pragma once
// Writes a folder list to disk while a command goes on adding records to it: each write runs on a
// thread of its own while the next record is made, one write at a time, and names only records
// that are on disk already (the list is written after its record). A command cut off at any moment
// therefore leaves a list on disk that names every record but at most the one being written.
#include <QString>

#include <future>

class CRuvoFileInfoDoc;

class FolderListWriter {
public:
    FolderListWriter() = default;
    // Waits for the write still running.
    ~FolderListWriter();
    FolderListWriter(const FolderListWriter&) = delete;
    FolderListWriter& operator=(const FolderListWriter&) = delete;

    // Starts writing list as it is now to its own path, once the write still running has ended.
    // A list that cannot be stored so (no path, or a damaged file it must not replace) starts
    // nothing and stays changed, for the command's own save at its end to report.
    void Start(CRuvoFileInfoDoc* list);
    // Waits for the write still running. When it succeeded and list (may be null) is still what it
    // wrote (same path, no change since), list is left not modified. True only when a write was
    // running and succeeded.
    bool Finish(CRuvoFileInfoDoc* list);

private:
    std::future<bool> m_write;
    QString m_path;
    quint64 m_changes = 0;  // the list's change count when its bytes were taken
};
