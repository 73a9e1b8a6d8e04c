/*
 * Turns each change to the user's files and folders into a disk call through DiskCalls or
 * FileUtil, tied to the sync of the folder whose entries changed. The single-step functions share
 * one order: make the change, return false at once if it fails, count a step where one is due,
 * then sync. A false can therefore also mean that the change was made but its sync failed. For
 * staging, StageFolder supplies the temporary folder, StageAway moves a folder into it and PutBack
 * reverses that; the Settle functions finish later what a run left in such folders.
 */
#include "model/fileops/fileops.h"
#include "model/fileops/filehelpers.h"

#include "model/fileops/recordfileio.h"

#include "framework/diskcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace FileOps {

namespace {

// Whether anything (a link too) stands at path.
bool isThere(const QString& path) {
    struct stat st {};
    // lstat looks at the entry itself, so a link whose target is gone still counts as there. A
    // failure of any kind reads as nothing there.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A rename of a file or folder, then the sync of the folders that gained or lost the entry.
bool renameSynced(const QString& from, const QString& to) {
    if (!DiskCalls::rename(from, to)) return false;
    // Within one folder a single sync covers both the lost and the gained name. From /a/x to /b/x,
    // /b is synced first and /a only if that succeeded.
    const bool same = QFileInfo(from).absolutePath() == QFileInfo(to).absolutePath();
    return FileUtil::syncFolderOf(to) && (same || FileUtil::syncFolderOf(from));
}

} // namespace

// ---- files ----

bool WriteWhole(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    return FileUtil::writeFileSafely(path, write, error);
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    return FileUtil::writeFileSafely(path, bytes, error);
}

QString WriteAhead(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    return FileUtil::writeReplacementFile(path, write, error);
}

bool RemoveFile(const QString& path) {
    struct stat st {};
    // Only ENOENT counts as already gone; another error, such as a folder above that may not be
    // searched, is a failure.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT;
    // The read-only mark is cleared on the file itself, never through a link.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) DiskCalls::setMode(path, (st.st_mode & 07777) | S_IWUSR);
    if (!DiskCalls::removeFile(path)) return false;
    // Counted between the removal and the sync, so a crash test can cut where the entry is gone
    // but its folder is not yet synced.
    FileUtil::stepDone(FileUtil::FileStep);
    return FileUtil::syncFolderOf(path);
}

bool RemoveMovedSource(const QString& path) {
    if (!DiskCalls::removeFile(path)) return false;
    FileUtil::stepDone(FileUtil::FileStep);
    return FileUtil::syncFolderOf(path);
}

bool ReplaceFile(const QString& written, const QString& target) {
    return FileUtil::replaceWith(written, target);
}

bool CopyRecord(const QString& source, const QString& target) {
    return RecordFileIO::copyFileSafely(source, target);
}

bool RenameFile(const QString& from, const QString& to) {
    return renameSynced(from, to);
}

// Accepts the empty path WriteAhead returns on failure and does nothing with it. The outcome of
// the removal is not reported.
void DiscardFile(const QString& path) {
    // A temporary that never was anything: after a power cut the next open removes it again.
    if (!path.isEmpty() && isThere(path)) DiskCalls::removeFile(path);
}

bool IsFolder(const QString& path) {
    const QFileInfo fi(path);
    // isDir() follows links, so the second test is what turns away a link to a folder.
    return fi.isDir() && !fi.isSymLink();
}

// ---- folders ----

bool MakeFolder(const QString& path, bool count) {
    if (!DiskCalls::makeFolder(path)) return false;
    if (count) FileUtil::stepDone(FileUtil::FolderStep);
    return FileUtil::syncFolderOf(path);
}

bool MakeFolderPath(const QString& path) {
    // The walk below cuts one name at each '/', so it needs an absolute path without "..", doubled
    // or trailing slashes.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Climbs until something exists, putting each parent in front, so the list runs from the
    // outermost folder inwards. With only /a on disk, /a/b/c gives /a/b, then /a/b/c.
    for (QString p = clean; !p.isEmpty() && !isThere(p);) {
        missing.prepend(p);
        const qsizetype slash = p.lastIndexOf(u'/');
        // A slash at index 0 means the parent is the root, which ends the walk without being
        // listed.
        p = slash <= 0 ? QString() : p.left(slash);
    }
    for (const QString& p : std::as_const(missing))
        if (!DiskCalls::makeFolder(p) && errno != EEXIST) return false;
    // The folder above the first new one gained an entry, as did each new folder except the
    // deepest. For /a/b/c with only /a present, /a and then /a/b are synced, while /a/b/c is still
    // empty.
    if (!missing.isEmpty() && !FileUtil::syncFolderOf(missing.first())) return false;
    for (const QString& p : std::as_const(missing))
        if (p != clean && !FileUtil::syncFolder(p)) return false;
    // If a file already stands at the path, nothing was missing and no step failed, so this test
    // is what gives false.
    return QFileInfo(clean).isDir();
}

bool RenameFolder(const QString& from, const QString& to) {
    return renameSynced(from, to);
}

bool RemoveEmptyFolder(const QString& path, bool count) {
    if (!DiskCalls::removeFolder(path)) return false;
    if (count) FileUtil::stepDone(FileUtil::FolderStep);
    return FileUtil::syncFolderOf(path);
}

bool RemoveTree(const QString& path) {
    return FileUtil::removeTree(path);
}

// ---- staging ----

QString StageFolder(const QString& parent, FileUtil::TempKind kind) {
    return FileUtil::createTemporaryFolder(parent, kind);
}

bool PutInPlace(const QString& staged, const QString& target) {
    // rename() would silently replace an existing file or empty folder, so the target is checked
    // first.
    if (isThere(target)) return false;
    if (!DiskCalls::rename(staged, target)) return false;
    FileUtil::stepDone(FileUtil::FolderStep);
    return FileUtil::syncFolderOf(target);
}

bool StageAway(const QString& path, const QString& staging) {
    // The path must not end in '/', or the name would be empty. PutBack derives the name the same
    // way and so finds the folder again.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (!DiskCalls::rename(path, staging + u'/' + name)) return false;
    FileUtil::stepDone(FileUtil::FolderStep);
    return FileUtil::syncFolderOf(path);
}

bool PutBack(const QString& staging, const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (!DiskCalls::rename(staging + u'/' + name, path)) return false;
    // Back in place: should a power cut undo the rename, the folder waits in the staging, which
    // the next open puts back. The staging goes only once the rename is on the disk.
    if (FileUtil::syncFolderOf(path)) RemoveEmptyFolder(staging);
    // The rename alone decides the answer: a failed sync, or a staging that could not be removed,
    // still gives true.
    return true;
}

// ---- what ended runs left ----

QStringList EndedTemporaries(const QString& folder, FileUtil::TempKind kind, FileUtil::ListFilter filter) {
    return FileUtil::endedRunTemporaries(folder, kind, filter);
}

QStringList EndedOf(const QStringList& names, FileUtil::TempKind kind) {
    QStringList out;
    for (const QString& name : names)
        if (FileUtil::isEndedRunTemporary(name, kind)) out << name;
    return out;
}

bool IsEndedTemporary(const QString& name) {
    for (FileUtil::TempKind kind : {FileUtil::TempWrite, FileUtil::TempFolder, FileUtil::TempRebuild})
        if (FileUtil::isEndedRunTemporary(name, kind)) return true;
    return false;
}

QStringList RemoveEndedWriteTemporaries(const QString& folder, const QStringList& names) {
    const QString base = withSlash(folder);
    QStringList removed;
    for (const QString& name : names)
        if (FileUtil::isEndedRunTemporary(name, FileUtil::TempWrite) && DiskCalls::removeFile(base + name))
            removed << name;
    // One sync serves all the removals, and none is made when nothing went.
    if (!removed.isEmpty()) FileUtil::syncFolder(folder);
    return removed;
}

QStringList SettleStagedFolders(const QString& folder, const QStringList& stagings,
                                const std::function<bool(const QString& name)>& keep) {
    const QString base = withSlash(folder);
    QStringList kept;
    for (const QString& temp : stagings) {
        const QString staging = base + temp;
        QStringList names;
        if (!FileUtil::listFolderChecked(staging, names, QStringLiteral("*"), FileUtil::Folders)) {
            // What it holds is not known: the staging stays whole, for a later open.
            kept << staging;
            continue;
        }
        bool whole = true;
        for (const QString& name : std::as_const(names)) {
            const QString target = base + name;
            // A folder skipped here does not clear whole, so it is deleted with the staging below.
            // keep is not asked about a name that is already taken.
            if (isThere(target) || !keep(name)) continue;
            if (!DiskCalls::rename(staging + u'/' + name, target)) {
                // Nothing goes after a step that failed: the folder waits in the staging.
                whole = false;
                kept << staging + u'/' + name;
            } else if (!FileUtil::syncFolderOf(target)) {
                whole = false;  // back in place; the staging goes at a later open
            }
        }
        // One failed rename or sync keeps the entire staging, skipped folders included, though the
        // loop still tries the remaining names.
        if (whole) FileUtil::removeTree(staging);
    }
    return kept;
}

QStringList SettleStagedLists(const QString& folder, const QStringList& stagings, const QString& own,
                              const std::function<void()>& removeOthers) {
    const QString base = withSlash(folder);
    QStringList kept;
    for (const QString& temp : stagings) {
        const QString staged = base + temp + u'/' + own;
        // With several stagings, the first list put in place wins: later ones find own there, skip
        // the rename and are removed.
        if (QFileInfo(staged).isFile() && !isThere(base + own) && !renameSynced(staged, base + own)) {
            kept << staged;
            continue;
        }
        // Looks at the disk again, so the other lists go only while own really stands as a file,
        // whether just moved in or there before. With neither, they stay and only the staging
        // goes.
        if (QFileInfo(base + own).isFile()) removeOthers();
        FileUtil::removeTree(base + temp);
    }
    return kept;
}

} // namespace FileOps
