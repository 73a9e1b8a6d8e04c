#include "fileutil.h"

#include "diskcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Days from 1601-01-01 to 1970-01-01, in 100-ns units.
constexpr qint64 kEpochDiff100ns = 116444736000000000LL;

// The local wall-clock time of t as if it were UTC: FILETIMEs of local time count the local
// calendar, so the conversion must not shift by the zone offset.
QDateTime asWallClockUtc(const QDateTime& t) {
    const QDateTime local = t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    return QDateTime(local.date(), local.time(), QTimeZone::utc());
}

bool matchFrom(const QString& pattern, int pi, const QString& name, int ni) {
    // Iterative wildcard match with one backtrack point for the last '*'.
    int starP = -1, starN = -1;
    while (ni < name.size()) {
        if (pi < pattern.size()) {
            const QChar p = pattern[pi];
            if (p == u'*') { starP = pi++; starN = ni; continue; }
            if (p == u'?' || p.toCaseFolded() == name[ni].toCaseFolded()) { ++pi; ++ni; continue; }
        }
        if (starP < 0) return false;
        pi = starP + 1;
        ni = ++starN;
    }
    while (pi < pattern.size() && pattern[pi] == u'*') ++pi;
    return pi == pattern.size();
}

// Makes the first of up to 100 fresh paths (nextPath) that nothing has yet: an empty file with
// mode, or a folder, less the user's umask as for everything new; its path, or empty on failure.
// A name is taken only when nothing has it (O_EXCL, mkdir), so two calls never return the same.
QString makeUnique(const std::function<QString()>& nextPath, mode_t mode, bool folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = nextPath();
        const QByteArray name = QFile::encodeName(path);
        if (folder) {
            if (DiskCalls::makeFolder(path)) return path;
        } else if (const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

QString randomLetters(int count) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < count; ++i) out += QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
    return out;
}

// Creates an empty file "<prefix><six random letters or digits>.tmp" in folder (the temporary
// folder when empty) with the given mode; its path, or empty on failure.
QString createUniqueFile(const QString& prefix, const QString& folder, mode_t mode) {
    const QString dir = folder.isEmpty() ? FileUtil::tempFolder() : QDir::cleanPath(folder);
    // The prefix is the caller's constant; anything that could leave the folder is dropped.
    QString safePrefix = prefix;
    safePrefix.remove(u'/').remove(u'\\');
    return makeUnique([&] { return dir + u'/' + safePrefix + randomLetters(6) + QStringLiteral(".tmp"); }, mode, false);
}

// ---- The program's temporaries

// "~ruvo" k <run tag> "-" rrrrrr ".tmp"
constexpr int kRunAt = 6, kRandomAt = kRunAt + FileUtil::RunTag::kLength + 1;
constexpr int kTempNameLength = kRandomAt + 6 + 4;
const QString kTempPrefix = QStringLiteral("~ruvo");
const QString kTempSuffix = QStringLiteral(".tmp");

// Creates a new empty file named as a temporary of kind in folder, with mode; its path, or empty.
QString createTemporaryFile(const QString& folder, FileUtil::TempKind kind, mode_t mode) {
    const QString dir = QDir::cleanPath(folder);
    return makeUnique([&] { return dir + u'/' + FileUtil::temporaryName(kind); }, mode, false);
}

} // namespace

