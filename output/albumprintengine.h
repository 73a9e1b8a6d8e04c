#pragma once
// The print engine of an album: every printing window of the album (its panes and photo windows)
// prints through it. A request is the print kind and the print list of the print settings; the
// engine fills the list with the records to print, counts the pages, builds the page-break table
// of album prints (kept in the album document) and draws page after page into whatever painter the
// print job or the preview gives it: the cover page, the album pages of the nineteen layouts, and
// (with their own printers) the other kinds.
//
// Units: the painter is mapped to 0.001 inch with y up, the drawing origin at the top-left corner of
// the page's drawing rectangle; margins are millimetres x 39.
#include "output/printsettings.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class CDpxFile;
class CPrintInfo;
class CRuvo11Doc;
class QPainter;
class QWidget;
struct EdgeRect;
struct PrintRect;

// What of a page must stay on the paper, in drawing units (y up): the union of the boxes added.
struct PrintExtent {
    bool empty = true;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // A box by any two opposite corners.
    void add(int x1, int y1, int x2, int y2);
    void add(const EdgeRect& box);
};

class CAlbumPrintEngine {
public:
    // Folder-collector filters.
    enum { FILTER_DPX = 1, FILTER_DPD = 2, FILTER_ALL = 3 };

    CAlbumPrintEngine(CRuvo11Doc* doc, PrintSettings& settings);
    virtual ~CAlbumPrintEngine() = default;

    // Where the page-break progress window stands (the main window; may be null).
    void SetOwner(QWidget* owner) { m_pOwner = owner; }

    // ---- collecting (the print list is emptied first; its items are deleted) ----
    // The records of the album window's right-hand pane: a list pane's rows in its order (only the
    // selected ones when bSelectedOnly and some are selected), or every entry of the current folder
    // list for a thumbnail pane. 0 when the album shows no such pane.
    int CollectPrintItemsFromView(bool bSelectedOnly);
    // Writes the folder list the album window shows (its current category's), so that walks that read
    // the lists from disk (folder prints, the slide show) see a sort or mark just made.
    static void SaveCurrentFolderList(CRuvo11Doc* doc);
    // Saves the current folder list, then collects the current category and every category below it.
    int CollectPrintItemsFromFolder(int nFilter);
    // Appends the records of one category, then of its sub-categories (depth first, in the album's
    // category order). False (the walk ends) when an item could not be made.
    bool CollectPrintItemsInTree(quint32 nCategoryId, int nFilter);

    // ---- pages ----
    // Pages of a kind: album kinds the pages plus the cover; one per record for cards, snaps and
    // completion drawings; 65535 for an index (it ends by HasIndexPrintPage); 0 otherwise.
    int GetPrintPageCount(int nKind, CPrintInfo* pInfo = nullptr) const;
    // The page-break table of album prints, with a progress window; sets the maximum page. False
    // asks the caller to cancel the print (no memory for the table, and the user chose to stop).
    bool BuildAlbumPageBreaks(CPrintInfo* pInfo);
    void FreeAlbumPageBreaks();
    // The records of album page `page` (cover counted): first record, or -1 for an empty page, and
    // the first record of the next page (-1 when there is none).
    void GetAlbumPageRecords(int page, int* first, int* nextFirst) const;
    // True while page m_nCurPage of an index print holds a record.
    bool HasIndexPrintPage(QPainter* dc, CPrintInfo* pInfo) const;

    // Opens a record to print or show it: false, quietly, when it cannot be read (a damaged record too).
    static bool OpenRecordQuietly(CDpxFile* record, const QString& path);

    // Whether the engine has the page printer of a kind (kinds without one stay off in the windows).
    static bool HasPagePrinter(int nKind);
    // Draws page m_nCurPage of the current kind. A page whose extent passes the margins is drawn
    // smaller, at PageScale about the margins' top-left corner; any other page is drawn as laid out,
    // the painter untouched.
    void PrintPage(QPainter* dc, CPrintInfo* pInfo);
    // The extent of page m_nCurPage of the current kind: its cell frames and picture boxes, the card's
    // clip, cover rows, rules and frames, index cells. Header boxes (they stand in the top margin),
    // and text clipped to its box or running on by design, are not part of it. The cells of a layout
    // count whether filled or not, so that every page of a print has one scale.
    PrintExtent PageExtent(const CPrintInfo* pInfo) const;
    // 1, or the largest factor below 1 that brings the page's extent inside the margins when the
    // page is scaled about the margins' top-left corner (1 as well when the margins leave no room).
    double PageScale(const CPrintInfo* pInfo) const;

