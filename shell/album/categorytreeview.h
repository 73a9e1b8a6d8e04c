#pragma once
// CCategoryTreeView: the left pane of the album window. It shows the album's work-process categories
// as a tree (the reserved "XML" folder as a second top-level item beside the root) and is where the
// user chooses the folder the right-hand pane shows: every selection change stores the category in
// the album document and replaces the right-hand pane by a fresh list (or thumbnail) pane.
//
// Folder commands: open/close, new sub-folder, in-place rename, delete, adding the XML folder and
// sorting a folder's sub-folders by name. Each item carries its category id; the XML subtree is
// told apart by its image (3 closed, 4 open).
#include "shell/album/labeleditdelegate.h"
#include "shell/album/panedragdrop.h"

#include "shell/print/printingpane.h"

#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <functional>

class CRuvo11Doc;
class QMenu;

using CategoryTreeCtrl = PaneItemCtrl;

class CCategoryTreeView : public CPrintingPane, public PaneDropTarget {
    Q_OBJECT
public:
    enum {
        ID_FOLDER_EXPAND = 32774,
        ID_FOLDER_RENAME = 32775,
        ID_ITEM_DELETE = 32776,
        ID_FOLDER_NEW = 32777,
        ID_PHOTO_INFO = 32847,
        ID_XML_ADD_FOLDER = 32889,
        ID_EXPORT_ORIGINAL = 32901,
        ID_FOLDER_SORT = 32918,
        ID_BULK_SETTING = 32920,
    };
    // Images of the tree strip.
    enum { ImageFolder = 0, ImageFolderOpen, ImageRecord, ImageXml, ImageXmlOpen };
    enum { IdRole = Qt::UserRole, ImageRole = Qt::UserRole + 1, SelImageRole = Qt::UserRole + 2 };

    explicit CCategoryTreeView(QWidget* parent = nullptr);
    // Closes the album's photo, slide-show and XML windows: they cannot outlive the album window.
    ~CCategoryTreeView() override;

    CRuvo11Doc* GetDocument() const;
    CategoryTreeCtrl* GetTreeCtrl() const { return m_tree; }
    QTreeWidgetItem* GetSelectedItem() const;
    QTreeWidgetItem* GetRootItem() const;
    // The item carrying category id (nullptr when none does).
    QTreeWidgetItem* FindItem(quint32 id) const;
    static quint32 ItemId(const QTreeWidgetItem* item);
    // Image index (0..4) of the pane's image strip, white transparent.
    static QPixmap TreeImage(int index);

    void OnInitialUpdate() override;
    // Every update the pane did not send itself rebuilds the tree.
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;

    // Inserts the missing children of category parentId below parent, recursively ("XML" at the top).
    // A category shows once: an id that repeats or parents that loop (a damaged album) end the walk.
    void BuildTree(QTreeWidgetItem* parent, quint32 parentId);
    // The whole tree anew; the root is selected (which may rebuild the right-hand pane).
    void RebuildTree();
    bool IsXmlItem(const QTreeWidgetItem* item) const;
    // A fresh right-hand pane for the document's current category and view mode.
    void ReplaceRightPane(QTreeWidgetItem* item = nullptr);
    // Selects the category id searching from first and its following siblings, depth first; when it
    // is already selected the right-hand pane is rebuilt. False when no item carries id.
    bool SelectCategoryById(QTreeWidgetItem* first, quint32 id);
    // The posted selection request of the display commands and the search (searches from the root).
    Q_INVOKABLE void OnSelectCategory(quint32 id);
    void PostSelectCategory(quint32 id);
    // Deletes the item's category with its folder, without asking. The photo windows of its records
    // close first (while one stays open nothing is deleted); a folder that could not be removed
    // keeps its item (2006 is shown); the album file is written at once.
    void DeleteCategoryItem(QTreeWidgetItem* item);
    // Reorders the direct sub-categories of id by name (CP932 byte order, stable).
    bool SortChildCategories(quint32 id);
    void SortFolder();
    void OnAddXmlFolder();
    // Writes the album file at once: every tree command ends with it once its folders have changed.
    void SaveAlbumNow();
    // The record paths of category id's folder list that end in extension (".dpx" or ".dpd"), then
    // those of the categories below it: always for ".dpd", for ".dpx" while the application's
    // m_bSelectSubFolder is set. Depth first, sub-categories in list order.
    bool CollectRecordPaths(quint32 id, QStringList* paths, const QString& extension) const;
    // Command 32920: the bulk setting of the selected folder's records (XML or ordinary), through
    // the entry point of the folder's kind (BulkSettingHook).
    void OnBulkSetting();
    // Command 32901: the original pictures of the selected folder's records into a chosen folder.
    void OnExportOriginal();
    // Menus 137's commands on the context item.
    void OnFolderCommand(int id);
    // Menu 137 for item with its states (the caller owns it).
    QMenu* CreateContextMenu(QTreeWidgetItem* item);

    // Label editing: true when editing of item may begin.
    bool OnBeginLabelEdit(QTreeWidgetItem* item) const;
    // The end of a rename; text is nullptr when the edit was cancelled. True keeps the new label.
    bool OnEndLabelEdit(QTreeWidgetItem* item, const QString* text);
    // Starts label editing of item.
    void EditLabel(QTreeWidgetItem* item);

