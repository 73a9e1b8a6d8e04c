#include "childframebase.h"
#include "doctemplate.h"
#include "document.h"
#include "view.h"

#include <QCloseEvent>
#include <QMdiArea>

ChildFrameBase::ChildFrameBase(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

int ChildFrameBase::s_tearingDown = 0;

ChildFrameBase::~ChildFrameBase() {
    // The views go first and under the guard: the main frame's idle update must not walk widgets
    // that are half destroyed.
    m_destroying = true;
    ++s_tearingDown;
    if (QWidget* client = widget()) {
        setWidget(nullptr);
        delete client;
    }
    --s_tearingDown;
}

bool ChildFrameBase::OnCreateClient(Document* doc, DocTemplate* tmpl) {
    if (!tmpl) return false;
    View* view = tmpl->CreateView();
    if (!view) return false;
    view->AttachDocument(doc);
    setWidget(view);
    SetActiveView(view);
    return true;
}

void ChildFrameBase::SetActiveView(View* view) {
    if (m_activeView == view) return;
    View* old = m_activeView;
    m_activeView = view;
    if (old) old->OnActivateView(false, view, old);
    if (view) view->OnActivateView(true, view, old);
    OnActiveViewChanged();
}

int ChildFrameBase::GetMenuResourceId() const {
    return m_template ? m_template->resourceId() : 0;
}

Document* ChildFrameBase::GetActiveDocument() const {
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

void ChildFrameBase::OnUpdateFrameTitle() {
    QString title;
    Document* doc = GetActiveDocument();
    if (m_addsDocTitle && doc) title = doc->GetTitle();
    else if (m_activeView) title = m_activeView->windowTitle();
    if (!title.isEmpty()) setWindowTitle(title);
}

bool ChildFrameBase::RouteCommand(int id) {
    if (View* v = m_activeView) {
        if (v->OnCmdMsg(id)) return true;
        if (Document* d = v->GetDocument())
            if (d->OnCmdMsg(id)) return true;
    }
    return OnCmdMsg(id);
}

bool ChildFrameBase::RouteUpdate(CmdUI& ui, bool* handled) {
    auto consider = [&](CommandTarget* t) {
        if (t->OnUpdateCmdUI(ui)) return true;
        if (t->HasCommand(ui.id)) *handled = true;
        return false;
    };
    if (View* v = m_activeView) {
        if (consider(v)) return true;
        if (Document* d = v->GetDocument())
            if (consider(d)) return true;
    }
    return consider(this);
}

void ChildFrameBase::viewDestroyed(View* view) {
    if (m_activeView == view) m_activeView = nullptr;
}

void ChildFrameBase::DestroyFrame() {
    m_destroying = true;
    close();
}

QList<ChildFrameBase*> ChildFrameBase::otherFramesOf(Document* doc) const {
    QList<ChildFrameBase*> frames;
    if (!doc) return frames;
    for (DocView* dv : doc->views())
        if (auto* v = dynamic_cast<View*>(dv))
            if (ChildFrameBase* f = v->GetParentFrame(); f && f != this && !frames.contains(f)) frames.append(f);
    return frames;
}

bool ChildFrameBase::ClosesDocument(Document* doc) const {
    return otherFramesOf(doc).isEmpty();
}

void ChildFrameBase::closeEvent(QCloseEvent* event) {
    const QList<View*> views = findChildren<View*>();
    if (!m_destroying) {
        for (View* v : views)
            if (!v->CanCloseFrame()) {
                event->ignore();
                return;
            }
    }
    Document* doc = GetActiveDocument();
    m_closing = true;
    if (!m_destroying && doc && ClosesDocument(doc)) {
        // The window that closes its document: the document may refuse (a failed save).
        if (!doc->SaveModified()) {
            m_closing = false;
            event->ignore();
            return;
        }
        // The document closes now, while this window and its views are whole: whatever its close
        // shows (a list or a lock file that cannot be written or removed) shows before anything is
        // destroyed. Its other windows go with it; this one goes when this close completes.
        m_destroying = true;
        doc->OnCloseDocument();
    }
    for (View* v : views) v->CallOnDestroy();
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted()) m_closing = false;
    else m_destroying = true;
}