    // ---- the album page (albumpage.cpp) ----
    void PrintAlbumPage(QPainter* dc, CPrintInfo* pInfo);
    void DrawAlbumPageHeader(QPainter* dc, CPrintInfo* pInfo, int nFirstRecord);
    // One cell at the print origin; nRecord indexes the print list.
    void DrawAlbumCell(QPainter* dc, CPrintInfo* pInfo, int nRecord);
    // Clips to the current cell and stores it as the drawing area.
    void SetAlbumCellClip(QPainter* dc, CPrintInfo* pInfo);
    // The origin of cell i of the current layout.
    QPoint CellOrigin(const PrintRect& draw, int i) const;
    // The folder named in the header of a page whose first record is nRecord.
    QString HeaderFolderName(int nRecord) const;
    // The cell frames and picture boxes of every cell of the current layout.
    PrintExtent AlbumPageExtent(const PrintRect& draw) const;

    // ---- the cover page (coverpage.cpp) ----
    void PrintCoverPage(QPainter* dc, CPrintInfo* pInfo);
    // The cover's rows, rules and frames (not the text wrapped below its frames).
    PrintExtent CoverPageExtent(const PrintRect& draw) const;

    // ---- cards, snaps and completion drawings (photopages.cpp) ----
    // Each prints record m_nCurPage - 1 of the print list: its page printer sets the print origin and
    // draws the body there. A record that cannot be read prints what remains (frames, item lines,
    // rules), quietly; an XML record (.dpd) or an index past the list prints nothing.
    void PrintCardPage(QPainter* dc, CPrintInfo* pInfo);
    // The card: picture, memo box with the card memo, the photo items and the description beside the
    // picture, and the card drawings.
    void DrawCardPage(QPainter* dc, CPrintInfo* pInfo, int nRecord);
    // Clips to the card (print origin to the lower-right margin corner) and stores it as the drawing area.
    void SetCardClip(QPainter* dc, CPrintInfo* pInfo);
    void PrintSnapPage(QPainter* dc, CPrintInfo* pInfo);
    // The picture alone, filling the page inside the margins.
    void DrawSnapPage(QPainter* dc, CPrintInfo* pInfo, int nRecord);
    void PrintCompletionDrawingPage(QPainter* dc, CPrintInfo* pInfo);
    // "工事完成図": the picture, its title, and the comment in a ruled column to its right.
    void DrawCompletionDrawingPage(QPainter* dc, CPrintInfo* pInfo, int nRecord);
    // What of these pages must stay on the paper: the card's picture, memo box and clip; the snap's
    // picture; the completion drawing's picture and rules.
    PrintExtent CardPageExtent(const PrintRect& draw) const;
    PrintExtent SnapPageExtent(const PrintRect& draw) const;
    PrintExtent CompletionPageExtent(const PrintRect& draw) const;

    // ---- index pages (indexpage.cpp) ----
    // Stored thumbnails with their names in a grid of 1520 x 1350 cells; each folder starts a page.
    void PrintIndexPage(QPainter* dc, CPrintInfo* pInfo);          // .dpx records
    void PrintDrawingIndexPage(QPainter* dc, CPrintInfo* pInfo);   // .dpd records (the XML folder)
    // The index grid of a drawing rectangle: columns and rows (0 when the margins leave no room).
    QSize IndexGrid(const PrintRect& draw) const;
    // The thumbnails and name boxes of every cell of the grid (the first cell when there is none).
    PrintExtent IndexPageExtent(const PrintRect& draw) const;
    // The page (from 1) and cell (from 1) of every record of the print list in an index print.
    struct IndexPlace {
        int page = 0;
        int cell = 0;
    };
    // skip: records passed over (given page 0): none, the .dpd records or all others.
    enum IndexSkip { SkipNone, SkipXmlRecords, SkipOtherRecords };
    QList<IndexPlace> IndexPlaces(const PrintRect& draw, IndexSkip skip = SkipNone) const;
    // The header of an index page: the record's folder below the album's own photo folder
    // (".../Photo/"), empty for a folder outside it.
    QString IndexHeaderFolder(int nRecord) const;

    // The margins in 0.001 inch (millimetres x 39): left, right, top, bottom.
    int MarginL() const;
    int MarginR() const;
    int MarginT() const;
    int MarginB() const;

protected:
    // Allocation points (tests make them fail).
    virtual int* allocatePageTable(int entries);
    virtual CPrintFileItem* newPrintItem();

private:
    bool appendItem(const QString& path, int pageBreak);
    // The path of print item nRecord for the photo printers: empty past the list and for .dpd records.
    QString PrintRecordPath(int nRecord) const;
    void printIndex(QPainter* dc, CPrintInfo* pInfo, bool xmlRecords);
    // Runs one record printer at a print origin, then puts the origin back.
    void printRecordAt(QPainter* dc, CPrintInfo* pInfo, QPoint origin,
                       void (CAlbumPrintEngine::*draw)(QPainter*, CPrintInfo*, int));
    bool collectInTree(quint32 id, int nFilter, QList<quint32>* visited);
    void resetTransform();
    // The page printer of the current kind for page m_nCurPage.
    void printPageBody(QPainter* dc, CPrintInfo* pInfo);
    bool coverPage(const CPrintInfo* pInfo) const;

    CRuvo11Doc* m_pDoc;
    PrintSettings& m_settings;
    QWidget* m_pOwner = nullptr;
};
