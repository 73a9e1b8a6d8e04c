#pragma once
// CCategoryListView: the right-hand pane of the album window in list mode. One row per entry of the
// selected category's folder list (name, date and time, size, type, page-break mark), in the list's
// order; a row's texts are made only when it is shown (FolderListModel). The pane makes the folder list, opens the category's ".fid" into it and keeps it as the
// album's m_pCurFileInfoDoc while it lives; it closes it (saved when changed) when it goes.
//
// Rows are sorted, renamed in place and deleted here; ID_REFRESH_LIST drops entries whose records
// have gone. The pane reads the folder list only while the album still names it as the current one:
// once the tree has closed it (a deleted folder) the pane shows and touches nothing.
#include "shell/album/childframe.h"
#include "shell/album/folderlistmodel.h"
#include "shell/album/labeleditdelegate.h"
#include "shell/album/panedragdrop.h"
#include "shell/album/panefolderlist.h"

#include "shell/print/printingpane.h"

#include "output/printitemsource.h"


class CFileInfoItem2;
class QFontMetrics;
class CRuvo11Doc;
class CRuvoFileInfoDoc;
class QMenu;

using CategoryListCtrl = RecordListCtrl;

// Shared by every list pane of the process: one label edit runs at a time.
extern QString g_strListOriginalLabel;
extern QString g_strListEditedLabel;
extern bool g_bListReEditLabel;

class CCategoryListView : public CPrintingPane, public PrintItemSource, public PaneDropTarget {
    Q_OBJECT
public:
    enum {
        ID_REFRESH_LIST = 2000,
        ID_ITEM_DELETE = 32776,
        ID_PHOTO_INFO = 32847,
        ID_SORT_NAME = 32855,
        ID_SORT_SIZE = 32856,
        ID_SORT_DATE = 32857,
        ID_ITEM_OPEN = 32860,
        ID_SORT_TYPE = 32861,
        ID_ITEM_RENAME = 32880,
        ID_EXPORT_ORIGINAL = 32901,
    };
    enum { IdRole = FolderListModel::IdRole };

    explicit CCategoryListView(QWidget* parent = nullptr);
    // Closes the folder list when the album still names it (saved when modified).
    ~CCategoryListView() override;

    CRuvo11Doc* GetDocument() const;
    CategoryListCtrl* GetListCtrl() const { return m_list; }
    // The folder list, or nullptr once the album no longer names it as the current one.
    CRuvoFileInfoDoc* GetFolderList() const;

    void OnInitialUpdate() override;
    // The album closes: the folder list is written (when changed) and closed now, while the
    // windows are whole.
    void OnDocumentClosing() override { releaseFolderList(); }
    // Fills the rows from the folder list.
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;

    // Texts of a row's columns.
    static QString FormatDate(quint16 dosDate, quint16 dosTime);
    static QString FormatSize(quint32 size);
    // Column widths for a client width: each weight * width / total + 1 (weights 10, 4, 4, 2, 2;
    // the XML folder has no page-break column).
    static QList<int> ColumnWidths(int width, bool xmlFolder);
    // The widths a pane starts with at client width: ColumnWidths, with the date column wide
    // enough for a whole date and time in font.
    static QList<int> DefaultColumnWidths(int width, bool xmlFolder, const QFontMetrics& font);

    // Sorts the folder list (0 name, 1 date and time, 2 size, 6 type) and fills the rows again.
    void SortBy(quint16 kind);
    void OnItemDelete();
    void OnRefreshList();
    void OnItemRename();
    void OnItemOpen();
    // Opens row's record in a photo window.
    void OpenItem(int row);
    // Activates the window that shows path, else opens a new one; false when none could be made.
    bool OpenRecordWindow(const QString& path);
    // Command 32901: the original pictures of the selected rows into a chosen folder.
    void OnExportOriginal();
    // Menu 160 with its states (the caller owns it).
    QMenu* CreateContextMenu();

    // The end of an in-place rename of row; text is nullptr when cancelled. True keeps the label.
    bool OnEndLabelEdit(int row, const QString* text);
    void EditLabel(int row);

    // Selected rows in row order, and their records' paths.
    QList<int> SelectedRows() const;
    QStringList SelectedRecordPaths() const;
    // Command 32847: the photo information of the selected records (the first row decides).
    void OnPhotoInfo();

    // What printing reads of the pane: its rows, their selection and entry ids.
    Kind printSourceKind() const override { return ListSource; }
    int printRowCount() const override;
    bool printRowSelected(int row) const override;
    quint32 printRowItemId(int row) const override { return rowId(row); }
    QList<int> printSelectedRows() const override { return SelectedRows(); }

    // ---- drag and drop ----
    // The drag of the selected rows' records.
    void OnBeginDrag();
    // PaneDropTarget: records of other panes and desktop files; never the pane's own rows, never folders.
    int OnDragEnter(const PaneDrop& drop) override;
    int OnDragOver(const PaneDrop& drop) override;
    void OnDragLeave() override;
    bool OnDrop(const PaneDrop& drop, int effect) override;
    bool dropAccepted() const override { return m_bDropAccepted; }

    bool m_bDropCopy = false;
    bool m_bDropAccepted = false;
    bool m_bOwnDrag = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Until the user sizes a column the widths follow the pane's width.
    void resizeEvent(QResizeEvent* event) override;
    // The pane's window goes: the folder list is released at once.
    void closeEvent(QCloseEvent* event) override;

private:
    void setupColumns();
    void applyColumnWidths(const QList<int>& widths);
    // Until the user has sized a column, the columns share out the width the rows have.
    void shareOutColumns();
    // The album window's kept widths for this pane's kind of folder (nullptr outside one).
    CChildFrame::ListColumns* keptColumns() const;
    void releaseFolderList();
    void onContextMenu(const QPoint& pos);
    quint32 rowId(int row) const;
    bool canOpenRecords() const;

    int dropEffectAt(const PaneDrop& drop) const;

    CategoryListCtrl* m_list;
    FolderListModel* m_rows;
    PaneFolderList m_folderList;
    int m_nDropPayload = -1;
    bool m_bDropFromXml = false;
    bool m_bSettingWidths = false;    // the pane sets widths itself: not the user's resize
};
