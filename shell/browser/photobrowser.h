#pragma once
// CPhotoBrowser: a grid of thumbnails of the pictures (.BMP .DIB .JPG .JPEG) of any disk folder,
// opened on an album by ﾌﾞﾗｳｻﾞを表示する; the user selects pictures (click, Shift, Ctrl, rubber band)
// and drags them onto an album pane, which imports copies.
//
// The grid pitch is 166 x 126 on black: each cell is black with the 160 x 120 thumbnail at (3, 3)
// and a frame, green when selected, else white. Thumbnails come from the browser's worker threads
// (CBrowserWorker): painting draws what has arrived and asks the worker for the visible cells that
// are missing; the view keeps the thumbnails of the cells on and near the screen, and the worker
// reads the others back from their cache files when they are shown again. The title is
// "<folder>/  画像枚数：<count>", set here; the frame never overwrites it.
#include "shell/browser/browserworker.h"
#include "shell/controls/selectitem.h"

#include "framework/view.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class DocTemplate;
class QAbstractScrollArea;
class QMimeData;
class QRubberBand;
class QTimer;

class CPhotoBrowser : public View {
    Q_OBJECT
public:
    enum { ID_BROWSER_FOLDER = 32887, IDR_BROWSER_CONTEXT = 228 };
    static constexpr int kPitchX = 166;
    static constexpr int kPitchY = 126;
    static constexpr int kCellWidth = 165;
    static constexpr int kCellHeight = 125;
    static constexpr int kBandScrollZone = 40;

    explicit CPhotoBrowser(QWidget* parent = nullptr);
    // Stops the worker (waiting for the cells in hand) and deletes this browser's cache.
    ~CPhotoBrowser() override;

    // ﾌﾞﾗｳｻﾞを表示する on an album: the album's browser is activated, or a new one is made from
    // tmpl (its folder chosen first). False when no browser is shown.
    static bool ShowBrowser(Document* album, DocTemplate* tmpl);

    // Creation: the folder choice. False when no folder was chosen (no window is shown then).
    bool OnCreate();
    // Columns, scroll sizes and a full repaint; the entries stay.
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;

    // ﾌｫﾙﾀﾞの指定 (32887): the folder dialog, starting in "BrowseDefaultPath"; on OK a rescan.
    void OnSelectFolder();
    // Lists the pictures of m_szFolder (sorted by name) as the new entries; newVisit (another
    // folder) also deletes the cache files of the last one.
    void ScanFolder(bool newVisit = true);
    void UpdateTitle();
    // The setting "BrowseDefaultPath" (string 1979) of the program's key.
    static QString LoadBrowseFolder();
    static void SaveBrowseFolder(const QString& folder);

    // Grid geometry: (width + 55) / 166 columns, at least 1.
    static int Columns(int clientWidth);
    int Columns() const;
    // The entry under a client point, or -1.
    int HitTest(QPoint client) const;
    // An entry's 165 x 125 cell in client coordinates.
    QRect CellRect(int index) const;

    // Mouse steps, in client coordinates of the grid (also used by the tests).
    void OnLButtonDown(QPoint client, Qt::KeyboardModifiers modifiers);
    void OnMouseMove(QPoint client, Qt::KeyboardModifiers modifiers, bool leftButton);
    void OnLButtonUp(QPoint client);
    // While a band is drawn: one line up when the mouse is within 40 pixels of the top, one down
    // within 40 of the bottom (a timer calls it); true when it scrolled.
    bool AutoScrollBand();
    // The drag's file list: every selected picture in list order (caller owns it).
    QMimeData* CreateDragData() const;

    QString Folder() const { return m_szFolder; }
    int EntryCount() const;
    QList<int> SelectedEntries() const;
    bool IsBanding() const { return m_bBanding; }
    QAbstractScrollArea* ScrollArea() const { return m_area; }
    QWidget* Viewport() const;
    CBrowserWorker* Worker() const { return m_worker; }
    bool HasThumbnail(int index) const { return m_thumbs.contains(index); }
    // Forgets the thumbnails held in memory (they come back from the cache files).
    void DropThumbnails();

private:
    friend class CPhotoBrowserArea;
    void paintGrid(QPaintEvent* event);
    void paintCell(QPainter& p, int index, bool selected, QPoint at) const;
    void requestVisible();
    void takeThumbnails();
    void updateScrollSizes();
    QPoint scrollOffset() const;
    void updateCell(int index);
    void setSelected(const QList<int>& indexes, bool selected);
    void deselectAllBut(int keep);
    void moveBand(QPoint client, Qt::KeyboardModifiers modifiers);
    void endBand();
    void startDrag();
    void contextMenu(QPoint global);

    QAbstractScrollArea* m_area = nullptr;
    CBrowserWorker* m_worker = nullptr;
    QString m_szFolder;              // the browsed folder, with a trailing '/'
    bool m_bFolderChosen = false;
    QHash<int, QImage> m_thumbs;     // thumbnails of cells on and near the screen
    QList<int> m_lastRequest;
    bool m_bOwnDrag = false;
    bool m_bDragPending = false;     // pressed on an entry; the drag starts once the mouse moves
    int m_nPressedEntry = -1;
    bool m_bDeselectOnRelease = false;
    QPoint m_ptPress;
    bool m_bBanding = false;
    QPoint m_ptBandStart, m_ptBandEnd;   // logical (grid) points
    QPoint m_ptLastMove;                 // client point of the last move
    QList<CSelectItem> m_bandItems;
    Qt::KeyboardModifiers m_bandModifiers;
    QRubberBand* m_band = nullptr;
    QTimer* m_bandScroll = nullptr;
};
