// The scrolling view: 0.001-inch logical units at 96 pixels per inch, the scroll origin, the scroll
// bars, and the cached content that is painted again only where it was invalidated.
#include "framework/scrollview.h"

#include <QPainter>
#include <QScrollBar>
#include <QtTest>

namespace {

class PageView : public ScrollView {
public:
    int draws = 0;
    int overlays = 0;
    QRectF lastClip;  // logical
    void OnDraw(QPainter* dc) override
    {
        ++draws;
        lastClip = dc->clipBoundingRect();
        dc->fillRect(QRectF(0, 0, 10000, -10000), Qt::white);
    }
    void OnDrawOverlay(QPainter*) override { ++overlays; }
};

} // namespace

class TstScrollView : public QObject {
    Q_OBJECT
private slots:
    void conversionsAt96PixelsPerInch();
    void scrollSizesAndPosition();
    void contentIsRedrawnOnlyWhereInvalid();
};

void TstScrollView::conversionsAt96PixelsPerInch()
{
    PageView v;
    v.resize(400, 300);
    // 30 pixels are 312.5 units: rounded half away from zero, y up.
    QCOMPARE(v.DPtoLP(QPoint(30, 30)), QPoint(313, -313));
    QCOMPARE(v.LPtoDP(QPoint(1000, -500)), QPoint(96, 48));
    QCOMPARE(v.LPtoDP(QRect(QPoint(0, 0), QPoint(1000, -500))), QRect(0, 0, 97, 49));
    QCOMPARE(v.LPtoDPSize(QSize(8775, 6747)), QSize(842, 648));
    QCOMPARE(v.GetClientRect(), QRect(0, 0, 400, 300));
}

void TstScrollView::scrollSizesAndPosition()
{
    PageView v;
    v.resize(400, 300);
    v.SetScrollSizes(ScrollView::MM_HIENGLISH, QSize(8775, 6747));
    QVERIFY(v.HasScrollSizes());
    // The page (842 x 648 pixels) is larger than the window: both bars take their room.
    const QRect client = v.GetClientRect();
    QVERIFY(client.width() < 400 && client.height() < 300);
    v.ScrollToPosition(QPoint(1000, -2000));
    QCOMPARE(v.GetDeviceScrollPosition(), QPoint(96, 192));
    QCOMPARE(v.GetScrollPosition(), QPoint(1000, -2000));
    QCOMPARE(v.DPtoLP(QPoint(30, 30)), QPoint(1313, -2313));
    v.ScrollToPosition(QPoint(-500, 500));  // before the start: held at the start
    QCOMPARE(v.GetScrollPosition(), QPoint(0, 0));
    v.ScrollToPosition(QPoint(100000, -100000));  // past the end: the last full window
    QCOMPARE(v.GetDeviceScrollPosition(), QPoint(842 - client.width(), 648 - client.height()));

    // A page smaller than the window needs no bars and does not scroll.
    v.SetScrollSizes(ScrollView::MM_HIENGLISH, QSize(1000, 1000));
    QCOMPARE(v.GetClientRect(), QRect(0, 0, 400, 300));
    QCOMPARE(v.GetScrollPosition(), QPoint(0, 0));
}

void TstScrollView::contentIsRedrawnOnlyWhereInvalid()
{
    PageView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.repaint();
    const int draws = v.draws;
    QVERIFY(draws >= 1);
    v.UpdateOverlay(QRect(10, 10, 50, 50));
    v.repaint(QRect(10, 10, 50, 50));
    QCOMPARE(v.draws, draws);  // the overlay alone: a copy of the cache
    QVERIFY(v.overlays >= 2);
    v.InvalidateRect(QRect(96, 96, 96, 96));
    v.UpdateWindow();
    QCOMPARE(v.draws, draws + 1);
    // Only the invalid area was drawn: one inch from (1, -1) inch.
    QCOMPARE(v.lastClip.toAlignedRect(), QRect(1000, -2000, 1000, 1000));
    QCOMPARE(v.RenderContent().size(), QSize(400, 300));
}

QTEST_MAIN(TstScrollView)
#include "tst_scrollview.moc"
