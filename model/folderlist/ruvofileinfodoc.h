#pragma once
// A category folder's list of photo records ("<id>.fid"): which records the folder holds, in the
// order the album shows and prints them. A plain object with no views: whoever needs a list creates
// one with new, gives it its path (OnOpenDocument + SetPathName, or SetFolder), works on the entries
// and ends it with OnCloseDocument, which saves a changed list and deletes the object.
//
// Every rewrite of the .fid goes through a temporary file and a rename. A list whose file could not
// be read is never saved over that file (the damaged file stays for a rebuild).
#include "model/folderlist/fileinfoitemlist.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Archive;
class CAlbumItemFile;
class CFileInfoItem2;
struct FolderContents;
class QIODevice;

class CRuvoFileInfoDoc {
public:
    CRuvoFileInfoDoc();
    virtual ~CRuvoFileInfoDoc();
    CRuvoFileInfoDoc(const CRuvoFileInfoDoc&) = delete;
    CRuvoFileInfoDoc& operator=(const CRuvoFileInfoDoc&) = delete;

    // The id of the entry whose photo window a pane is opening or renaming (not stored).
    quint32 m_dwOpenItemId = 0;
    // Incremented for every entry AddFile, RebuildFromDisk or ReadOldList creates; never decremented.
    quint32 m_nItemCounter = 0;
    // The entries in display order; the list owns them. Finds an entry by id or name in constant
    // time; an entry's name changes only through RenameItem.
    FileInfoItemList m_itemList;
    // The folder is the XML folder or lies below it: its records are .dpd (set by the owner).
    bool m_bDpdFolder = false;

