#include "shell/common/splitteclient.h"

#include "framework/childframebase.h"
#include "framework/document.h"
#include "framework/view.h"

#include <QApplication>

CSplitteClient::CSplitteClient(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
}

ChildFrameBase* CSplitteClient::GetParentFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<ChildFrameBase*>(w)) return f;
    return nullptr;
}

bool CSplitteClient::CreateView(int row, int column, View* view, int width, Document* doc) {
    if (row != 0 || !view || column < 0 || column > count()) return false;
    view->AttachDocument(doc);
    insertWidget(column, view);
    QList<int> s = sizes();
    if (column < s.size()) s[column] = width;
    setSizes(s);
    return true;
}

View* CSplitteClient::GetPane(int row, int column) const {
    if (row != 0 || column < 0 || column >= count()) return nullptr;
    return qobject_cast<View*>(widget(column));
}

View* CSplitteClient::GetActivePane(int* row, int* column) const {
    ChildFrameBase* frame = GetParentFrame();
    View* active = frame ? frame->GetActiveView() : nullptr;
    const int index = active ? indexOf(active) : -1;
    if (index < 0) return nullptr;
    if (row) *row = 0;
    if (column) *column = index;
    return active;
}

void CSplitteClient::SetActivePane(int row, int column) {
    View* view = GetPane(row, column);
    if (!view) return;
    if (ChildFrameBase* frame = GetParentFrame()) frame->SetActiveView(view);
    view->setFocus();
}

bool CSplitteClient::ReplaceView(int row, int column, const ViewFactory& makeView, int width) {
    View* old = GetPane(row, column);
    if (!old || !makeView) return false;
    Document* doc = old->GetDocument();
    ChildFrameBase* frame = GetParentFrame();
    const bool active = !frame || !frame->GetActiveView() || frame->GetActiveView() == old;
    const bool hadFocus = old->isAncestorOf(QApplication::focusWidget());
    // Taken while the old pane is still in place: once it has left, the splitter shares its room
    // out anew, and the divider would move with every replacement.
    const QList<int> before = sizes();
    // The new pane grows and shrinks with the window as the old one did.
    const int stretch = old->sizePolicy().horizontalStretch();

    // The old view is taken down now and deleted later: whoever called us (the frame's first
    // update walks its views) may still hold it. Closing lets it release what it holds (a list pane
    // closes its folder list) before the new view opens its own.
    old->close();
    if (doc) {
        // The old view may be the document's only view: the document must not close meanwhile.
        const bool autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = false;
        doc->RemoveView(old);
        doc->m_bAutoDelete = autoDelete;
    }
    if (frame && frame->GetActiveView() == old) frame->SetActiveView(nullptr);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();

    View* view = makeView();
    if (!view) return false;
    view->AttachDocument(doc);
    insertWidget(column, view);
    setStretchFactor(column, stretch);
    if (active && frame) frame->SetActiveView(view);
    if (active && hadFocus) view->setFocus();

    // The divider stays where it was: every column but the last keeps its width (a replaced one
    // that is not the last takes the width hint), and the last takes what remains.
    QList<int> s = before.size() == count() ? before : sizes();
    int total = 0;
    for (int w : s) total += w;
    if (column + 1 < s.size()) s[column] = width;
    int others = 0;
    for (int i = 0; i + 1 < s.size(); ++i) others += s[i];
    if (!s.isEmpty()) s.last() = qMax(0, total - others);
    setSizes(s);
    view->OnInitialUpdate();
    return true;
}
