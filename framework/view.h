#pragma once
// A window that shows a document: a QWidget attached to a Document, answering commands.
#include "cmdtarget.h"
#include "document.h"

#include <QWidget>

class ChildFrameBase;
class CPrintInfo;
class QPainter;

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
    // Commands reach the view's handlers unless its document refuses them (Document::RefusesCommand):
    // a refused command is greyed, and one that comes all the same (a key, a posted command) is
    // told and not run.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(CmdUI& ui) override;
    // Called once when the frame closes, before any window is destroyed: the view writes back what it
    // keeps (messages may be shown here, never in a destructor).
    virtual void OnDestroy() {}
    // Runs OnDestroy unless it has run.
    void CallOnDestroy();

    // The child frame holding this view (nullptr when none).
    ChildFrameBase* GetParentFrame() const;
    // Runs command id on this view later, from the event loop (the posted WM_COMMAND).
    void PostCommand(int id);

    // ---- printing (viewprinting.cpp) ----
    // The print (57607), direct print (57608) and print preview (57609) commands; a view that
    // prints registers them. They run the hooks below in this order: OnPreparePrinting, then
    // OnBeginPrinting, per page OnPrepareDC and OnPrint, then OnEndPrinting.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // Prepares a job; false cancels it. By default DoPreparePrinting.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    // The framework's print preparation: the print dialog, unless the job is a preview or a direct
    // print. False when the user cancelled.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // Before the first page and after the last (dc is null in a preview).
    virtual void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo);
    virtual void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo);
    // Before each page: by default a job of unknown length prints its first page only.
    virtual void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo = nullptr);
    // Draws page pInfo->m_nCurPage; nothing by default.
    virtual void OnPrint(QPainter* dc, CPrintInfo* pInfo);
    // The preview's 印刷... button, after the preview has closed: by default the print command.
    virtual void OnPreviewPrint();
private:
    bool m_bDestroyCalled = false;
};
