#pragma once
// The calls on the disk through which the program changes and reads the user's folders: a file
// forced out to the disk, a folder forced out (its new, renamed or removed entries), a rename, a
// file or folder made or removed, a mode set, a folder listed. They are made here and nowhere else,
// so that the order of what reaches the disk is decided in one place (a power cut keeps only what
// was forced out, in no order of its own) and so that tests can watch every call and make any one
// of them fail with the error a real disk gives (ENOSPC, EIO, EROFS, EACCES...), without root or a
// special file system.
//
// Every call returns false with errno set when it fails. A link is never followed: a mode is set on
// the link's own target never, a removal removes the link itself.
#include <QString>

#include <functional>

struct dirent;

namespace DiskCalls {

enum Call {
    WriteFile,    // a file created and filled (path: the file)
    SyncFile,     // a file's data forced out to the disk (path: the file)
    SyncFolder,   // a folder's entries forced out to the disk (path: the folder)
    Rename,       // path renamed to other
    RemoveFile,   // a file (or a link) removed
    MakeFolder,   // a folder made
    RemoveFolder, // an empty folder removed
    SetMode,      // a file's or folder's mode set
    ReadFolder,   // a folder listed (opendir, then readdir to the end)
    MayWrite,     // whether a file or folder may be written (its mode, the user, the medium)
};
// "write", "sync", "syncdir", "rename", "unlink", "mkdir", "rmdir", "chmod", "readdir", "access".
const char* callName(Call call);

// The test seam: seen before each call. Returning 0 lets the call run; any other value is an errno
// the call fails with, without being made (for ReadFolder: the listing fails part-way, after the
// entries read so far). Empty in the program.
using Hook = std::function<int(Call call, const QString& path, const QString& other)>;
Hook& hook();
// A hook's answer to SyncFile or SyncFolder that lets the sync pass as done without making it:
// benchmarks measure what the syncs cost.
constexpr int kSkipSync = -1;

// Forces out an open file's data (fd of path).
bool syncFile(int fd, const QString& path);
// Forces out a folder's entries: what was made, renamed into or removed from it.
bool syncFolder(const QString& folder);
// Forces out the folder that holds path (the parent of a file or folder just made, renamed or removed).
bool syncParent(const QString& path);
// One rename, over any file of that name.
bool rename(const QString& from, const QString& to);
// Removes a file or a link (the link itself).
bool removeFile(const QString& path);
// Makes one folder with the user's usual mode (0777 less the umask).
bool makeFolder(const QString& path);
// Removes an empty folder.
bool removeFolder(const QString& path);
// Sets the mode of a file or folder; refused (errno ELOOP) for a link, whose target is not ours to
// change.
bool setMode(const QString& path, unsigned mode);
// Lists folder: each(entry) for every entry but "." and ".."; false when the folder could not be
// opened or the listing ended on an error (what was read stays read; the caller must not take it
// as the whole folder).
bool readFolder(const QString& folder, const std::function<void(const dirent* entry)>& each);
// Whether path may be written by this user: false (errno EACCES, EPERM, EROFS...) for a file or
// folder whose mode or owner refuses it, or on a medium mounted read-only.
bool mayWrite(const QString& path);
// Why a call failed, for the user: the common reasons in the program's words, else the system's.
QString errorText(int error);
// The seam's word before a file is created and filled (WriteFile): false, errno set, when the
// write is to fail as the disk would fail it; the caller then writes nothing.
bool beginWrite(const QString& path);

} // namespace DiskCalls
