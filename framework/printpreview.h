#pragma once
// The print preview: a modal window that shows one page of a view's print job at a time, with the
// buttons 印刷..., 次ﾍﾟｰｼﾞ, 前ﾍﾟｰｼﾞ, 拡大, 縮小 and 閉じる and the page number. Only the page shown is
// rendered, into one image, through the same hooks as printing (the painter reports itself as
// printing), so a long album never has more than one page in memory and looks as it will on paper.
#include "printinfo.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class View;

class CPrintPreviewWnd : public QDialog {
    Q_OBJECT
public:
    // The job must be prepared (OnPreparePrinting answered true and OnBeginPrinting has run).
    CPrintPreviewWnd(View* view, CPrintInfo* info, const QPrinter* printer, QWidget* parent = nullptr);
    ~CPrintPreviewWnd() override;

    // Renders page of view's job into an image of the whole sheet at dpi pixels per inch: white
    // paper, the page drawn inside its printable area. A null image when the job has no such page
    // (the view ended it in OnPrepareDC).
    static QImage RenderPage(View* view, CPrintInfo* info, const QPrinter* printer, int page, double dpi);

    int currentPage() const { return m_nPage; }
    int zoomLevel() const { return m_nZoom; }
    // The image of the page shown.
    const QImage& pageImage() const { return m_image; }
    // True when the window was closed with 印刷...
    bool printRequested() const { return m_bPrint; }

    void OnNextPage();
    void OnPrevPage();
    void OnZoomIn();
    void OnZoomOut();
    void OnPrint();

    static constexpr int kZoomLevels = 3;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Renders page (when it exists) and shows it; false when the job has no such page.
    bool showPage(int page);
    void rerender();
    double fitDpi() const;
    double zoomDpi() const;
    void updateButtons();

    QPointer<View> m_view;
    CPrintInfo* m_info;
    const QPrinter* m_printer;
    int m_nPage = 0;
    int m_nLastPage = 0;     // the last page known to exist (the maximum page, or found by paging)
    int m_nZoom = 0;         // 0 whole page, then larger
    bool m_bPrint = false;
    QImage m_image;
    double m_renderedDpi = 0;

    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_pageNumber = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
};
