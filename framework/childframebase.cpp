#include "childframebase.h"
#include "doctemplate.h"
#include "document.h"
#include "view.h"

#include <QCloseEvent>
#include <QMdiArea>

ChildFrameBase::ChildFrameBase(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildFrameBase::~ChildFrameBase() = default;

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
    if (!m_destroying && doc) {
        // The last window of a document closes the document: it may refuse (a failed save).
        int frames = 0;
        for (DocView* dv : doc->views())
            if (auto* v = dynamic_cast<View*>(dv))
                if (ChildFrameBase* f = v->GetParentFrame(); f && f != this) ++frames;
        if (frames == 0 && !doc->SaveModified()) {
            event->ignore();
            return;
        }
    }
    for (View* v : views) v->CallOnDestroy();
    QMdiSubWindow::closeEvent(event);
}
