/*
 * Runs the options dialog: it builds the tab pages, fills them from AppShell() and an optional
 * album, and applies the changed ones. The two entry points create a sheet, call SeedFromApp and
 * then DoModal; that order is needed because DoModal copies the seeded members into the controls.
 * Pages report changes through modifiedChanged, which drives the Apply button, and OK and Apply
 * share one routine that asks each modified page to store itself. Two static hooks can stand in
 * for the modal loops.
 */
#include "shell/options/optionpropertysheet.h"

#include "shell/options/optionpages.h"

#include "shell/album/albumcommands.h"
#include "shell/common/appshell.h"

#include "model/album/ruvo11doc.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// When set, this is called instead of exec() for dialogs opened from a page, and its result is
// returned unchanged. It must therefore use the 1 and 2 that RunSubDialog gives.
std::function<int(QDialog&)> COptionPropertySheet::s_subDialogSeam;
// The same for the sheet itself; it is called after OnInitDialog, so the controls are already
// filled.
std::function<int(COptionPropertySheet&)> COptionPropertySheet::s_runSeam;

// ---------------------------------------------------------------------------------------------
// COptionPage

COptionPage::COptionPage(const QString& title, QWidget* parent) : QWidget(parent), m_strTitle(title) {}

void COptionPage::SetModified(bool modified) {
    // The signal is sent on a real change of state, so typing many characters updates the Apply
    // button once.
    if (m_bModified == modified) return;
    m_bModified = modified;
    emit modifiedChanged();
}

// Connects the signal that fits the control's type; any other type is left unwatched. textEdited,
// activated and clicked come from user actions, but a spin box's valueChanged also follows
// setValue(), which is why the sheet resets the flag after filling a page.
void COptionPage::watch(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        connect(line, &QLineEdit::textEdited, this, [this] { SetModified(); });
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        connect(spin, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::activated, this, [this] { SetModified(); });
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::clicked, this, [this] { SetModified(); });
}

// ---------------------------------------------------------------------------------------------
// COptionPropertySheet

COptionPropertySheet::COptionPropertySheet(const QString& caption, bool generalOnly, QWidget* parent, int firstPage)
    : QDialog(parent), m_nFirstPage(firstPage) {
    setWindowTitle(caption);
    // All three pages are created even when one is shown, because SeedFromApp writes to each of
    // them. They start without a parent; addTab() gives the shown ones to the tab widget, which
    // then deletes them.
    m_pageGeneral = new CIppan;
    m_pagePrint = new CPrintSet;
    m_pageMargin = new CMergine;
    m_pages = {m_pageGeneral};
    if (!generalOnly) m_pages << m_pagePrint << m_pageMargin;

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    for (COptionPage* page : m_pages) {
        m_tabs->addTab(page, page->title());
        connect(page, &COptionPage::modifiedChanged, this, &COptionPropertySheet::updateApply);
    }
    layout->addWidget(m_tabs);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_apply = new QPushButton(QStringLiteral("適用(&A)"), this);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &COptionPropertySheet::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &COptionPropertySheet::OnApplyNow);
    m_apply->setEnabled(false);
}

COptionPropertySheet::~COptionPropertySheet() {
    // The pages not shown in the tabs have no parent.
    if (!m_pages.contains(m_pagePrint)) delete m_pagePrint;
    if (!m_pages.contains(m_pageMargin)) delete m_pageMargin;
}

