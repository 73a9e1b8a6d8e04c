#include "runtag.h"

#include "fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr quint64 kStartMask = 0xFFFFFFFFFFFFull;  // 12 hex digits

// A stable hash (FNV-1a) of an id; never 0, which stands for "not known".
quint32 hashOf(const QByteArray& id) {
    if (id.isEmpty()) return 0;
    quint32 h = 2166136261u;
    for (const char c : id) h = (h ^ quint8(c)) * 16777619u;
    return h ? h : 1;
}

// The machine: its id, or its name where it has none.
quint32 hostTag() {
    static const quint32 tag = [] {
        QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
        return hashOf(id);
    }();
    return tag;
}

QMutex g_sourcesMutex;
FileUtil::RunTagSources g_sources;
quint32 g_sourcesGeneration = 0;

FileUtil::RunTagSources sources(quint32* generation) {
    QMutexLocker lock(&g_sourcesMutex);
    *generation = g_sourcesGeneration;
    return g_sources;
}

// The start (clock ticks since boot) and state letter of the process whose /proc stat file is path;
// false when it cannot be read.
bool startFromStat(const QByteArray& path, quint64* start, char* state) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return false;
    buffer[n] = 0;
    // The command name (field 2) may hold anything, ')' too: the fields after it follow its last ')'.
    const char* at = std::strrchr(buffer, ')');
    if (!at) return false;
    ++at;
    // Field 3 is the state; the start is field 22.
    for (int field = 3; field <= 22; ++field) {
        while (*at == ' ') ++at;
        if (!*at) return false;
        if (field == 3 && state) *state = *at;
        if (field == 22) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(at, &end, 10);
            if (end == at) return false;
            *start = value;
            return true;
        }
        while (*at && *at != ' ') ++at;
    }
    return false;
}

// A process's start and state letter from /proc/<pid>/stat; false when the process cannot be seen.
bool processStart(quint32 pid, quint64* start, char* state) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%u/stat", pid);
    return startFromStat(QByteArray(path), start, state);
}

// This boot of the machine: its id, or where there is none, its time ("btime" of the kernel's
// figures). fromClock tells the second.
quint32 bootTag(const FileUtil::RunTagSources& from, bool* fromClock) {
    *fromClock = false;
    QFile idFile(from.bootId);
    if (idFile.open(QIODevice::ReadOnly))
        if (const QByteArray id = idFile.readLine(256).trimmed(); !id.isEmpty()) return hashOf(id);
    QFile stat(from.kernelStat);
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    for (int i = 0; i < 4096 && !stat.atEnd(); ++i) {
        const QByteArray line = stat.readLine(1024).trimmed();
        if (!line.startsWith("btime ")) continue;
        bool ok = false;
        const qulonglong seconds = line.mid(6).trimmed().toULongLong(&ok);
        if (!ok || seconds == 0) return 0;
        *fromClock = true;
        return hashOf("btime " + QByteArray::number(seconds));
    }
    return 0;
}

// What a link holds; empty when it cannot be read.
QByteArray readLink(const QByteArray& path) {
    char buffer[64];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer - 1);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// The pid namespace of this process: the inode "pid:[4026531836]" names. Where the link cannot be
// read but /proc is the namespace's own, the start of its first process stands for it (each
// namespace's first process is its own, started when the namespace was made).
quint32 pidNamespace(const FileUtil::RunTagSources& from, bool procIsOwn) {
    const QByteArray link = readLink(QFile::encodeName(from.pidNamespace));
    if (link.startsWith("pid:[") && link.endsWith(']')) {
        bool ok = false;
        const qulonglong inode = link.mid(5, link.size() - 6).toULongLong(&ok);
        return ok && inode > 0 && inode <= 0xFFFFFFFFull ? quint32(inode) : 0;
    }
    quint64 start = 0;
    if (!link.isEmpty() || !procIsOwn || !startFromStat(QFile::encodeName(from.firstProcess), &start, nullptr))
        return 0;
    return hashOf("init " + QByteArray::number(start));
}

// This run, and whether the /proc it reads is of its own pid namespace (one mounted from another
// namespace shows other processes under the same numbers). Read again in a child made by fork.
struct ThisRun {
    FileUtil::RunTag tag;
    bool procIsOwn = false;
    bool bootFromClock = false;  // the boot is told by its time, not by an id
};
ThisRun thisRun() {
    static QMutex mutex;
    static ThisRun cached;
    static quint32 generation = 0;
    const quint32 pid = quint32(::getpid());
    quint32 now = 0;
    const FileUtil::RunTagSources from = sources(&now);
    QMutexLocker lock(&mutex);
    if (cached.tag.pid != pid || generation != now) {
        generation = now;
        cached.tag.host = hostTag();
        cached.tag.boot = bootTag(from, &cached.bootFromClock);
        cached.procIsOwn = readLink("/proc/self") == QByteArray::number(pid);
        cached.tag.pidNamespace = pidNamespace(from, cached.procIsOwn);
        cached.tag.pid = pid;
        cached.tag.start = 0;
        processStart(pid, &cached.tag.start, nullptr);
        cached.tag.start &= kStartMask;
    }
    return cached;
}

bool hexField(QStringView text, int from, int count, quint64* value) {
    quint64 v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') v = v << 4 | (c - u'0');
        else if (c >= u'a' && c <= u'f') v = v << 4 | (c - u'a' + 10);
        else return false;
    }
    *value = v;
    return true;
}

// ---- This machine's boot record: one line "<host> <boot>" (8 hex digits each) per boot.

constexpr qint64 kRecordReadLimit = 1 << 20;
constexpr int kRecordKeep = 2000;  // boots; the oldest go once the record holds twice as many

