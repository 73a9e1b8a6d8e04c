#pragma once
// The one layer through which the album's commands change the user's files and folders: records
// and folder lists copied, put in place, renamed and deleted, folder trees made, staged under the
// program's temporary names, put in place and removed, and what a run cut off left settled when an
// album opens. Every step on disk that a crash test may cut at is counted here
// (FileUtil::stepDone: a file step or a folder step), so that the rules the album keeps whenever
// it is cut off ((a) to (e) in docs/ARCHITECTURE.md) rest on this one place. The temporaries' names
// and the test of an ended run come from the framework (FileUtil::temporaryName,
// FileUtil::isEndedRunTemporary), whose own safe writes use them too.
//
// Paths use '/'. A link is never followed into a folder: what lies behind it is no part of the album,
// and no call here changes a file a link leads to (a mode included).
//
// What a power cut keeps (FileUtil::FolderSyncs): every file written whole is synced before it is
// renamed into place, and every folder that gained or lost an entry here is synced after the
// change, at once or, inside a FolderSyncs, once per folder at its flush. Every call hands its
// failure back (false, errno set); nothing is removed after a step that failed.
#include "framework/fileutil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace FileOps {

// ---- files ----

// Writes a file whole (a folder list, a record, an album file): write() fills a temporary beside
// path, which is synced, renamed over path and its folder synced (FileUtil::writeFileSafely).
// False, path as it was and the reason in *error, when a step fails.
bool WriteWhole(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr);
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The first half of WriteWhole, for a file put in place later by ReplaceFile (perhaps written on
// another thread): the temporary beside path, written and synced; empty when a step failed.
QString WriteAhead(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr);
// Deletes a file of the album's (a record, a list), its read-only mark cleared first (never on a
// link: a link goes itself); a file step when it went. True when the file is gone (also when it
// was not there).
bool RemoveFile(const QString& path);
// Deletes a source a move has copied (a picture or a record outside the list's folder): a file
// step when it went. Its marks are the user's: a read-only source stays. The caller has put what
// replaces it on the disk first (FolderSyncs::flush).
bool RemoveMovedSource(const QString& path);
// Puts a file written whole beside target (a temporary) in place of target, in one rename over
// any file of that name. Nothing is counted: the write before it was.
bool ReplaceFile(const QString& written, const QString& target);
// Copies a record (or any file) over target through a temporary file and a rename; target is left
// as it was when the copy fails.
bool CopyRecord(const QString& source, const QString& target);
// Gives a record another name in its folder; false, with nothing changed, when the file system
// refuses.
bool RenameFile(const QString& from, const QString& to);
// Removes a file this command wrote and does not keep (a record prepared for nothing, a new album
// file whose photo tree could not follow it): nothing is counted.
void DiscardFile(const QString& path);
// Whether path is a folder (a link to a folder is not).
bool IsFolder(const QString& path);

// ---- folders ----

// Makes one folder (its parent must be there); with count, a folder step when it was made.
bool MakeFolder(const QString& path, bool count = true);
// Makes a folder and the folders above it that are missing (nothing is counted).
bool MakeFolderPath(const QString& path);
// Renames a folder in its place (a category renamed): nothing is counted.
bool RenameFolder(const QString& from, const QString& to);
// Removes an empty folder; with count, a folder step when it went. True when it went.
bool RemoveEmptyFolder(const QString& path, bool count = false);
// Removes a folder with everything in it (or a file), a step for each file and folder that went;
// true when nothing is left.
bool RemoveTree(const QString& path);

// ---- staging: a folder, or a file, written under a temporary name beside its target ----

// A new empty folder in parent named as a temporary of kind (a folder step); empty on failure.
QString StageFolder(const QString& parent, FileUtil::TempKind kind);
// Puts what waits at staged (a folder or a file) in place at target by one rename: a folder step.
// False, with nothing changed, when target exists (also as a link) or the rename fails.
bool PutInPlace(const QString& staged, const QString& target);
// Moves the folder at path into staging (a temporary folder beside it, from StageFolder) under its
// own name: a folder step. It leaves the tree in one rename. False, with nothing changed, when
// that fails.
bool StageAway(const QString& path, const QString& staging);
// Puts a folder StageAway took back where it was (the command that took it could not go on), then
// removes the emptied staging once that is on the disk. False, with the folder left in the staging
// (which the next open puts back), when the rename fails.
bool PutBack(const QString& staging, const QString& path);

// ---- what ended runs left ----

// The temporaries of kind in folder (files, folders or both) whose run has ended.
QStringList EndedTemporaries(const QString& folder, FileUtil::TempKind kind, FileUtil::ListFilter filter);
// Of names (temporaries in folder), those of kind whose run has ended.
QStringList EndedOf(const QStringList& names, FileUtil::TempKind kind);
// Whether name is a temporary of any kind whose run has ended.
bool IsEndedTemporary(const QString& name);
// Removes the write temporaries of ended runs among names (files in folder); the names removed.
QStringList RemoveEndedWriteTemporaries(const QString& folder, const QStringList& names);
// Settles a folder copy or delete cut off under folder: each folder waiting in an ended run's
// staging folder there is put back in place when keep(name) says the album names it and nothing of
// that name is there; the rest of the staging goes. A staging a folder could not be put back from
// stays whole, for a later open: the paths of the folders it keeps are returned (the staging's own
// path when it could not be listed).
QStringList SettleStagedFolders(const QString& folder, const QStringList& stagings,
                                const std::function<bool(const QString& name)>& keep);
// Settles a rebuild cut off in folder: a list waiting in an ended rebuild's staging under the name
// own takes its place when the folder has none, and once the folder has its list the other lists
// there go (removeOthers); the staging goes. A list that could not be put in place stays in its
// staging: its path is returned.
QStringList SettleStagedLists(const QString& folder, const QStringList& stagings, const QString& own,
                              const std::function<void()>& removeOthers);

} // namespace FileOps
