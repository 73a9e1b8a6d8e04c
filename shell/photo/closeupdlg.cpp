/*
 * Lets the user mark a rectangle on a record's photo and hands it back in pixels of the turned
 * picture. The dialog loads the photo shortly after it appears and passes it to the picture
 * window, which draws it zoomed and scrolled and turns mouse drags into the range. The range is
 * stored at 1x and converted to screen coordinates for hit testing and painting; a drag works on
 * screen rectangles and is converted back when the button is released. OK cuts the range to the
 * picture before accepting it.
 */
#include "closeupdlg.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/record/dpxfile.h"
#include "model/picture/drawimagefile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum { IDS_SELECT_RANGE = 2121 };

QRect normalizedEdges(const QPoint& a, const QPoint& b)
{
    // Building from a size keeps right and bottom outside the rectangle, which QRect's two-point
    // constructor would not. The points (10, 10) and (4, 30) give x 4, y 10, 6 wide and 20 high,
    // whichever comes first.
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                 QSize(qAbs(b.x() - a.x()), qAbs(b.y() - a.y())));
}

// The range's edges: left, top, right, bottom with right and bottom outside (a width of r - l).
int right(const QRect& r) { return r.x() + r.width(); }
int bottom(const QRect& r) { return r.y() + r.height(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Tracker

int CCloseUpTracker::HitTest(const QPoint& p) const
{
    // An empty range cannot be hit, so a press then starts a new one.
    if (m_rect.width() <= 0 || m_rect.height() <= 0) return HitNothing;
    const int l = m_rect.x(), t = m_rect.y(), r = right(m_rect), b = bottom(m_rect);
    const int h = kHandleSize;
    const int mx = (l + r) / 2, my = (t + b) / 2;
    // The order must match the Hit values 0 to 7, since the index found is returned as the hit. At
    // 18 pixels, the smallest side with handles, they cover 0-5, 6-11 and 12-17 and so touch
    // without overlapping.
    const QRect handles[8] = {
        QRect(l, t, h, h), QRect(r - h, t, h, h), QRect(r - h, b - h, h, h), QRect(l, b - h, h, h),
        QRect(mx - h / 2, t, h, h), QRect(r - h, my - h / 2, h, h), QRect(mx - h / 2, b - h, h, h),
        QRect(l, my - h / 2, h, h)};
    // Handles only when the frame is large enough to hold them apart.
    if (m_rect.width() >= 3 * h && m_rect.height() >= 3 * h)
        for (int i = 0; i < 8; ++i)
            if (handles[i].contains(p)) return i;
    if (p.x() >= l && p.x() < r && p.y() >= t && p.y() < b) return HitMiddle;
    return HitNothing;
}

Qt::CursorShape CCloseUpTracker::CursorOf(int hit)
{
    switch (hit) {
    case HitTopLeft: case HitBottomRight: return Qt::SizeFDiagCursor;
    case HitTopRight: case HitBottomLeft: return Qt::SizeBDiagCursor;
    case HitTop: case HitBottom: return Qt::SizeVerCursor;
    case HitLeft: case HitRight: return Qt::SizeHorCursor;
    case HitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

bool CCloseUpTracker::SetCursor(QWidget* window, const QPoint& point) const
{
    const int hit = HitTest(point);
    // On a miss the window's cursor is left alone; the caller resets it.
    if (hit == HitNothing) return false;
    if (window) window->setCursor(CursorOf(hit));
    return true;
}

void CCloseUpTracker::Draw(QPainter* p) const
{
    if (m_rect.width() <= 0 || m_rect.height() <= 0) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setBrush(Qt::NoBrush);
    // A dotted frame that shows on any photo: white under black dots.
    p->setPen(QPen(Qt::white, 0));
    // The outline QPainter draws reaches one pixel past the rectangle's width and height, so the
    // size is reduced by one to keep the frame inside the range's edges.
    p->drawRect(m_rect.adjusted(0, 0, -1, -1));
    p->setPen(QPen(Qt::black, 0, Qt::DotLine));
    p->drawRect(m_rect.adjusted(0, 0, -1, -1));
    const int h = kHandleSize;
    // Same size limit and positions as in HitTest; change both together, or the squares drawn are
    // no longer the ones that respond.
    if (m_rect.width() >= 3 * h && m_rect.height() >= 3 * h) {
        const int l = m_rect.x(), t = m_rect.y(), r = right(m_rect), b = bottom(m_rect);
        const int mx = (l + r) / 2, my = (t + b) / 2;
        for (const QPoint& c : {QPoint(l, t), QPoint(r - h, t), QPoint(r - h, b - h), QPoint(l, b - h),
                                QPoint(mx - h / 2, t), QPoint(r - h, my - h / 2), QPoint(mx - h / 2, b - h),
                                QPoint(l, my - h / 2)})
            p->fillRect(QRect(c, QSize(h, h)), Qt::black);
    }
    p->restore();
}

// ---------------------------------------------------------------------------------------------
// Picture window

CCloseUpWnd::CCloseUpWnd(QWidget* parent)
    : QWidget(parent), m_hBar(new QScrollBar(Qt::Horizontal, this)), m_vBar(new QScrollBar(Qt::Vertical, this))
{
    // Move events are needed without a button held, to change the cursor over the frame.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the entire widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        // The picture moves when the thumb is released, not while it is dragged.
        bar->setTracking(false);
        bar->setRange(0, 0);
    }
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int v) {
        m_ptScroll.setX(v);
        repaint();
    });
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int v) {
        m_ptScroll.setY(v);
        repaint();
    });
}

