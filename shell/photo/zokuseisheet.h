#pragma once
// CZokuseiPropertySheet: the one modeless sheet "図形の属性" of the main window in which the user sets
// the line colour, fill colour, line attribute word, text font and grid step of the selected shapes
// or of new shapes. It edits a record of its own (m_stroke, m_nGrid); OK and 更新 copy the record
// into the drawing defaults' m_defaultStroke and m_nGridSize and post the apply request to the view
// that owns the sheet at that moment (a guarded pointer: a view that has gone gets nothing).
//
// Pages: 0 色選択, 1 線形態, 2 ﾌｫﾝﾄ, 3 ｸﾞﾘｯﾄﾞ. A page is built the first time it is shown; only built
// pages refresh, store and take part in 更新's state. A page writes into the record only what the
// user changed on it, so values no list holds are kept.
#include "drawing/stroke.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class CZokuseiPropertySheet;
class QListWidget;
class QPushButton;
class QLabel;
class QTabWidget;
class View;

// ---- sample controls ----

// CArrowStatic: a line with the arrowheads of an arrow code (0 none, 1 end, 2 start, 3 both; any
// other code the plain line).
class CArrowStatic : public QWidget {
    Q_OBJECT
public:
    enum { IDC = 1059 };
    explicit CArrowStatic(QWidget* parent = nullptr);
    // Stores the code and repaints before returning.
    void SetArrowStyle(quint16 style);
    quint16 arrowStyle() const { return m_wArrowStyle; }
    // Paints the sample of a control of the given size.
    static void Paint(QPainter* p, const QSize& size, quint16 style);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    quint16 m_wArrowStyle = 0;
};

// A line from a to b in the style of the platform's lines: the end point itself is not drawn.
void DrawLineExclusive(QPainter* p, const QPoint& a, const QPoint& b);

// The other samples: each stores its value and repaints at once.
class CSampleStatic : public QWidget {
    Q_OBJECT
public:
    enum Kind { Preview, LineColor, FillColor, LineStyle, LineWidth };
    CSampleStatic(Kind kind, QWidget* parent = nullptr);
    void SetLineColor(COLORREF cr) { m_crLine = cr; repaintNow(); }
    void SetFillColor(COLORREF cr) { m_crFill = cr; repaintNow(); }
    void SetColor(COLORREF cr) { m_crLine = m_crFill = cr; repaintNow(); }
    void SetIndex(int index) { m_nIndex = index; repaintNow(); }
    static void Paint(QPainter* p, const QSize& size, Kind kind, COLORREF line, COLORREF fill, int index);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    void repaintNow();
    Kind m_kind;
    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    int m_nIndex = 0;
};

// ---- pages ----

class CAttributePage : public QWidget {
    Q_OBJECT
public:
    CAttributePage(int id, const QString& title, CZokuseiPropertySheet* sheet);
    int GetId() const { return m_nId; }
    QString title() const { return m_strTitle; }
    bool isBuilt() const { return m_bBuilt; }
    // The first showing builds the controls; every showing refreshes from the record.
    void OnSetActive();
    // Refreshes the controls from the sheet's record.
    virtual void Refresh() = 0;
    // The sheet applied: only the changed mark goes (every change is in the record already).
    virtual void OnApply() { m_bChanged = false; }
    bool m_bChanged = false;
protected:
    virtual void OnInitDialog() = 0;
    void SetModified() { m_bChanged = true; }
    CZokuseiPropertySheet* m_pSheet;
private:
    int m_nId;
    QString m_strTitle;
    bool m_bBuilt = false;
};

class CColorSelectPage : public CAttributePage {
    Q_OBJECT
public:
    enum { IDD = 203 };
    explicit CColorSelectPage(CZokuseiPropertySheet* sheet);
    void Refresh() override;  // UpdateFromSheet
    // A colour chosen in the colour dialog (or by a test) for the line (true) or the fill.
    void ChooseColor(bool line, COLORREF cr);
    COLORREF m_crLine = 0;
    COLORREF m_crFill = 0;
    CSampleStatic* m_colorSample = nullptr;
    CSampleStatic* m_lineSample = nullptr;
    CSampleStatic* m_fillSample = nullptr;
protected:
    void OnInitDialog() override;
private:
    void runColorDialog(bool line);
};

