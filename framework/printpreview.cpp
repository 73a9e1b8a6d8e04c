/*
 * Shows a print job on the screen one page at a time, drawing each page into an image through the
 * same view hooks that the print loop calls. Paging and zooming lead to showPage, which picks a
 * resolution from the window size and zoom step, has RenderPage draw the page and puts the image
 * in the scroll area. The view, the job info and these methods share the current page number, and
 * a page that the view declines to prepare comes back as a null image. That is how the end of an
 * open-ended job is found.
 */
#include "framework/printpreview.h"

#include "framework/paintmap.h"
#include "framework/printjob.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "framework/view.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

enum {
    IDS_PREVIEW_PAGE = 9743,        // "ﾍﾟｰｼﾞ %d"
    IDS_PREVIEW_PAGE_OF = 9744,     // "ﾍﾟｰｼﾞ %d / %d"
    IDS_PREVIEW_PRINT = 9745,
    IDS_PREVIEW_NEXT = 9746,
    IDS_PREVIEW_PREV = 9747,
    IDS_PREVIEW_ZOOM_IN = 9748,
    IDS_PREVIEW_ZOOM_OUT = 9749,
    IDS_PREVIEW_CLOSE = 9750,
    IDS_PREVIEW_TITLE = 9751,
};

// Also the result when the window is so small that the room left for the sheet is zero or
// negative.
constexpr double kMinDpi = 20.0;
constexpr double kMaxDpi = 300.0;  // the largest page image the preview makes (memory of one page)
constexpr int kPaperMargin = 16;   // grey around the sheet, in pixels

// Millimetres to whole pixels, at least 1 each way so that the image can be created. A4 (210 x 297
// mm) at 72 dpi gives 595 x 842.
QSize pixelsFor(const QRectF& mm, double dpi)
{
    return QSize(qMax(1, int(std::lround(mm.width() / 25.4 * dpi))),
                 qMax(1, int(std::lround(mm.height() / 25.4 * dpi))));
}

} // namespace

