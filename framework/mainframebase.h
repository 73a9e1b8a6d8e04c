#pragma once
// The program's main window: an MDI area for the album and photo windows, the commands of menus
// and tool bars by numeric id, and their routing: active view, its document, its frame, this main
// frame, then the application. Update handlers run before a menu opens and on a short timer for
// tool bars; a command that no target handles is disabled.
#include "cmdtarget.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class ChildFrameBase;
class QAction;
class QMdiArea;
class QMenu;
class QTimer;
class View;

class MainFrameBase : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit MainFrameBase(QWidget* parent = nullptr);
    ~MainFrameBase() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    ChildFrameBase* MDIGetActive() const;
    View* GetActiveView() const;

    // The action of command id (made on first use), with caption text ("&" marks the access key,
    // "\t" separates the shortcut text). Triggering it routes the command.
    QAction* action(int id, const QString& caption = QString());
    QAction* findAction(int id) const { return m_actions.value(id); }

    // Routes command id; true when some target handled it.
    bool RouteCommand(int id);
    // Computes the state of command id as the update handlers decide it.
    CmdUI UpdateCommand(int id);
    // Applies the update handlers to the given actions (a menu's, before it shows).
    void UpdateActions(const QList<QAction*>& actions);
    // Makes the menu run update handlers before it opens.
    void watchMenu(QMenu* menu);

    // The application's command target, last in the chain.
    static void setAppTarget(CommandTarget* app);
    static CommandTarget* appTarget();

protected:
    // The idle update of the tool bars (every 250 ms). Skipped while a frame is being torn down.
    virtual void OnIdleUpdate();

private:
    void focusChanged(QWidget* old, QWidget* now);
    void subWindowActivated(ChildFrameBase* frame);
    void idleTick();

    QMdiArea* m_mdi;
    QHash<int, QAction*> m_actions;
    QTimer* m_idle;
    QPointer<ChildFrameBase> m_activeFrame;  // the frame whose view was told it is active
};
