/*
 * Ties the MDI area, the command actions and the views together. A triggered action goes through
 * RouteCommand, which tries the active child frame, then this window, then the application target;
 * UpdateCommand asks in the same order for the state to show. Menus refresh as they open, visible
 * tool bars on a timer. Focus changes choose the active view within a frame, while window
 * activation tells the views of the old and new frames.
 */
#include "mainframebase.h"
#include "childframebase.h"
#include "document.h"
#include "doctemplate.h"
#include "view.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace {
CommandTarget* g_app = nullptr;
}

// Only the pointer is kept, so the target must outlive its use here or be replaced by null, which
// routing and updating both accept.
void MainFrameBase::setAppTarget(CommandTarget* app) { g_app = app; }
CommandTarget* MainFrameBase::appTarget() { return g_app; }

MainFrameBase::MainFrameBase(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    setCentralWidget(m_mdi);
    DocTemplate::setMdiArea(m_mdi);
    m_idle = new QTimer(this);
    m_idle->setInterval(250);
    connect(m_idle, &QTimer::timeout, this, &MainFrameBase::idleTick);
    m_idle->start();
    connect(qApp, &QApplication::focusChanged, this, &MainFrameBase::focusChanged);
    connect(m_mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* w) { subWindowActivated(qobject_cast<ChildFrameBase*>(w)); });
}

MainFrameBase::~MainFrameBase() {
    // Withdraws the area only if it is still the registered one, so another area set since then
    // stays in place.
    if (DocTemplate::mdiArea() == m_mdi) DocTemplate::setMdiArea(nullptr);
}

ChildFrameBase* MainFrameBase::MDIGetActive() const {
    // The current window, also while the main window is not the active one (another program in
    // front, a dialog open); a window being taken down counts as none.
    auto* f = qobject_cast<ChildFrameBase*>(m_mdi->currentSubWindow());
    return f && !f->isBeingDestroyed() ? f : nullptr;
}

View* MainFrameBase::GetActiveView() const {
    ChildFrameBase* f = MDIGetActive();
    return f ? f->GetActiveView() : nullptr;
}

// There is one action per id, so menus and tool bars that ask for the same id share its text,
// shortcut and state. A later call with a caption changes it everywhere; an empty caption leaves
// it alone.
QAction* MainFrameBase::action(int id, const QString& caption) {
    QAction* a = m_actions.value(id);
    if (!a) {
        a = new QAction(this);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        m_actions.insert(id, a);
    }
    if (!caption.isEmpty()) {
        // "&Open\tCtrl+O" gives the text "&Open" and the shortcut Ctrl+O. A shortcut part that
        // parses to nothing leaves the present shortcut in place.
        const int tab = int(caption.indexOf(u'\t'));
        a->setText(tab >= 0 ? caption.left(tab) : caption);
        if (tab >= 0) {
            const QKeySequence ks(caption.mid(tab + 1), QKeySequence::PortableText);
            if (!ks.isEmpty()) a->setShortcut(ks);
        }
    }
    return a;
}

bool MainFrameBase::RouteCommand(int id) {
    if (ChildFrameBase* f = MDIGetActive())
        if (f->RouteCommand(id)) return true;
    if (OnCmdMsg(id)) return true;
    return g_app && g_app->OnCmdMsg(id);
}

// The first update handler that answers decides the state and ends the search. If none does, the
// command is enabled only when handled was set on the way, that is, when a target has the command.
CmdUI MainFrameBase::UpdateCommand(int id) {
    CmdUI ui(id);
    bool handled = false;
    if (ChildFrameBase* f = MDIGetActive())
        if (f->RouteUpdate(ui, &handled)) return ui;
    for (CommandTarget* t : {static_cast<CommandTarget*>(this), g_app}) {
        if (!t) continue;
        if (t->OnUpdateCmdUI(ui)) return ui;
        if (t->HasCommand(id)) handled = true;
    }
    ui.enabled = handled;
    return ui;
}

void MainFrameBase::UpdateActions(const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        bool ok = false;
        const int id = a->data().toInt(&ok);
        // Separators, submenu entries and actions without a nonzero numeric id are not commands
        // and keep their state.
        if (!ok || id == 0 || a->isSeparator() || a->menu()) continue;
        const CmdUI ui = UpdateCommand(id);
        a->setEnabled(ui.enabled);
        // A negative check means the handlers set no check state, so the action is not made
        // checkable.
        if (ui.check >= 0) {
            a->setCheckable(true);
            a->setChecked(ui.check == 1);
        }
        if (ui.textSet) {
            const int tab = int(ui.text.indexOf(u'\t'));
            a->setText(tab >= 0 ? ui.text.left(tab) : ui.text);
        }
    }
}

void MainFrameBase::watchMenu(QMenu* menu) {
    // The action list is read each time the menu opens, so entries added after this call are
    // updated too.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void MainFrameBase::idleTick() {
    if (ChildFrameBase::tearingDown()) return;
    OnIdleUpdate();
}

void MainFrameBase::OnIdleUpdate() {
    // The main window's own bars only: the album windows are not walked.
    const QList<QToolBar*> bars = findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    for (QToolBar* b : bars)
        if (b->isVisible()) UpdateActions(b->actions());
}

void MainFrameBase::subWindowActivated(ChildFrameBase* frame) {
    // The area reports no window while the program is inactive (a dialog, another program): that is
    // no change of the active window. A window that closes tells its own view.
    if (!frame || frame == m_activeFrame) return;
    View* old = m_activeFrame ? m_activeFrame->GetActiveView() : nullptr;
    View* now = frame->GetActiveView();
    // The new frame is recorded before any view is told, so a handler that looks sees the new
    // state. The old view is told before the new one. m_activeFrame turns null when its frame is
    // destroyed, and then there is no old view to tell.
    m_activeFrame = frame;
    if (old) old->OnActivateView(false, now, old);
    if (now) now->OnActivateView(true, now, old);
}

// Climbs from the focused widget to the nearest enclosing view. Focus on a widget outside any
// view, or on nothing, leaves the active view as it was.
void MainFrameBase::focusChanged(QWidget*, QWidget* now) {
    // The view that takes the focus becomes its frame's active view.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (auto* v = qobject_cast<View*>(w)) {
            if (ChildFrameBase* f = v->GetParentFrame()) f->SetActiveView(v);
            return;
        }
    }
}