QRect CCloseUpWnd::clientRect() const
{
    // The strips for both bars are reserved even when there is nothing to scroll, so the picture
    // area does not depend on the ranges.
    return QRect(0, 0, width() - m_vBar->sizeHint().width(), height() - m_hBar->sizeHint().height());
}

void CCloseUpWnd::resizeEvent(QResizeEvent*)
{
    const int bw = m_vBar->sizeHint().width(), bh = m_hBar->sizeHint().height();
    m_vBar->setGeometry(width() - bw, 0, bw, height() - bh);
    m_hBar->setGeometry(0, height() - bh, width() - bw, bh);
    setRanges();
}

void CCloseUpWnd::setRanges()
{
    const QRect client = clientRect();
    // Signals are held back because a changed range or value would otherwise call the handlers,
    // which repaint and overwrite m_ptScroll halfway through.
    const QSignalBlocker bh(m_hBar), bv(m_vBar);
    // The range is the part of the zoomed picture that does not fit: 1600 pixels at 2x in an area
    // 600 wide give 0 to 2600, and a picture that fits gives 0.
    m_hBar->setRange(0, qMax(0, m_cxImage * m_nZoom - client.width()));
    m_vBar->setRange(0, qMax(0, m_cyImage * m_nZoom - client.height()));
    m_hBar->setPageStep(qMax(1, client.width() * 4 / 5));
    m_vBar->setPageStep(qMax(1, client.height() * 4 / 5));
    m_hBar->setSingleStep(qMax(1, client.width() / 5));
    m_vBar->setSingleStep(qMax(1, client.height() / 5));
    // Set after the ranges, because the bar limits the value to them. Reading it back brings
    // m_ptScroll to the limited position, say from 2800 to 2600, which the blocked signals cannot
    // do.
    m_hBar->setValue(m_ptScroll.x());
    m_vBar->setValue(m_ptScroll.y());
    m_ptScroll = QPoint(m_hBar->value(), m_vBar->value());
}