    // ---- folder drag and drop (menu 136 after a right-button drop) ----
    enum { ID_DROP_COPY = 32771, ID_DROP_MOVE = 32772, ID_DROP_CANCEL = 32773 };
    // This pane's number in this process (a folder payload names its source pane by it), and the
    // live pane of a number.
    int PaneNumber() const { return m_nPaneNumber; }
    static CCategoryTreeView* FromPaneNumber(int number);
    // The drag of item's folder with the left or right button; top-level items are not dragged.
    void OnBeginDrag(QTreeWidgetItem* item, Qt::MouseButton button);
    // PaneDropTarget
    int OnDragEnter(const PaneDrop& drop) override;
    int OnDragOver(const PaneDrop& drop) override;
    void OnDragLeave() override;
    bool OnDrop(const PaneDrop& drop, int effect) override;
    bool dropAccepted() const override { return m_bDropAccepted; }
    // The effect at point, with the folder under it as the drop highlight.
    int GetDropEffectAt(const PaneDrop& drop);
    // The folder payload (five strings) dropped at point; a right-button drag asks with menu 136
    // after the drop has returned. True when the folder was copied.
    bool DropFolder(const QStringList& list, const QPoint& point, bool copy);
    // The stored folder drop copied, or moved, into the folder it was dropped on. Refused with 2005
    // onto itself, its parent or inside it; a move is completed by the live source pane.
    bool CopyOrMoveFolder(bool copy);
    // The dropped folder as a new sub-folder of the drop folder; 2010 when that name is taken.
    bool CopyFolderInto();
    // Records and pictures dropped at point (client coordinates) on a folder.
    void ImportFilesAtCursor(const QStringList& files, bool deleteSources, const QPoint& point,
                             bool sameProcess = true);
    // The second half of a folder move, on the source pane: when the category still lies at path,
    // deletes what the copy took of it (taken: the record files its copies verifiably hold). A
    // folder that holds anything else stays in the tree with it, and the user is told.
    Q_INVOKABLE void CompleteFolderMove(quint32 categoryId, const QString& path, const QStringList& taken);
    // Menu 136 for the stored drop (the caller owns it).
    QMenu* CreateDropMenu();
    void OnDropCommand(int id);
    // The folder marked as the drop target while a drag is over the pane.
    QTreeWidgetItem* DropHighlightItem() const;
    void SetDropHighlight(QTreeWidgetItem* item);
    Q_INVOKABLE void ClearDropHighlight();

    // The stored drop: the pane's state from a drag's entry to its drop, and the last folder drop.
    bool m_bDropAccepted = false;
    bool m_bDropShellFiles = false;
    bool m_bDropFromXml = false;
    bool m_bRightDrag = false;
    bool m_bDropCopy = false;
    bool m_bDropForeign = false;          // the last folder drop came from another process
    int m_nSourceTree = 0;                // source pane's number (payload string 4)
    quint32 m_nSourceItem = 0xFFFFFFFFu;  // dragged category's id (payload string 5)
    quint32 m_nDropItemId = 0xFFFFFFFFu;  // category the folder was dropped on
    QString m_szSourceFolder;             // dropped folder's path (payload string 3)
    QStringList m_takenByCopy;            // the records the last folder copy verifiably took
    bool m_bOwnDrag = false;
    // Shows menu 136 at a global point and answers the chosen command (0: none); a test seam.
    static std::function<int(QMenu* menu, const QPoint& globalPos)> s_trackDropMenu;


    bool m_bReEditLabel = false;
    QString m_strEditedLabel;
    QString m_strOriginalLabel;
    // The category the folder commands act on: right-clicked last, else selected last.
    quint32 m_nContextId = 0xFFFFFFFFu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Prints act on the context item's folder.
    bool PrintContextIsXml() const override { return IsXmlItem(contextItem()); }

private:
    static int RegisterPane(CCategoryTreeView* pane);
    static void UnregisterPane(int number);
    bool viewportEvent(QEvent* event);
    bool OnSelChanged(QTreeWidgetItem* item);
    void OnRClick(const QPoint& pos);
    QTreeWidgetItem* insertItem(QTreeWidgetItem* parent, quint32 id, const QString& name, int image,
                                int selImage);
    void buildTree(QTreeWidgetItem* parent, quint32 parentId, QSet<quint32>& shown);
    // Deletes item, or the items below it, whose categories the album no longer holds.
    void removeGoneItems(QTreeWidgetItem* item);
    // DeleteCategoryItem with the delete given, which returns what to tell the user once the tree
    // shows the result (empty: nothing).
    void deleteCategoryItemWith(QTreeWidgetItem* item, const std::function<QString(CRuvo11Doc* doc, quint32 id)>& remove);
    QTreeWidgetItem* contextItem() const;
    void closeOtherWindows();

    CategoryTreeCtrl* m_tree;
    bool m_bIgnoreSelChange = false;
    int m_nPaneNumber = 0;
    quint32 m_nHighlightId = 0xFFFFFFFFu;
    int m_nDropPayload = -1;              // marker of the drag now over the pane
    // A right-button press that may become a drag or, released in place, the context menu.
    quint32 m_nRightPressId = 0xFFFFFFFFu;
    QPoint m_ptRightPress;
    bool m_bRightPressed = false;
};
