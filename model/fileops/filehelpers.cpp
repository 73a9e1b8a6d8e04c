/*
 * Answers what file operations ask about paths: how a path splits, where it really lies, how much
 * a folder holds, what kind of drive it is on and which new name is free. Paths use "/" and are
 * compared in resolved form, with links followed, while length limits count CP932 bytes, not
 * characters. The drive type comes from a mount table, by finding the mount point nearest to the
 * path. CreateFolderPath is the one function here that changes the disk; it and MakeUniqueFileName
 * tell the user themselves when they fail.
 */
#include "model/fileops/filehelpers.h"
#include "model/fileops/fileops.h"

#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxPathBytes = 260;

QString joinPath(const QString& folder, const QString& name)
{
    // An empty folder must not go through withSlash, which would turn it into "/" and move the
    // name to the root.
    return folder.isEmpty() ? name : withSlash(folder) + name;
}

// Every entry below folder, without following links to folders (a link loop must not hang a
// size count) and without "." and "..".
template <class F>
void walkTree(const QString& folder, QDir::Filters filters, F f)
{
    QDirIterator it(folder, filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        f(it.fileInfo());
    }
}

bool pathTooLong(const QString& path)
{
    // The limit is inclusive: 130 double-byte characters make 260 bytes and still pass, provided
    // the part after the last slash also passes FileNameFits.
    return Cp932::byteLength(path) > kMaxPathBytes || !FileNameFits(path.mid(path.lastIndexOf(u'/') + 1));
}

void warnPathTooLong()
{
    Prompt::instance().message(nullptr, QStringLiteral("ファイル名の長さが最大長を超えています。"), AppCaption(),
                               Prompt::Warning, Prompt::Ok);
}

// The leading decimal digits of text, as a C library conversion reads them; 0 without any.
int leadingNumber(const QString& text)
{
    qint64 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        n = n * 10 + (c.unicode() - u'0');
        // Stopping one below the int maximum leaves room for the + 1 that MakeUniqueFileName adds,
        // and keeps n itself from overflowing on a long run of digits.
        if (n > std::numeric_limits<int>::max() - 1)
            return std::numeric_limits<int>::max() - 1;
    }
    return int(n);
}

} // namespace

// The slash stays with the folder, so the two parts joined give the path again: "/a/b.jpg" becomes
// "/a/" and "b.jpg". Without a slash the folder is empty and the name is the whole path.
void SplitPath(const QString& path, QString* folderOut, QString* nameOut)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (folderOut)
        *folderOut = path.left(slash + 1);
    if (nameOut)
        *nameOut = path.mid(slash + 1);
}

