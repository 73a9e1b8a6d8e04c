// The document's side of its windows: closing when the last view goes, and closing its frames.
#include "childframebase.h"
#include "document.h"
#include "view.h"

#include <QSet>

void Document::OnChangedViewList() {
    if (m_views.isEmpty() && m_bAutoDelete) OnCloseDocument();
}

void Document::DestroyAllFrames() {
    QSet<ChildFrameBase*> frames;
    for (DocView* dv : m_views)
        if (auto* v = dynamic_cast<View*>(dv))
            if (ChildFrameBase* f = v->GetParentFrame()) frames.insert(f);
    for (ChildFrameBase* f : frames) {
        // Asked before the frame's own close runs (which leaves isClosing() set).
        const bool closeRunning = f->isClosing();
        f->DestroyFrame();
        // Deleting now (not later) makes the views leave the document before it goes. The frame
        // whose close is running deletes itself once its close event returns; its views are
        // detached from the document by OnCloseDocument.
        if (!closeRunning) delete f;
    }
}
