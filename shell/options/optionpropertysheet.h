#pragma once
// COptionPropertySheet "ｵﾌﾟｼｮﾝ": the program's lasting settings on three pages, 一般 (CIppan),
// 印刷 (CPrintSet) and 余白設定 (CMergine), or the general page alone (the main window's options
// with no album open). The callers seed the pages from AppShell() (and the album); each page writes
// its own values into AppShell(), the registry and the album in its OnApply. OK and 適用 apply the
// pages changed since their last apply, in page order; a page that refuses keeps the sheet open
// on itself, and the pages applied before it stay applied. Cancel changes nothing.
#include <QDialog>
#include <functional>

class CIppan;
class CMergine;
class CPrintSet;
class CRuvo11Doc;
class QPushButton;
class QTabWidget;

// A page of the sheet: built at construction, set up from its members by OnInitDialog, marked
// modified by every change of its controls.
class COptionPage : public QWidget {
    Q_OBJECT
public:
    explicit COptionPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_strTitle; }

    virtual void OnInitDialog() {}
    // Stores the page's values; false (its message shown) when a value is refused.
    virtual bool OnApply() { return true; }

    void SetModified(bool modified = true);
    bool IsModified() const { return m_bModified; }

signals:
    void modifiedChanged();

protected:
    // Connects the change signals of a control to SetModified.
    void watch(QWidget* control);

private:
    QString m_strTitle;
    bool m_bModified = false;
};

class COptionPropertySheet : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    // All three pages (firstPage 1: the print page), or only the general page.
    COptionPropertySheet(const QString& caption, bool generalOnly, QWidget* parent = nullptr, int firstPage = 0);
    ~COptionPropertySheet() override;

    // Seeds the pages from AppShell() (and from album, when given), as the two callers do.
    void SeedFromApp(CRuvo11Doc* album);
    // The pages' OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();
    // 適用: applies the modified pages; false when one refused (that page is shown).
    bool OnApplyNow();
    // OK: applies, then closes when no page refused.
    void OnOK();

    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* applyButton() const { return m_apply; }

    CPrintSet* m_pagePrint;
    CIppan* m_pageGeneral;
    CMergine* m_pageMargin;
    CRuvo11Doc* m_pDoc = nullptr;

    // The sheet of the album command 32840 (all pages, print page first) and of the main window's
    // 32888 (general page only).
    static void RunForAlbum(CRuvo11Doc& album, QWidget* parent);
    static void RunGeneral(QWidget* parent);
    // Makes the album's command 32840 run RunForAlbum.
    static void Install();
    // Runs a sub-dialog of a page (after its OnInitDialog) and gives 1 for OK; a test seam.
    static int RunSubDialog(QDialog& dialog);
    static std::function<int(QDialog& dialog)> s_subDialogSeam;
    // Test seam: called instead of DoModal's modal run.
    static std::function<int(COptionPropertySheet& sheet)> s_runSeam;

private:
    void updateApply();

    QList<COptionPage*> m_pages;
    QTabWidget* m_tabs;
    QPushButton* m_apply;
    int m_nFirstPage;
};
