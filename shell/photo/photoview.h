#pragma once
// CPhotoView: what the two photo windows of a record share, the album-page view (CBitmapView) and
// the card view (CCardView). Both show one photo record (.dpx) as a page: the picture fitted into a
// box at the page's top-left corner, the photo-information items, and annotation shapes that the
// user edits with the drawing editor. The base keeps the record's path, the picture, the editor and
// what connects it to the window (mouse, keys, feedback, cursor, the edit and tool commands), the
// export of the stored picture, the photo information, the switch between the two windows, saving
// when the window closes and the palette bar on activation. A view tells the base its page, the list
// that holds the items, how it saves and reloads, and whether shapes can be edited at the moment.
//
// A record that could not be read when the window opened is never written.
#include "attrsheetowner.h"

#include "shell/photoinfocommand.h"

#include "drawing/drawingeditor.h"
#include "framework/scrollview.h"
#include "model/dibimage.h"
#include "model/ruvo11doc.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>

class CDpxFile;
class CStroke;
class DocTemplate;
class QMenu;
struct EdgeRect;

class CPhotoView : public ScrollView,
                   public CRuvo11Doc::RecordWindow,
                   public CPhotoInfoCommand::RecordCopy,
                   public CAttrSheetOwner {
    Q_OBJECT
    // The record this window shows: the album panes look open windows up by it.
    Q_PROPERTY(QString m_strItemPath READ itemPath)
public:
    explicit CPhotoView(QWidget* parent = nullptr);
    ~CPhotoView() override;

    CRuvo11Doc* GetDocument() const;
    QString itemPath() const { return m_strItemPath; }
    DrawingEditor& editor() { return m_editor; }

    // ---- where the views differ ----
    // The page in stroke units: zoom bounds, scroll sizes and the clip of ClipToPage.
    virtual QSize DrawingPageSize() const = 0;
    // The list that holds the photo-information items and the rotation record.
    virtual const QList<CStroke*>& InfoStrokes() const = 0;
    // Writes what the window keeps into the record. False (with a message naming the record, the
    // window still marked changed) when the record cannot be opened again or written.
    virtual bool SaveRecord() = 0;
    // Reads the record's lists again (its items were written by someone else); the picture stays.
    virtual void ReloadLists() = 0;
    // Whether the mouse, the tools and the shape commands work now.
    virtual bool ShapeEditing() const { return true; }
    // Whether the arrow keys and Delete act on the shapes now.
    virtual bool ShapeKeys() const { return true; }
    // The right-button menu of the selection tool (the caller runs and deletes it).
    virtual QMenu* CreateContextMenu() = 0;

    // ---- the record ----
    // Decodes the picture file into m_dib (turned by the rotation record of InfoStrokes) and shows it.
    bool LoadImage(const QString& path);
    // The text of the first item of InfoStrokes whose type's low byte is type.
    bool GetItemText(quint16 type, QString* text) const;

    // ---- painting ----
    void OnDrawOverlay(QPainter* dc) override;
    // Clips dc to the page and keeps the page rectangle in theApp.m_rcDrawArea.
    void ClipToPage(QPainter* dc);

    // ---- window ----
    void OnActivateView(bool activate, View* activated, View* deactivated) override;
    bool CanCloseFrame() override;
    void OnDestroy() override;
    void activateRecordWindow() override;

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

    // CAttrSheetOwner: the attribute sheet, parts, close-ups and alignment (the commands that move
    // shapes only while shapes can be edited)
    View* sheetOwnerView() override { return this; }
    DrawingEditor& sheetEditor() override { return m_editor; }
    QString closeUpRecordPath() const override { return m_strItemPath; }
    bool drawCommandsEnabled() const override { return ShapeEditing(); }

    // CPhotoInfoCommand::RecordCopy
    bool SaveRecordCopy() override { return !m_editor.m_bModified || SaveRecord(); }
    void ReloadRecordCopy() override { ReloadLists(); }

    // Test seams: the keyboard state, the text dialog, the save-file dialog and pop-up menus.
    static std::function<Qt::KeyboardModifiers()> s_queryModifiers;
    std::function<void(CStroke* stroke, const QString& initialText)> m_runTextDialog;
    std::function<QString(const QString& defaultName)> m_chooseExportFile;
    std::function<void(QMenu* menu)> m_runMenu;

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

    // The clip box of dc in device pixels.
    static QRect DeviceClipBox(const QPainter* dc);
    // A logical rectangle (y up, as drawn) on dc's device, with its edges on whole pixels.
    static QRect DeviceRect(const QPainter* dc, const EdgeRect& r);
    // Fills a device region.
    static void FillDevice(QPainter* dc, const QRegion& region, const QColor& colour);
    // Grey around the page, white on the page outside the picture box, the picture fitted into the
    // box (white around it) and a frame 2 x zoom wide round the box; page and box in stroke units.
    // Returns the device region of the page outside the box.
    QRegion DrawPageAndPicture(QPainter* dc, const QSize& page, const QSize& box, const QRect& clipBox);
    // The shapes, then every selected shape's handles over all of them.
    void DrawShapes(QPainter* dc);
    // One line of text in a device box, clipped to it.
    static void DrawCellText(QPainter* dc, const QRect& box, const QString& text, bool alignRight);

    // The edit commands (copy, cut, paste, delete, undo) and their states; the card sends them to
    // its memo in text mode.
    virtual void OnEditCommand(int id);
    virtual void OnUpdateEditCommand(CmdUI& ui);
    // A double-click while shapes cannot be edited (the card's preview opens the photo information).
    virtual void OnIdleDoubleClick() {}
    void SetCursorShape(int id);
    bool routeIfEnabled(int id);
    void runMenu(QMenu* menu);
    void zoomChanged(const QPoint& zoomedPoint);
    QRect strokeAreaToDevice(const StrokeRect& area) const;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Host;
    friend class Host;
    std::unique_ptr<Host> m_host;   // made before the editor, which keeps it

protected:
    DrawingEditor m_editor;
    bool m_bActive = false;

private:
    void registerCommands();
    void makePicture();

    QImage m_scaledPicture;         // the picture upright at the size it was last drawn (unsmoothed)
    int m_nCursorShape = -1;        // the cursor resource shown
};