// Must run before DoModal(), which shows what the page members hold at that moment. The print
// page's captions are not set here, as its own OnInitDialog fetches them.
void COptionPropertySheet::SeedFromApp(CRuvo11Doc* album) {
    m_pDoc = album;
    CIppan& g = *m_pageGeneral;
    g.m_nCopyMove = AppShell().m_nCopyMove;
    g.m_strBaseFolder = AppShell().m_strBaseFolder;
    g.m_bAutoOpen = AppShell().m_bAutoOpen;
    g.m_bSelectSubFolder = AppShell().m_bSelectSubFolder;
    g.m_nSpoolLimit = AppShell().m_nLimitSpooledSize;
    CPrintSet& p = *m_pagePrint;
    p.m_pDoc = album;
    // Without an album there is no start number, and the empty text keeps the field blank instead
    // of showing 0.
    p.m_strStartNo = album ? QString::number(album->m_nStartPhotoNo) : QString();
    p.m_bCoverPage = AppShell().m_nCoverPage == 1;
    p.m_nLayout = AppShell().m_nPaperSize;
    for (int i = 0; i < 11; ++i) p.m_bPrintItem[i] = AppShell().m_bPrintItem[i];
    CMergine& m = *m_pageMargin;
    m.m_nLeft = AppShell().m_nMargin[0];
    m.m_nRight = AppShell().m_nMargin[1];
    m.m_nTop = AppShell().m_nMargin[2];
    m.m_nBottom = AppShell().m_nMargin[3];
    m.m_bPrintHeader = AppShell().m_bPrintHeader;
}

void COptionPropertySheet::OnInitDialog() {
    for (COptionPage* page : m_pages) {
        page->OnInitDialog();
        // Filling the margin spin boxes can set the flag, so it is cleared after the page's
        // OnInitDialog. Otherwise the sheet could open with Apply enabled and nothing changed.
        page->SetModified(false);
    }
    // The general sheet has one page, so a first page of 1 would become 0 there.
    m_tabs->setCurrentIndex(qBound(0, m_nFirstPage, int(m_pages.size()) - 1));
    // Called directly because a page whose flag was already false sends no signal.
    updateApply();
}

int COptionPropertySheet::DoModal() {
    OnInitDialog();
    if (s_runSeam) return s_runSeam(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void COptionPropertySheet::updateApply() {
    bool any = false;
    for (COptionPage* page : m_pages) any = any || page->IsModified();
    m_apply->setEnabled(any);
}

// Applies pages in tab order and stops at the first refusal, bringing that page to the front.
// Pages before it stay applied and lose their flag, so a second try skips them. The margin page
// checks its header against the stored paper size, so the print page has to come before it.
bool COptionPropertySheet::OnApplyNow() {
    for (COptionPage* page : m_pages) {
        if (!page->IsModified()) continue;
        if (!page->OnApply()) {
            m_tabs->setCurrentWidget(page);
            return false;
        }
        page->SetModified(false);
    }
    return true;
}

void COptionPropertySheet::OnOK() {
    // A refused page keeps the dialog open, so the user can correct the value.
    if (OnApplyNow()) accept();
}

int COptionPropertySheet::RunSubDialog(QDialog& dialog) {
    if (s_subDialogSeam) return s_subDialogSeam(dialog);
    // Qt's Rejected is 0, so the result is mapped: accepted gives 1 and anything else gives 2. The
    // pages compare it with the IDOK of the dialog they ran.
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

// Hands the album commands a function pointer to RunForAlbum, so they can open this sheet through
// it.
void COptionPropertySheet::Install() { CAlbumCommands::s_albumOptions = &COptionPropertySheet::RunForAlbum; }

// Opens the full sheet on tab 1, the print page. The result of DoModal() is not needed, since the
// pages have stored their values by the time it returns.
void COptionPropertySheet::RunForAlbum(CRuvo11Doc& album, QWidget* parent) {
    COptionPropertySheet sheet(QStringLiteral("ｵﾌﾟｼｮﾝ"), false, parent, 1);
    sheet.SeedFromApp(&album);
    sheet.DoModal();
}

// Shows the general page alone, for use without an album. The null album still goes through
// SeedFromApp, which leaves the hidden print page without a document.
void COptionPropertySheet::RunGeneral(QWidget* parent) {
    COptionPropertySheet sheet(QStringLiteral("ｵﾌﾟｼｮﾝ"), true, parent, 0);
    sheet.SeedFromApp(nullptr);
    sheet.DoModal();
}
