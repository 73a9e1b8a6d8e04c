/*
 * Ties a widget to its document and to the frame found by climbing its parents. Commands and their
 * enabled state are checked against the document first and passed to CommandTarget when it does
 * not refuse. On destruction the view tells the frame, then leaves the document's list.
 */
#include "view.h"
#include "childframebase.h"

#include <QPointer>
#include <QTimer>

View::View(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

View::~View() {
    if (ChildFrameBase* f = GetParentFrame())
        f->viewDestroyed(this);
    if (Document* d = GetDocument())
        d->RemoveView(this);
}

void View::AttachDocument(Document* doc) {
    if (doc) doc->AddView(this);
}

void View::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void View::OnUpdate(DocView*, long, QObject*) { update(); }

void View::OnActivateView(bool, View*, View*) {}

void View::CallOnDestroy() {
    if (m_bDestroyCalled) return;
    // Set before the call, so a second close arriving while OnDestroy runs does not start it
    // again.
    m_bDestroyCalled = true;
    OnDestroy();
}

ChildFrameBase* View::GetParentFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<ChildFrameBase*>(w)) return f;
    return nullptr;
}

void View::PostCommand(int id) {
    // The command runs after the caller has returned, when the view may already be gone.
    QPointer<View> self(this);
    QTimer::singleShot(0, this, [self, id] {
        if (self) self->OnCmdMsg(id);
    });
}

bool View::OnCmdMsg(int id) {
    if (Document* doc = GetDocument(); doc && doc->RefusesCommand(id)) {
        doc->TellRefusedCommand(id);
        return true;
    }
    return CommandTarget::OnCmdMsg(id);
}

bool View::OnUpdateCmdUI(CmdUI& ui) {
    if (Document* doc = GetDocument(); doc && doc->RefusesCommand(ui.id)) {
        ui.Enable(false);
        return true;
    }
    return CommandTarget::OnUpdateCmdUI(ui);
}
