#pragma once
// A view that shows a drawing larger than its window with scroll bars. Sizes and positions are
// logical units of 0.001 inch with y up (the drawing's space), mapped to the window's pixels at the
// fixed 96 pixels per inch of stored drawings; the scroll origin is applied in OnPrepareDC.
//
// A view in the text mapping mode (MM_TEXT) works in plain pixels instead, y down, with the same
// scroll bars and cache.
//
// Painting: OnDraw paints the content, which the view keeps rendered in a cache of the client area
// and paints again only where it was invalidated; OnDrawOverlay paints what lies over it for a moment
// (drag outlines, rubber bands) on every paint, so moving feedback costs a copy of the cache.
#include "paintmap.h"
#include "view.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

class QPainter;
class QScrollBar;

class ScrollView : public View {
    Q_OBJECT
public:
    enum { MM_TEXT = 1, MM_HIENGLISH = 5 };

    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    // Total size of the drawing (logical units, positive) and the page and line steps of the scroll
    // bars (empty: a tenth and a hundredth of the total). mapMode is MM_HIENGLISH (0.001 inch, y up)
    // or MM_TEXT (pixels, y down).
    void SetScrollSizes(int mapMode, const QSize& total, const QSize& page = QSize(), const QSize& line = QSize());
    int GetMapMode() const { return m_nMapMode; }
    bool HasScrollSizes() const { return m_bHasSizes; }
    QSize GetTotalSize() const { return m_total; }
    // The logical point at the client area's top-left corner (y <= 0, or >= 0 in MM_TEXT) and
    // scrolling to one.
    QPoint GetScrollPosition() const;
    void ScrollToPosition(const QPoint& logical);
    // The scroll position in pixels.
    QPoint GetDeviceScrollPosition() const;

    // The client area in pixels (the window without its scroll bars), from (0, 0).
    QRect GetClientRect() const;
    // The mapping of the client area: 0.001 inch, y up, the scroll origin applied.
    PaintMap GetDeviceMap() const;
    // Device (client pixels) <-> logical points, rounded half away from zero.
    QPoint DPtoLP(const QPoint& device) const;
    QPoint LPtoDP(const QPoint& logical) const;
    // A logical rectangle given by two corners -> the device rectangle covering it.
    QRect LPtoDP(const QRect& logical) const;
    // Logical size <-> device size (no origin).
    QSize LPtoDPSize(const QSize& logical) const;
    QSize DPtoLPSize(const QSize& device) const;

    // Sets the painter's mapping to the client area's (what OnDraw expects). A print job (pInfo
    // set) keeps the mapping the print code gives the page.
    void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo = nullptr) override;
    virtual void OnDraw(QPainter* dc) = 0;
    // Painted after the content on every paint, with the mapping prepared.
    virtual void OnDrawOverlay(QPainter* dc);
    // From OnDrawOverlay: the device area is shown in inverted colours of the content under it, by
    // plain copies of the cache (an outline in inverted ink that costs no more than its pixels).
    void InvertContent(QPainter* dc, const QRect& device);

    // The content of a device area changed: it is drawn again at the next paint.
    void InvalidateRect(const QRect& device);
    void InvalidateAll();
    // Only the overlay changed inside the device area: the cached content is copied there again.
    void UpdateOverlay(const QRect& device);
    // Paints what is invalid now.
    void UpdateWindow();

    // Renders the content of the client area into an image of its size (tests, benchmarks).
    QImage RenderContent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Called after the scroll position changed.
    virtual void OnScrolled() {}

private:
    void layoutScrollBars();
    void ensureCache();

    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
    QSize m_total;
    QSize m_page;
    QSize m_line;
    int m_nMapMode = MM_HIENGLISH;
    bool m_bHasSizes = false;
    bool m_bLayingOut = false;
    QImage m_cache;
    QRegion m_dirty;
    QRegion m_overlayRegion;  // what the paint running now shows (only during OnDrawOverlay)
};