namespace FileUtil {

QString temporaryName(TempKind kind) { return temporaryName(kind, RunTag::current()); }

QString temporaryName(TempKind kind, const RunTag& run) {
    return kTempPrefix + QLatin1Char(char(kind)) + run.toString() + u'-' + randomLetters(6) + kTempSuffix;
}

bool isTemporaryName(const QString& name) {
    return name.startsWith(kTempPrefix, Qt::CaseInsensitive) && name.endsWith(kTempSuffix, Qt::CaseInsensitive);
}

bool isEndedRunTemporary(const QString& name, TempKind kind) {
    // Only names of today's form carry what a judgement needs; older ones are kept.
    if (name.size() != kTempNameLength || !name.startsWith(kTempPrefix) || !name.endsWith(kTempSuffix) ||
        name[kRunAt - 1] != QLatin1Char(char(kind)) || name[kRandomAt - 1] != u'-')
        return false;
    const std::optional<RunTag> run = RunTag::parse(QStringView(name).mid(kRunAt, RunTag::kLength));
    return run && run->hasEnded();
}

QString createTemporaryFolder(const QString& parent, TempKind kind) {
    const QString dir = QDir::cleanPath(parent);
    const QString path = makeUnique([&] { return dir + u'/' + temporaryName(kind); }, 0777, true);
    if (path.isEmpty()) return path;
    if (!syncFolderOf(path)) {
        const int saved = errno;
        DiskCalls::removeFolder(path);
        errno = saved;
        return QString();
    }
    stepDone(FolderStep);
    return path;
}

QStringList endedRunTemporaries(const QString& folder, TempKind kind, ListFilter filter) {
    QStringList out;
    for (const QString& name : listFolder(folder, QStringLiteral("~ruvo*.tmp"), filter))
        if (isEndedRunTemporary(name, kind)) out << name;
    return out;
}

namespace {
// removeTree without the sync at its end: what goes inside a folder that goes with it needs none.
bool removeTreeUnsynced(const QString& folder) {
    const QByteArray top = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(top.constData(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        if (!DiskCalls::removeFile(folder)) return false;
        stepDone(FileStep);
        return true;
    }
    bool whole = true;
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList names;
    // A listing that fails stops the removal here: what it did not list is not known to be gone.
    if (!listFolderChecked(base, names)) return false;
    for (const QString& name : names) whole = removeTreeUnsynced(base + name) && whole;
    if (!whole) {
        // What went from this folder is forced out all the same: the folder stays.
        syncFolder(folder);
        return false;
    }
    if (!DiskCalls::removeFolder(folder)) return false;
    stepDone(FolderStep);
    return true;
}
} // namespace

bool removeTree(const QString& folder) {
    const bool whole = removeTreeUnsynced(folder);
    const int saved = errno;
    const bool synced = syncFolderOf(folder);
    if (!whole) errno = saved;
    return whole && synced;
}

// ---- syncs

namespace {
thread_local FolderSyncs* t_syncs = nullptr;
}

FolderSyncs::FolderSyncs() : m_outer(t_syncs) { t_syncs = this; }

FolderSyncs::~FolderSyncs() {
    flush();
    t_syncs = m_outer;
}

bool FolderSyncs::flush() {
    bool ok = true;
    int error = 0;
    QStringList failed;
    for (const QString& folder : std::as_const(m_folders)) {
        if (DiskCalls::syncFolder(folder)) continue;
        if (ok) {
            error = errno;
            m_failed = folder;
        }
        ok = false;
        failed << folder;
    }
    // A folder that could not be synced stays noted: a later flush tries it again.
    m_folders = failed;
    if (!ok) errno = error;
    return ok;
}

bool syncFolder(const QString& folder) {
    QString path = QDir::cleanPath(folder);
    if (FolderSyncs* group = t_syncs) {
        if (!group->m_folders.contains(path)) group->m_folders << path;
        return true;
    }
    return DiskCalls::syncFolder(path);
}

bool syncFolderOf(const QString& path) {
    QString p = QDir::cleanPath(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    return syncFolder(slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : p.left(slash));
}

std::function<void(int)>& stepHook() {
    static std::function<void(int)> hook;
    return hook;
}

void stepDone(Step step) {
    if (const auto& hook = stepHook()) hook(step);
}

bool isReadOnly(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return false;
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

bool setReadOnly(const QString& path, bool readOnly) {
    // The mark is set on what stands at path: a link is refused, the file it leads to is not ours.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    const mode_t mode = readOnly ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    if ((mode & 07777) == (st.st_mode & 07777) && !S_ISLNK(st.st_mode)) return true;
    return DiskCalls::setMode(path, mode & 07777);
}

bool nameFits(const QString& name) {
    return QFile::encodeName(name).size() <= kMaxNameBytes;
}

bool pathNamesFit(const QString& path) {
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts))
        if (!nameFits(name)) return false;
    return true;
}

QString longNameMessage() {
    return QStringLiteral("ファイル名が長すぎるため、処理できません。");
}

QString tempFolder() {
    return QDir::cleanPath(QDir::tempPath());
}

QString createTempFile(const QString& prefix, const QString& folder) {
    return createUniqueFile(prefix, folder, S_IRUSR | S_IWUSR);
}

QString createReplacementFile(const QString& target, const QString& prefix) {
    const QString folder = QFileInfo(target).absolutePath();
    return createUniqueFile(prefix, folder, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
}

bool replaceWith(const QString& temp, const QString& target) {
    const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(target);
    // A replaced file keeps its mode; a read-only one becomes writable for its owner: a rewrite
    // clears the read-only attribute. A link at target is replaced itself (rename never follows
    // it), so the file it led to lends no mode either: the new file keeps the user's usual one.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        !DiskCalls::setMode(temp, (st.st_mode & 07777) | S_IWUSR))
        return false;
    if (!DiskCalls::rename(temp, target)) return false;
    stepDone(FileStep);
    return syncFolderOf(target);
}

bool wildcardMatch(const QString& pattern, const QString& name) {
    // "*.*" matches every name, with or without a dot, as on the Windows file system.
    if (pattern == QStringLiteral("*.*")) return true;
    return matchFrom(pattern, 0, name, 0);
}

namespace {
// Whether pattern is "*.ext" with a plain extension (ASCII letters, digits, '_'), which QDir's name
// filters read as wildcardMatch does.
bool isExtensionPattern(const QString& pattern) {
    if (pattern.size() < 3 || !pattern.startsWith(QLatin1String("*."))) return false;
    for (qsizetype i = 2; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        if (!(c < 0x80 && (QChar(c).isLetterOrNumber() || c == u'_'))) return false;
    }
    return true;
}
// The listing order: by name case-insensitively, ties by exact name.
void sortListed(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}
} // namespace

QStringList listFolder(const QString& folder, const QString& pattern, ListFilter filter) {
    QDir::Filters f = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (filter & Files) f |= QDir::Files;
    if (filter & Folders) f |= QDir::Dirs;
    // A pattern "*.ext" is handed to QDir too, which then skips the other names before it looks
    // at their files: quick in a folder of tens of thousands of records.
    const QStringList nameFilters = isExtensionPattern(pattern) ? QStringList{pattern} : QStringList();
    const QStringList all = QDir(folder).entryList(nameFilters, f, QDir::Unsorted);
    QStringList out;
    for (const QString& n : all)
        if (wildcardMatch(pattern, n)) out << n;
    sortListed(out);
    return out;
}

bool listFolderChecked(const QString& folder, QStringList& names, const QString& pattern, ListFilter filter) {
    names.clear();
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const bool whole = DiskCalls::readFolder(base, [&](const dirent* entry) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!wildcardMatch(pattern, name)) return;
        if (filter != FilesAndFolders) {
            // As QDir lists them: a link counts as what it leads to, a broken link as both a file
            // and a folder, anything else that is no folder as a file. The type comes with the
            // listing on most file systems, and is asked for only where it does not.
            bool isDir = entry->d_type == DT_DIR;
            bool broken = false;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat st {};
                broken = ::stat(QFile::encodeName(base + name).constData(), &st) != 0;
                isDir = !broken && S_ISDIR(st.st_mode);
            }
            if (!broken && isDir != (filter == Folders)) return;
        }
        names << name;
    });
    const int error = errno;
    sortListed(names);
    if (whole) return true;
    errno = error;
    // A folder that is not there holds nothing; one that is there and cannot be read is unknown.
    if ((errno == ENOENT || errno == ENOTDIR) && names.isEmpty()) return true;
    if (errno == 0) errno = EIO;
    return false;
}

