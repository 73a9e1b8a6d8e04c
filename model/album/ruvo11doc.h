#pragma once
// The album document: one per open album, shared by every window that shows it. It holds the
// album's construction information and its category list, reads and writes the album file (.dpa),
// owns the lock file (.lck) beside it while the album is open, keeps the category folders under the
// photo root in step with the list, and carries the selection state the album's windows exchange.
//
// Paths use '/'; the photo root and the root category's path end in '/', other category paths don't.
#include "model/album/categoryitem.h"
#include "model/fileops/foldercopy.h"
#include "framework/document.h"
#include "framework/prompt.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <QStringList>
#include <functional>

class CRuvoFileInfoDoc;
struct FolderContents;
class QIODevice;
class QPainter;
class TextMeasure;
struct EdgeRect;

class CRuvo11Doc : public Document {
public:
    // Command ids the document answers.
    enum { ID_FILE_REBUILD_ALBUM = 32879, ID_XML_CHECK = 32892, ID_XML_EXPORT = 32893 };
    // Flags of the tree rebuild.
    enum RebuildFlags { RebuildThumbnails = 1, ConvertOldLists = 2 };

    // Implemented by the album's windows that keep a photo record open (album page, card, slide
    // show, XML photo selection, XML reference drawing): a thumbnail rebuild waits until they close.
    class RecordWindow {
    public:
        enum Kind { AlbumPage = 0, Card, SlideShow, XmlPhotoSelection, XmlReferenceDrawing };
        virtual ~RecordWindow() = default;
        virtual Kind recordWindowKind() const = 0;
        // Brings the window forward (its frame is activated).
        virtual void activateRecordWindow() = 0;
    };

    CRuvo11Doc();
    ~CRuvo11Doc() override;

    // ---- album file, lock, life cycle ----
    void Serialize(Archive& ar) override;
    void PrepareArchive(Archive& ar) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    // Read-only cleared, load, photo root, lock (LockedAlbumQuestion when one exists), conversion.
    bool OnOpenDocument(const QString& path) override;
    // Read-only cleared, then a safe rewrite of the whole file.
    bool OnSaveDocument(const QString& path) override;
    // The panes let go of their folder lists, the lock is released, then the framework's close
    // (which may delete the document).
    void OnCloseDocument() override;
    // Saves without asking. A failed save asks whether to close without saving: the album stays open
    // (false) unless the user says so. An album that cannot be written closes without saving.
    bool SaveModified() override;
    // An album that cannot be written (its folder, its file or its medium), as its open found it:
    // it opens for looking, printing, export and copying out, and told so once; the commands that
    // would change it are refused before they start (RefusesCommand, greyed in menus), and it
    // closes without saving. Save As to a place that can be written makes it an album like any other.
    bool IsReadOnlyAlbum() const { return m_bReadOnlyAlbum; }
    // For a change that comes by no command (a drop, an edit in place, a mark): true, after telling
    // the user why, when the album may not be changed.
    bool RefuseChange() const;
    // Whether command id would change an album.
    static bool ChangesAlbum(int id);
    bool RefusesCommand(int id) const override;
    void TellRefusedCommand(int id) override;
    // Converts an album whose folders hold only old .fif lists, after asking; false when declined.
    bool ConvertOldAlbum();

    // The lock file of an album file: its path without the last four characters, plus ".lck";
    // empty for a path shorter than four characters.
    static QString LockFilePath(const QString& albumPath);
    // The photo root of an album file and album folder name: <album's folder>/Photo/<folder>/.
    static QString PhotoRootFor(const QString& albumPath, const QString& albumFolder);
    // The name of an album file without its extension (cut at the last dot): the album folder that a
    // new album file is given.
    static QString AlbumFileBaseName(const QString& albumPath);
    // Whether the album has a photo folder of its own: a folder name that names one folder inside
    // "Photo". Without one the photo root is the "Photo" folder that every album shares, and no
    // command may treat it as a category folder.
    bool HasOwnPhotoRoot() const;

