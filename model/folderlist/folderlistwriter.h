#pragma once
// Writing a folder list to disk while a command goes on changing it, off the GUI thread.
//
// FolderListWriter: each write runs on a thread of its own while the command goes on, one write at
// a time; the entries are copied on the caller's thread when the write starts, and their bytes made
// on the writer's.
//
// PacedListWriter: keeps a list's file in step with a command that changes the list record by
// record (an import, a move, a delete). It writes at most every IntervalMs(), counted from the
// command's start, and once more at the end: the bytes of a write grow with the folder, so a large folder is
// written as often as a small one, not once per record. The file names what the list held at the
// last write that ended, at most an interval behind; the list's open (CRuvoFileInfoDoc::OpenFolder)
// adds the records on disk it does not name and drops the entries whose record is gone, so a kill
// leaves nothing the open does not mend. A command deletes a moved source only once a write that
// names its copy has ended (onWritten).
#include <QElapsedTimer>
#include <QString>

#include <functional>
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
    // A write is running, or has ended and not been finished yet.
    bool Running() const { return m_write.valid(); }
    // A write has ended and waits to be finished (Finish then does not wait).
    bool Ended() const;

private:
    std::future<bool> m_write;
    QString m_path;
    quint64 m_changes = 0;  // the list's change count when its bytes were taken
};

class PacedListWriter {
public:
    explicit PacedListWriter(CRuvoFileInfoDoc* list) : m_list(list) { m_sinceStart.start(); }
    PacedListWriter(const PacedListWriter&) = delete;
    PacedListWriter& operator=(const PacedListWriter&) = delete;

    // Takes in a write that has ended, then starts one when the list changed since the last write
    // began, none runs and the last began (or the writer was made) at least IntervalMs() ago.
    void Poll();
    // Waits for the write still running, then writes what changed since and waits for that too.
    // True when the file holds the list as it is now (the list is then not modified). A list that
    // cannot be stored so (no path, a damaged file it must not replace, a failed write) stays
    // modified, for the command's own save to report.
    bool Flush();
    // The list's change count (CRuvoFileInfoDoc::ChangeCount) that the last write to end well
    // held; 0 before any.
    quint64 Written() const { return m_written; }
    // Called on the caller's thread (in Poll or Flush) when a write has ended well, with the change
    // count it held: everything the list held at that count is on disk.
    std::function<void(quint64 changes)> onWritten;
    // Called on the caller's thread right before a write takes the list's entries: a command that
    // keeps changes back (entries to drop, dropped in one pass) puts them into the list here.
    std::function<void()> beforeWrite;

    // Milliseconds between the starts of two writes: 250 in the program; 0 writes whenever the last
    // write has ended (tests).
    static int& IntervalMs();

private:
    void takeIn();
    void start();
    bool changedSinceStart() const;

    CRuvoFileInfoDoc* m_list;
    FolderListWriter m_writer;
    quint64 m_started = 0;  // the change count the last write (begun, or refused) took
    bool m_everStarted = false;
    quint64 m_written = 0;
    QElapsedTimer m_sinceStart;  // since the last write began, or the writer was made
};
