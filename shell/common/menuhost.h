#pragma once
// The menus of the windows' templates, by resource id: each is built, when a window of its template
// becomes active, by a function given a CMenuHost (the main frame), which binds the items to the
// command actions. A window family registers and builds its menus without the main frame's class.
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

class CMenuHost {
public:
    // Adds a pop-up menu with caption to bar, watched by the update handlers. The ｳｨﾝﾄﾞｳ menu also
    // lists the open windows below its commands, the active one checked.
    virtual QMenu* addPopup(QMenuBar* bar, const QString& caption) = 0;
    // Adds command id with its caption to menu (the caption table gives it when caption is empty).
    virtual QAction* addItem(QMenu* menu, int id, const QString& caption = QString()) = 0;
    // Adds the recent-album entries (57616-57619) to menu.
    virtual void addRecentFiles(QMenu* menu) = 0;
    // Makes menu run the update handlers before it opens.
    virtual void watchMenu(QMenu* menu) = 0;

protected:
    ~CMenuHost() = default;
};

using MenuBuilder = std::function<void(CMenuHost*, QMenuBar*)>;
// The builder of the menu of resourceId (replacing one registered before), and the one registered.
void RegisterMenuBuilder(int resourceId, MenuBuilder builder);
MenuBuilder MenuBuilderOf(int resourceId);

// What every menu's ﾌｧｲﾙ pop-up ends with: the recent albums and ｱﾌﾟﾘｹｰｼｮﾝの終了.
void AddRecentFilesAndExit(CMenuHost* host, QMenu* file);
// The ﾍﾙﾌﾟ pop-up: 目次 and ﾊﾞｰｼﾞｮﾝ情報.
void AddHelpMenu(CMenuHost* host, QMenuBar* bar);
// The ｳｨﾝﾄﾞｳ pop-up (重ねて表示, 並べて表示, ｱｲｺﾝの整列) and the ﾍﾙﾌﾟ pop-up that end the menu of
// every window.
void AddWindowAndHelpMenus(CMenuHost* host, QMenuBar* bar);