    // ---- category tree ----
    // Builds a new album's tree: root, then 工程1..工程5, each with an empty folder list.
    bool InitNewAlbum();
    // New category folder "<baseName><first free number>" ("XML" without a number) under parentId,
    // with an empty folder list; nullptr when the folder cannot be made (no message).
    CCategoryItem* AddCategory(quint32 parentId, const QString& baseName);
    // The category's folder: the photo root for the root, else the root joined with the names below
    // it, without a trailing '/'. Empty when the id is unknown, its parent chain is broken, or the
    // album has no photo folder of its own.
    QString GetCategoryPath(quint32 id) const;
    CCategoryItem* FindCategory(quint32 id) const;
    // True when id is topId or lies below it. Walks at most once over the list, also in a list
    // whose parents loop.
    bool isInSubtree(quint32 id, quint32 topId) const;
    // True when the category list cannot be a tree: an id that repeats, more than one root, or a
    // category whose parents end nowhere or loop (a damaged album file). Every walk over the list
    // still ends and visits each category once; categories that hang from nothing are not shown.
    bool HasDamagedCategoryList() const;
    // Whether the category (not the root) may be renamed to newName; messages 2002 (empty) and
    // 2003 (taken) when not.
    bool CheckCategoryName(quint32 id, const QString& newName) const;
    // Renames the category's folder and then the category; messages 2002 (empty) and 2003 (taken).
    bool RenameCategory(quint32 id, const QString& newName);
    // The kinds of record a folder copy takes from its source folders: .dpx (ordinary folders),
    // .dpd (the XML folder and below it), or both (a folder whose album is unknown).
    enum RecordKinds { DpxRecords, DpdRecords, BothKinds };
    RecordKinds RecordKindOf(quint32 id) const;
    // Copies the source category's folder tree as a new category of the same name under newParentId.
    // Refused (false) when the new parent is the source itself or lies below it.
    // The copy (as the import below) is made in a temporary beside its target and put in place once
    // whole and once the album file names it, so a copy cut off never shows in the tree. taken:
    // receives the source records that the copy's records verifiably hold.
    bool CopyCategory(quint32 sourceId, quint32 newParentId, QStringList* taken = nullptr);
    // Imports an outside folder tree as a new category 'name' under parentId; its folders' records
    // of sourceKinds (listed or not) become records of the new folders, the XML folder's kind when
    // xmlFolder. taken as above.
    bool AddCategoryFromFolder(const QString& sourceFolder, const QString& name, quint32 parentId,
                               bool xmlFolder, RecordKinds sourceKinds = BothKinds, QStringList* taken = nullptr);
    // The recursive worker of the two above: creates destination, its folder list and categories for
    // the sub-folders, and imports the records of source (RecordsToCopy).
    bool ImportFolderTree(const QString& destination, quint32 destinationId, const QString& source,
                          bool xmlFolder, RecordKinds sourceKinds = BothKinds, QStringList* taken = nullptr);
    // The record files of folder that a copy of it takes, in the order its list gives them: the
    // entries whose record is there in list order, then every record of kinds that the list does not
    // name, in name order (the list as its open would mend it; nothing is written). None of a
    // folder that cannot be listed whole (noted as unread).
    QStringList RecordsToCopy(const QString& folder, RecordKinds kinds) const;
    // Deletes the category's folder with everything in it, and the category with every category
    // below it, in one step as the album sees it: the folder is moved into a temporary beside it,
    // the album file is written (when the album has one) and the temporary is removed. False, with
    // nothing changed, for the root and when the folder cannot be moved or the album file cannot be
    // written. What cannot be removed stays in the temporary for the next open (SettleTemporaries).
    bool DeleteCategory(quint32 id);
    // The second half of a folder move: the category's folder tree has been copied from movedPath
    // (the category's folder as the copy named it), and taken names the record files whose copies
    // verifiably hold them. What the copy took is deleted; when nothing else of the user's is in
    // the tree (only its lists, its sub-categories' folders and what ended runs left), the category
    // goes whole as DeleteCategory takes it. Otherwise every folder that holds something the copy
    // did not take stays with its category and its list mended, and left receives those paths.
    enum MovedAwayResult { MovedAwayWhole, MovedAwayPartly, MovedAwayFailed };
    MovedAwayResult DeleteMovedCategory(quint32 id, const QString& movedPath, const QStringList& taken,
                                        QStringList* left = nullptr);
    // Deletes everything in folder (and the categories of the sub-folders it removed); a folder's
    // list goes last, only when nothing else is left beside it. False, with nothing deleted, when
    // folder does not lie inside the album's own photo root; false too when a folder of it could not
    // be listed: nothing of that folder is removed, and it is named.
    bool DeleteFolderTree(const QString& folder);
    // What commands cut off by an ended run left under the photo root, settled at open by the album
    // that holds the lock: a folder copy or delete whose album file was written is completed, one
    // whose album file was not is undone, as the album file says; a Save As whose new album file was
    // written gets its photo tree. Temporaries of live runs (another window, another program) stay.
    void SettleTemporaries();
    // A folder on disk whose name differs from its category's only by characters that share a
    // CP932 code (made in a file manager, or by an older run under the spelling the user typed) is
    // the category's folder. The album that holds its lock renames it to the album's spelling, never
    // over another folder; otherwise, and when the rename fails, the category takes the folder's
    // spelling in memory (the album file stores both as the same bytes). The same for the album
    // folder in "Photo". The open runs it first. Renamed once rather than looked up whenever a path
    // is built: afterwards every path the album builds, and every name a list holds or a walker
    // compares, is the name on disk byte for byte, as for every name made since; a rename never
    // replaces anything, so nothing of the user's can be lost by it.
    void FindSameNamedFolders();
    // Removes from folder (inside the photo root) the write temporaries ("~ruvo*.tmp") of runs that
    // have ended, when this album holds its lock; how many. The folder lists' open does it too.
    int RemoveEndedTemporaryFiles(const QString& folder) const;
    // Mends every folder list of the album against its folder, as opening the list does (entries of
    // gone records dropped, records of the folder's kind the list does not name added, an ended
    // run's write temporaries removed), and writes each list it changed at once: what a command cut
    // off by a crash or a kill left, so that every command after the open reads lists that agree
    // with their folders. Only the album that holds its lock does so; the open runs it. A list that
    // cannot be read is left for a rebuild (it says so when its folder is shown). Linear in the
    // album's records (one listing of each folder); shows its progress when it takes longer than
    // half a second. Returns how many lists it wrote.
    int MendFolderLists();
    // Index of path's extension among .BMP .DIB .JPG .JPEG, or -1 (with message 2008 when asked).
    static qint16 GetImageFileType(const QString& path, bool showMessage);

