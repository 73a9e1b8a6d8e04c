#include "drawingview.h"

#include "shell/photo/photomenus.h"
#include "shell/common/resourceids.h"
#include "shell/common/appshell.h"

#include "drawing/stroke.h"
#include "framework/childframebase.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/picture/dibimage.h"
#include "model/text/drawhelpers.h"
#include "model/picture/figurerender.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// The item window's 閉じる, which this pane forwards as it does 57602.
constexpr int kXmlClose = 32900;
enum { IDS_FIGURE_NOT_RENDERED = 15103 };
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
constexpr int kThumbBytes = 76800;  // the stored block; the picture fills the first 57600

// Pixels <-> logical units (0.001 inch) at the fixed screen resolution, rounded half away from zero.
int pixelsToUnits(int px)
{
    const qint64 v = qint64(px) * 1000;
    return int(v >= 0 ? (v + 48) / 96 : (v - 48) / 96);
}
int unitsToPixels(int units)
{
    const qint64 v = qint64(units) * 96;
    return int(v >= 0 ? (v + 500) / 1000 : (v - 500) / 1000);
}

} // namespace

CDrawingView::CDrawingView(QWidget* parent)
    : CDrawingEditView(parent)
{
    // A double-click on the paper does nothing here.
    m_editor.SetDoubleClickCommand(0);
    registerCommands();
}

CDrawingView::~CDrawingView() = default;

QPoint CDrawingView::PageFromPixels(const QSize& pixels)
{
    return QPoint(pixelsToUnits(pixels.width()), -pixelsToUnits(pixels.height()));
}

// ---------------------------------------------------------------------------------------------
// Commands

void CDrawingView::registerCommands()
{
    // No zoom, no close-up and no album/card switch in this window.
    for (int id : {int(ID_TOOL_ZOOM), int(ID_PARTIAL_ZOOM), int(ID_VIEW_ALBUM_CARD), int(ID_CARD_MODE),
                   int(ID_ZOOM_IN), int(ID_ZOOM_OUT)})
        addUpdate(id, [](CmdUI& ui) { ui.Enable(false); });
    // Saving and closing belong to the item window.
    addCommand(ID_FILE_SAVE, [this] {
        if (m_pSlotHost) m_pSlotHost->saveDrawingSlot();
    });
    for (int id : {int(ID_FILE_CLOSE), kXmlClose})
        addCommand(id, [this] {
            if (m_pSlotHost) m_pSlotHost->closeDrawingSlot();
        });
}

QMenu* CDrawingView::CreateContextMenu()
{
    return BuildShapeContextMenu(this, !m_editor.m_selection.isEmpty(), ShapeMenu::ReferenceFigure);
}

// ---------------------------------------------------------------------------------------------
// The slot

void CDrawingView::OnInitialUpdate()
{
    ScrollView::OnInitialUpdate();
    if (!m_pSlotHost) m_pSlotHost = dynamic_cast<CDrawingSlotHost*>(GetParentFrame());
    if (m_pSlotHost) {
        m_pSlotImage = m_pSlotHost->drawingSlotImage();
        m_pDrawingSize = m_pSlotHost->drawingSlotSize();
        m_pThumbnail = m_pSlotHost->drawingSlotThumbnail();
        if (QList<CStroke*>* strokes = m_pSlotHost->drawingSlotStrokes()) m_editor.SetStrokeList(strokes);
    }
    m_sizePage = PageFromPixels(m_pDrawingSize ? *m_pDrawingSize : QSize());
    m_editor.SetPageSize(QSize(m_sizePage.x(), -m_sizePage.y()));
    SetScrollSizes(MM_HIENGLISH, QSize(m_sizePage.x(), -m_sizePage.y()));
    m_editor.m_bModified = false;
    InvalidateAll();
}

void CDrawingView::DeselectAll()
{
    for (CStroke* s : std::as_const(m_editor.m_selection)) {
        s->m_bSelected = 0;
        InvalidateRect(strokeAreaToDevice(s->m_rect).adjusted(-8, -8, 8, 8));
    }
    m_editor.m_selection.clear();
}

bool CDrawingView::CommitDrawing()
{
    if (!m_editor.m_bModified) return false;
    if (!RenderToSlot() && m_pDrawingSize) {
        // The shapes still go to the record (the slot counts as changed); its picture stays the last one.
        Prompt::warn(FormatText(Strings::get(IDS_FIGURE_NOT_RENDERED),
                                {m_pDrawingSize->width(), m_pDrawingSize->height()}),
                     this);
    }
    m_editor.m_bModified = false;
    return true;
}

