#pragma once
// The close-up range dialog "ｸﾛｰｽﾞｱｯﾌﾟ範囲指定": the photo of a record, turned as the record's page list
// says and fitted as close-up pictures load it, shown at 1x, 2x or 3x in a scrolling window, with a
// tracker for the range. The range is kept in pixels of the picture at 1x, normalised; OK cuts it to
// the picture and refuses an empty range (also when there is no picture).
#include "model/picture/dibimage.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class QComboBox;
class QScrollBar;

// The range's frame: dotted, with its sizing handles inside it.
class CCloseUpTracker {
public:
    enum Hit { HitNothing = -1, HitTopLeft = 0, HitTopRight, HitBottomRight, HitBottomLeft, HitTop, HitRight,
               HitBottom, HitLeft, HitMiddle };
    static constexpr int kHandleSize = 6;

    CCloseUpTracker() = default;
    CCloseUpTracker(const CCloseUpTracker&) = default;
    CCloseUpTracker& operator=(const CCloseUpTracker&) = default;
    virtual ~CCloseUpTracker() = default;

    // What lies at a point of the rectangle (handles first, then the inside).
    int HitTest(const QPoint& point) const;
    // The cursor of what lies at a point: false when nothing does.
    bool SetCursor(QWidget* window, const QPoint& point) const;
    static Qt::CursorShape CursorOf(int hit);
    void Draw(QPainter* p) const;

    QRect m_rect;  // left, top, right, bottom as the range's edges (right and bottom outside)
};

class CCloseUpWnd : public QWidget {
    Q_OBJECT
public:
    explicit CCloseUpWnd(QWidget* parent = nullptr);

    // Loads the picture (wait cursor, status-bar progress) and turns it by nTurns quarter turns.
    bool LoadImage(const QString& file, short nTurns);
    // 1 to 3: the scroll positions go back to 0; the range keeps marking the same part.
    void SetZoom(int zoom);

    // Picture <-> screen rectangles at the current zoom and scroll position.
    QRect ZoomRect(const QRect& r) const;
    QRect UnzoomRect(const QRect& r) const;

    bool m_bLoaded = false;
    int m_cxImage = 0;
    int m_cyImage = 0;
    int m_nZoom = 1;
    QPoint m_ptScroll;
    CCloseUpTracker m_tracker;  // in picture pixels at 1x; empty until marked
    QString m_strFile;
    QScrollBar* hBar() const { return m_hBar; }
    QScrollBar* vBar() const { return m_vBar; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRect clientRect() const;
    void setRanges();
    CCloseUpTracker screenTracker() const;
    void invalidateRange(const QRect& screen);

    CDibImage m_dib;
    QImage m_image;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
    // A drag in progress: what it moves, where it started and the screen rectangle it makes.
    int m_nDrag = CCloseUpTracker::HitNothing;
    bool m_bRubberBand = false;
    QPoint m_ptPress;
    QRect m_rcPress;
    QRect m_rcDrag;
};

class CCloseUpDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 226, IDC_FRAME = 1135, IDC_ZOOM = 1136 };
    explicit CCloseUpDlg(QWidget* parent = nullptr);

    // The record's photo is loaded once, 100 ms after the dialog is shown.
    int exec() override;
    void OnTimer();
    void OnSelChangeZoom();
    void accept() override;
    // The range confirmed by OK (pixels of the turned picture).
    QRect range() const { return m_wndCloseUp->m_tracker.m_rect; }

    QString m_strPath;
    int m_nZoom = -1;
    CCloseUpWnd* closeUpWnd() const { return m_wndCloseUp; }
    QComboBox* zoomList() const { return m_cbZoom; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* m_cbZoom;
    CCloseUpWnd* m_wndCloseUp;
    bool m_bLoadStarted = false;
};
