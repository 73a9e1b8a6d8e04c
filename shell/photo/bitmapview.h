#pragma once
// CBitmapView: the album-page view, the photo window that shows one photo record (.dpx) as one cell
// of an album page of the chosen layout: the picture fitted into its box, the photo-information items
// beside or below it as the album print has them, and the annotation shapes over the page. The user
// draws and edits shapes (the drawing editor), turns the photo by quarter turns, zooms, exports the
// stored picture, edits the photo information, switches to the photo's card and saves; closing
// saves a changed page without asking.
//
// The view works on deep copies of the record's album-page list (information items, shapes and the
// rotation record) and writes copies back; a record that could not be read when the window opened is
// never written.
#include "photoview.h"

#include <QPoint>
#include <QSize>

class CBitmapView : public CPhotoView {
    Q_OBJECT
public:
    // Where the texts of the page stand at a zoom (logical units, y up).
    struct TextLayout {
        int lineHeight = 0;     // LH
        int columnWidth = 0;    // CW
        int columnPitch = 0;    // CP
        int x0 = 0;             // the first line's top-left corner
        int y0 = 0;
        int rows = 0;           // R, lines per column
        int columns = 0;        // text columns of the layout
        QPoint slot(int n) const;   // top-left corner of slot n
    };

    explicit CBitmapView(QWidget* parent = nullptr);
    ~CBitmapView() override;

    // ---- the record ----
    void OnInitialUpdate() override;
    // The album changed (a new page layout, a refresh): the page is laid out and painted again.
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;
    // Writes the page's list back into the record. False (with a message naming the record, the
    // page still marked changed) when the record cannot be opened again or written; a record that
    // could not be read at opening is never written (true, silently).
    bool SaveDrawing();

    // ---- CPhotoView ----
    QSize DrawingPageSize() const override { return PageSize(); }
    const QList<CStroke*>& InfoStrokes() const override { return m_editor.strokes(); }
    bool SaveRecord() override { return SaveDrawing(); }
    void ReloadLists() override;
    QMenu* CreateContextMenu() override;
    Kind recordWindowKind() const override { return AlbumPage; }

    // ---- printing: this photo's album page (57607-57609), one page; its snap (32874) and
    // completion drawing (32905) ----
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPreviewPrint() override;

    // ---- painting ----
    static TextLayout ComputeTextLayout(int layout, int zoom, int fontLineHeight);
    void OnDraw(QPainter* dc) override;
    // The page (the album cell of the current layout) in stroke units.
    static QSize PageSize();

    // ---- commands ----
    void OnPhotoRotateLeft() { rotatePhoto(-1); }
    void OnPhotoRotateRight() { rotatePhoto(1); }
    // 32852 ｶｰﾄﾞ表示: the card of this record replaces this window.
    void OnCardView();

private:
    void registerCommands();
    void rotatePhoto(int step);
    void fitFrameToPage();
};
