/*
 * Ties two child scroll bars to a cached image of the client area. The scroll position is stored
 * nowhere but in the bars' values, which the mapping functions read, so a moved bar shifts the
 * mapping and makes the whole cache stale. Invalidation collects in m_dirty until paintEvent
 * redraws that part of the cache, copies the cache to the window and lets the overlay draw on top.
 * A new size or new scroll sizes go through layoutScrollBars first, because the client area
 * depends on which bars show.
 */
#include "scrollview.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <cmath>

ScrollView::ScrollView(QWidget* parent)
    : View(parent), m_hBar(new QScrollBar(Qt::Horizontal, this)), m_vBar(new QScrollBar(Qt::Vertical, this))
{
    // Qt no longer clears the background before a paint; the cache copy covers the client area
    // instead.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hBar->hide();
    m_vBar->hide();
    // The bars never take the focus from the view: its keys belong to the drawing.
    m_hBar->setFocusPolicy(Qt::NoFocus);
    m_vBar->setFocusPolicy(Qt::NoFocus);
    // The cache holds the content at one scroll position, so a change of either bar spoils all of
    // it. This also runs when layoutScrollBars moves a value by narrowing a range.
    auto scrolled = [this] {
        InvalidateAll();
        OnScrolled();
    };
    connect(m_hBar, &QScrollBar::valueChanged, this, scrolled);
    connect(m_vBar, &QScrollBar::valueChanged, this, scrolled);
}

ScrollView::~ScrollView() = default;

void ScrollView::SetScrollSizes(int mapMode, const QSize& total, const QSize& page, const QSize& line)
{
    m_nMapMode = mapMode == MM_TEXT ? MM_TEXT : MM_HIENGLISH;
    m_total = QSize(qMax(0, total.width()), qMax(0, total.height()));
    // isEmpty is true when either dimension is zero or less, so a page of 50 x 0 is replaced
    // whole, not just in its height.
    m_page = page.isEmpty() ? QSize(m_total.width() / 10, m_total.height() / 10) : page;
    m_line = line.isEmpty() ? QSize(m_total.width() / 100, m_total.height() / 100) : line;
    m_bHasSizes = true;
    layoutScrollBars();
    InvalidateAll();
}

QPoint ScrollView::GetDeviceScrollPosition() const
{
    // isHidden tells whether a bar was hidden explicitly, so the position is right even before the
    // window itself is shown.
    return QPoint(!m_hBar->isHidden() ? m_hBar->value() : 0, !m_vBar->isHidden() ? m_vBar->value() : 0);
}

QPoint ScrollView::GetScrollPosition() const
{
    return DPtoLP(QPoint(0, 0));
}

void ScrollView::ScrollToPosition(const QPoint& logical)
{
    // Logical y falls as the view scrolls down while bar values grow, hence the sign change: y =
    // -1000 (one inch down) becomes 96 pixels.
    const QSize d = m_nMapMode == MM_TEXT ? QSize(logical.x(), logical.y())
                                          : LPtoDPSize(QSize(logical.x(), -logical.y()));
    if (!m_hBar->isHidden()) m_hBar->setValue(qBound(m_hBar->minimum(), d.width(), m_hBar->maximum()));
    if (!m_vBar->isHidden()) m_vBar->setValue(qBound(m_vBar->minimum(), d.height(), m_vBar->maximum()));
}

QRect ScrollView::GetClientRect() const
{
    int w = width(), h = height();
    if (!m_vBar->isHidden()) w -= m_vBar->width();
    if (!m_hBar->isHidden()) h -= m_hBar->height();
    return QRect(0, 0, qMax(0, w), qMax(0, h));
}

PaintMap ScrollView::GetDeviceMap() const
{
    const QPoint s = GetDeviceScrollPosition();
    return PaintMap::forScreen(1.0, QPointF(-s.x(), -s.y()));
}

QPoint ScrollView::DPtoLP(const QPoint& device) const
{
    if (m_nMapMode == MM_TEXT) return device + GetDeviceScrollPosition();
    return GetDeviceMap().toLogicalPoint(QPointF(device));
}

QPoint ScrollView::LPtoDP(const QPoint& logical) const
{
    if (m_nMapMode == MM_TEXT) return logical - GetDeviceScrollPosition();
    const QPointF d = GetDeviceMap().toDevice(QPointF(logical));
    return QPoint(int(std::lround(d.x())), int(std::lround(d.y())));
}

