#pragma once
// File-system services the stored files and folders need, on '/' paths.
#include "runtag.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace FileUtil {

// Read-only attribute = the owner's write permission is off.
bool isReadOnly(const QString& path);
bool setReadOnly(const QString& path, bool readOnly);
inline bool clearReadOnly(const QString& path) { return setReadOnly(path, false); }

// The user's temporary folder (no trailing '/').
QString tempFolder();
// Creates an empty file "<prefix><unique>.tmp" in folder (the temporary folder when empty) and
// returns its path; empty on failure. Two calls never return the same name. '/' and '\\' are
// dropped from the prefix, so the file is always made in that folder. Only its owner may read it:
// work files hold the user's pictures.
QString createTempFile(const QString& prefix, const QString& folder = QString());

// A file to be renamed over target once it is written: "<prefix><unique>.tmp" in target's folder,
// created empty with the mode every new file of the user gets (0666 less the umask). Its name is
// short whatever the target's, so that a target with the longest name the file system keeps can
// be replaced. Empty on failure.
QString createReplacementFile(const QString& target, const QString& prefix);
// Renames temp over target in one step, then forces out target's folder (syncFolderOf). When
// target exists, temp takes its mode first (a replaced file keeps its mode; a read-only one is
// left writable for its owner; a link at target is replaced itself, and the file it led to is
// neither changed nor asked for a mode). False when a step fails: target unchanged when the rename
// failed, the new file in place but not known to be on the disk when the folder's sync failed.
bool replaceWith(const QString& temp, const QString& target);

// ---- What a power cut keeps ----
// A power cut keeps what was forced out to the disk and nothing else, in no order of its own: a
// file's data, and a folder's entries (what was made, renamed into or removed from it), each only
// once synced. Every change a later step relies on is therefore synced before that step.
//
// Forces out the folder that holds path, after path was made, renamed or removed there: at once,
// or, while a FolderSyncs lives on this thread, at its flush. False, errno set, when the sync failed.
bool syncFolderOf(const QString& path);
// The same for a folder whose own entries changed (files written into it).
bool syncFolder(const QString& folder);
// Groups the folder syncs of the steps taken on this thread while it lives: each folder is noted
// once, however many entries changed there, and synced at flush() (or when it ends, when no flush
// came after the last note). A command that removes something only once what replaces it is on
// the disk flushes before the removal. Groups nest: the innermost one takes the notes.
class FolderSyncs {
public:
    FolderSyncs();
    ~FolderSyncs();
    FolderSyncs(const FolderSyncs&) = delete;
    FolderSyncs& operator=(const FolderSyncs&) = delete;
    // Syncs every folder noted and not yet synced. False, errno set, when one could not be synced
    // (failedFolder()); the others are synced all the same, and the failed one stays noted.
    bool flush();
    QString failedFolder() const { return m_failed; }

private:
    friend bool syncFolder(const QString& folder);
    FolderSyncs* m_outer;
    QStringList m_folders;
    QString m_failed;
};

// Case-insensitive wildcard match of a file name ('*' and '?'), as on the Windows file system
// ("*.*" matches every name, with or without a dot).
bool wildcardMatch(const QString& pattern, const QString& name);
enum ListFilter { Files = 1, Folders = 2, FilesAndFolders = 3 };
// Names (not paths) in folder matching pattern, sorted by name case-insensitively (ties by exact
// name), so that listing order is the same on every machine. "." and ".." are never listed; hidden
// (dot) files are, as the Windows file system lists hidden files.
QStringList listFolder(const QString& folder, const QString& pattern = QStringLiteral("*"),
                       ListFilter filter = FilesAndFolders);
// listFolder for a walk that must tell a folder it could not read from an empty one: the same names
// in the same order in names, read through DiskCalls::readFolder. False, errno set, when the folder
// is there and could not be opened or its listing ended on an error: names then holds what was read
// and is not the folder's whole. A folder that is not there lists as empty.
bool listFolderChecked(const QString& folder, QStringList& names, const QString& pattern = QStringLiteral("*"),
                       ListFilter filter = FilesAndFolders);

// The longest file or folder name the file system keeps: 255 bytes in its encoding (UTF-8, where a
// full-width character takes 3 bytes).
constexpr int kMaxNameBytes = 255;
// True when name, one file or folder name as it is to be stored, is no longer than that.
bool nameFits(const QString& name);
// True when every file and folder name along path fits.
bool pathNamesFit(const QString& path);
// The refusal of a name that does not fit: "ファイル名が長すぎるため、処理できません。".
QString longNameMessage();