// Gives a null image for bad arguments, when the image cannot be allocated, or when the view
// clears m_bContinuePrinting in OnPrepareDC. info keeps the requested page number even then, so a
// caller that stays on the old page has to set it back.
QImage CPrintPreviewWnd::RenderPage(View* view, CPrintInfo* info, const QPrinter* printer, int page, double dpi)
{
    if (!view || !info || !printer || dpi <= 0) return QImage();
    info->m_nCurPage = page;
    info->m_bContinuePrinting = true;
    const QRectF sheet = PrintJob::sheetMM(printer);
    const QRectF area = PrintJob::printableAreaMM(printer);
    QImage image(pixelsFor(sheet, dpi), QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    // The 0.001-inch mapping follows the device's resolution, so the image must carry the dpi it
    // was sized for, or the drawing would not fill the sheet. 72 dpi becomes 2835 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);

    QPainter painter(&image);
    PrintingScope printing(&painter);
    // The page is drawn from the corner of its printable area, as the printer draws it.
    const QPoint offset(int(std::lround(area.left() / 25.4 * dpi)), int(std::lround(area.top() / 25.4 * dpi)));
    // Viewport and window have the same size, so this pair only shifts the origin and does not
    // scale. A printable area starting 5 mm from the left moves the drawing 14 pixels at 72 dpi; a
    // PDF sheet has no shift.
    painter.setViewport(QRect(offset, image.size()));
    painter.setWindow(QRect(QPoint(0, 0), image.size()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    view->OnPrepareDC(&painter, info);
    // The flag is tested between the two hooks, as in PrintJob::Print, so a page past the end is
    // never drawn.
    if (!info->m_bContinuePrinting) return QImage();
    view->OnPrint(&painter, info);
    painter.end();
    return image;
}

// Builds the window and draws the first page. info and printer are used again for later pages, so
// both must outlive the window.
CPrintPreviewWnd::CPrintPreviewWnd(View* view, CPrintInfo* info, const QPrinter* printer, QWidget* parent)
    : QDialog(parent), m_view(view), m_info(info), m_printer(printer)
{
    setWindowTitle(Strings::get(IDS_PREVIEW_TITLE));
    setModal(true);
    // Set before the first showPage below, because the view's hooks receive this info. The
    // rectangle comes from the same function as for the real print, so both lay out the page
    // alike.
    m_info->m_bPreview = true;
    m_info->m_rectDraw = PrintJob::drawRectFor(printer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    auto addButton = [&](int textId, void (CPrintPreviewWnd::*slot)()) {
        auto* b = new QPushButton(Strings::get(textId), this);
        // Push buttons in a dialog are auto-default otherwise, and Enter would press one of them.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    addButton(IDS_PREVIEW_PRINT, &CPrintPreviewWnd::OnPrint)->setObjectName(QStringLiteral("previewPrint"));
    m_next = addButton(IDS_PREVIEW_NEXT, &CPrintPreviewWnd::OnNextPage);
    m_prev = addButton(IDS_PREVIEW_PREV, &CPrintPreviewWnd::OnPrevPage);
    m_zoomIn = addButton(IDS_PREVIEW_ZOOM_IN, &CPrintPreviewWnd::OnZoomIn);
    m_zoomOut = addButton(IDS_PREVIEW_ZOOM_OUT, &CPrintPreviewWnd::OnZoomOut);
    auto* close = new QPushButton(Strings::get(IDS_PREVIEW_CLOSE), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);
    m_pageNumber = new QLabel(this);
    m_pageNumber->setMinimumWidth(120);
    m_pageNumber->setContentsMargins(12, 0, 0, 0);
    bar->addWidget(m_pageNumber);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidgetResizable(false);
    m_pageLabel = new QLabel;
    m_pageLabel->setContentsMargins(kPaperMargin, kPaperMargin, kPaperMargin, kPaperMargin);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->installEventFilter(this);
    m_pageLabel->setCursor(Qt::PointingHandCursor);
    m_scroll->setWidget(m_pageLabel);
    layout->addWidget(m_scroll, 1);

    // Large, over the window that asked for it.
    QRect area;
    if (parent && parent->window()) area = parent->window()->frameGeometry();
    if (area.width() < 400 || area.height() < 300) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    }
    // Nine tenths of the area, but at least 640 x 480: an area of 1920 x 1040 gives 1728 x 936.
    resize(qMax(640, area.width() * 9 / 10), qMax(480, area.height() * 9 / 10));
    if (!area.isEmpty()) move(area.center() - rect().center());

    const int max = m_info->GetMaxPage();
    // 0 stands for an end not yet known; OnNextPage fills it in when a page fails to render.
    m_nLastPage = max >= CPrintInfo::kOpenEnded ? 0 : max;
    const int first = qMax(1, m_info->GetMinPage());
    // With no first page to show, current and last page are both set to it, which disables both
    // paging buttons.
    if (!showPage(first)) {
        m_nPage = first;
        m_nLastPage = first;
    }
    updateButtons();
}

CPrintPreviewWnd::~CPrintPreviewWnd() = default;

// The resolution at which the whole sheet fits. With 836 x 836 pixels of viewport, 800 x 800
// remain after the margins; A4 would allow 96.8 dpi by width and 68.4 by height, and the smaller
// wins. maximumViewportSize leaves scroll bars out of account, so the result does not change when
// zooming makes them appear.
double CPrintPreviewWnd::fitDpi() const
{
    const QRectF sheet = PrintJob::sheetMM(m_printer);
    if (sheet.isEmpty()) return 72.0;
    QSize view = m_scroll ? m_scroll->maximumViewportSize() : size();
    view -= QSize(2 * kPaperMargin + 4, 2 * kPaperMargin + 4);
    const double byWidth = view.width() / (sheet.width() / 25.4);
    const double byHeight = view.height() / (sheet.height() / 25.4);
    return qBound(kMinDpi, qMin(byWidth, byHeight), kMaxDpi);
}

// Each zoom step doubles the resolution up to the cap: a fit of 68 dpi becomes 136 after one step,
// while 180 becomes 300 instead of 360. The shift relies on m_nZoom staying at 0 or above, which
// the zoom methods ensure.
double CPrintPreviewWnd::zoomDpi() const
{
    const double fit = fitDpi();
    return qMin(kMaxDpi, fit * (1 << m_nZoom));
}

// The shown page, image and resolution change only after a successful render, so on false the old
// page stays on screen.
bool CPrintPreviewWnd::showPage(int page)
{
    if (!m_view || page < 1) return false;
    if (m_nLastPage > 0 && page > m_nLastPage) return false;
    QImage image;
    {
        WaitCursor wait;
        const double dpi = zoomDpi();
        image = RenderPage(m_view, m_info, m_printer, page, dpi);
        if (image.isNull()) return false;
        m_renderedDpi = dpi;
    }
    m_nPage = page;
    m_image = image;
    m_pageLabel->setPixmap(QPixmap::fromImage(m_image));
    // The scroll area does not resize its widget, so the label must take the new size itself; the
    // scroll bars and the click handling depend on it.
    m_pageLabel->adjustSize();
    updateButtons();
    return true;
}

// Skips the redraw when the resolution moves by 0.5 dpi or less, or not at all because both zoom
// steps reach the cap.
void CPrintPreviewWnd::rerender()
{
    if (m_nPage >= 1 && std::abs(zoomDpi() - m_renderedDpi) > 0.5) showPage(m_nPage);
}

void CPrintPreviewWnd::updateButtons()
{
    const bool unknownEnd = m_nLastPage <= 0;
    m_next->setEnabled(unknownEnd || m_nPage < m_nLastPage);
    m_prev->setEnabled(m_nPage > qMax(1, m_info->GetMinPage()));
    m_zoomIn->setEnabled(m_nZoom < kZoomLevels - 1);
    m_zoomOut->setEnabled(m_nZoom > 0);
    m_pageNumber->setText(unknownEnd ? FormatText(Strings::get(IDS_PREVIEW_PAGE), {m_nPage})
                                     : FormatText(Strings::get(IDS_PREVIEW_PAGE_OF), {m_nPage, m_nLastPage}));
}

// In an open-ended job of three pages, asking for page 4 fails, m_nLastPage becomes 3 and the
// label then reads 3 of 3.
void CPrintPreviewWnd::OnNextPage()
{
    if (m_nLastPage > 0 && m_nPage >= m_nLastPage) return;
    if (!showPage(m_nPage + 1)) {
        // A job of unknown length has just shown its end.
        m_nLastPage = m_nPage;
        // The job's own page state goes back to the page shown.
        m_info->m_nCurPage = m_nPage;
        updateButtons();
    }
}

void CPrintPreviewWnd::OnPrevPage()
{
    if (m_nPage > qMax(1, m_info->GetMinPage())) showPage(m_nPage - 1);
}

void CPrintPreviewWnd::OnZoomIn()
{
    if (m_nZoom >= kZoomLevels - 1) return;
    ++m_nZoom;
    rerender();
    // Needed although showPage does it too, since rerender may decide not to draw.
    updateButtons();
}

void CPrintPreviewWnd::OnZoomOut()
{
    if (m_nZoom <= 0) return;
    --m_nZoom;
    rerender();
    updateButtons();
}

// Prints nothing itself: it records the wish, before accept() ends the dialog, and leaves the job
// to the code that opened the window.
void CPrintPreviewWnd::OnPrint()
{
    m_bPrint = true;
    accept();
}

void CPrintPreviewWnd::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        OnNextPage();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        OnPrevPage();
        return;
    case Qt::Key_Plus:
        OnZoomIn();
        return;
    case Qt::Key_Minus:
        OnZoomOut();
        return;
    default:
        // Other keys keep their dialog meaning, such as Escape to close.
        QDialog::keyPressEvent(event);
    }
}

void CPrintPreviewWnd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The whole-page view follows the window's size once the resizing has settled.
    QPointer<CPrintPreviewWnd> self(this);
    // Every resize event queues its own call. The first one to find a changed resolution redraws,
    // and the rest then fall within rerender's tolerance.
    QTimer::singleShot(150, this, [self] {
        if (self) self->rerender();
    });
}

bool CPrintPreviewWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageLabel && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // A click on the sheet zooms in towards it; at the largest size it shows the whole page.
            const QPointF at = me->position();
            // Taken before zooming, because the redraw resizes the label.
            const QSize before = m_pageLabel->size();
            if (m_nZoom >= kZoomLevels - 1) {
                m_nZoom = 0;
                rerender();
            } else {
                OnZoomIn();
            }
            updateButtons();
            const QSize after = m_pageLabel->size();
            if (before.width() > 0 && before.height() > 0) {
                // Keeps the clicked point near the middle of the view. A click at 450 of 600
                // pixels is 0.75; at a new width of 1200 that is 900, and with a viewport 600 wide
                // the bar goes to 600. The scroll bar clamps values outside its range.
                const double fx = at.x() / before.width(), fy = at.y() / before.height();
                m_scroll->horizontalScrollBar()->setValue(int(fx * after.width() - m_scroll->viewport()->width() / 2));
                m_scroll->verticalScrollBar()->setValue(int(fy * after.height() - m_scroll->viewport()->height() / 2));
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
