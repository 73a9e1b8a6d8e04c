#include "fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <cstdio>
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

// Creates an empty file "<prefix><six random letters or digits>.tmp" in folder (the temporary
// folder when empty) with the given mode, less the user's umask as for every new file; its path,
// or empty on failure. The name is taken only when no file has it (O_EXCL), so two calls never
// return the same name.
QString createUniqueFile(const QString& prefix, const QString& folder, mode_t mode) {
    const QString dir = folder.isEmpty() ? FileUtil::tempFolder() : QDir::cleanPath(folder);
    // The prefix is the caller's constant; anything that could leave the folder is dropped.
    QString safePrefix = prefix;
    safePrefix.remove(u'/').remove(u'\\');
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString unique;
        for (int i = 0; i < 6; ++i) unique += QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
        const QString path = dir + u'/' + safePrefix + unique + QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

} // namespace

namespace FileUtil {

bool isReadOnly(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return false;
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

bool setReadOnly(const QString& path, bool readOnly) {
    if (!QFileInfo::exists(path)) return false;
    QFileDevice::Permissions p = QFile::permissions(path);
    if (readOnly)
        p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(path, p);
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
    // clears the read-only attribute.
    struct stat st {};
    if (::stat(to.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::chmod(from.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    return std::rename(from.constData(), to.constData()) == 0;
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
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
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

    // The replacement is written under a short name of its own beside the target, so that a target
    // whose name is as long as the file system allows can be replaced too. The target is never
    // touched before the rename: a failure leaves it as it was, read-only attribute included.
    const QString temp = createReplacementFile(path, QStringLiteral("~ruvo"));
    if (temp.isEmpty())
        return fail(QStringLiteral("cannot create a temporary file beside %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    QFile file(temp);
    auto discard = [&] {
        if (file.isOpen()) file.close();
        QFile::remove(temp);
    };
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
    if (!file.flush() || ::fsync(file.handle()) != 0 || file.error() != QFileDevice::NoError) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(strerror(errno));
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
        const QString why = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(temp);
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    return writeFileSafely(path, [&bytes](QIODevice& dev) { return dev.write(bytes) == bytes.size(); }, error);
}

} // namespace FileUtil