qint64 freeSpace(const QString& path) {
    // Walk up to the nearest folder that exists, so a path about to be created still has a volume.
    QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (!fi.exists()) {
        const QString parent = fi.absolutePath();
        if (parent == fi.absoluteFilePath()) return -1;
        fi = QFileInfo(parent);
    }
    QStorageInfo info(fi.absoluteFilePath());
    if (!info.isValid() || !info.isReady()) return -1;
    return info.bytesAvailable();
}

quint64 toFileTime(const QDateTime& localTime) {
    if (!localTime.isValid()) return 0;
    const qint64 ms = asWallClockUtc(localTime).toMSecsSinceEpoch();
    const qint64 ft = ms * 10000 + kEpochDiff100ns;
    return ft < 0 ? 0 : quint64(ft);
}

QDateTime fromFileTime(quint64 fileTime) {
    const qint64 ms = qint64(fileTime / 10000) - kEpochDiff100ns / 10000;
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

void toDosDateTime(const QDateTime& localTime, quint16* dosDate, quint16* dosTime) {
    QDateTime t = localTime.timeSpec() == Qt::LocalTime ? localTime : localTime.toLocalTime();
    QDate d = t.date();
    QTime tm = t.time();
    if (!t.isValid() || d.year() < 1980) {
        d = QDate(1980, 1, 1);
        tm = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        tm = QTime(23, 59, 58);
    }
    if (dosDate) *dosDate = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    if (dosTime) *dosTime = quint16((tm.hour() << 11) | (tm.minute() << 5) | (tm.second() / 2));
}

QDateTime fromDosDateTime(quint16 dosDate, quint16 dosTime) {
    const QDate d(1980 + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F);
    const QTime t((dosTime >> 11) & 0x1F, (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2);
    if (!d.isValid() || !t.isValid()) return QDateTime();
    return QDateTime(d, t, Qt::LocalTime);
}

QDateTime lastWriteTime(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return QDateTime();
    return fi.lastModified().toLocalTime();
}

bool fileTimeOf(const QString& path, quint64* fileTime) {
    const QDateTime t = lastWriteTime(path);
    if (!t.isValid()) return false;
    if (fileTime) *fileTime = toFileTime(t);
    return true;
}

bool dosDateTimeOf(const QString& path, quint16* dosDate, quint16* dosTime) {
    const QDateTime t = lastWriteTime(path);
    if (!t.isValid()) return false;
    toDosDateTime(t, dosDate, dosTime);
    return true;
}

QString writeReplacementFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    const QFileInfo target(path);
    if (target.exists() && target.isDir())
        return fail(QStringLiteral("%1 is a folder").arg(path));

    // The replacement is written under a temporary name of its own beside the target (of fixed
    // length, so that a target whose name is as long as the file system allows can be replaced
    // too; a later run removes it when this one ends before the rename). The target is never
    // touched before the rename: a failure leaves it as it was, read-only attribute included.
    const QString temp =
        createTemporaryFile(target.absolutePath(), TempWrite, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (temp.isEmpty())
        return fail(QStringLiteral("cannot create a temporary file beside %1: %2").arg(path, DiskCalls::errorText(errno)));
    QFile file(temp);
    auto discard = [&] {
        const int saved = errno;
        if (file.isOpen()) file.close();
        DiskCalls::removeFile(temp);
        errno = saved;
    };
    if (!DiskCalls::beginWrite(temp)) {
        const QString why = DiskCalls::errorText(errno);
        discard();
        return fail(QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString why = file.errorString();
        discard();
        return fail(QStringLiteral("cannot create a temporary file beside %1: %2").arg(path, why));
    }
    bool ok = false;
    try {
        ok = write(file);
    } catch (...) {
        discard();
        throw;
    }
    if (!ok) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the write was not completed");
        discard();
        return fail(QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    // On the disk before it takes the name: a power cut leaves the old file or the whole new one.
    if (!file.flush() || !DiskCalls::syncFile(file.handle(), temp) || file.error() != QFileDevice::NoError) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : DiskCalls::errorText(errno);
        discard();
        return fail(QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    file.close();
    if (error) error->clear();
    return temp;
}

bool writeFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    const QString temp = writeReplacementFile(path, write, error);
    if (temp.isEmpty()) return false;
    if (!replaceWith(temp, path)) {
        const QString why = DiskCalls::errorText(errno);
        if (QFileInfo::exists(temp)) DiskCalls::removeFile(temp);  // gone when only the sync failed
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    return writeFileSafely(path, [&bytes](QIODevice& dev) { return dev.write(bytes) == bytes.size(); }, error);
}

} // namespace FileUtil