QRect ScrollView::LPtoDP(const QRect& logical) const
{
    if (m_nMapMode == MM_TEXT) return logical.normalized().translated(-GetDeviceScrollPosition());
    const PaintMap map = GetDeviceMap();
    // The mapping flips y, so the corners are put in order only after both are mapped.
    const QPointF a = map.toDevice(QPointF(logical.left(), logical.top()));
    const QPointF b = map.toDevice(QPointF(logical.right(), logical.bottom()));
    const QRectF r = QRectF(a, b).normalized();
    // Rounds outwards, and QRect includes its bottom-right pixel: edges at 10.4 and 20.2 give
    // pixels 10 to 21, a width of 12.
    return QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                 QPoint(int(std::ceil(r.right())), int(std::ceil(r.bottom()))));
}

QSize ScrollView::LPtoDPSize(const QSize& logical) const
{
    if (m_nMapMode == MM_TEXT) return logical;
    return QSize(ThousandthsToScreenPixels(logical.width()), ThousandthsToScreenPixels(logical.height()));
}

QSize ScrollView::DPtoLPSize(const QSize& device) const
{
    if (m_nMapMode == MM_TEXT) return device;
    return QSize(ScreenPixelsToThousandths(device.width()), ScreenPixelsToThousandths(device.height()));
}

void ScrollView::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
    if (pInfo) {
        View::OnPrepareDC(dc, pInfo);
        return;
    }
    if (m_nMapMode == MM_TEXT) {
        dc->resetTransform();
        dc->translate(-GetDeviceScrollPosition());
        return;
    }
    GetDeviceMap().apply(dc);
}

void ScrollView::OnDrawOverlay(QPainter*) {}

void ScrollView::InvalidateRect(const QRect& device)
{
    const QRect r = device.normalized() & GetClientRect();
    if (r.isEmpty()) return;
    m_dirty += r;
    update(r);
}

void ScrollView::InvalidateAll()
{
    m_dirty = QRegion(GetClientRect());
    update();
}

void ScrollView::UpdateOverlay(const QRect& device)
{
    // m_dirty stays untouched, so the next paint copies the cache here without calling OnDraw for
    // it.
    const QRect r = device.normalized() & GetClientRect();
    if (!r.isEmpty()) update(r);
}

void ScrollView::UpdateWindow()
{
    // Overlay updates alone leave m_dirty empty and are not forced out here; they wait for Qt's
    // next paint.
    if (isVisible() && !m_dirty.isEmpty()) repaint(m_dirty);
}