struct BootRecord {
    QString path;
    bool believed = false;  // on a file system of this machine
    QSet<quint64> boots;    // host << 32 | boot
};
QMutex g_recordMutex;
BootRecord g_record;

quint64 bootKey(quint32 host, quint32 boot) { return quint64(host) << 32 | boot; }

QByteArray recordLine(quint32 host, quint32 boot) {
    char line[24];
    const int n = std::snprintf(line, sizeof line, "%08x %08x\n", host, boot);
    return QByteArray(line, n);
}

// File systems that only this machine's kernel writes to. Anything else (NFS, SMB, FUSE, 9P,
// cluster file systems, and what is not known here) may be shared with another machine.
bool isOfThisMachine(const QString& folder) {
    struct statfs fs {};
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0xF2F52010:  // F2FS
    case 0x2FC12FC1:  // ZFS
    case 0xCA451A4E:  // bcachefs
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x3434:      // NILFS
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x794C7630:  // overlayfs
    case 0xF15F:      // eCryptfs
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544E:  // NTFS
    case 0x7366746E:  // NTFS (ntfs3)
        return true;
    default:
        return false;
    }
}

} // namespace

namespace FileUtil {

RunTag RunTag::current() { return thisRun().tag; }

bool RunTag::canTellEnded() {
    const RunTag me = current();
    return me.host && me.boot && me.pidNamespace && me.pid && me.start;
}

void setRunTagSources(const RunTagSources& from) {
    QMutexLocker lock(&g_sourcesMutex);
    g_sources = from;
    ++g_sourcesGeneration;
}

QString RunTag::toString() const {
    char text[kLength + 1];
    std::snprintf(text, sizeof text, "%08x-%08x-%08x-%08x-%012llx", host, boot, pidNamespace, pid,
                  static_cast<unsigned long long>(start & kStartMask));
    return QString::fromLatin1(text, kLength);
}

std::optional<RunTag> RunTag::parse(QStringView text) {
    if (text.size() != kLength) return std::nullopt;
    for (const int dash : {8, 17, 26, 35})
        if (text[dash] != u'-') return std::nullopt;
    quint64 host = 0, boot = 0, ns = 0, pid = 0, start = 0;
    if (!hexField(text, 0, 8, &host) || !hexField(text, 9, 8, &boot) || !hexField(text, 18, 8, &ns) ||
        !hexField(text, 27, 8, &pid) || !hexField(text, 36, 12, &start))
        return std::nullopt;
    return RunTag{quint32(host), quint32(boot), quint32(ns), quint32(pid), start};
}

bool RunTag::hasEnded() const {
    if (!host || !boot || !pidNamespace || !pid || !start) return false;
    const ThisRun self = thisRun();
    const RunTag& me = self.tag;
    if (!me.host || !me.boot || !me.pidNamespace || host != me.host) return false;
    if (boot != me.boot && !self.bootFromClock) {
        // Gone with its boot, if the boot was this machine's.
        QMutexLocker lock(&g_recordMutex);
        return g_record.believed && g_record.boots.contains(bootKey(host, boot));
    }
    // A boot told by its time may be this very boot with the clock set since: only the process,
    // which a new boot does not keep, tells.
    if (pidNamespace != me.pidNamespace) return false;
    if (pid == me.pid) return me.start && start != me.start;
    if (pid > quint32(INT_MAX)) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
    quint64 now = 0;
    char state = 0;
    if (!self.procIsOwn || !processStart(pid, &now, &state)) return false;  // alive, and not to be seen
    return (now & kStartMask) != start || state == 'Z' || state == 'X';
}

void keepBootRecord(const QString& path) {
    QMutexLocker lock(&g_recordMutex);
    g_record = BootRecord{path, false, {}};
    if (path.isEmpty() || !isOfThisMachine(QFileInfo(path).absolutePath())) return;
    g_record.believed = true;

    // The newest part of a record grown too large is read (its first line, cut, is passed by).
    QFile file(path);
    QByteArray raw;
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > kRecordReadLimit) file.seek(file.size() - kRecordReadLimit);
        raw = file.read(kRecordReadLimit);
        file.close();
    }
    QList<QByteArray> kept;
    for (const QByteArray& line : raw.split('\n')) {
        bool hostOk = false, bootOk = false;
        const quint32 host = line.left(8).toUInt(&hostOk, 16), boot = line.mid(9, 8).toUInt(&bootOk, 16);
        if (line.size() != 17 || line[8] != ' ' || !hostOk || !bootOk || !host || !boot) continue;
        g_record.boots.insert(bootKey(host, boot));
        kept.append(line);
    }

    const ThisRun self = thisRun();
    const RunTag& me = self.tag;
    // A boot told by its time is never recorded: it may be this boot again once the clock is set.
    if (!me.host || !me.boot || self.bootFromClock || g_record.boots.contains(bootKey(me.host, me.boot))) return;
    g_record.boots.insert(bootKey(me.host, me.boot));
    QByteArray mine = recordLine(me.host, me.boot);
    if (!raw.isEmpty() && !raw.endsWith('\n')) mine.prepend('\n');  // after a line a cut-off write left
    if (kept.size() >= 2 * kRecordKeep) {
        // Only the newest boots are kept: a temporary of a boot older than those counts as live.
        QByteArray text;
        for (qsizetype i = kept.size() - kRecordKeep; i < kept.size(); ++i) text += kept[i] + '\n';
        writeFileSafely(path, text + recordLine(me.host, me.boot));
        return;
    }
    // One short write at the end: runs that start together each add their line whole.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    (void)!::write(fd, mine.constData(), size_t(mine.size()));
    ::close(fd);
}

QString bootRecord() {
    QMutexLocker lock(&g_recordMutex);
    return g_record.path;
}

} // namespace FileUtil
