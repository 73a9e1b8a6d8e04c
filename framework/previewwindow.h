#pragma once
// PreviewWindow: while a print preview shows, the active child window of the main window is
// maximised; when the preview ends, that same window goes back to its size unless it was maximised
// already. Printing without a preview leaves the window alone.
#include <QMdiSubWindow>
#include <QPointer>

class CPrintInfo;

class PreviewWindow {
public:
    void Begin(const CPrintInfo* pInfo);
    void End(const CPrintInfo* pInfo);

    bool m_bWasMaximized = false;  // the active window was maximised when the preview began

private:
    QPointer<QMdiSubWindow> m_window;  // the window the preview maximised (gone: nothing to restore)
};
