#pragma once
// The program's main window: the frame of the album, photo, browser and XML windows, with the main
// tool bar ("General"), the status bar and the drawing palette ("Palette"). It keeps the bar layout
// in the profile under "General", answers the commands that need no open album (bar toggles, album
// deletion, window arrangement, recent albums, exit) and refuses files dropped on it.
#include "shell/common/commands.h"
#include "shell/common/menuhost.h"

#include "framework/mainframebase.h"
#include "model/picture/drawimagefile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QToolBar;

class CMainFrame : public MainFrameBase, public StatusProgressHost, public CMenuHost {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the bars, the menu and the commands and restores the saved bar layout. False when a
    // bar could not be made (the program then ends).
    bool Create();

    // The progress bar over the first status-bar pane while a picture is drawn.
    QProgressBar* beginProgress() override;
    void endProgress(QProgressBar* bar) override;

    // Bar layout in the profile: "General-Summary" and one "General-Bar<n>" section per bar.
    void SaveBarState();
    void LoadBarState();
    // Shows or hides a bar at once.
    void ShowControlBar(QWidget* bar, bool show);

    // Command 32904: asks for the album file, then DeleteAlbum.
    void OnFileDeleteAlbum();
    // Deletes the album file path with its photo folder after the questions; every message goes
    // through the prompt service. An album that is open here or locked, and an album whose name
    // would not name a folder of its own, are refused with a message before anything is asked.
    void DeleteAlbum(const QString& path);

    // Menus by resource id. The menu of the active window's template shows; 128 when no window is
    // open or its template has no menu of its own.
    using MenuBuilder = ::MenuBuilder;
    static void RegisterMenu(int resourceId, MenuBuilder builder);
    void ShowMenu(int resourceId);
    int shownMenu() const { return m_shownMenu; }
    // CMenuHost: pop-ups watched by the update handlers (the ｳｨﾝﾄﾞｳ menu with the open windows
    // below its commands), items bound to the command actions, the recent albums.
    QMenu* addPopup(QMenuBar* bar, const QString& caption) override;
    QAction* addItem(QMenu* menu, int id, const QString& caption = QString()) override;
    void addRecentFiles(QMenu* menu) override;
    void watchMenu(QMenu* menu) override { MainFrameBase::watchMenu(menu); }
    // The window entries of the ｳｨﾝﾄﾞｳ menu as they are before it opens: "&1 title", ... in the
    // order the windows were opened; choosing one activates (and restores) that window.
    void updateWindowList(QMenu* menu);
    // 重ねて表示: the visible windows step down from the top-left corner, each three quarters of the
    // area, the active one in front.
    void CascadeWindows();

    // The caption with the active album's title.
    void OnUpdateFrameTitle();

    QToolBar* m_wndToolBar = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndPaletteBar = nullptr;
    QList<QAction*> m_paletteActions;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void OnIdleUpdate() override;

private:
    bool createToolBar();
    bool createStatusBar();
    bool createPaletteBar();
    void registerCommands();
    QAction* commandAction(int id);
    void openRecentFile(int index);
    void updateRecentFiles(QMenu* menu);
    // The ｶﾅ/CAP/NUM/SCRL panes after the lock keys' state (with the idle update).
    void updateIndicators();

    QLabel* m_indicators[4] = {};
    int m_shownMenu = 0;
};

// Registers the menus of this layer (128 main, 129 album, 237 photo browser).
void RegisterShellMenus();