    // Command 32879 "ｱﾙﾊﾞﾑの再構築" and its update handler (always enabled).
    void OnFileRebuildAlbum();
    bool OnUpdateFileRebuildAlbum() const { return true; }
    // With RebuildThumbnails: false (and the window activated, a message shown) while a window that
    // holds a record of the album is open.
    bool CanRebuildAlbum(int flags);
    // Rebuilds the whole category list and every folder list from the folders on disk, with new ids.
    // The new lists wait in temporaries beside their folders until the album file with the new ids
    // is written, and then take the place of the old ones, so that every folder's list is named
    // after its category's id in the album file at any moment. False, with nothing changed, for an
    // album without a photo folder of its own and when the album file cannot be written.
    bool RebuildAlbumTree(int flags);
    // The recursive worker: categories and folder lists (waiting beside their folders, as above) for
    // the sub-folders of parentId's folder.
    void RebuildFolderTree(quint32 parentId, int flags);
    // Under a folder a rebuild cannot list, the sub-categories the album had there.
    void keepPreviousCategories(quint32 parentId);

    // ---- wrapped text (ruvo11doc_wrappedtext.cpp) ----
    // Draws text line by line from the top-left corner of rect (drawing units, y up) with the
    // painter's font, pen and mapping: a line ends at a CR (it and the character after it, the LF,
    // are passed over), before the character that would make it wider than the rectangle (a line
    // keeps at least its first character) and before the character that would make it longer than
    // 1023 CP932 bytes. Line n stands at top - n x (tmHeight + tmExternalLeading). Nothing is clipped
    // at the rectangle's bottom. Album cells, the card page, the cover and the photo windows use it.
    // Lines are measured with measure, the point size and face the painter's font was made for, or
    // without one with the painter's font as its size on the device gives it (rounded).
    static void DrawWrappedText(QPainter* dc, const QString& text, const EdgeRect* rect,
                                const TextMeasure* measure = nullptr);
    // The lines DrawWrappedText draws for a rectangle width units wide.
    static QStringList WrapTextLines(const QString& text, qint64 width, const TextMeasure& measure);

