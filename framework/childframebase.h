#pragma once
// A window inside the main frame that holds one or more views of one document (an MDI child).
// Closing the last window of a document lets the document save itself first and then closes it.
#include "cmdtarget.h"
#include "view.h"

#include <QMdiSubWindow>
#include <QPointer>

class Document;
class DocTemplate;

class ChildFrameBase : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit ChildFrameBase(QWidget* parent = nullptr);
    ~ChildFrameBase() override;

    // Builds the frame's client area for doc: by default one view made by the template, filling
    // the frame. Album windows override it with their splitter. False ends the frame.
    virtual bool OnCreateClient(Document* doc, DocTemplate* tmpl);

    View* GetActiveView() const { return m_activeView; }
    void SetActiveView(View* view);
    Document* GetActiveDocument() const;
    DocTemplate* docTemplate() const { return m_template; }
    void setDocTemplate(DocTemplate* t) { m_template = t; }

    // The menu resource this frame shows while it is active: by default its template's (0 without
    // one). A frame whose menu follows its active pane overrides it.
    virtual int GetMenuResourceId() const;

    // Whether the caption carries the document's title (album windows) or only the view's (photo windows).
    void setAddsDocTitle(bool on) { m_addsDocTitle = on; OnUpdateFrameTitle(); }
    bool addsDocTitle() const { return m_addsDocTitle; }
    virtual void OnUpdateFrameTitle();

    // Routes a command as the program expects: active view, its document, this frame.
    bool RouteCommand(int id);
    bool RouteUpdate(CmdUI& ui, bool* handled);

    // Called by a view that is being destroyed.
    void viewDestroyed(View* view);
    // Destroys the frame now (no questions), as when its document closes.
    void DestroyFrame();
    // Whether closing this frame closes doc: by default when no other frame shows it. The album
    // window closes its album even when photo windows of it are open (they go with it).
    virtual bool ClosesDocument(Document* doc) const;
    // True from the start of the frame's close event until it is refused or the frame is gone.
    bool isClosing() const { return m_closing; }
    // True once the frame is being taken down (closed for good or destroyed).
    bool isBeingDestroyed() const { return m_destroying; }
    // True while any frame's windows are being destroyed: nothing may walk the widgets then.
    static bool tearingDown() { return s_tearingDown > 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The other frames that show views of doc.
    QList<ChildFrameBase*> otherFramesOf(Document* doc) const;
    // The frame is being destroyed with its document (no questions).
    bool isDestroying() const { return m_destroying; }
    // Called after SetActiveView changed the active view.
    virtual void OnActiveViewChanged() {}

private:
    QPointer<View> m_activeView;
    DocTemplate* m_template = nullptr;
    bool m_addsDocTitle = true;
    bool m_destroying = false;
    bool m_closing = false;
    static int s_tearingDown;
};
