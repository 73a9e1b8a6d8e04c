#pragma once
// Path, folder and file helpers on '/' paths: splitting, parent folder, creating a folder path,
// measuring folders, free space, the kind of volume a path lies on and unique file names.
// Paths keep a trailing '/' where a folder path is meant to be extended. No state is held.
#include "framework/fileutil.h"

#include <QString>
#include <QtGlobal>
#include <functional>


// folderOut := the directory part with its trailing '/' ("" when the path has none);
// nameOut := file name and extension. Either output may be null.
void SplitPath(const QString& path, QString* folderOut, QString* nameOut);

// The last character of s (a surrogate pair as one), 0 for an empty s. Callers append '/' to a
// folder path only when this is not '/'.
char32_t GetLastChar(const QString& s);

// path up to, not including, its last '/'; the whole path when it has none.
QString GetParentFolder(const QString& path);

// ---- Folder paths as the album's commands compare them ----
// folder with one trailing '/' added when it does not end in one (so "" becomes "/").
QString withSlash(const QString& folder);
// path without its trailing '/'s; the root "/" stays.
QString withoutSlash(QString path);
// The path as the disk knows it: links resolved, "." and ".." gone, no trailing '/'. A path that is
// not (yet) on disk is its nearest existing parent's real path followed by the rest of it. Empty for
// an empty path. Letter case counts as the file system counts it: "Photo" and "photo" are two folders.
QString realPath(const QString& path);
// True when a and b name the same file or folder (on their real paths).
bool samePath(const QString& a, const QString& b);
// True when path is folder or lies anywhere below it, on their real paths: what every command that
// must not reach outside a folder, and every check for what a command touches inside one (the
// record windows to close, the shown folder lists to write), asks.
bool isSameOrInside(const QString& path, const QString& folder);

// Creates path and every missing folder above it (the process's current folder never changes).
// An existing folder creates nothing and answers true. On failure string 2004 is shown as a
// warning and the answer is false.
bool CreateFolderPath(const QString& path);

// Bytes of all files in folder and, recursively, below it (64-bit).
quint64 GetFolderSize(const QString& folder);
// Number of folders below folder, all levels.
int CountSubfolders(const QString& folder);
// Size of the largest file of folder (and below it when bRecurse), only files whose extension
// (without its dot) equals ext case-insensitively when ext is not empty; 0 when there is none.
quint64 GetLargestFileSize(const QString& folder, const QString& ext, bool bRecurse);
// Bytes available to the user on the volume of root; 0 when unknown.
quint64 GetDiskFreeSpace64(const QString& root);

// Volume kinds of GetPathDriveType.
enum DriveType : unsigned {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6
};
// The kind of volume path lies on, from the mount table: optical media (iso9660, udf) are
// DRIVE_CDROM and answer false; network file systems DRIVE_REMOTE; memory file systems
// DRIVE_RAMDISK; removable block devices DRIVE_REMOVABLE; others DRIVE_FIXED. A path that does
// not exist is judged by its nearest existing folder. *rootLen (when given) receives the length of
// the mount point's path (with its '/'), at most the path's length.
bool GetPathDriveType(const QString& path, unsigned* type, int* rootLen = nullptr);
// The same with the mount table given as the text of /proc/self/mounts (for tests).
bool GetPathDriveType(const QString& path, const QByteArray& mountTable, unsigned* type, int* rootLen);

// A name in folder for name that no file or folder has yet: name itself, else name with
// "～(N)" before its extension, N one above the largest number already used. Names are compared
// case-insensitively. Paths over 260 bytes, and names the file system cannot keep
// (FileNameFits), are refused with a warning; the answer is then false.
bool MakeUniqueFileName(const QString& folder, const QString& name, QString* out);

// The longest file or folder name the file system keeps (FileUtil::kMaxNameBytes).
constexpr int kMaxFileNameBytes = FileUtil::kMaxNameBytes;
// True when name, one file or folder name as it is to be stored, is no longer than that.
inline bool FileNameFits(const QString& name) { return FileUtil::nameFits(name); }
// True when every file and folder name along path fits.
inline bool PathNamesFit(const QString& path) { return FileUtil::pathNamesFit(path); }
// The refusal of a name that does not fit: "ファイル名が長すぎるため、処理できません。".
inline QString LongFileNameMessage() { return FileUtil::longNameMessage(); }
