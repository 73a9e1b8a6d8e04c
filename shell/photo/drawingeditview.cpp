#include "drawingeditview.h"

#include "drawingcursors.h"
#include "drawingviewcommands.h"
#include "textinputdlg.h"

#include "shell/mainframe.h"
#include "shell/ruvo11app.h"

#include "framework/childframebase.h"
#include "model/drawhelpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QPainter>
#include <cmath>

std::function<Qt::KeyboardModifiers()> CDrawingEditView::s_queryModifiers = [] {
    return QGuiApplication::queryKeyboardModifiers();
};

// What the drawing editor asks of this window.
class CDrawingEditView::Host : public DrawingEditor::Host {
public:
    explicit Host(CDrawingEditView* view) : v(view) {}
    void InvalidateStrokeArea(const StrokeRect& area) override { v->InvalidateRect(v->strokeAreaToDevice(area)); }
    void InvalidateAll() override { v->ScrollView::InvalidateAll(); }
    void UpdateWindow() override { v->ScrollView::UpdateWindow(); }
    void FeedbackChanged(const StrokeRect& area) override { v->UpdateOverlay(v->strokeAreaToDevice(area)); }
    bool IsShiftDown() const override { return s_queryModifiers() & Qt::ShiftModifier; }
    bool IsCtrlDown() const override { return s_queryModifiers() & Qt::ControlModifier; }
    QPoint ClientToLogical(const QPoint& device) const override { return v->DPtoLP(device); }
    QPoint CursorLogicalPoint() const override { return v->DPtoLP(v->mapFromGlobal(QCursor::pos())); }
    void SetCursorShape(int id) override { v->setCursorShape(id); }
    void EditText(CStroke* stroke, const QString& initialText) override
    {
        if (v->m_runTextDialog) v->m_runTextDialog(stroke, initialText);
    }
    void SendCommand(int id) override
    {
        if (ChildFrameBase* f = v->GetParentFrame()) f->RouteCommand(id);
        else v->OnCmdMsg(id);
    }
    void ZoomChanged(const QPoint& zoomedPoint) override { v->zoomChanged(zoomedPoint); }
    void UpdateAttrSheet() override { v->CAttrSheetOwner::UpdateAttrSheet(); }
    void ShowContextMenu() override { v->runMenu(v->CreateContextMenu()); }

private:
    CDrawingEditView* v;
};

CDrawingEditView::CDrawingEditView(QWidget* parent)
    : ScrollView(parent), m_host(std::make_unique<Host>(this)), m_editor(theApp.m_drawing, m_host.get())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_runTextDialog = [this](CStroke* stroke, const QString& initialText) {
        CTextInputDlg dlg(window());
        dlg.m_strText = initialText;
        dlg.m_pView = this;
        dlg.m_pStroke = stroke;
        dlg.m_pTransform = &m_editor.m_xform;
        dlg.exec();
    };
    m_runMenu = [](QMenu* menu) { menu->exec(QCursor::pos()); };
}

CDrawingEditView::~CDrawingEditView() = default;

void CDrawingEditView::registerDrawingCommands(bool closeUps)
{
    RegisterDrawingCommands({[this](int id, std::function<void()> h) { addCommand(id, std::move(h)); },
                             [this](int id, std::function<void(CmdUI&)> h) { addUpdate(id, std::move(h)); }},
                            m_editor, *this, closeUps);
}

bool CDrawingEditView::routeIfEnabled(int id)
{
    CmdUI ui(id);
    if (OnUpdateCmdUI(ui) && !ui.enabled) return true;
    if (!HasCommand(id)) return false;
    OnCmdMsg(id);
    return true;
}

void CDrawingEditView::runMenu(QMenu* menu)
{
    if (!menu) return;
    if (m_runMenu) m_runMenu(menu);
    menu->deleteLater();
}