    // Path of the .fid file; its folder holds the entries' records.
    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }
    // Folder of the list's path, with a trailing '/'.
    QString GetFolder() const;
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) {
        m_bModified = modified;
        if (modified) ++m_nChanges;
    }
    // Counts the changes made (every SetModifiedFlag(true)): whoever writes the list elsewhere
    // knows by it whether the list is still what was written.
    quint64 ChangeCount() const { return m_nChanges; }

    // Path := folder + "<id as signed decimal>.fid" (for lists that are built rather than read).
    void SetFolder(const QString& folder, quint32 categoryId);
    static QString ListFileName(quint32 categoryId);

    // Reads path into the list (a file of length 0 is an empty list); the list is left not modified.
    // A file that cannot be opened leaves the list as it was; one that cannot be read leaves it
    // empty. Both show a message and return false. Does not set the path name.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the list to path safely; not modified afterwards. Message and false on failure.
    virtual bool OnSaveDocument(const QString& path);
    // What OnSaveDocument would write to path, for a caller that writes it elsewhere (on another
    // thread); false, and no message, where OnSaveDocument would refuse or fail to store the list.
    bool SavedBytes(const QString& path, QByteArray* bytes);
    // The same made later, on any thread: the entries are copied now (which costs far less than
    // making their bytes), and the function returned makes the bytes of that copy. Null where
    // OnSaveDocument would refuse path.
    std::function<bool(QByteArray* bytes)> SavedBytesLater(const QString& path) const;
    // Makes the entries, and the id counter, copies of other's; the path and the kind stay.
    void CopyEntriesFrom(const CRuvoFileInfoDoc& other);
    // Saves when modified, then deletes the object: the caller's pointer is dead afterwards.
    virtual void OnCloseDocument();
    // True without asking.
    virtual bool SaveModified();
    // Removes and deletes every entry; the counter stays.
    virtual void DeleteContents();
    virtual bool OnNewDocument();
    // DWORD counter, then the entry list, both directions.
    virtual void Serialize(Archive& ar);

    // Creates the record storedName in the list's folder from source (a picture, or a record that
    // is copied or converted) and appends its entry. Returns this, or nullptr when the record could
    // not be made: then no entry is appended and no partial record is left behind.
    // thumbnail: the picture's thumbnail rows when they have been rendered already (elsewhere,
    // ahead of time); used only where a picture becomes a .dpx record.
    CRuvoFileInfoDoc* AddFile(const QString& source, const QString& storedName,
                              const QByteArray* thumbnail = nullptr);
    // Appends the entry of a record that record has just written into the list's folder as
    // storedName (its size, type and time taken from record), and returns it; nullptr when the
    // list could not store the name.
    CFileInfoItem2* AddWrittenRecord(const QString& storedName, const CAlbumItemFile& record);
    // Puts the record replacement holds (a temporary file in the list's folder, written whole by
    // record, e.g. CDpxFile::Prepare) in place as storedName, over any file of that name, and
    // appends its entry. nullptr, with replacement removed and storedName as it was, when the
    // list could not store the name or the rename failed.
    CFileInfoItem2* AddPreparedRecord(const QString& storedName, const CAlbumItemFile& record,
                                      const QString& replacement);
    // 0 by stored name, 1 by date and time, 2 by size (largest first), 6 by type; names and types
    // in the byte order of their stored (CP932) text. Stable: entries with equal keys keep their
    // order. Other kinds change nothing; the list is marked modified in every case.
    void SortItems(quint16 kind);
    // Moves the entry at from to position to (to beyond the end: to the end).
    void MoveItem(int from, int to);
    CFileInfoItem2* FindItemById(quint32 id) const;
    // The first entry whose record path equals path, compared case-insensitively.
    CFileInfoItem2* FindItemByPath(const QString& path) const;
    // The entry's record path (folder of the list + stored name); empty when the id is unknown.
    QString GetItemPath(quint32 id) const;
    // Every entry's record path, in list order.
    QStringList ItemPaths() const;
    // Gives entry id the stored name newName (the record file is the caller's); false when the
    // id is unknown.
    bool RenameItem(quint32 id, const QString& newName);
    // Deletes the entry's record file and the entry; false when the id is unknown or the existing
    // file cannot be deleted (entry and file then stay). KeepFile drops only the entry, for a
    // record that has already been replaced on disk.
    enum RecordFile { DeleteFile, KeepFile };
    bool RemoveItem(quint32 id, RecordFile file = DeleteFile);
    // The file half of RemoveItem: deletes the entry's record file (its read-only mark cleared
    // first; a step on disk when it went) and leaves the entry; true when the file is gone
    // afterwards, false when the id is unknown or the file could not be deleted.
    bool DeleteRecordFile(quint32 id);
    // Drops and deletes the given entries of this list in one pass over it (a command that removes
    // many entries of a large list); how many went. The list is marked modified when any did.
    int RemoveEntries(const QSet<const CFileInfoItem2*>& entries);
    // Whether path's extension is one a list can import (.BMP .DIB .JPG .JPEG .DPX .DPD); otherwise,
    // with bShowMsg, message 2008 with the path.
    static bool IsImportableFile(const QString& path, bool bShowMsg);
    // Rebuilds the entries from the records in the folder. Bit 0 of flags: ignore old and rebuild
    // the records' thumbnails; without it the entries of old whose records exist come first, in
    // their order, then records no entry names (folder listing order). False, with no entries, when
    // the folder cannot be listed whole: no list is to be made from it.
    bool RebuildFromDisk(const CRuvoFileInfoDoc* old, int flags);
    // Appends an entry, as the rebuild makes it, for every record of the folder's own kind (.dpx,
    // or .dpd in the XML folder) that no entry names exactly, in name order: a record written by an
    // import or move that was cut off before the list named it. Returns how many were appended.
    int AddUnlistedRecords();
    int AddUnlistedRecords(const FolderContents& contents);
    // Opens the list of a category folder as the album opens every folder's list: the folder's
    // first "*.fid" (without one, a new list named after categoryId, not yet on disk). A list that
    // reads is then mended against the folder (RemoveMissingEntries, AddUnlistedRecords), and a
    // list so changed is written at once, quietly: a folder that cannot take it still shows what is
    // there. A list file that cannot be read is left as it is, for a rebuild (its message has been
    // shown; false). A folder that cannot be listed whole gives no list either: it says so (false),
    // and nothing is mended or written. Set m_bDpdFolder first. contents: the folder as listed once (read here
    // without it).
    bool OpenFolder(const QString& folder, quint32 categoryId);
    bool OpenFolder(const QString& folder, quint32 categoryId, const FolderContents& contents);
    // The same without writing anything: the list as its folder holds it, in memory only (for a
    // command that reads a folder it must not write, or that writes the list itself). quiet: a list
    // file or a folder that cannot be read says nothing (false all the same). renameRecords: the records are
    // given the names the album keeps first (AdoptRecordNames), for an open that writes the list.
    bool ReadFolder(const QString& folder, quint32 categoryId, const FolderContents& contents, bool quiet = false,
                    bool renameRecords = false);
    // Gives the records of the list's own kind in its folder the names the list keeps, through the
    // file-operation layer, never over another file: a record whose name differs from an entry's
    // only by characters that share a CP932 code (or by letter case) takes the entry's name, so
    // the entry keeps its place, mark and id; a record no entry names, whose name the album cannot
    // keep as it is, takes its album form (AlbumNames::FromDisk, made unique in the folder), noted
    // as a change of the command (AlbumNames::Changes). contents follows the renames; a record
    // that cannot be renamed keeps its name. Returns how many were renamed.
    int AdoptRecordNames(FolderContents* contents);
    // Drops the entries whose record is not in the folder (a record deleted, or moved away, before
    // the list was written again), and a second entry of a name; how many went. Names compare
    // exactly; an entry whose file differs only in letter case takes the file's name and keeps its
    // place, mark and id, and so does one whose name differs from the file's only by characters
    // that share a CP932 code (in memory: the list stores both as the same bytes). A folder that
    // cannot be read drops nothing.
    int RemoveMissingEntries();
    int RemoveMissingEntries(const FolderContents& contents);
    // Reads an older .fif list into this list (false when it cannot be opened or is damaged; what
    // was read stays).
    bool ConvertOldList(const QString& fifPath);
    void ReadOldList(Archive& ar, const QString& folder);

    // A new record object of the kind this list's folder holds (.dpd or .dpx). Deleted by the caller.
    CAlbumItemFile* NewRecordObject() const;

private:
    quint32 newItemId() const;
    bool refusesToSaveOver(const QString& path) const;
    bool storeTo(QIODevice& dev);
    CFileInfoItem2* newEntryFromRecord(const QString& storedName, bool rebuildThumbnails);
    // An entry for storedName with a new id and the record's size, type and time.
    CFileInfoItem2* newEntry(const QString& storedName, const CAlbumItemFile& record) const;
    void appendEntry(CFileInfoItem2* item);
    int addUnlistedRecords(const FolderContents& contents, bool rebuildThumbnails);
    // Reads path into the list as OnOpenDocument does; quiet: without a message on failure.
    bool readFile(const QString& path, bool quiet);

    QString m_strPathName;
    QString m_strDamagedPath;  // a file whose load failed: never saved over
    bool m_bModified = false;
    quint64 m_nChanges = 0;
};
