#pragma once
// CDrawingEditView: the window side of the shared drawing editor, common to the drawing views (the
// album-page view, the reference-figure view). It owns the editor and answers what the editor asks of
// its window (repaints, feedback, keyboard state, cursors, the text dialog, commands, the sheet),
// passes the mouse and keys to it, registers the shared tools and commands, and shows the palette and
// the attribute sheet while the view is active. A view adds its page, its painting and its own
// commands; where the views differ (zoom, menus) it overrides the hooks below.
#include "attrsheetowner.h"

#include "drawing/drawingeditor.h"
#include "framework/scrollview.h"

#include <QRect>
#include <functional>
#include <memory>

class CStroke;
class QPainter;
struct EdgeRect;
class QMenu;

class CDrawingEditView : public ScrollView, public CAttrSheetOwner {
    Q_OBJECT
public:
    explicit CDrawingEditView(QWidget* parent = nullptr);
    ~CDrawingEditView() override;

    DrawingEditor& editor() { return m_editor; }

    // ---- the attribute sheet, parts, close-ups, alignment ----
    View* sheetOwnerView() override { return this; }
    DrawingEditor& sheetEditor() override { return m_editor; }

    // Activation shows the palette and the attribute sheet (owned by this view); deactivation hides
    // them and lets the sheet go.
    void OnActivateView(bool activate, View* activated, View* deactivated) override;
    // The right-button menu with its states (null: none).
    virtual QMenu* CreateContextMenu() { return nullptr; }

    // Test seams: the keyboard state, the text dialog and pop-up menus.
    static std::function<Qt::KeyboardModifiers()> s_queryModifiers;
    std::function<void(CStroke* stroke, const QString& initialText)> m_runTextDialog;
    std::function<void(QMenu* menu)> m_runMenu;

protected:
    // The tools, edit, shape and sheet commands; closeUps: whether the close-up command is answered.
    void registerDrawingCommands(bool closeUps);
    // Runs command id when it is enabled (true), or swallows it when disabled; false when unknown.
    bool routeIfEnabled(int id);
    // Runs a pop-up menu (through m_runMenu) and deletes it.
    void runMenu(QMenu* menu);
    // Shows cursor resource id (see DrawingEditor::Host); negative ids are the size cursors of the
    // page's edges: -1 vertical, -2 horizontal, -3 diagonal.
    void setCursorShape(int id);
    int cursorShape() const { return m_nCursorShape; }
    // The area of shapes (stroke units) on the window, at the editor's zoom and offsets.
    QRect strokeAreaToDevice(const StrokeRect& area) const;
    // Clips dc to a page (logical units) and keeps it in theApp.m_rcDrawArea, which texts clip to.
    void clipToDrawArea(QPainter* dc, const EdgeRect& page);
    // The shapes in list order inside dc's clip, then the handles of the selected ones over all of them.
    void drawShapes(QPainter* dc) const;
    // The outlines of the gesture in progress, in inverted ink.
    void drawFeedback(QPainter* dc) const;
    // Brings the view's frame forward.
    void activateFrame();
    // The zoom changed (views with zoom): zoomedPoint is to be scrolled to the middle.
    virtual void zoomChanged(const QPoint& zoomedPoint) { Q_UNUSED(zoomedPoint); }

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
    std::unique_ptr<Host> m_host;   // before the editor, which keeps a pointer to it

protected:
    DrawingEditor m_editor;
    bool m_bActive = false;

private:
    int m_nCursorShape = 0;         // the cursor shown (0 the system arrow)
};