// ---- The program's temporaries ----
// Whatever the program makes beside a target before it takes the target's place (a file written
// ahead of a rename, a folder being copied or deleted, a Save As or a backup in the making) is named
// "~ruvo<kind><run>-<random>.tmp": 65 bytes whatever the target's name, so that every name the file
// system keeps can be staged. kind is one letter (TempKind), run the RunTag of the run that made it
// (runtag.h), random six letters or digits. A later run tells from the name alone whether that run
// has ended; whatever it cannot tell counts as live and is never removed.
enum TempKind : char { TempWrite = 'w', TempFolder = 'f', TempRebuild = 'r', TempSaveAs = 's', TempBackup = 'b' };
// A fresh temporary name of kind for this run (nothing is made).
QString temporaryName(TempKind kind);
// The name a temporary of kind made by run takes.
QString temporaryName(TempKind kind, const RunTag& run);
// Any temporary name of the program ("~ruvo*.tmp", letter case aside, older forms included):
// copies and the rebuild pass such files and folders by.
bool isTemporaryName(const QString& name);
// True when name is a temporary of kind, of today's form, whose run has ended (RunTag::hasEnded).
// The older forms (the 47-byte "~ruvo<kind><host>-<pid>-<start>-<random>.tmp", which could not tell
// a container or a clone of the machine from this one, and the plain "~ruvo<random>.tmp") never are.
bool isEndedRunTemporary(const QString& name, TempKind kind);
// A new empty folder with a temporary name of kind in parent: its path, or empty on failure.
QString createTemporaryFolder(const QString& parent, TempKind kind);
// The temporaries of kind in folder (files, folders or both) whose run has ended.
QStringList endedRunTemporaries(const QString& folder, TempKind kind, ListFilter filter);
// Removes folder and everything in it, links themselves but never what they lead to, with a step
// (stepDone) after each file and folder removed. True when nothing of it is left.
bool removeTree(const QString& folder);

// Test seam of the crash tests: called after each step on disk of a command that takes many (a
// file put in place, copied or removed; a folder made, renamed or removed), from the thread that
// took it, so that a test can end the process between any two steps. Null in the program.
enum Step { FileStep = 1, FolderStep = 2 };
std::function<void(int step)>& stepHook();
void stepDone(Step step);

// Free bytes for the caller on the volume holding path; -1 when unknown.
qint64 freeSpace(const QString& path);

// File times. A FILETIME is 100-ns intervals since 1601-01-01, here of *local* time, as the
// stored files keep them. DOS date: (year-1980)<<9 | month<<5 | day; time: h<<11 | m<<5 | s/2.
// A time given in UTC or another zone is converted to local time first. DOS times outside
// 1980-01-01 .. 2107-12-31 are clamped to those ends; fromDosDateTime gives an invalid QDateTime for
// fields that name no date or time.
quint64 toFileTime(const QDateTime& localTime);
QDateTime fromFileTime(quint64 fileTime);
void toDosDateTime(const QDateTime& localTime, quint16* dosDate, quint16* dosTime);
QDateTime fromDosDateTime(quint16 dosDate, quint16 dosTime);
// Last-modification time of a file as local time; invalid when the file does not exist.
QDateTime lastWriteTime(const QString& path);
bool fileTimeOf(const QString& path, quint64* fileTime);
bool dosDateTimeOf(const QString& path, quint16* dosDate, quint16* dosTime);

// Replaces path safely: write() fills a temporary file beside it (of kind TempWrite), which is
// forced out to the disk and then renamed over path (replaceWith): a new file gets the user's usual
// mode, a replaced one keeps its own and is left writable for its owner. When write() returns false
// or any step fails, path is left as it was, the temporary file is removed and the reason goes into
// *error.
bool writeFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* error = nullptr);
// The first half of writeFileSafely, for a file to be put in place later (perhaps on another
// thread): the temporary file beside path, written, forced out to the disk and closed, ready for
// replaceWith. Empty, with nothing left behind and the reason in *error, when a step fails.
QString writeReplacementFile(const QString& path, const std::function<bool(QIODevice&)>& write,
                             QString* error = nullptr);
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace FileUtil