// Gives a whole code point, joining a surrogate pair at the end; 0 means an empty string.
char32_t GetLastChar(const QString& s)
{
    if (s.isEmpty())
        return 0;
    const QChar last = s.back();
    if (last.isLowSurrogate() && s.size() >= 2 && s[s.size() - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(s[s.size() - 2], last);
    return last.unicode();
}

// A path without a slash comes back unchanged, "/a" gives an empty string, and "/a/" gives "/a"
// because just the last slash counts.
QString GetParentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.left(slash);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString withoutSlash(QString path)
{
    // The size test keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Resolves links even for a path that does not exist yet: it climbs to the nearest existing
// folder, resolves that, and puts the missing part back below it. With "/a/link" pointing to "/b"
// and no "x" in it, "/a/link/x/y" gives "/b/x/y".
QString realPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty())
        return real;
    // Not on disk: ".." is settled on the text first, so that the rest can never climb out of the
    // existing folder it is put below.
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    for (;;) {
        const QString existing = QFileInfo(at).canonicalFilePath();
        if (!existing.isEmpty())
            return rest.isEmpty() ? existing : withSlash(existing) + rest;
        const QFileInfo info(at);
        const QString up = info.path();
        // A folder that is its own parent is the top; without this stop the climb would not end.
        if (up == at)
            return at + rest;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        at = up;
    }
}

bool samePath(const QString& a, const QString& b)
{
    const QString ra = realPath(a);
    // The empty test keeps two empty paths from counting as the same place.
    return !ra.isEmpty() && ra == realPath(b);
}

bool isSameOrInside(const QString& path, const QString& folder)
{
    const QString p = realPath(path);
    const QString f = realPath(folder);
    // The slash added to the folder makes the match end at a whole name, so "/a/bc" is not inside
    // "/a/b".
    return !p.isEmpty() && !f.isEmpty() && (p == f || p.startsWith(withSlash(f)));
}

bool CreateFolderPath(const QString& path)
{
    const QString p = withoutSlash(path);
    if (!p.isEmpty() && QFileInfo(p).isDir())
        return true;
    // mkpath works from the path itself, never through the current folder.
    if (p.isEmpty() || !FileOps::MakeFolderPath(p) || !QFileInfo(p).isDir()) {
        // The folder is looked for again after MakeFolderPath, so success means that it is really
        // there. A folder that already existed returns earlier, without a message.
        Prompt::instance().message(nullptr, Strings::get(2004), AppCaption(), Prompt::Warning, Prompt::Ok);
        return false;
    }
    return true;
}

quint64 GetFolderSize(const QString& folder)
{
    quint64 total = 0;
    walkTree(folder, QDir::Files, [&](const QFileInfo& fi) {
        // QFileInfo gives the size of a link's target, so counting links would add files that lie
        // elsewhere or count one twice.
        if (!fi.isSymLink())
            total += quint64(std::max<qint64>(fi.size(), 0));
    });
    return total;
}

int CountSubfolders(const QString& folder)
{
    int count = 0;
    walkTree(folder, QDir::Dirs, [&](const QFileInfo&) { ++count; });
    return count;
}

// The extension is given without its dot and compared without regard to case: "jpg" matches
// "A.JPG", while ".jpg" matches nothing. An empty one admits files of any name, and 0 comes back
// when none fits.
quint64 GetLargestFileSize(const QString& folder, const QString& ext, bool bRecurse)
{
    quint64 largest = 0;
    auto consider = [&](const QFileInfo& fi) {
        if (!fi.isFile() || fi.isSymLink())
            return;
        if (!ext.isEmpty()) {
            const QString name = fi.fileName();
            const qsizetype dot = name.lastIndexOf(u'.');
            if (dot < 0 || name.mid(dot + 1).compare(ext, Qt::CaseInsensitive) != 0)
                return;
        }
        largest = std::max(largest, quint64(std::max<qint64>(fi.size(), 0)));
    };
    if (bRecurse) {
        walkTree(folder, QDir::Files, consider);
    } else {
        const QDir dir(folder);
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            consider(fi);
    }
    return largest;
}

quint64 GetDiskFreeSpace64(const QString& root)
{
    const qint64 n = FileUtil::freeSpace(root);
    return n < 0 ? 0 : quint64(n);
}

namespace {

// /proc/self/mounts writes blanks and backslashes in paths as octal escapes.
QString unescapeMount(const QByteArray& field)
{
    // Bytes are collected first and decoded together at the end, so a multi-byte character written
    // partly as escapes stays whole.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits, so "\040" becomes a blank; the loop's
        // own step passes the backslash and i += 3 the digits. A backslash without them is copied
        // as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromLocal8Bit(out);
}

bool isRemovableDevice(const QString& device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = device.mid(5);
    QFile own(QStringLiteral("/sys/class/block/%1/removable").arg(name));
    if (!own.exists()) {
        // A partition: the flag sits on its disk, the folder above it in sysfs.
        const QString disk = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
        if (disk.isEmpty())
            return false;
        // The resolved sysfs path of a partition such as sdb1 ends in "sdb/sdb1", so its parent
        // folder is the disk sdb.
        own.setFileName(QFileInfo(disk).path() + QStringLiteral("/removable"));
    }
    return own.open(QIODevice::ReadOnly) && own.readAll().trimmed() == "1";
}

unsigned driveTypeOf(const QString& fsType, const QString& device)
{
    static const QStringList optical = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList remote = {QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                       QStringLiteral("smbfs"), QStringLiteral("smb3"), QStringLiteral("9p"),
                                       QStringLiteral("afs"), QStringLiteral("ceph"), QStringLiteral("glusterfs"),
                                       QStringLiteral("davfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"),
                                       QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.rclone")};
    static const QStringList memory = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    // The file system type decides before the device does, so a disc in a removable drive is
    // DRIVE_CDROM. What matches nothing counts as fixed.
    if (optical.contains(fsType))
        return DRIVE_CDROM;
    if (remote.contains(fsType))
        return DRIVE_REMOTE;
    if (memory.contains(fsType))
        return DRIVE_RAMDISK;
    if (isRemovableDevice(device))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

} // namespace

// Returns false for a path that is not absolute and for an optical disc, though *type is set in
// both cases. *rootLen is written just when a mount point was found, so the caller should give it
// a value beforehand.
bool GetPathDriveType(const QString& path, const QByteArray& mountTable, unsigned* type, int* rootLen)
{
    *type = DRIVE_NO_ROOT_DIR;
    if (!path.startsWith(u'/'))
        return false;
    // A path that does not exist yet (a folder about to be made) lies where its nearest existing
    // folder lies; links of that folder are resolved, the rest is taken as written.
    QString existing = QDir::cleanPath(path), rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest.prepend(u'/' + QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        real = existing;
    // "/" is emptied before rest is added, since rest brings its own slash; otherwise the result
    // would start with "//" and match no mount point but the root.
    real = (real == QLatin1String("/") ? QString() : real) + rest;
    if (real.isEmpty())
        real = QStringLiteral("/");
    // The longest mount point holding the path wins: for "/mnt/usb/a", "/mnt/usb" beats "/".
    QString bestMount, bestType, bestDevice;
    for (const QByteArray& line : mountTable.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3)
            continue;
        const QString mount = unescapeMount(f[1]);
        const bool inside = mount == QLatin1String("/") || real == mount || real.startsWith(mount + u'/');
        // The last of equal mount points is the one in force (mounted over the earlier ones).
        if (inside && mount.size() >= bestMount.size()) {
            bestMount = mount;
            bestType = QString::fromLatin1(f[2]);
            bestDevice = unescapeMount(f[0]);
        }
    }
    if (bestMount.isEmpty()) {
        *type = DRIVE_UNKNOWN;
        return true;
    }
    *type = driveTypeOf(bestType, bestDevice);
    if (rootLen) {
        // The root is counted with its slash but never beyond the path: for a mount at "/mnt/usb",
        // the path "/mnt/usb/a" gives 9 and "/mnt/usb" gives 8.
        const QString root = withSlash(bestMount);
        *rootLen = int(std::min(root.size(), path.size()));
    }
    return *type != DRIVE_CDROM;
}

bool GetPathDriveType(const QString& path, unsigned* type, int* rootLen)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    QByteArray table;
    // If the table cannot be read it stays empty, and an absolute path is then reported as
    // DRIVE_UNKNOWN with result true.
    if (mounts.open(QIODevice::ReadOnly))
        table = mounts.readAll();
    return GetPathDriveType(path, table, type, rootLen);
}

// Finds a free name without creating anything. With "a.jpg" and "a～(3).jpg" in the folder, "a.jpg"
// becomes "a～(4).jpg": the number follows the highest one present, and gaps are not filled.
bool MakeUniqueFileName(const QString& folder, const QString& name, QString* out)
{
    const QString p = joinPath(folder, name);
    if (pathTooLong(p)) {
        warnPathTooLong();
        return false;
    }
    QString dir, fileName;
    SplitPath(p, &dir, &fileName);
    const QString listDir = dir.isEmpty() ? QStringLiteral(".") : dir;
    // Names are compared as the Windows file system compares them: without regard to case.
    const QStringList entries = FileUtil::listFolder(listDir, QStringLiteral("*"), FileUtil::FilesAndFolders);
    const auto exists = [&](const QString& n) {
        return entries.contains(n, Qt::CaseInsensitive);
    };
    if (!exists(fileName) && !QFileInfo::exists(p)) {
        *out = p;
        return true;
    }
    // The extension: a dot within the last five bytes of the name.
    QString ext;
    // The dot itself counts among the five bytes: "a.jpeg" has the extension ".jpeg", while
    // "a.html5" has none and is numbered at its end, as "a.html5～(1)".
    int bytes = 0;
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        if (p[i] == u'/')
            break;
        bytes += Cp932::byteLength(QString(p[i]));
        if (bytes > 5)
            break;
        if (p[i] == u'.') {
            ext = p.mid(i);
            break;
        }
    }
    const QString stem = p.left(p.size() - ext.size());
    const QString open = QStringLiteral("～(");
    // The "*" holds the place of a one-digit number, the shortest possible, so a hopeless name
    // fails before the entries are searched. The finished name is measured again because its
    // number may be longer.
    if (pathTooLong(stem + open + u'*' + u')' + ext)) {
        warnPathTooLong();
        return false;
    }
    const QString stemName = fileName.left(fileName.size() - ext.size()) + open;
    const QString tail = u')' + ext;
    int max = 0;
    bool any = false;
    // Folders count too: the name handed back must be free, whatever holds a number now.
    for (const QString& entry : entries) {
        // The length test comes first so that the part between stem and tail, cut out below,
        // cannot have a negative length. A part that does not start with a digit counts as 0.
        if (entry.size() < stemName.size() + tail.size() || !entry.startsWith(stemName, Qt::CaseInsensitive)
            || !entry.endsWith(tail, Qt::CaseInsensitive))
            continue;
        any = true;
        max = std::max(max, leadingNumber(entry.mid(stemName.size(), entry.size() - stemName.size() - tail.size())));
    }
    const int n = any ? max + 1 : 1;
    const QString result = stem + open + QString::number(n) + tail;
    if (pathTooLong(result)) {
        warnPathTooLong();
        return false;
    }
    *out = result;
    return true;
}
