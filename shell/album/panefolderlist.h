#pragma once
// The folder list a right-hand pane of the album window (list or thumbnails) owns: made when the
// pane is made and named the album's current list (m_pCurFileInfoDoc), filled from the category's
// first ".fid" (or, for a folder without one, a list of its own for that folder), closed (saved
// when changed) when the pane goes. The pane touches it only while the album still names it: once
// the tree has closed it (its folder was deleted) the pane shows and changes nothing.
#include <QList>
#include <QString>
#include <QPair>

class CRuvo11Doc;
class CRuvoFileInfoDoc;
class QWidget;

class PaneFolderList {
public:
    PaneFolderList() = default;
    PaneFolderList(const PaneFolderList&) = delete;
    PaneFolderList& operator=(const PaneFolderList&) = delete;

    // At the pane's first initial update: the list is made, named the album's current one and
    // opened for the album's current category as every folder list is (CRuvoFileInfoDoc::OpenFolder:
    // entries whose record is gone dropped, records it does not name added).
    void Open(CRuvo11Doc* album);
    // The list, or nullptr once album no longer names it.
    CRuvoFileInfoDoc* Get(const CRuvo11Doc* album) const;
    // Closes the list when album still names it (saved when modified); idempotent.
    void Release(CRuvo11Doc* album);

    // What both panes do to their list's records. Windows that show a record save and close
    // before it is deleted or renamed; a record whose window stays open is left as it is.
    // Entries whose record file has gone are removed and the list saved; true when one went.
    static bool RemoveMissingEntries(CRuvoFileInfoDoc* list);
    // A sort, reorder or page-break mark the user made: the list is saved at once.
    static void SaveChange(CRuvoFileInfoDoc* list);
    // Deletes the records (and entries) of ids, the list written as the delete goes and at its end
    // (DeleteListedRecords). Records that stay (their window stayed open, or the file could not be
    // deleted) stay listed, and one message owned by owner names them.
    static void DeleteRecords(CRuvoFileInfoDoc* list, const QList<quint32>& ids, QWidget* owner = nullptr);
    // Renames entry id's record to newName in its folder: the file moves first, then the entry
    // takes the name and the list is saved. When the file cannot move, 9650 names it and the entry
    // stays (false).
    static bool RenameRecord(CRuvoFileInfoDoc* list, quint32 id, const QString& newName, QWidget* owner);
    // The panes' sort commands 32855 (name), 32856 (size), 32857 (date) and 32861 (type) with the
    // folder list's sort kinds (0, 2, 1, 6).
    static QList<QPair<int, quint16>> SortCommands();

private:
    CRuvoFileInfoDoc* m_pList = nullptr;  // may have been closed by the tree: then not named
    bool m_bCreated = false;
};
