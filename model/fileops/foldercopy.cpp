#include "model/fileops/foldercopy.h"

#include "model/fileops/filehelpers.h"
#include "model/fileops/fileops.h"

#include "framework/diskcalls.h"
#include "framework/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kChunk = 1 << 20;

FolderCopy::FileCopier& fileCopier() {
    static FolderCopy::FileCopier copier;
    return copier;
}

// The entries of a folder that a copy takes: files and folders, hidden ones too, never links, and
// never what a command of the program has under way there (its temporaries, live or left by a run
// that ended).
QFileInfoList entriesOf(const QString& folder) {
    QFileInfoList out;
    const QFileInfoList all = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : all)
        if (!fi.isSymLink() && !FileUtil::isTemporaryName(fi.fileName())) out << fi;
    return out;
}

void measure(const QString& folder, qint64* bytes, int* files) {
    for (const QFileInfo& fi : entriesOf(folder)) {
        if (fi.isDir()) {
            measure(fi.filePath(), bytes, files);
        } else {
            *bytes += qMax<qint64>(fi.size(), 0);
            ++*files;
        }
    }
}

} // namespace

void FolderCopy::setFileCopier(FileCopier copier) { fileCopier() = std::move(copier); }

bool FolderCopy::report() {
    if (m_cancelled) return false;
    if (m_progress && !m_progress(m_done, m_total)) m_cancelled = true;
    return !m_cancelled;
}

bool FolderCopy::fail(const QString& path, const QString& why) {
    m_failedPath = path;
    m_reason = why;
    return false;
}

FolderCopy::Result FolderCopy::copy(const QString& source, const QString& target) {
    m_total = m_done = 0;
    m_files = 0;
    m_cancelled = false;
    m_failedPath.clear();
    m_reason.clear();

    const QFileInfo src(source);
    if (!src.isDir() || src.isSymLink()) {
        fail(source, QStringLiteral("not a folder"));
        return Refused;
    }
    const QFileInfo dst(target);
    if (dst.exists() || dst.isSymLink()) {
        fail(target, QStringLiteral("exists"));
        return Refused;
    }
    const QString parent = QFileInfo(dst.absolutePath()).canonicalFilePath();
    const QString from = src.canonicalFilePath();
    if (parent.isEmpty()) {
        fail(dst.absolutePath(), QStringLiteral("no such folder"));
        return Refused;
    }
    const QString to = parent + u'/' + dst.fileName();
    if (isSameOrInside(to, from)) {
        fail(target, QStringLiteral("inside the source"));
        return Refused;
    }

    measure(from, &m_total, &m_files);
    if (!report()) return Cancelled;
    // Every file is synced as it is written; every folder that gained entries is synced once, all
    // before the copy says it is done, so that what replaces or takes in the copy finds it whole
    // after a power cut.
    FileUtil::FolderSyncs syncs;
    if (!FileOps::MakeFolder(to)) {
        fail(to, QStringLiteral("cannot make the folder"));
        return Failed;
    }
    bool copied = copyTree(from, to);
    if (copied && !syncs.flush()) copied = fail(syncs.failedFolder(), DiskCalls::errorText(errno));
    if (copied) return Copied;
    // Only this copy made the target: nothing of a half copy may stay.
    FileOps::RemoveTree(to);
    return m_cancelled ? Cancelled : Failed;
}

bool FolderCopy::copyTree(const QString& from, const QString& to) {
    // The folder's files are synced together once all are written: the disk takes them in while
    // the copy goes on, instead of one file at a time.
    QStringList written;
    for (const QFileInfo& fi : entriesOf(from)) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir()) {
            if (!FileOps::MakeFolder(target)) return fail(target, QStringLiteral("cannot make the folder"));
            if (!copyTree(fi.filePath(), target)) return false;
            continue;
        }
        const bool ok = fileCopier() ? fileCopier()(*this, fi.filePath(), target) : copyFile(fi.filePath(), target);
        if (!ok) {
            if (!m_cancelled && m_failedPath.isEmpty()) fail(fi.filePath(), QStringLiteral("cannot copy"));
            return false;
        }
        written << target;
        FileUtil::stepDone(FileUtil::FileStep);
    }
    for (const QString& path : std::as_const(written)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !DiskCalls::syncFile(file.handle(), path))
            return fail(path, DiskCalls::errorText(errno));
    }
    return FileUtil::syncFolder(to);
}

bool FolderCopy::copyFile(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return fail(from, in.errorString());
    if (!DiskCalls::beginWrite(to)) return fail(to, DiskCalls::errorText(errno));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(to, out.errorString());
    QByteArray buffer;
    for (;;) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty()) {
            if (in.error() != QFileDevice::NoError) return fail(from, in.errorString());
            break;
        }
        if (out.write(buffer) != buffer.size()) return fail(to, out.errorString());
        m_done += buffer.size();
        if (!report()) return false;
    }
    if (!out.flush()) return fail(to, out.errorString());
    out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    out.close();
    if (out.error() != QFileDevice::NoError) return fail(to, out.errorString());
    return report();
}
