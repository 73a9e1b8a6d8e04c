#pragma once
// CSamnaleIconView: the right-hand pane of the album window in thumbnail mode (display mode 1). The
// records of the folder chosen in the tree as a grid of 180 x 180 cells in the folder list's order,
// each with the record's thumbnail and its file name; a cell's tab toggles the record's page-break
// mark. One entry is the focus (no multiple selection): open, delete, rename and the photo
// commands act on it (prints take every entry). The pane drags the focus record, reorders by dragging within itself and
// takes records of other panes and pictures from the desktop, placed where they are dropped.
//
// Like the list pane it owns the folder list while it lives. Marks, reorders, sorts, deletes,
// renames, refreshes and drops are saved at once. Only the cells the exposed
// area meets are painted, and thumbnails already shown come from memory.
#include "shell/album/panedragdrop.h"
#include "shell/album/panefolderlist.h"
#include "shell/print/printingpane.h"

#include "output/printitemsource.h"

#include <QImage>
#include <QRect>
#include <QRegion>

class CFileInfoItem2;
class CRuvo11Doc;
class CRuvoFileInfoDoc;
class QAbstractScrollArea;
class QMenu;
class QPainter;
class ThumbnailCache;

class CSamnaleIconView : public CPrintingPane, public PaneDropTarget, public PrintItemSource {
    Q_OBJECT
public:
    // The entry commands are the list pane's (CCategoryListView's ids); the print commands and
    // their kinds are CPrintingPane's, and a print collects every entry; 32901 exports the original.
    enum { ID_EXPORT_ORIGINAL = 32901 };
    enum { kCell = 180, kThumbX = 10, kThumbY = 20 };
    // Cell pictures by record kind, focus and page-break mark.
    enum { IDB_XML_FOCUS = 161, IDB_XML = 162, IDB_MARK_FOCUS = 257, IDB_MARK = 258, IDB_PLAIN = 259,
           IDB_PLAIN_FOCUS = 260 };

    explicit CSamnaleIconView(QWidget* parent = nullptr);
    // Closes the folder list when the album still names it (saved when modified).
    ~CSamnaleIconView() override;

    CRuvo11Doc* GetDocument() const;
    CRuvoFileInfoDoc* GetFolderList() const;
    QAbstractScrollArea* scrollArea() const { return m_area; }

    void OnInitialUpdate() override;
    // Lays the entries out anew; the first entry becomes the focus.
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;

    // ---- geometry (device pixels, logical = client + scroll position) ----
    // Columns for a client width: as many cards as fit whole, at least one.
    static int Columns(int clientWidth);
    // Where count cards go in a pane whose client area would be full without scroll bars: the
    // client area left beside the scroll bars the cards need (a bar takes barWidth, or barHeight;
    // 0 where the pane shows no such bar or it lies over the cards), and the columns it holds.
    // A row holds only cards that fit, so there is a horizontal scroll bar only while the pane
    // is narrower than one card.
    struct CardLayout {
        QSize client;
        int columns = 1;
        bool operator==(const CardLayout&) const = default;
    };
    static CardLayout LayOut(int count, QSize full, int barWidth, int barHeight);
    // Scroll size for count entries in columns (nothing for none).
    static QSize ScrollSize(int count, int columns);
    static QRect CellRect(int index, int columns);
    // Whether an offset inside a cell lies on its page-break tab.
    static bool InPageTab(const QPoint& offset);
    // The drop position of a logical point: the cell's index, or the start of the next row right
    // of the last column (not clamped).
    static int DropPosition(const QPoint& logical, int columns);
    // The cell picture of an entry and its picture (180 x 180).
    static int CellPictureId(bool xml, bool focus, bool pageBreak);
    static QImage CellPicture(int id);
    // Whether an entry is a .dpd record (its stored name ends in ".dpd" in any case).
    static bool IsXmlEntry(const CFileInfoItem2* entry);
    // The thumbnails shown by every thumbnail pane of the process.
    static ThumbnailCache& Thumbnails();

    int columns() const;
    QPoint scrollPosition() const;
    // The index of the entry at a client point, -1 for none.
    int HitTest(const QPoint& client) const;

    // ---- commands ----
    void MoveFocus(int index);
    void SortBy(quint16 kind);
    // Command 32901: the focus entry's original picture into a chosen folder.
    void OnExportOriginal();
    bool OnRefreshList();
    void OnItemDelete();
    void OnItemRename();
    void OnItemOpen();
    bool OpenPhoto(const QString& path);
    // Command 32847: the photo information of the focus entry's record.
    void OnPhotoInfo();
    QStringList FocusRecordPaths() const;
    void OnKey(int key);
    // Menu 214 (the caller owns it).
    QMenu* CreateContextMenu();

    // ---- drag and drop ----
    void OnBeginDrag();
    void EndOwnDrag();
    int OnDragEnter(const PaneDrop& drop) override;
    int OnDragOver(const PaneDrop& drop) override;
    void OnDragLeave() override;
    bool OnDrop(const PaneDrop& drop, int effect) override;
    bool dropAccepted() const override { return m_bDropAccepted; }

    // Printing collects every entry of the shown folder list.
    Kind printSourceKind() const override { return ThumbnailSource; }

    // Draws entry index's cell on a painter in logical coordinates.
    void DrawCell(QPainter* painter, int index);

    quint32 m_dwFocusId = 0xFFFFFFFFu;
    int m_nFocusIndex = 0;
    bool m_bOwnDrag = false;
    int m_nDragFrom = -1;
    int m_nDropTo = -1;
    QString m_szFocusPath;
    bool m_bDropAccepted = false;
    bool m_bDropCopy = false;
    int m_nItemCount = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void paintCells(QPainter* painter, const QRegion& exposed);
    void updateScrollSizes();
    void redrawCell(int index);
    void onLeftPress(const QPoint& client);
    void onRightPress(const QPoint& client);
    void onDoubleClick(const QPoint& client);
    int dropEffectAt(const PaneDrop& drop) const;
    bool canOpenRecords() const;
    void setFocusEntry(int index);

    QAbstractScrollArea* m_area;
    PaneFolderList m_folderList;
    int m_nDropPayload = -1;
    bool m_bDropFromXml = false;
    bool m_bDragArmed = false;   // a left press on an entry that may become a drag
    QPoint m_ptPress;
};
