#pragma once
// CImageSelectView: the left pane of the XML item window, a column of four slots (the photo and
// 参考図1 to 参考図3) with their thumbnails. While the window is open it owns the record's pictures,
// thumbnails, names, drawing sizes and shapes; the slot commands change them here, and saving
// writes the changed slots back into the record file, read again first so that what the
// information dialogs wrote meanwhile stays.
//
// A slot is empty (no name, no drawing size), a picture (a name) or a drawing (a drawing size);
// the photo slot is always a picture.
#include "model/picture/dibimage.h"
#include "model/album/ruvo11doc.h"
#include "framework/scrollview.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class CDrawingView;
class QAction;
class CStroke;
class CXMLFrame;
class QMenu;
class QProgressBar;
class StatusProgressHost;

class CImageSelectView : public ScrollView, public CRuvo11Doc::RecordWindow {
    Q_OBJECT
public:
    static constexpr int kSlots = 4;
    static constexpr int kThumbBytes = 76800;
    static constexpr int kThumbWidth = 160;
    static constexpr int kThumbHeight = 120;
    static constexpr int kBlankDrawingPixels = 100;

    enum SlotState { SlotEmpty, SlotPicture, SlotDrawing };

    explicit CImageSelectView(QWidget* parent = nullptr);
    ~CImageSelectView() override;

    // ---- layout and painting ----
    // The square of slot n (10, 10 + 190 n, 180 x 180) and its thumbnail (160 x 120 inside it), in
    // pixels of the slot column.
    static QRect SlotRect(int n);
    static QRect ThumbnailRect(int n);
    // The caption of slot n: empty for the photo, "参考図1" to "参考図3".
    static QString SlotCaption(int n);
    void OnDraw(QPainter* dc) override;
    void DrawSlot(QPainter* dc, int n, bool highlight);
    // The slot under a point of the window, or -1.
    int HitTestSlot(const QPoint& device) const;
    void InvalidateSlot(int n);

    // ---- the record ----
    // Reads the record named by the album's m_szItemPath and loads its pictures.
    void OnInitialUpdate() override;
    void LoadImages();
    // Hands slot n to the right pane (a picture pane, or the drawing pane for a drawing).
    void SelectSlot(int n);
    // Writes the changed slots into the record file; true when nothing needed writing.
    bool SaveItem();
    // Commits the drawing pane, saves and reports a failure; false when the save failed.
    bool OnFileSave();
    // A close the user asked for saves first and stays open when the save fails.
    bool CanCloseFrame() override;
    // The window closes: the drawing pane is committed and the record saved.
    void OnDestroy() override;

    SlotState GetSlotState(int n) const;
    bool IsPicture(int n) const { return GetSlotState(n) == SlotPicture; }
    bool IsDrawing(int n) const { return GetSlotState(n) == SlotDrawing; }
    bool HasContents(int n) const { return GetSlotState(n) != SlotEmpty; }

    // ---- slot commands ----
    void DeleteSlot(int n);
    void MakeBlankDrawing(int n);
    void RotateSlotImage(int n, int direction);
    void ImportImage(int n);
    void LoadImageIntoSlot(int n, const QString& path);
    void OnXmlPhotoInfo();
    void OnXmlAddedInfo(int n);
    // The command id of the slot commands acting on slot n (context menu, double-click); false for
    // another id.
    bool OnSlotCommand(int id, int n);
    // Whether command id is enabled in the frame menu for the current slot.
    bool IsSlotCommandEnabled(int id) const;
    // Menu 233 for slot n, its items greyed or removed as that slot allows. The caller owns it.
    QMenu* CreateSlotMenu(int n);
    // A file dropped on slot n: the replace question when it has contents, then the load.
    void DropFileOnSlot(int n, const QString& path);

    // The drawing pane, when the right pane is one.
    CDrawingView* GetDrawingPane() const;
    CXMLFrame* GetXmlFrame() const;

    // Test seams: the pop-up menu run (returns the chosen action or null) and the two information
    // dialogs (default: the XML dialogs, modal over the main window).
    std::function<QAction*(QMenu* menu, const QPoint& globalPos)> m_runMenu;
    static std::function<void(QWidget* parent, const QString& dpdPath)> s_editPhotoInfo;
    static std::function<void(QWidget* parent, const QString& dpdPath, int index)> s_editAddedInfo;

    // CRuvo11Doc::RecordWindow
    Kind recordWindowKind() const override { return XmlPhotoSelection; }
    void activateRecordWindow() override;

    // ---- members ----
    int m_nCurSlot = 0;
    int m_nMenuSlot = 0;
    int m_nDropSlot = -1;
    bool m_bSlotChanged[kSlots] = {false, false, false, false};
    bool m_bDropAccepted = false;
    QString m_strDropFile;
    CDibImage m_images[kSlots];
    QString m_strPath;
    bool m_bLoaded = false;
    QByteArray m_thumbnails[kSlots];
    QSize m_sizeDrawing[kSlots] = {QSize(0, 0), QSize(0, 0), QSize(0, 0), QSize(0, 0)};  // slots 1 to 3
    QString m_strFileName[kSlots];
    QString m_strWorkFile[kSlots];
    QList<CStroke*> m_drawings[kSlots - 1];
    // The picture of the slot is the one stored in the record, turned by m_nTurns quarter turns
    // (clockwise positive) since it was read: a save re-encodes it from its stored bytes.
    bool m_bStoredPicture[kSlots] = {false, false, false, false};
    int m_nTurns[kSlots] = {0, 0, 0, 0};

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The status-bar progress bar while pictures are read or written, when the main window has one.
    class Progress {
    public:
        Progress();
        ~Progress();
        Progress(const Progress&) = delete;
        Progress& operator=(const Progress&) = delete;
        QProgressBar* bar() const { return m_bar; }

    private:
        StatusProgressHost* m_host;
        QProgressBar* m_bar = nullptr;
    };

    void registerCommands();
    // Commits the drawing pane into slot m_nCurSlot; deselect first when asked.
    void commitDrawingPane(bool deselect);
    // The current slot changes to s (click and keys).
    void changeSlot(int s, bool deselect);
    // A command changed slot n: marked, handed on again when current, repainted.
    void finishSlotChange(int n);
    // Before the contents of slot n go: a drawing pane bound to it lets go of its shapes.
    void releaseDrawingPane(int n);
    void clearDrawing(int n);
    void renderThumbnail(int n);
    bool askYesNo(const QString& text);
    void warnSaveFailed();
};