class CLineTypePage : public CAttributePage {
    Q_OBJECT
public:
    enum { IDD = 204 };
    explicit CLineTypePage(CZokuseiPropertySheet* sheet);
    void Refresh() override;  // LoadLineAttr
    QListWidget* m_listStyle = nullptr;
    QListWidget* m_listArrow = nullptr;
    QListWidget* m_listWidth = nullptr;
    CSampleStatic* m_styleSample = nullptr;
    CSampleStatic* m_widthSample = nullptr;
    CArrowStatic* m_arrowSample = nullptr;
    int m_nStyleIndex = 0;
    int m_nArrowIndex = 0;
    int m_nWidthIndex = 0;
protected:
    void OnInitDialog() override;
private:
    void onSelChange(int list);
    bool m_bLoading = false;
};

class CFontSetPage : public CAttributePage {
    Q_OBJECT
public:
    enum { IDD = 202 };
    explicit CFontSetPage(CZokuseiPropertySheet* sheet);
    void Refresh() override;  // UpdateControls; leaves the changed mark as it is
    QListWidget* m_comboFace = nullptr;
    QListWidget* m_comboStyle = nullptr;
    QListWidget* m_comboSize = nullptr;
    // The faces offered: scalable families whose names code page 932 holds in 31 bytes.
    static QStringList AvailableFaces();
protected:
    void OnInitDialog() override;
private:
    void onSelChange(int list);
    bool m_bLoading = false;
};

class CGlidPropertyPage : public CAttributePage {
    Q_OBJECT
public:
    enum { IDD = 205, IDC_FIRST_BUTTON = 1042, IDC_FIRST_LABEL = 1048 };
    explicit CGlidPropertyPage(CZokuseiPropertySheet* sheet);
    void Refresh() override;  // UpdateSelection
    // Button 1042 + n pressed.
    void OnGridButton(int n);
    int m_nSelected = 0;
    QLabel* label(int n) const { return m_labels[n]; }
protected:
    void OnInitDialog() override;
private:
    void paintLabels();
    QLabel* m_labels[6] = {};
};

// ---- the sheet ----

class CZokuseiPropertySheet : public QDialog {
    Q_OBJECT
public:
    enum { IDC_OK = 1900, IDC_CANCEL = 1901, IDC_APPLY = 1902 };

    CZokuseiPropertySheet(const QString& caption, QWidget* parent, int firstPage = 0);
    ~CZokuseiPropertySheet() override;

    // Refreshes the active page from the record.
    void UpdateActivePage();
    // The sheet's buttons.
    void OnOK();
    void OnApplyNow();
    void OnCancel();
    // The timer's step: 更新 is enabled while a page has unapplied changes.
    void OnTimer();

    CAttributePage* page(int index) const { return m_pages[index]; }
    int activePageIndex() const;
    void setActivePage(int index);
    QPushButton* applyButton() const { return m_btnApply; }

    CStroke m_stroke;                 // the record the pages edit
    qint16 m_nGrid = 0;               // its grid step
    QPointer<View> m_pOwnerView;      // the view the apply request goes to (null: none)
    bool m_bApplyEnabled = false;

    CColorSelectPage* m_pageColor;
    CLineTypePage* m_pageLineType;
    CFontSetPage* m_pageFont;
    CGlidPropertyPage* m_pageGrid;

    // Puts the sheet where the user last had it in this run (the first time: at the upper right of
    // main), wholly inside the screen's available area.
    void PlaceOnScreen(const QWidget* main);
    // The sheet's frame rectangle on the screen; before the window manager has framed it, its frame
    // is taken to be as wide as main's.
    QRect ScreenFrame(const QWidget* main) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override { OnCancel(); }
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyRecord();
    void finish();
    // Moves the sheet back inside the available area of its screen (a page built later may widen it).
    void keepInsideScreen();

    QTabWidget* m_tabs;
    bool m_bPlacing = false;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
    QPushButton* m_btnApply;
    CAttributePage* m_pages[4];
    int m_nTimerID = 0;
    void timerEvent(QTimerEvent* event) override;
};
