#include "model/fileops/fileops.h"
#include "model/fileops/filehelpers.h"

#include "model/fileops/recordfileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FileOps {

// ---- files ----

bool RemoveFile(const QString& path) {
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
    FileUtil::clearReadOnly(path);
    if (!QFile::remove(path)) return false;
    FileUtil::stepDone(FileUtil::FileStep);
    return true;
}

bool RemoveMovedSource(const QString& path) {
    if (!QFile::remove(path)) return false;
    FileUtil::stepDone(FileUtil::FileStep);
    return true;
}

bool ReplaceFile(const QString& written, const QString& target) {
    return FileUtil::replaceWith(written, target);
}

bool CopyRecord(const QString& source, const QString& target) {
    if (!RecordFileIO::copyFileSafely(source, target)) return false;
    FileUtil::clearReadOnly(target);
    return true;
}

bool RenameFile(const QString& from, const QString& to) {
    return QDir().rename(from, to);
}

void DiscardFile(const QString& path) {
    if (!path.isEmpty()) QFile::remove(path);
}

bool IsFolder(const QString& path) {
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isSymLink();
}

// ---- folders ----

bool MakeFolder(const QString& path, bool count) {
    if (!QDir().mkdir(path)) return false;
    if (count) FileUtil::stepDone(FileUtil::FolderStep);
    return true;
}

bool MakeFolderPath(const QString& path) {
    return QDir().mkpath(path);
}

bool RenameFolder(const QString& from, const QString& to) {
    return QDir().rename(from, to);
}

bool RemoveEmptyFolder(const QString& path, bool count) {
    if (!QDir().rmdir(path)) return false;
    if (count) FileUtil::stepDone(FileUtil::FolderStep);
    return true;
}

bool RemoveTree(const QString& path) {
    return FileUtil::removeTree(path);
}

// ---- staging ----

QString StageFolder(const QString& parent, FileUtil::TempKind kind) {
    return FileUtil::createTemporaryFolder(parent, kind);
}

bool PutInPlace(const QString& staged, const QString& target) {
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return false;
    if (!QDir().rename(staged, target)) return false;
    FileUtil::stepDone(FileUtil::FolderStep);
    return true;
}

bool StageAway(const QString& path, const QString& staging) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (!QDir().rename(path, staging + u'/' + name)) return false;
    FileUtil::stepDone(FileUtil::FolderStep);
    return true;
}

bool PutBack(const QString& staging, const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (!QDir().rename(staging + u'/' + name, path)) return false;
    QDir().rmdir(staging);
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
        if (FileUtil::isEndedRunTemporary(name, FileUtil::TempWrite) && QFile::remove(base + name)) removed << name;
    return removed;
}

void SettleStagedFolders(const QString& folder, const QStringList& stagings,
                         const std::function<bool(const QString& name)>& keep) {
    const QString base = withSlash(folder);
    for (const QString& temp : stagings) {
        const QString staging = base + temp;
        for (const QString& name : FileUtil::listFolder(staging, QStringLiteral("*"), FileUtil::Folders)) {
            const QString target = base + name;
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
            if (keep(name)) QDir().rename(staging + u'/' + name, target);
        }
        FileUtil::removeTree(staging);
    }
}

void SettleStagedLists(const QString& folder, const QStringList& stagings, const QString& own,
                       const std::function<void()>& removeOthers) {
    const QString base = withSlash(folder);
    for (const QString& temp : stagings) {
        const QString staged = base + temp + u'/' + own;
        if (QFileInfo(staged).isFile() && !QFileInfo::exists(base + own)) QFile::rename(staged, base + own);
        if (QFileInfo(base + own).isFile()) removeOthers();
        FileUtil::removeTree(base + temp);
    }
}

} // namespace FileOps