bool CCloseUpWnd::LoadImage(const QString& file, short nTurns)
{
    WaitCursor wait;
    m_strFile = file;
    StatusProgressHost* progress = StatusProgressHost::instance();
    QProgressBar* bar = progress ? progress->beginProgress() : nullptr;
    // As close-up pictures load it: fitted into 1600 x 1200, then turned.
    if (m_dib.Load(file, bar) == 0) {
        // Turned before the size is read, so that m_cxImage and m_cyImage, and the range with
        // them, belong to the turned picture: 1600 x 1200 becomes 1200 x 1600 after one quarter
        // turn.
        if (nTurns != 0) m_dib.Rotate(nTurns);
        m_image = m_dib.ToImage();
        m_bLoaded = !m_image.isNull();
        m_cxImage = m_dib.GetSize().width();
        m_cyImage = m_dib.GetSize().height();
        if (m_image.size() != QSize(m_cxImage, m_cyImage))
            m_image = m_image.scaled(m_cxImage, m_cyImage, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_nZoom = 1;
        m_ptScroll = QPoint();
        setRanges();
    }
    update();
    // A bar exists only if there is a host, so testing the bar covers both.
    if (bar) progress->endProgress(bar);
    return m_bLoaded;
}

void CCloseUpWnd::SetZoom(int zoom)
{
    // Limiting the value also keeps the divisor in UnzoomRect from becoming zero.
    m_nZoom = qBound(1, zoom, 3);
    m_ptScroll = QPoint();
    setRanges();
    update();
}

QRect CCloseUpWnd::ZoomRect(const QRect& r) const
{
    // With zoom 2 and scroll (100, 0), a range at (80, 30) of 50 x 40 appears at (60, 60) as 100 x
    // 80.
    return QRect(QPoint(r.x() * m_nZoom - m_ptScroll.x(), r.y() * m_nZoom - m_ptScroll.y()),
                 QSize(r.width() * m_nZoom, r.height() * m_nZoom));
}

QRect CCloseUpWnd::UnzoomRect(const QRect& r) const
{
    // The edges are converted one by one and the size is their difference. Integer division drops
    // the remainder: at 3x, unscrolled, edges 4 and 8 become 1 and 2, while 3 and 5 both become 1
    // and leave an empty range.
    const int l = (r.x() + m_ptScroll.x()) / m_nZoom, t = (r.y() + m_ptScroll.y()) / m_nZoom;
    const int rr = (right(r) + m_ptScroll.x()) / m_nZoom, b = (bottom(r) + m_ptScroll.y()) / m_nZoom;
    return QRect(QPoint(l, t), QSize(rr - l, b - t));
}

CCloseUpTracker CCloseUpWnd::screenTracker() const
{
    // Works on a copy, so the handles stay 6 screen pixels wide whatever the zoom and m_tracker
    // remains at 1x.
    CCloseUpTracker t(m_tracker);
    t.m_rect = ZoomRect(m_tracker.m_rect);
    return t;
}

void CCloseUpWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_bLoaded) return;
    p.setClipRect(clientRect());
    p.drawImage(QRect(-m_ptScroll.x(), -m_ptScroll.y(), m_cxImage * m_nZoom, m_cyImage * m_nZoom), m_image);
    // During a drag the frame follows m_rcDrag, which is already in screen coordinates; m_tracker
    // takes the result only on release.
    if (m_bRubberBand || m_nDrag != CCloseUpTracker::HitNothing) {
        CCloseUpTracker drag;
        drag.m_rect = m_rcDrag;
        drag.Draw(&p);
    } else if (m_tracker.m_rect.width() > 0 && m_tracker.m_rect.height() > 0) {
        screenTracker().Draw(&p);
    }
}

void CCloseUpWnd::invalidateRange(const QRect& screen)
{
    update(screen.adjusted(-5, -5, 5, 5));
}

void CCloseUpWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    const CCloseUpTracker screen = screenTracker();
    m_ptPress = at;
    m_nDrag = screen.HitTest(at);
    if (m_nDrag == CCloseUpTracker::HitNothing) {
        // Outside the range: it goes, and a new one is dragged from here.
        invalidateRange(screen.m_rect);
        m_tracker.m_rect = QRect();
        m_bRubberBand = true;
        m_rcDrag = QRect(at, QSize(0, 0));
    } else {
        m_rcPress = screen.m_rect;
        m_rcDrag = m_rcPress;
    }
    update();
}

void CCloseUpWnd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (!(e->buttons() & Qt::LeftButton) || (!m_bRubberBand && m_nDrag == CCloseUpTracker::HitNothing)) {
        if (!screenTracker().SetCursor(this, at)) unsetCursor();
        return;
    }
    if (m_bRubberBand) {
        m_rcDrag = normalizedEdges(m_ptPress, at);
    } else {
        // The offset counts from the press point and is applied to the rectangle as it was then,
        // so a dragged edge can cross the opposite one and come back.
        const QPoint d = at - m_ptPress;
        int l = m_rcPress.x(), t = m_rcPress.y(), r = right(m_rcPress), b = bottom(m_rcPress);
        switch (m_nDrag) {
        case CCloseUpTracker::HitMiddle: l += d.x(); r += d.x(); t += d.y(); b += d.y(); break;
        case CCloseUpTracker::HitTopLeft: l += d.x(); t += d.y(); break;
        case CCloseUpTracker::HitTopRight: r += d.x(); t += d.y(); break;
        case CCloseUpTracker::HitBottomRight: r += d.x(); b += d.y(); break;
        case CCloseUpTracker::HitBottomLeft: l += d.x(); b += d.y(); break;
        case CCloseUpTracker::HitTop: t += d.y(); break;
        case CCloseUpTracker::HitRight: r += d.x(); break;
        case CCloseUpTracker::HitBottom: b += d.y(); break;
        case CCloseUpTracker::HitLeft: l += d.x(); break;
        default: break;
        }
        // A left edge pulled from 10 to 60, past a right edge at 40, gives a frame from 40 to 60.
        m_rcDrag = normalizedEdges(QPoint(l, t), QPoint(r, b));
    }
    update();
}

void CCloseUpWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (m_bRubberBand || m_nDrag != CCloseUpTracker::HitNothing) {
        // A range that was only clicked stays as it is. A frame squeezed to nothing also keeps its
        // former range, while a click outside leaves none, since the press already removed it.
        const bool changed = m_bRubberBand || m_rcDrag != m_rcPress;
        if (changed && m_rcDrag.width() > 0 && m_rcDrag.height() > 0) m_tracker.m_rect = UnzoomRect(m_rcDrag);
    }
    m_bRubberBand = false;
    m_nDrag = CCloseUpTracker::HitNothing;
    update();
}

// ---------------------------------------------------------------------------------------------
// Dialog

CCloseUpDlg::CCloseUpDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ｸﾛｰｽﾞｱｯﾌﾟ範囲指定"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("static%1").arg(IDC_FRAME));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(2, 2, 2, 2);
    m_wndCloseUp = new CCloseUpWnd(frame);
    fl->addWidget(m_wndCloseUp);
    m_cbZoom = new QComboBox(this);
    m_cbZoom->setObjectName(QStringLiteral("combo%1").arg(IDC_ZOOM));
    m_cbZoom->addItems({QStringLiteral("原寸表示"), QStringLiteral("２倍"), QStringLiteral("３倍")});
    m_cbZoom->setCurrentIndex(0);
    m_nZoom = 0;
    // Connected after the list is filled and index 0 chosen, so that the setup does not call
    // OnSelChangeZoom.
    connect(m_cbZoom, &QComboBox::currentIndexChanged, this, &CCloseUpDlg::OnSelChangeZoom);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    // accept is virtual, so this reaches the range check in CCloseUpDlg::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_cbZoom);
    bottomRow->addStretch();
    bottomRow->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(bottomRow);
    resize(620, 560);
}

int CCloseUpDlg::exec()
{
    return QDialog::exec();
}

void CCloseUpDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog is on the screen before the slow load starts.
    if (!m_bLoadStarted) {
        // Set before the timer fires, so showing the dialog again does not start a second load.
        m_bLoadStarted = true;
        QTimer::singleShot(100, this, &CCloseUpDlg::OnTimer);
    }
}

void CCloseUpDlg::OnTimer()
{
    CDpxFile record;
    // m_strPath has to be set by the time this runs. If it is empty or the record does not open,
    // no picture is loaded and OK keeps refusing.
    if (!m_strPath.isEmpty() && record.Open(m_strPath)) {
        const int turns = record.GetRotation();
        m_wndCloseUp->LoadImage(record.GetImageFileName(), short(turns));
        record.Close();
    }
}

void CCloseUpDlg::OnSelChangeZoom()
{
    const int index = m_cbZoom->currentIndex();
    // Index 0 to 2 gives zoom 1 to 3; -1, nothing selected, is ignored.
    if (index >= 0) m_wndCloseUp->SetZoom(index + 1);
}

void CCloseUpDlg::accept()
{
    CCloseUpWnd* w = m_wndCloseUp;
    // The range is cut to the picture: the renderer never reads outside it.
    QRect r = w->m_tracker.m_rect;
    // On a picture 1600 wide, a range from 1500 to 1700 is cut to 1500 to 1600. One wholly outside
    // becomes empty and is refused below.
    if (w->m_bLoaded) r = r.intersected(QRect(0, 0, w->m_cxImage, w->m_cyImage));
    if (!w->m_bLoaded || r.width() <= 0 || r.height() <= 0) {
        Prompt::warn(Strings::get(IDS_SELECT_RANGE), this);
        return;
    }
    // Written back because range() reads the tracker.
    w->m_tracker.m_rect = r;
    // This is the list index, one less than the zoom factor.
    m_nZoom = m_cbZoom->currentIndex();
    QDialog::accept();
}
