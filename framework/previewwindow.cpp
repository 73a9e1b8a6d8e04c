#include "previewwindow.h"

#include "doctemplate.h"
#include "printinfo.h"

#include <QMdiArea>

void PreviewWindow::Begin(const CPrintInfo* pInfo)
{
    m_window = nullptr;
    if (!pInfo || !pInfo->m_bPreview) return;
    QMdiArea* area = DocTemplate::mdiArea();
    QMdiSubWindow* active = area ? area->currentSubWindow() : nullptr;
    if (!active) return;
    m_bWasMaximized = active->isMaximized();
    if (!m_bWasMaximized) active->showMaximized();
    m_window = active;
}

void PreviewWindow::End(const CPrintInfo* pInfo)
{
    // The window the preview maximised goes back, whichever window is active by now.
    if (pInfo && pInfo->m_bPreview && m_window && !m_bWasMaximized) m_window->showNormal();
    m_window = nullptr;
}
