#pragma once
// CPhotoView: what the two photo windows of a record share, the album-page view (CBitmapView) and
// the card view (CCardView). Both show one photo record (.dpx) as a page: the picture fitted into a
// box at the page's top-left corner, the photo-information items, and annotation shapes that the
// user edits with the drawing editor (the editing itself is CDrawingEditView's). The base keeps the
// record's path, the picture, the zoom, the export of the stored picture, the photo information, the
// switch between the two windows and saving when the window closes. A view tells the base its page,
// the list that holds the items, how it saves and reloads, and whether shapes can be edited.
//
// A record that could not be read when the window opened is never written.
#include "drawingeditview.h"

#include "shell/photoinfo/photoinfocommand.h"
#include "shell/print/photoprinting.h"

#include "model/picture/dibimage.h"
#include "framework/previewwindow.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <functional>

class CDpxFile;
class CStroke;
class DocTemplate;
class QMenu;
struct EdgeRect;

class CPhotoView : public CDrawingEditView, public CPhotoInfoCommand::RecordCopy {
    Q_OBJECT
    // The record this window shows: the album panes look open windows up by it.
    Q_PROPERTY(QString m_strItemPath READ itemPath)
public:
    explicit CPhotoView(QWidget* parent = nullptr);
    ~CPhotoView() override;

    CRuvo11Doc* GetDocument() const;
    QString itemPath() const { return m_strItemPath; }

    // ---- where the views differ (and DrawingPageSize, ShapeEditing, ShapeKeys, CreateContextMenu) ----
    // The list that holds the photo-information items and the rotation record.
    virtual const QList<CStroke*>& InfoStrokes() const = 0;
    // Writes what the window keeps into the record. False (with a message naming the record, the
    // window still marked changed) when the record cannot be opened again or written.
    virtual bool SaveRecord() = 0;
    // Reads the record's lists again (its items were written by someone else); the picture stays.
    virtual void ReloadLists() = 0;

    // ---- the record ----
    // Decodes the picture file into m_dib (turned by the rotation record of InfoStrokes) and shows it.
    bool LoadImage(const QString& path);
    // The text of the first item of InfoStrokes whose type's low byte is type.
    bool GetItemText(quint16 type, QString* text) const;

    // ---- printing (57607-57609): the view prepares the job (OnPreparePrinting), the album's print
    // engine draws its page ----
    void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo = nullptr) override;
    // A preview maximises the active window for its duration; the window is restored afterwards
    // unless it was maximised already.
    void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
    void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
    void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
    CPhotoPrinting m_printing;      // the window's print commands of a kind of their own

    // Shapes are edited only where the record may be written: never in an album that cannot be.
    bool ShapeEditing() const override;

    // ---- window ----
    bool CanCloseFrame() override;
    void OnDestroy() override;

    // ---- commands ----
    void OnFileClose();
    void OnFileSave() { SaveRecord(); }
    void OnExportOriginal();
    // Exports the stored picture to target (the save dialog's choice); false and a message on failure.
    bool ExportOriginalTo(const QString& target);
    // Menu 159: ｱﾙﾊﾞﾑ表示 and ｶｰﾄﾞ表示, the current one checked.
    void OnViewSwitchMenu();
    // Command 32847: a changed page is saved first; the dialog writes the record; the lists are
    // read again.
    void OnPhotoInfo();
    // Shows this record in the other photo window: a changed page is saved (a failed save keeps
    // this window), a window is made from tmpl on the same document, then this one goes. The album
    // stays open, also when this was its only window. False when nothing changed.
    bool SwitchTo(DocTemplate* tmpl);
    // Menu 223 (the zoom tool), with its states.
    QMenu* CreateZoomMenu();

    // CAttrSheetOwner: close-ups of this record's picture
    QString closeUpRecordPath() const override { return m_strItemPath; }

    // CPhotoInfoCommand::RecordCopy
    bool SaveRecordCopy() override { return !m_editor.m_bModified || SaveRecord(); }
    void ReloadRecordCopy() override { ReloadLists(); }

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

protected:
    // ---- for the views ----
    // The reading of the record when the window opens: takeLists copies what the view keeps of the
    // record (before the picture is loaded, which turns it by the rotation record); then the
    // picture, the scroll sizes of the page and the window's title. A record that cannot be read
    // opens as an empty page, without a message, and is never written.
    void ReadRecordAtOpening(const std::function<void(const CDpxFile& record)>& takeLists);
    // Deep, deselected copies of a record's list appended to to.
    static void CopyStrokes(const QList<CStroke*>& from, QList<CStroke*>* to);
    // Writes the record with fill's changes (after Open, before Save). A record that could not be
    // read at opening is never written (true, silently); a failure gives message 15100 naming the
    // record and keeps the window changed.
    bool WriteRecord(const std::function<void(CDpxFile& record)>& fill);
    // Turns the picture (quarter turns) and makes it ready for drawing.
    bool RotatePicture(int step);

    // Grey around the page, white on the page outside the picture box, the picture fitted into the
    // box (white around it) and a frame 2 x zoom wide round the box; page and box in stroke units.
    // Returns the device region of the page outside the box.
    QRegion DrawPageAndPicture(QPainter* dc, const QSize& page, const QSize& box, const QRect& clipBox);
    // One line of text in a device box, clipped to it.
    static void DrawCellText(QPainter* dc, const QRect& box, const QString& text, bool alignRight);

    void zoomChanged(const QPoint& zoomedPoint) override;

private:
    void registerCommands();
    void makePicture();

    QImage m_scaledPicture;         // the picture upright at the size it was last drawn (unsmoothed)
    PreviewWindow m_previewWindow;  // maximised while a preview shows, restored after it
};
