#pragma once
// FolderCopy: copies a folder with everything in it to a new folder, file by file, telling a
// progress callback how far it is and letting it cancel. The copy is all or nothing: the target
// folder must not exist beforehand, and when a file cannot be copied or the user cancels, the
// target folder (which only this copy made) is removed again, so no half copy is left behind.
// A target inside the source is refused: the copy would never end.
//
// Links are not followed (a link inside an album is never one of its photos), and the program's
// temporaries ("~ruvo*.tmp": a write, copy or delete under way or cut off) are not copied; file
// times are kept.
#include <QString>
#include <QtGlobal>
#include <functional>

class FolderCopy {
public:
    enum Result { Copied, Failed, Cancelled, Refused };
    // Told before the first file and after every chunk: bytes copied so far of the total. Returning
    // false cancels the copy.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit FolderCopy(Progress progress = Progress()) : m_progress(std::move(progress)) {}

    // Copies source (a folder) to target (a folder that must not exist; its parent must).
    Result copy(const QString& source, const QString& target);

    // After Failed or Refused: the file or folder that could not be copied or made, and why.
    QString failedPath() const { return m_failedPath; }
    QString reason() const { return m_reason; }
    // Bytes and files the source holds (known after copy began).
    qint64 totalBytes() const { return m_total; }
    int fileCount() const { return m_files; }

    // Test seam: copies one file (source to a new target; the copy syncs a folder's files together
    // once all are written); the default copies in chunks, reports progress and keeps the
    // modification time. Returning false fails the copy.
    using FileCopier = std::function<bool(FolderCopy& copy, const QString& from, const QString& to)>;
    static void setFileCopier(FileCopier copier);

    // The default file copy (also for the seam's own use). False on a failure; on a cancel too,
    // with cancelled() then true.
    bool copyFile(const QString& from, const QString& to);
    bool cancelled() const { return m_cancelled; }

private:
    bool copyTree(const QString& from, const QString& to);
    bool report();
    bool fail(const QString& path, const QString& why);

    Progress m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    int m_files = 0;
    bool m_cancelled = false;
    QString m_failedPath;
    QString m_reason;
};
