#pragma once
// CDrawingView: the reference-figure view, the right-hand pane of the XML item window whenever the
// selected slot of a photo kept under the standard holds a drawing (参考図). It shows a white page of
// the slot's drawing size on grey and edits the slot's shapes in place with the shared drawing editor:
// the palette's tools, the mouse and keys, the edit and shape commands, one undo step, and the page's
// right and bottom edges dragged to resize it. Committing renders the drawing into the slot's picture
// and thumbnail. The view has no photo, no zoom (magnification 1) and no printing.
//
// The slot belongs to the item window: the view reaches it through CDrawingSlotHost, which the item
// window implements (tests use a bare one).
#include "shell/photo/drawingeditview.h"

#include "model/album/ruvo11doc.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>

class CDibImage;
class CStroke;
class QMenu;

// The slot a drawing view edits: its picture, its drawing size in pixels (the view may rewrite it),
// its shapes in drawing order (the view edits the list in place) and its 160 x 120 thumbnail bits.
class CDrawingSlotHost {
public:
    virtual ~CDrawingSlotHost() = default;
    virtual CDibImage* drawingSlotImage() = 0;
    virtual QSize* drawingSlotSize() = 0;
    virtual QList<CStroke*>* drawingSlotStrokes() = 0;
    virtual QByteArray* drawingSlotThumbnail() = 0;
    // The item window's save (57603) and close (57602, 32900), which this view forwards.
    virtual void saveDrawingSlot() {}
    virtual void closeDrawingSlot() {}
};

class CDrawingView : public CDrawingEditView {
    Q_OBJECT
public:
    // The screen resolution drawings are sized in.
    static constexpr int kPixelsPerInch = 96;
    // The smallest page in pixels.
    static constexpr int kMinPagePixels = 100;

    explicit CDrawingView(QWidget* parent = nullptr);
    ~CDrawingView() override;

    // The slot host: by default the parent frame when it is one; tests set a bare host before the
    // initial update.
    void SetSlotHost(CDrawingSlotHost* host) { m_pSlotHost = host; }

    // ---- the slot ----
    // Binds the view to the host's slot and sets the page from the drawing size.
    void OnInitialUpdate() override;
    // The page size in logical units for a drawing size in pixels: (width, -height).
    static QPoint PageFromPixels(const QSize& pixels);
    // Empties the selection (the shapes stay); the item window calls it before it commits.
    void DeselectAll();
    // Renders a changed drawing into the slot's picture and thumbnail; false when nothing changed.
    // When the picture cannot be made (a page too large for memory) the user is told, the slot keeps
    // its last picture and the drawing still counts as changed, so that its shapes are saved.
    bool CommitDrawing();
    // The drawing as the slot's picture (white, the drawing size, no handles) and its thumbnail;
    // false, with the slot untouched, when the picture cannot be made.
    bool RenderToSlot();

    // ---- painting ----
    void OnDraw(QPainter* dc) override;
    void OnDrawOverlay(QPainter* dc) override;
    // The pointer's shape for a device point of the client area (also sets m_nPageEdge).
    void UpdateCursor(const QPoint& device);
    // The page-edge mode for a device point: 0 none, 1 bottom edge, 2 right edge, 3 the corner.
    int PageEdgeAt(const QPoint& device) const;
    // The cursor last shown (kCursorSizeBottom, kCursorSizeRight, kCursorSizeCorner in modes 1-3).
    int cursorShape() const { return cursorShapeShown(); }

    // ---- window ----
    void OnDestroy() override;
    Kind recordWindowKind() const override { return XmlReferenceDrawing; }
    QSize DrawingPageSize() const override { return QSize(m_sizePage.x(), -m_sizePage.y()); }
    // Menu 236 (the right button), with its states.
    QMenu* CreateContextMenu() override;

    // ---- members ----
    CDibImage* m_pSlotImage = nullptr;
    QSize* m_pDrawingSize = nullptr;
    QByteArray* m_pThumbnail = nullptr;
    QPoint m_sizePage;          // (width, -height) in logical units
    int m_nPageEdge = 0;        // 0 none, 1 bottom edge, 2 right edge, 3 bottom-right corner
    QPoint m_ptPageGuide;       // corner of the guide lines shown during a page-edge drag
    bool m_bPageTracking = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void registerCommands();
    // The page-edge drag: the corner for a logical point, held at the minimum and kept per mode.
    QPoint limitPageCorner(const QPoint& logical) const;
    void movePageGuide(const QPoint& logical);
    void endPageDrag(const QPoint& logical);
    QRect pageGuideArea(const QPoint& corner) const;

    CDrawingSlotHost* m_pSlotHost = nullptr;
};
