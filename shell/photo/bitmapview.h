#pragma once
// CBitmapView: the album-page view, the photo window that shows one photo record (.dpx) as one cell
// of an album page of the chosen layout: the picture fitted into its box, the photo-information items
// beside or below it as the album print has them, and the annotation shapes over the page. The user
// draws and edits shapes (the drawing editor), turns the photo by quarter turns, zooms, exports the
// stored picture and saves; closing saves a changed page without asking.
//
// The view works on deep copies of the record's album-page list (information items, shapes and the
// rotation record) and writes copies back; a record that could not be read when the window opened is
// never written.
#include "drawingeditview.h"

#include "shell/print/photoprinting.h"
#include "model/dibimage.h"
#include "model/ruvo11doc.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class CStroke;
class QMenu;

class CBitmapView : public CDrawingEditView, public CRuvo11Doc::RecordWindow {
    Q_OBJECT
    // The record this window shows: the album panes look open windows up by it.
    Q_PROPERTY(QString m_strItemPath READ itemPath)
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

    CRuvo11Doc* GetDocument() const;
    QString itemPath() const { return m_strItemPath; }

    // ---- the record ----
    void OnInitialUpdate() override;
    // The album changed (a new page layout, a refresh): the page is laid out and painted again.
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;
    // Decodes the picture file into m_dib (turned by the rotation record) and shows it.
    bool LoadImage(const QString& path);
    // Writes the page's list back into the record. False (with a message naming the record, the
    // page still marked changed) when the record cannot be opened again or written; a record that
    // could not be read at opening is never written (true, silently).
    bool SaveDrawing();
    // The text of the first item whose type's low byte is type.
    bool GetItemText(quint16 type, QString* text) const;

    // ---- painting ----
    static TextLayout ComputeTextLayout(int layout, int zoom, int fontLineHeight);
    void OnDraw(QPainter* dc) override;
    void OnDrawOverlay(QPainter* dc) override;
    // Clips dc to the page and keeps the page rectangle in theApp.m_rcDrawArea.
    void ClipToPage(QPainter* dc);
    // The page (the album cell of the current layout) in stroke units.
    static QSize PageSize();

    // ---- printing: this photo's album page (57607-57609), one page; its snap (32874) and
    // completion drawing (32905) ----
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
    void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
    void OnPreviewPrint() override;
    CPhotoPrinting m_printing;   // the snap and completion-drawing commands

    // ---- the attribute sheet, parts, close-ups, alignment ----
    QString closeUpRecordPath() const override { return m_strItemPath; }

    // ---- window ----
    bool CanCloseFrame() override;
    void OnDestroy() override;
    Kind recordWindowKind() const override { return AlbumPage; }
    void activateRecordWindow() override;

    // ---- commands ----
    void OnFileClose();
    void OnFileSave() { SaveDrawing(); }
    void OnExportOriginal();
    // Exports the stored picture to target (the save dialog's choice); false and a message on failure.
    bool ExportOriginalTo(const QString& target);
    void OnViewSwitchMenu();
    void OnPhotoRotateLeft() { rotatePhoto(-1); }
    void OnPhotoRotateRight() { rotatePhoto(1); }
    // Menu 151 (the right button) and menu 223 (the zoom tool), with their states.
    QMenu* CreateContextMenu() override;
    QMenu* CreateZoomMenu();

    // Test seam: the save-file dialog.
    std::function<QString(const QString& defaultName)> m_chooseExportFile;

    // ---- members ----
    QString m_strItemPath;          // the record shown
    QString m_strPictureName;       // file name of the stored picture
    CDibImage m_dib;                // the decoded picture, turned by the rotation record
    QImage m_picture;               // m_dib's rows as it keeps them (bottom-up), not a copy
    qint16 m_nImageWidth = 0;
    qint16 m_nImageHeight = 0;
    bool m_bImageLoaded = false;
    bool m_bRecordRead = false;     // the record was read when the window opened

private:
    void registerCommands();
    void rotatePhoto(int step);
    void makePicture();
    void fitFrameToPage();
    void drawCellText(QPainter* dc, const QRect& box, const QString& text, bool alignRight) const;
    void zoomChanged(const QPoint& zoomedPoint) override;

    QImage m_scaledPicture;         // the picture upright at the size it was last drawn (unsmoothed)
};