    // ---- album commands without windows (ruvo11doc_commands.cpp) ----
    // The category id and every category below it, depth first, sub-categories in list order, each
    // id once (a damaged list whose parents loop ends the walk).
    QList<quint32> CategoriesDepthFirst(quint32 id) const;
    // The record paths of a category's folder list in list order, as ReadCategoryList gives them.
    QStringList RecordPathsOf(quint32 id) const;
    // The entries of a category's folder list as the album holds them now, for a command that reads
    // the album (search, CSV, slide show, print, XML check and export, a folder copy): copies of the
    // shown list's when the category is the current one, else the folder's list opened as
    // OpenCategoryList opens it (mended against its folder). Sets list's m_bDpdFolder. False for
    // an unknown category and a list file that cannot be read (its message has been shown).
    bool ReadCategoryList(quint32 id, CRuvoFileInfoDoc* list) const;
    // A new folder list of category id, opened as the album's panes open it
    // (CRuvoFileInfoDoc::OpenFolder, of .dpd records in the XML folder and below it); the caller
    // ends it with OnCloseDocument. nullptr for an unknown category; a list whose file could not be
    // read comes back empty (its message has been shown) and must not be saved over that file.
    CRuvoFileInfoDoc* OpenCategoryList(quint32 id) const;
    // The same into list (a pane's), whose m_bDpdFolder the caller has set; false when the
    // category is unknown or its list file could not be read.
    bool OpenCategoryList(quint32 id, CRuvoFileInfoDoc* list) const;
    // The current category, or the root when none is selected.
    quint32 CurrentOrRootCategory() const;
    // A command that reads many folders of the album (search, CSV, slide show, print, XML check and
    // export, a folder copy or move) names the folders it could not read once, at its end: while a
    // walk lives, a folder that cannot be listed is noted here instead of being told on its own.
    // Without a walk, opening such a folder's list tells the user at once.
    class FolderWalk {
    public:
        explicit FolderWalk(const CRuvo11Doc* doc);
        ~FolderWalk();
        FolderWalk(const FolderWalk&) = delete;
        FolderWalk& operator=(const FolderWalk&) = delete;
        // "folder (why)" for every folder that could not be read since the walk began, each once.
        QStringList unreadFolders() const;
        // Tells the user which folders could not be read (one message), when any; whether any.
        bool tell() const;

    private:
        const CRuvo11Doc* m_doc;
        qsizetype m_from;
    };
    // Notes (in a walk) or tells (without one) a folder whose listing failed.
    void noteUnreadFolder(const QString& folder, const FolderContents& contents) const;

    // The construction-information CSV (CP932, CR LF): the header from the sixteen cover captions,
    // then the data line without a line end. False when the device refused a write.
    bool WriteKoujiCsv(QIODevice& out, const QString (&titleItems)[16]) const;
    // The photo-information CSV: the header from the nine photo captions, then one line per .dpx
    // record of the current category (the root when none) and below, numbered from m_nStartPhotoNo.
    bool WritePhotoCsv(QIODevice& out, const QString (&photoItems)[9]) const;
    // The lines of one category and the categories below it; *number counts on (16 bits).
    bool WritePhotoCsvFolder(quint32 categoryId, QIODevice& out, quint16* number) const;

    // Enters a backup of albumPath at the present local time into the profile's "BackupInfo"
    // (256 slots; a known album gets its date, a new one the first free slot, else the oldest).
    static void RecordBackup(const QString& albumPath);

