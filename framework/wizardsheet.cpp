/*
 * Runs a sequence of pages in a stack under a shared heading and button row. Button clicks, Enter,
 * Escape and the window's close end in the on... handlers, which ask the active page before
 * anything changes. Every page change goes through activate, which prepares the page, records it
 * as active and then lets it adjust the buttons. Pages must be added before Start or DoModal,
 * since an empty sheet activates nothing.
 */
#include "wizardsheet.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// One handler shared by all sheets. It is looked up at each click, so sheets built before it was
// installed use it too.
std::function<void()>& helpHandler() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

WizardPage::WizardPage(int id, const QString& title, QWidget* parent)
    : QWidget(parent), m_nId(id), m_strTitle(title) {}

WizardSheet::WizardSheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_nFirstPage(firstPage) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);
    auto line = [this] {
        auto* f = new QFrame(this);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    };
    layout->addWidget(line());
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    layout->addWidget(line());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = new QPushButton(QStringLiteral("< 戻る(&B)"), this);
    m_next = new QPushButton(QStringLiteral("次へ(&N) >"), this);
    m_finish = new QPushButton(QStringLiteral("完了"), this);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_help = new QPushButton(QStringLiteral("ヘルプ"), this);
    // Auto-default would let whichever button has the focus become the default; updateDefault
    // alone decides between Next and Finish.
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel, m_help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &WizardSheet::onBack);
    connect(m_next, &QPushButton::clicked, this, &WizardSheet::onNext);
    connect(m_finish, &QPushButton::clicked, this, &WizardSheet::onFinish);
    connect(m_cancel, &QPushButton::clicked, this, &WizardSheet::onCancel);
    connect(m_help, &QPushButton::clicked, this, [] {
        if (helpHandler()) helpHandler()();
    });
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

WizardSheet::~WizardSheet() = default;

void WizardSheet::setHelpHandler(std::function<void()> handler) { helpHandler() = std::move(handler); }

bool WizardSheet::hasHelpHandler() { return bool(helpHandler()); }

void WizardSheet::AddPage(WizardPage* page) {
    page->m_pSheet = this;
    m_pages.append(page);
    m_stack->addWidget(page);
}

QPushButton* WizardSheet::GetButton(int id) const {
    switch (id) {
    case ID_WIZBACK: return m_back;
    case ID_WIZNEXT: return m_next;
    case ID_WIZFINISH: return m_finish;
    case IDCANCEL: return m_cancel;
    case IDHELP: return m_help;
    default: return nullptr;
    }
}

// Either finish flag swaps Next for Finish: PSWIZB_BACK | PSWIZB_DISABLEDFINISH shows Finish
// greyed, hides Next and enables Back.
void WizardSheet::SetWizardButtons(unsigned flags) {
    m_back->setEnabled(flags & PSWIZB_BACK);
    const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    m_next->setVisible(!finish);
    m_next->setEnabled(flags & PSWIZB_NEXT);
    m_finish->setVisible(finish);
    m_finish->setEnabled(flags & PSWIZB_FINISH);
    updateDefault();
}

void WizardSheet::updateDefault() {
    // isVisibleTo works before the sheet is on screen, when isVisible is false for every button.
    QPushButton* main = m_finish->isVisibleTo(this) ? m_finish : m_next;
    main->setDefault(true);
    (main == m_finish ? m_next : m_finish)->setDefault(false);
}

void WizardSheet::Start() {
    // Does nothing once a page is active, so DoModal after Start keeps the current page. The first
    // page is clamped: 5 with three pages opens index 2.
    if (m_nActive < 0 && !m_pages.isEmpty()) activate(qBound(0, m_nFirstPage, int(m_pages.size()) - 1));
}

int WizardSheet::DoModal() {
    Start();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool WizardSheet::PressButton(int id) {
    QPushButton* b = GetButton(id);
    if (!b || !b->isVisibleTo(this) || !b->isEnabled()) return false;
    b->click();
    return true;
}

bool WizardSheet::SetActivePage(int index) {
    // Checked first, so that the active page is not told to leave for an index that does not
    // exist.
    if (!GetPage(index)) return false;
    if (WizardPage* page = GetActivePage(); page && !page->OnKillActive()) return false;
    return activate(index);
}

int WizardSheet::indexOfId(int id) const {
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->GetId() == id) return i;
    return -1;
}

bool WizardSheet::activate(int index) {
    WizardPage* page = GetPage(index);
    if (!page) return false;
    if (!page->m_bInitialised) {
        // Set before the call, so that activating the page again from inside OnInitDialog does not
        // repeat it.
        page->m_bInitialised = true;
        page->OnInitDialog();
    }
    // Must precede OnSetActive, where the page may ask the sheet for the active page or index.
    // During OnInitDialog the previous page still counts as active.
    m_nActive = index;
    m_stack->setCurrentWidget(page);
    m_heading->setText(page->GetTitle());
    page->OnSetActive();
    updateDefault();
    return true;
}

void WizardSheet::onBack() {
    WizardPage* page = GetActivePage();
    if (!page) return;
    const int answer = page->OnWizardBack();
    if (answer == -1) return;
    // On the first page 0 gives -1, and an unknown id gives -1 too; both stay put without calling
    // OnKillActive.
    const int target = answer == 0 ? m_nActive - 1 : indexOfId(answer);
    if (target < 0 || !page->OnKillActive()) return;
    activate(target);
}

void WizardSheet::onNext() {
    WizardPage* page = GetActivePage();
    if (!page) return;
    const int answer = page->OnWizardNext();
    if (answer == -1) return;
    const int target = answer == 0 ? m_nActive + 1 : indexOfId(answer);
    // With three pages, 0 on the last gives 3, which is out of range, so the page stays and
    // OnKillActive is not asked.
    if (target < 0 || target >= m_pages.size() || !page->OnKillActive()) return;
    activate(target);
}

void WizardSheet::onFinish() {
    WizardPage* page = GetActivePage();
    if (page && page->OnWizardFinish()) {
        page->OnKillActive();
        accept();
    }
}

void WizardSheet::onCancel() {
    // Calls the base class directly, because this class's reject leads back here and would recurse
    // without end.
    if (m_cancel->isVisibleTo(this) && m_cancel->isEnabled()) QDialog::reject();
}

void WizardSheet::reject() {
    // Escape is the Cancel button: nothing while Cancel is hidden or the close is off.
    if (m_bCloseEnabled) onCancel();
}

void WizardSheet::closeEvent(QCloseEvent* event) {
    if (!m_bCloseEnabled) {
        event->ignore();
        return;
    }
    // The window's close button cancels, or closes once Cancel is gone (after the work is done).
    if (m_cancel->isVisibleTo(this) && m_cancel->isEnabled()) {
        // The event is ignored because QDialog::reject hides the sheet and ends exec itself.
        event->ignore();
        QDialog::reject();
        return;
    }
    event->ignore();
    // The page's OnWizardFinish can still keep the sheet open.
    if (m_finish->isVisibleTo(this) && m_finish->isEnabled()) onFinish();
}

void WizardSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the offered button of Next and Finish; a multi-line edit keeps its Enter.
        QPushButton* main = m_finish->isVisibleTo(this) ? m_finish : m_next;
        if (main->isEnabled()) main->click();
        // Accepted even when the button is disabled, so Enter goes no further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WizardSheet::RepaintNow() {
    // Unlike update, repaint draws at once without waiting for the event loop.
    repaint();
}

void WizardSheet::FlushInputWhileDisabled() {
    // Call this while the buttons are still disabled, or queued clicks would take effect. It
    // returns when nothing is pending or after about 50 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
