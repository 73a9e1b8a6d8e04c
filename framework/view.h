#pragma once
// A window that shows a document: a QWidget attached to a Document, answering commands.
#include "cmdtarget.h"
#include "document.h"

#include <QWidget>

class ChildFrameBase;

class View : public QWidget, public DocView, public CommandTarget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    // Attaches the view to doc (called once by whoever creates the view).
    void AttachDocument(Document* doc);
    // Called once after the view is placed in its frame: the view fills itself from its document.
    virtual void OnInitialUpdate();
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override;
    // Called when the view becomes or stops being its frame's active view, and when its frame
    // becomes or stops being the active window of the main frame.
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);
    // Asked before a close the user asked for (the frame's close box, a close command): false keeps
    // the window open (the view has said why). A close of the whole document does not ask.
    virtual bool CanCloseFrame() { return true; }
    // Called once when the frame closes, before any window is destroyed: the view writes back what it
    // keeps (messages may be shown here, never in a destructor).
    virtual void OnDestroy() {}
    // Runs OnDestroy unless it has run.
    void CallOnDestroy();

    // The child frame holding this view (nullptr when none).
    ChildFrameBase* GetParentFrame() const;
    // Runs command id on this view later, from the event loop (the posted WM_COMMAND).
    void PostCommand(int id);

private:
    bool m_bDestroyCalled = false;
};