QImage ScrollView::RenderContent()
{
    // Draws straight into an image at one pixel per unit, using neither the cache nor the overlay.
    // The minimum of 1 x 1 keeps the image valid for a painter when the client area is empty.
    const QRect client = GetClientRect();
    QImage image(client.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    OnPrepareDC(&p);
    OnDraw(&p);
    p.end();
    return image;
}

void ScrollView::ensureCache()
{
    const QRect client = GetClientRect();
    const qreal dpr = devicePixelRatioF();
    // The cache is in physical pixels: a client area of 300 x 200 at a ratio of 1.5 needs 450 x
    // 300. A new image has undefined contents, so all of it is marked for drawing.
    const QSize want = (QSizeF(client.size()) * dpr).toSize().expandedTo(QSize(1, 1));
    if (m_cache.size() != want || m_cache.devicePixelRatio() != dpr) {
        m_cache = QImage(want, QImage::Format_RGB32);
        m_cache.setDevicePixelRatio(dpr);
        m_dirty = QRegion(client);
    }
}

void ScrollView::paintEvent(QPaintEvent* event)
{
    ensureCache();
    const QRect client = GetClientRect();
    const QRegion todo = m_dirty & client;
    if (!todo.isEmpty()) {
        QPainter cp(&m_cache);
        // Drawn again within one rectangle around what is invalid: clipped to a region of many
        // pieces (the handles of shapes a rubber band selects) every primitive would be clipped
        // span by span, at many times the cost of a whole window.
        cp.setClipRect(todo.boundingRect());
        OnPrepareDC(&cp);
        OnDraw(&cp);
        cp.end();
        // Cleared after OnDraw, so an area invalidated from inside OnDraw is forgotten here.
        m_dirty = QRegion();
    }
    QPainter p(this);
    const QRegion shown = event->region() & client;
    // The cache is copied one rectangle at a time, each a plain copy: one copy through the whole
    // region (the thin strips a moving outline leaves) would be clipped span by span.
    for (const QRect& r : shown) {
        p.setClipRect(r);
        p.drawImage(QPoint(0, 0), m_cache);
    }
    // Set before OnPrepareDC, because the painter would read the region through the mapping. The
    // cache copy above needs plain pixels for the same reason.
    p.setClipRegion(shown);
    m_overlayRegion = shown;
    OnPrepareDC(&p);
    OnDrawOverlay(&p);
    m_overlayRegion = QRegion();
}

void ScrollView::InvertContent(QPainter* dc, const QRect& device)
{
    // m_overlayRegion is empty outside OnDrawOverlay, so calls from elsewhere draw nothing. Within
    // it the limit is needed because setClipRect below replaces the clip paintEvent set.
    const QRegion area = m_overlayRegion & (device.normalized() & GetClientRect());
    if (area.isEmpty()) return;
    const qreal dpr = m_cache.devicePixelRatio();
    dc->save();
    dc->resetTransform();
    dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRect& r : area) {
        // Taken from the cache, not the window, so inverting the same area twice in one paint does
        // not turn it back. The rectangle is scaled to physical pixels: at a ratio of 1.5, x = 10
        // and width 4 become 15 and 6.
        QImage piece = m_cache.copy(QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect());
        piece.invertPixels();
        piece.setDevicePixelRatio(dpr);
        dc->setClipRect(r);
        dc->drawImage(r.topLeft(), piece);
    }
    dc->restore();
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutScrollBars();
    // Comes after the layout, which may show or hide a bar and so change the client area.
    m_dirty = QRegion(GetClientRect());
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    // Without a vertical bar the plain wheel scrolls sideways. If the chosen bar is hidden the
    // event is ignored, which lets Qt offer it to the parent.
    QScrollBar* bar = (event->modifiers() & Qt::ShiftModifier) || m_vBar->isHidden() ? m_hBar : m_vBar;
    if (!bar->isHidden()) QApplication::sendEvent(bar, event);
    else event->ignore();
}

void ScrollView::layoutScrollBars()
{
    // Setting ranges and values below can call OnScrolled, and an override that sets the scroll
    // sizes would come back in here.
    if (m_bLayingOut) return;
    m_bLayingOut = true;
    const QSize total = m_bHasSizes ? LPtoDPSize(m_total) : QSize(0, 0);
    const int barW = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int w = width(), h = height();
    bool needH = total.width() > w;
    bool needV = total.height() > h;
    // Each bar takes room from the other. With a window of 800 x 600, bars of 16 and a total of
    // 790 x 700, the width fits at first, but the vertical bar leaves 784, so both are shown.
    if (needH) needV = total.height() > h - barW;
    if (needV) needH = total.width() > w - barW;
    if (needV) w -= barW;
    if (needH) h -= barW;
    w = qMax(0, w);
    h = qMax(0, h);

    const QSize pageStep = LPtoDPSize(m_page);
    const QSize lineStep = LPtoDPSize(m_line);
    m_hBar->setVisible(needH);
    m_vBar->setVisible(needV);
    if (needH) {
        m_hBar->setGeometry(0, height() - barW, w, barW);
        // The largest value puts the drawing's far edge at the client's edge: 790 - 784 gives 6. A
        // value beyond a shrunken range is pulled back by the bar.
        m_hBar->setRange(0, qMax(0, total.width() - w));
        // A page is at most the client width, so paging skips nothing, and at least 1, so the bar
        // still moves.
        m_hBar->setPageStep(qMax(1, qMin(w, pageStep.width())));
        m_hBar->setSingleStep(qMax(1, lineStep.width()));
    } else {
        m_hBar->setValue(0);
    }
    if (needV) {
        m_vBar->setGeometry(width() - barW, 0, barW, h);
        m_vBar->setRange(0, qMax(0, total.height() - h));
        m_vBar->setPageStep(qMax(1, qMin(h, pageStep.height())));
        m_vBar->setSingleStep(qMax(1, lineStep.height()));
    } else {
        // A bar that comes back later starts from the top rather than from a stale position.
        m_vBar->setValue(0);
    }
    m_bLayingOut = false;
}