    // Save As without its dialog: the photo tree is copied to "<baseFolder>Photo/<kouji[3]>" and the
    // album becomes "<baseFolder><kouji[3]>.dpa" with title and construction strings (0-15, 17-19)
    // as given. The album changes only once the whole tree is copied and the new file written; the
    // lock and the close-up registration then move with it. Otherwise the album stays as it was and
    // nothing of the copy is left. copy does the copy (with its progress) and tells what failed.
    // The copy goes into a temporary folder of "Photo" and is put in place once whole and once the
    // new album file is written; a temporary left by a run cut off before its album file is removed
    // by a later Save As, one cut off after it is put in place by the new album's open. problemPath
    // names the file or folder that refused (it exists) or failed, when known.
    enum SaveAsResult { SaveAsDone, SaveAsCopyFailed, SaveAsCancelled, SaveAsRefused, SaveAsSaveFailed };
    SaveAsResult SaveAsNewAlbum(const QString& baseFolder, const QString& title, const QString (&kouji)[20],
                                FolderCopy& copy, QString* problemPath = nullptr);
    // The backup's copy without its dialog: into the chosen folder, a folder named after the album
    // folder (kouji 3) holding a copy of the album file, named after the document's title (".dpa"
    // added when missing), and "Photo/<album folder>" with a copy of the photo tree. It is made in a
    // temporary folder beside it and put in place once whole, so the backup is whole or absent; a
    // temporary of a backup cut off is removed by the next backup into the same folder. copy does
    // the photo copy (with its progress) and tells what failed.
    enum BackupResult { BackupDone, BackupFolderFailed, BackupFileFailed, BackupCopyFailed, BackupCancelled };
    BackupResult WriteBackup(const QString& chosenFolder, FolderCopy& copy);
    // Saves the shown folder list (when changed) and the album under its path: the album's save
    // command. False when the album file could not be written (reported).
    bool SaveAlbum();
    // Writes the album file under its path at once (nothing else): every command that changes the
    // tree ends with it, once its change on disk is made. False when it could not be written
    // (reported), or the album has no path yet.
    bool SaveAlbumFile();
    // The folder list the album's right-hand pane shows, when it lies in folder (or is folder's own):
    // written when changed; with close also closed, so that nothing writes it afterwards under a
    // name or id that a command is about to change. The album then names no list until its tree
    // makes a new pane. False when a changed list could not be written (reported).
    bool SaveShownListInside(const QString& folder, bool close);

    // The album commands whose dialogs and windows live in the shell: the shell installs a function
    // that every new album document runs, registering those handlers as the document's own.
    static std::function<void(CRuvo11Doc& album)>& ShellCommandInstaller();
    // Asked when the album being opened has a lock file (another computer may be working on it):
    // IdOk opens the album and takes the lock over, anything else keeps it closed. The shell
    // installs its warning dialog; with nothing installed the album stays closed.
    static std::function<Prompt::Answer()>& LockedAlbumQuestion();
    void AddCommand(int id, std::function<void()> handler) { addCommand(id, std::move(handler)); }
    void AddUpdate(int id, std::function<void(CmdUI&)> handler) { addUpdate(id, std::move(handler)); }

    // ---- XML exchange ----
    // Seeds the XML construction information from the album's construction strings (0-13 one to
    // one, 15 -> 15, 18 -> 17, 19 -> 18; XML strings 14 and 16 keep their values). The tree pane
    // runs it right after it has added the XML folder.
    void InitXmlKoujiInfo();
    // Command 32893 "XML情報のエクスポート": runs the export wizard, enabled only while the XML folder
    // (or a folder below it) is selected. The wizard is a window, so the shell installs it here.
    void OnXmlExport();
    bool OnUpdateXmlExport() const { return m_bXmlFolder && bool(s_runXmlExport); }
    static std::function<void(CRuvo11Doc* album)> s_runXmlExport;
    // Command 32892 "XML情報の検査": asks for the issue and reports the records breaking its rules,
    // enabled only while the XML folder (or a folder below it) is selected; installed by the shell.
    void OnXmlCheck();
    bool OnUpdateXmlCheck() const { return m_bXmlFolder && bool(s_runXmlCheck); }
    static std::function<void(CRuvo11Doc* album)> s_runXmlCheck;