void CDrawingEditView::setCursorShape(int id)
{
    // Every mouse move asks: the window's cursor changes only when the shape does.
    if (id == m_nCursorShape) return;
    m_nCursorShape = id;
    switch (id) {
    case -1: setCursor(Qt::SizeVerCursor); break;
    case -2: setCursor(Qt::SizeHorCursor); break;
    case -3: setCursor(Qt::SizeFDiagCursor); break;
    default: setCursor(DrawingCursor(id)); break;
    }
}

QRect CDrawingEditView::strokeAreaToDevice(const StrokeRect& a) const
{
    const DRAWTRANSFORM& t = m_editor.m_xform;
    const auto x = [&](qint32 v) { return int((qint64(v) + t.xOffset) * t.nZoom); };
    const auto y = [&](qint32 v) { return int((qint64(v) + t.yOffset) * t.nZoom); };
    return LPtoDP(QRect(QPoint(x(a.left), y(a.top)), QPoint(x(a.right), y(a.bottom)))).adjusted(-1, -1, 1, 1);
}

void CDrawingEditView::clipToDrawArea(QPainter* dc, const EdgeRect& r)
{
    theApp.m_rcDrawArea = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    const QRect device = DrawingDeviceRect(dc, r);
    const QTransform world = dc->worldTransform();
    dc->resetTransform();
    dc->setClipRect(device, dc->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    dc->setWorldTransform(world);
}

void CDrawingEditView::drawShapes(QPainter* dc) const
{
    const int Z = qMax(1, int(m_editor.m_xform.nZoom));
    const QRectF c = dc->clipBoundingRect();
    const StrokeRect clip{int(std::floor(c.left())) / Z, int(std::floor(c.top())) / Z, int(std::ceil(c.right())) / Z,
                          int(std::ceil(c.bottom())) / Z};
    const DRAWTRANSFORM& xf = m_editor.m_xform;
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, false, true);
    for (const CStroke* s : m_editor.strokes()) s->Draw(dc, &xf, false, &clip, true, false);
}

void CDrawingEditView::drawFeedback(QPainter* dc) const
{
    const QList<const CStroke*> outlines = m_editor.FeedbackOutlines();
    if (outlines.isEmpty()) return;
    dc->save();
    // Inverted ink, seen on any paper or photo.
    if (IsRasterDevice(dc)) dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const CStroke* s : outlines) s->Draw(dc, &m_editor.m_xform, true, nullptr, false, true);
    dc->restore();
}

void CDrawingEditView::activateFrame()
{
    ChildFrameBase* frame = GetParentFrame();
    if (!frame) return;
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    frame->show();
}

void CDrawingEditView::OnActivateView(bool activate, View* activated, View* deactivated)
{
    if (activate != m_bActive) {
        m_bActive = activate;
        if (CMainFrame* main = theApp.m_pMainWnd) main->ShowControlBar(main->m_wndPaletteBar, activate);
        ActivateAttrSheet(activate);
    }
    ScrollView::OnActivateView(activate, activated, deactivated);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CDrawingEditView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = DPtoLP(event->position().toPoint());
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonDown(at);
    else if (event->button() == Qt::RightButton) m_editor.OnRButtonDown(at);
}

void CDrawingEditView::mouseMoveEvent(QMouseEvent* event)
{
    m_editor.OnMouseMove(DPtoLP(event->position().toPoint()));
}

void CDrawingEditView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonUp(DPtoLP(event->position().toPoint()));
}

void CDrawingEditView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_editor.OnLButtonDblClk(DPtoLP(event->position().toPoint()));
}

void CDrawingEditView::focusOutEvent(QFocusEvent* event)
{
    m_editor.OnKillFocus();
    ScrollView::focusOutEvent(event);
}

void CDrawingEditView::keyPressEvent(QKeyEvent* event)
{
    if (!DrawingKeyPress(m_editor, event, [this](int id) { routeIfEnabled(id); })) ScrollView::keyPressEvent(event);
}

void CDrawingEditView::keyReleaseEvent(QKeyEvent* event)
{
    if (!DrawingKeyRelease(m_editor, event)) ScrollView::keyReleaseEvent(event);
}
