#include "diskcalls.h"
#include "strings.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DiskCalls {

namespace {

// The seam's answer for a call: 0 to make it, an errno to fail it with, kSkipSync.
int answer(Call call, const QString& path, const QString& other = QString()) {
    const Hook& h = hook();
    return h ? h(call, path, other) : 0;
}

// Whether the seam fails the call; sets errno when it does.
bool refused(Call call, const QString& path, const QString& other = QString()) {
    const int error = answer(call, path, other);
    if (error == 0 || error == kSkipSync) return false;
    errno = error;
    return true;
}

// The seam's answer for a sync: true when it is to be made, else *result is the call's result.
bool syncMade(Call call, const QString& path, bool* result) {
    const int error = answer(call, path);
    if (error == 0) return true;
    *result = error == kSkipSync;
    if (!*result) errno = error;
    return false;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

} // namespace

const char* callName(Call call) {
    switch (call) {
    case WriteFile: return "write";
    case SyncFile: return "sync";
    case SyncFolder: return "syncdir";
    case Rename: return "rename";
    case RemoveFile: return "unlink";
    case MakeFolder: return "mkdir";
    case RemoveFolder: return "rmdir";
    case SetMode: return "chmod";
    case ReadFolder: return "readdir";
    case MayWrite: return "access";
    }
    return "?";
}

Hook& hook() {
    static Hook h;
    return h;
}

bool syncFile(int fd, const QString& path) {
    if (bool result = false; !syncMade(SyncFile, path, &result)) return result;
    return ::fsync(fd) == 0;
}

bool syncFolder(const QString& folder) {
    if (bool result = false; !syncMade(SyncFolder, folder, &result)) return result;
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems (and some network shares) cannot force out a folder at all; they keep no
    // order we could ask for, and saying so would only stop every command on them.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool syncParent(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    const qsizetype slash = p.lastIndexOf(u'/');
    return syncFolder(slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : p.left(slash));
}

bool rename(const QString& from, const QString& to) {
    if (refused(Rename, from, to)) return false;
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool removeFile(const QString& path) {
    if (refused(RemoveFile, path)) return false;
    return ::unlink(native(path).constData()) == 0;
}

bool makeFolder(const QString& path) {
    if (refused(MakeFolder, path)) return false;
    return ::mkdir(native(path).constData(), 0777) == 0;
}

bool removeFolder(const QString& path) {
    if (refused(RemoveFolder, path)) return false;
    return ::rmdir(native(path).constData()) == 0;
}

bool setMode(const QString& path, unsigned mode) {
    if (refused(SetMode, path)) return false;
    // Opened without following a link, so that the mode is set on what stands at path, never on a
    // file a link leads to.
    const int fd = ::open(native(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISLNK(st.st_mode)) {
        const int saved = S_ISLNK(st.st_mode) ? ELOOP : errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    // An O_PATH descriptor takes no fchmod; its /proc path names the very file it holds.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    int rc = ::chmod(self.constData(), mode);
    if (rc != 0 && errno == ENOENT) rc = ::chmod(native(path).constData(), mode); // no /proc
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc == 0;
}

bool readFolder(const QString& folder, const std::function<void(const dirent* entry)>& each) {
    const bool failing = refused(ReadFolder, folder);
    const int injected = errno;
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) return false;
    bool ok = true;
    int count = 0;
    for (;;) {
        // A failure injected by the seam ends the listing part-way, after two entries, as a disk
        // that fails while it is read does.
        if (failing && count >= 2) {
            errno = injected;
            ok = false;
            break;
        }
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0 && !failing;
            if (failing) errno = injected;
            break;
        }
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        ++count;
        each(entry);
    }
    const int saved = errno;
    ::closedir(dir);
    errno = saved;
    return ok;
}

bool mayWrite(const QString& path) {
    if (refused(MayWrite, path)) return false;
    return ::access(native(path).constData(), W_OK) == 0;
}

QString errorText(int error) {
    // The reasons a user meets on a full, failing, read-only or shared disk, in the program's
    // language whatever the system's; the rest as the system words them.
    int id = 0;
    switch (error) {
    case ENOSPC: id = 9770; break;
    case EACCES:
    case EPERM: id = 9771; break;
    case EROFS: id = 9772; break;
    case EIO: id = 9773; break;
    case ENOENT: id = 9774; break;
    case EEXIST: id = 9775; break;
    case ENAMETOOLONG: id = 9776; break;
    case ENOTEMPTY: id = 9777; break;
    case EDQUOT: id = 9778; break;
    default: break;
    }
    return id ? Strings::get(id) : QString::fromLocal8Bit(std::strerror(error));
}

bool beginWrite(const QString& path) { return !refused(WriteFile, path); }

} // namespace DiskCalls
