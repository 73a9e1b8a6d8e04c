#pragma once
// CDrawingEditView: the window side of the shared drawing editor, the one base of every view that
// edits shapes (the album-page view and the card view through CPhotoView, the reference-figure view).
// It owns the editor and answers what the editor asks of its window (repaints, feedback, keyboard
// state, cursors, the text dialog, commands, the attribute sheet), passes the mouse and keys to it,
// registers the tools, the edit commands, the shape commands and the sheet's, clips to the page,
// paints the shapes and the drag feedback, and shows the palette bar and the attribute sheet while
// the view is active. A view tells the base its page, its right-button menu and whether shapes can be
// edited at the moment; it adds its painting and its own commands.
#include "attrsheetowner.h"

#include "drawing/drawingeditor.h"
#include "framework/scrollview.h"
#include "model/album/ruvo11doc.h"

#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>

class CStroke;
class QColor;
class QMenu;
class QPainter;
struct EdgeRect;

class CDrawingEditView : public ScrollView, public CRuvo11Doc::RecordWindow, public CAttrSheetOwner {
    Q_OBJECT
public:
    explicit CDrawingEditView(QWidget* parent = nullptr);
    ~CDrawingEditView() override;

    DrawingEditor& editor() { return m_editor; }

    // ---- where the views differ ----
    // The page in stroke units: the editor's page, the clip of ClipToPage.
    virtual QSize DrawingPageSize() const = 0;
    // Whether the mouse, the tools and the shape commands work now.
    virtual bool ShapeEditing() const { return true; }
    // Whether the arrow keys and Delete act on the shapes now.
    virtual bool ShapeKeys() const { return true; }
    // The right-button menu of the selection tool (the caller runs and deletes it; null: none).
    virtual QMenu* CreateContextMenu() = 0;

    // ---- painting ----
    // The outlines of the gesture in progress, in inverted ink, clipped to the page.
    void OnDrawOverlay(QPainter* dc) override;
    // Clips dc to the page and keeps the page rectangle in AppShell().m_rcDrawArea, which texts clip to;
    // returns the page in device pixels.
    QRect ClipToPage(QPainter* dc);

    // ---- window ----
    // Activation shows the palette bar and the attribute sheet (owned by this view); deactivation
    // hides them and lets the sheet go.
    void OnActivateView(bool activate, View* activated, View* deactivated) override;
    void activateRecordWindow() override;

    // CAttrSheetOwner: the commands that move shapes work only while shapes can be edited.
    View* sheetOwnerView() override { return this; }
    DrawingEditor& sheetEditor() override { return m_editor; }
    bool drawCommandsEnabled() const override { return ShapeEditing(); }

    // The cursor resources of a page edge being pointed at (see SetCursorShape).
    enum PageEdgeCursor { kCursorSizeBottom = 1001, kCursorSizeRight, kCursorSizeCorner };

    // Test seams: the keyboard state, the text dialog and pop-up menus.
    static std::function<Qt::KeyboardModifiers()> s_queryModifiers;
    std::function<void(CStroke* stroke, const QString& initialText)> m_runTextDialog;
    std::function<void(QMenu* menu)> m_runMenu;

protected:
    // The clip box of dc in device pixels.
    static QRect DeviceClipBox(const QPainter* dc);
    // A logical rectangle (y up, as drawn) on dc's device, with its edges on whole pixels.
    static QRect DeviceRect(const QPainter* dc, const EdgeRect& r);
    // Fills a device region, whatever the painter's mapping.
    static void FillDevice(QPainter* dc, const QRegion& region, const QColor& colour);
    // The shapes in list order inside dc's clip, then every selected shape's handles over all of them.
    void DrawShapes(QPainter* dc);

    // The edit commands (copy, cut, paste, delete, undo) and their states; the card sends them to
    // its memo in text mode.
    virtual void OnEditCommand(int id);
    virtual void OnUpdateEditCommand(CmdUI& ui);
    // A double-click while shapes cannot be edited (the card's preview opens the photo information).
    virtual void OnIdleDoubleClick() {}
    // The magnification changed (views with zoom): zoomedPoint is to be scrolled to the middle.
    virtual void zoomChanged(const QPoint& zoomedPoint) { Q_UNUSED(zoomedPoint); }
    // Shows cursor resource id (see drawingcursors.h, and the page-edge cursors above).
    void SetCursorShape(int id);
    int cursorShapeShown() const { return m_nCursorShape; }
    // Runs command id when it is enabled (true), or swallows it when disabled; false when unknown.
    bool routeIfEnabled(int id);
    // Runs a pop-up menu (through m_runMenu) and deletes it.
    void runMenu(QMenu* menu);
    // The area of shapes (stroke units) on the window, at the editor's zoom and offsets.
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
    void registerEditingCommands();

    int m_nCursorShape = -1;        // the cursor resource shown (-1: none set yet)
};