    // ---- members (stored ones are marked) ----
    QString m_strAlbumTitle;         // stored: cover title
    QString m_strKoujiName;          // stored
    QString m_strReserved1, m_strReserved2, m_strReserved3;  // stored
    QString m_strAlbumFolder;        // the album folder's name (entry 3 of m_strKoujiInfo)
    QString m_strReserved4, m_strReserved5;  // stored
    QString m_strKoujiInfo[20];      // stored: construction information
    QString m_strPhotoRoot;          // the root category's folder, ending in '/'
    quint32 m_nCurCategory = 0xFFFFFFFFu;  // category selected in the tree pane (-1: none)
    QString m_szItemPath;            // record the next photo window opened on this album shows
    CRuvoFileInfoDoc* m_pCurFileInfoDoc = nullptr;  // folder list of the selected category (not owned)
    DocView* m_pSlideShowView = nullptr;            // the running slide show
    quint32 m_nCategoryCounter = 0;  // stored: categories made since the tree was last built
    quint16 m_wViewMode = 0;         // stored: right-hand pane shows the list (0) or thumbnails (1)
    quint16 m_wReserved1 = 0;        // stored
    quint32 m_dwScreenWidthBytes = 0;  // stored: screen format when the tree was last built
    quint16 m_wScreenPlanes = 0;       // stored
    quint16 m_wScreenBitsPixel = 0;    // stored
    quint16 m_nStartPhotoNo = 1;     // stored: number of the first printed photo
    quint16 m_wReserved2 = 0;        // stored
    qint16 m_nPrintScale = 1;        // print drawing scale
    QPoint m_ptPrintOrigin;          // origin of the printed cell or page
    quint32 m_nRootCategory = 0;     // stored: id of the root category
    QList<CCategoryItem*> m_categoryList;  // stored: all categories, owned
    bool m_bHasXmlFolder = false;    // the tree holds the reserved "XML" folder
    QString m_strXmlKoujiInfo[19];   // stored: XML construction information
    qint32 m_nReserved = 0;          // stored last
    QString m_szLockFile;            // lock file this document owns; empty when none
    QString m_strCloseUpFolder;      // album folder registered for close-up pictures while open
    int* m_pnPageStart = nullptr;    // page-start table of an album print (the print engine's)
    int m_nPageStartCount = 0;
    QString m_strXmlMediaRemark;     // 媒体情報予備 of an XML export
    int m_nXmlStandard = 6;          // photo-management standard of XML work (not stored)
    bool m_bXmlIncludeDtd = false;   // set by the XML export before use
    int m_nXmlDtdVersion = 0;        // set by the XML export and check before use
    bool m_bXmlFolder = false;       // the selected category is the XML folder

private:
    // Writes the album file when the album has one: the point at which a tree change counts.
    bool commitAlbumFile();
    void releaseLockFile();
    void recordScreenFormat();
    CCategoryItem* appendCategory(quint32 parentId, const QString& name);
    CCategoryItem* createRootItem();
    void clearCategories();
    void removeCategory(CCategoryItem* item);
    QList<quint32> subtreeIds(quint32 id) const;
    bool writeEmptyFolderList(const QString& folder, quint32 id);
    CRuvoFileInfoDoc* readOldFolderList(const QString& folder, bool acceptOldFormat, bool dpd);
    bool rebuildFolderList(const QString& folder, quint32 id, const CRuvoFileInfoDoc* old, bool dpd, int flags);
    // The lists a rebuild has written, each in a temporary beside its folder until the album file
    // with the new ids is written: the list's final path and where it waits.
    QList<QPair<QString, QString>> m_stagedLists;
    // The categories the album had while a rebuild runs: a folder that cannot be listed keeps its
    // sub-categories from them.
    const QList<CCategoryItem*>* m_rebuildPrevious = nullptr;
    bool isBelowXmlFolder(quint32 id) const;
    bool m_bReadOnlyAlbum = false;
    QString m_strReadOnlyWhy;  // the path that cannot be written, and why
    // The folders a walk under way could not read ("folder (why)"), and how many walks are under way.
    mutable QStringList m_unreadFolders;
    mutable int m_walks = 0;
    // The folder listed once, the ended runs' write temporaries in it removed (by the album that
    // holds its lock, inside its photo root) and left out of the listing.
    FolderContents contentsWithoutEndedTemporaries(const QString& folder) const;
    // The list the right-hand pane shows when it is category id's; nullptr otherwise.
    const CRuvoFileInfoDoc* shownListOf(quint32 id) const;
    bool importAsCategory(const QString& source, const QString& name, quint32 parentId,
                          bool xmlFolder, RecordKinds sourceKinds, QStringList* taken);
};
