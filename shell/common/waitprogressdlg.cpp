#include "shell/common/waitprogressdlg.h"

#include "framework/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

void WaitProgressBar::SetRange(int lower, int upper)
{
    setRange(lower, upper);
    setValue(lower);
}

int WaitProgressBar::StepIt()
{
    const int old = value();
    int next = old + m_step;
    // Past the end the bar starts over, as a stepped bar does.
    if (next > maximum())
        next = minimum() + (next - maximum()) - 1;
    setValue(std::clamp(next, minimum(), maximum()));
    refresh();
    return old;
}

int WaitProgressBar::SetPos(int pos)
{
    const int old = value();
    setValue(std::clamp(pos, minimum(), maximum()));
    refresh();
    return old;
}

void WaitProgressBar::refresh()
{
    if (QWidget* w = window())
        w->repaint();
    // The caller's loop holds the GUI thread: let paint and timer events through, not input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CWaitProgressDlg::CWaitProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_progress(this)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("しばらくお待ち下さい。"), this);
    layout->addWidget(text);
    m_progress.setObjectName(QStringLiteral("progress%1").arg(IDC_PROGRESS));
    m_progress.setTextVisible(false);
    layout->addWidget(&m_progress);
    // 246 x 51 dialog units: a quarter of the average character width, an eighth of its height.
    const QFontMetrics fm(font());
    setFixedSize(246 * fm.averageCharWidth() / 4, 51 * fm.height() / 8 + 16);
    OnInitDialog();
    show();
    raise();
    m_progress.refresh();
}

bool CWaitProgressDlg::OnInitDialog()
{
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (!over) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
                over = w;
                break;
            }
        }
    }
    if (over) {
        const QRect r = over->frameGeometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
    return true;
}

void CWaitProgressDlg::DestroyWindow()
{
    m_bDestroying = true;
    close();   // WA_DeleteOnClose: deleted once, from the event loop
}

void CWaitProgressDlg::reject()
{
    hide();
}

void CWaitProgressDlg::closeEvent(QCloseEvent* event)
{
    if (!m_bDestroying) {
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}

namespace {

// One window of the service. The dialog may go with its parent before the caller is done: the
// calls after that do nothing.
class DialogWindow : public ProgressWindow {
public:
    explicit DialogWindow(QWidget* owner) : m_dlg(new CWaitProgressDlg(owner)) {}
    ~DialogWindow() override { close(); }
    void setRange(int lower, int upper) override { if (m_dlg) m_dlg->m_progress.SetRange(lower, upper); }
    void setStep(int step) override { if (m_dlg) m_dlg->m_progress.SetStep(step); }
    void stepIt() override { if (m_dlg) m_dlg->m_progress.StepIt(); }
    void setPos(int pos) override { if (m_dlg) m_dlg->m_progress.SetPos(pos); }
    void close() override {
        if (m_dlg) m_dlg->DestroyWindow();
        m_dlg = nullptr;
    }

private:
    QPointer<CWaitProgressDlg> m_dlg;
};

class DialogService : public ProgressService {
public:
    std::unique_ptr<ProgressWindow> open(QWidget* owner) override {
        return std::make_unique<DialogWindow>(owner ? owner : CommandWindow::current());
    }
};

} // namespace

ProgressService& CWaitProgressDlg::Service()
{
    static DialogService service;
    return service;
}