bool CDrawingView::RenderToSlot()
{
    if (!m_pDrawingSize || m_pDrawingSize->isEmpty()) return false;
    // A page too large for memory (a damaged record's size) leaves the slot's picture as it was.
    const QImage figure = RenderFigureImage(m_editor.strokes(), *m_pDrawingSize);
    if (figure.isNull()) return false;
    CDibImage local;
    CDibImage* target = m_pSlotImage ? m_pSlotImage : &local;
    if (!target->CreateFromDC(figure, QRect(QPoint(0, 0), *m_pDrawingSize))) return false;
    if (m_pThumbnail) {
        m_pThumbnail->resize(kThumbBytes);
        m_pThumbnail->fill('\0');
        target->GetFittedBits(kThumbWidth, kThumbHeight, m_pThumbnail->data());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Painting

void CDrawingView::OnDraw(QPainter* dc)
{
    const QRect client = GetClientRect();
    const QRect clipBox = DeviceClipBox(dc);
    const QRect page = DeviceRect(dc, EdgeRect(0, 0, m_sizePage.x(), m_sizePage.y()));
    FillDevice(dc, (QRegion(client) - QRegion(page)) & clipBox, QColor(128, 128, 128));
    FillDevice(dc, QRegion(page) & clipBox, Qt::white);

    dc->save();
    ClipToPage(dc);
    // The shapes, then every selected shape's handles over all of them.
    DrawShapes(dc);
    dc->restore();
}

void CDrawingView::OnDrawOverlay(QPainter* dc)
{
    if (m_bPageTracking && m_ptPageGuide != QPoint()) {
        // The guide: from the left edge along the new bottom to the new corner and up to the top.
        // Black dashes on white, seen on the paper and on the grey around it alike (inverted ink
        // would vanish on the grey).
        dc->save();
        const QPoint g = m_ptPageGuide;
        for (const QPen& pen : {QPen(Qt::white, 0), QPen(Qt::black, 0, Qt::DashLine)}) {
            dc->setPen(pen);
            dc->drawLine(QPoint(0, g.y()), g);
            dc->drawLine(g, QPoint(g.x(), 0));
        }
        dc->restore();
    }
    CDrawingEditView::OnDrawOverlay(dc);
}

// ---------------------------------------------------------------------------------------------
// The pointer and the page edge

int CDrawingView::PageEdgeAt(const QPoint& device) const
{
    const QPoint corner = LPtoDP(m_sizePage);
    const int dx = device.x() - corner.x();
    const int dy = device.y() - corner.y();
    if (dx < -2 && qAbs(dy) < 2) return 1;
    if (dy < -2 && qAbs(dx) < 2) return 2;
    if (qAbs(dx) < 2 && qAbs(dy) < 2) return 3;
    return 0;
}

void CDrawingView::UpdateCursor(const QPoint& device)
{
    // The page's edges are dragged with the select tool only; a stale mode never survives a tool change.
    if (m_editor.m_nTool != ID_TOOL_SELECT) m_nPageEdge = 0;
    else if (!m_editor.m_bTracking && !m_bPageTracking) m_nPageEdge = PageEdgeAt(device);
    if (m_nPageEdge != 0) SetCursorShape(kCursorSizeBottom - 1 + m_nPageEdge);
}

QPoint CDrawingView::limitPageCorner(const QPoint& logical) const
{
    const int minimum = pixelsToUnits(kMinPagePixels);
    QPoint c(qMax(logical.x(), minimum), qMin(logical.y(), -minimum));
    if (m_nPageEdge == 2) c.setY(m_sizePage.y());
    if (m_nPageEdge == 1) c.setX(m_sizePage.x());
    return c;
}

QRect CDrawingView::pageGuideArea(const QPoint& corner) const
{
    return LPtoDP(QRect(QPoint(0, 0), corner)).adjusted(-2, -2, 2, 2);
}

void CDrawingView::movePageGuide(const QPoint& logical)
{
    const QPoint before = m_ptPageGuide;
    m_ptPageGuide = limitPageCorner(logical);
    UpdateOverlay(pageGuideArea(before).united(pageGuideArea(m_ptPageGuide)));
}

void CDrawingView::endPageDrag(const QPoint& logical)
{
    const QPoint corner = limitPageCorner(logical);
    const QPoint guide = m_ptPageGuide;
    m_bPageTracking = false;
    m_nPageEdge = 0;
    m_ptPageGuide = QPoint();
    SetCursorShape(0);
    UpdateOverlay(pageGuideArea(guide));
    if (corner == m_sizePage) return;
    m_sizePage = corner;
    const QSize pixels(unitsToPixels(corner.x()), unitsToPixels(-corner.y()));
    if (m_pDrawingSize) *m_pDrawingSize = pixels;
    m_editor.m_bModified = true;
    m_editor.SetPageSize(QSize(corner.x(), -corner.y()));
    SetScrollSizes(MM_HIENGLISH, QSize(corner.x(), -corner.y()));
    InvalidateAll();
    ScrollView::UpdateWindow();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CDrawingView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint device = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        UpdateCursor(device);
        if (m_nPageEdge != 0 && !m_bPageTracking) {
            m_bPageTracking = true;
            m_ptPageGuide = QPoint();
            return;
        }
    } else if (event->button() == Qt::RightButton && m_bPageTracking) {
        endPageDrag(DPtoLP(device));
    }
    CDrawingEditView::mousePressEvent(event);
}

void CDrawingView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint device = event->position().toPoint();
    if (m_bPageTracking) {
        movePageGuide(DPtoLP(device));
        return;
    }
    UpdateCursor(device);
    if (m_nPageEdge != 0) return;
    CDrawingEditView::mouseMoveEvent(event);
}

void CDrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bPageTracking) endPageDrag(DPtoLP(event->position().toPoint()));
    else CDrawingEditView::mouseReleaseEvent(event);
}

void CDrawingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_bPageTracking && m_nPageEdge == 0) CDrawingEditView::mouseDoubleClickEvent(event);
}

void CDrawingView::focusOutEvent(QFocusEvent* event)
{
    // A page-edge drag ends where the pointer is; the editor ends its own gesture.
    if (m_bPageTracking) endPageDrag(DPtoLP(mapFromGlobal(QCursor::pos())));
    CDrawingEditView::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Window

void CDrawingView::OnDestroy()
{
    if (m_bPageTracking) endPageDrag(m_ptPageGuide == QPoint() ? m_sizePage : m_ptPageGuide);
    m_editor.OnKillFocus();
    // The shapes stay in the slot, none of them selected; the shapes the undo step holds go.
    for (CStroke* s : std::as_const(m_editor.m_selection)) s->m_bSelected = 0;
    m_editor.m_selection.clear();
    m_editor.ResetUndo();
    if (m_bActive) OnActivateView(false, nullptr, this);
}
