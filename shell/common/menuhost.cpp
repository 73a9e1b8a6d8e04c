/*
 * Keeps the menu builders in a map by resource id and supplies the pop-ups that menus share. The
 * helpers make pop-ups and command items through the given CMenuHost, which binds them; only
 * separators go straight to the QMenu.
 */
#include "shell/common/menuhost.h"

#include "shell/common/resourceids.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace {
QHash<int, MenuBuilder>& menuBuilders() {
    static QHash<int, MenuBuilder> builders;
    return builders;
}
} // namespace

void RegisterMenuBuilder(int resourceId, MenuBuilder builder) { menuBuilders().insert(resourceId, std::move(builder)); }

// An unregistered id yields an empty std::function, and calling that throws, so test it first.
MenuBuilder MenuBuilderOf(int resourceId) { return menuBuilders().value(resourceId); }

void AddRecentFilesAndExit(CMenuHost* host, QMenu* file) {
    host->addRecentFiles(file);
    file->addSeparator();
    host->addItem(file, ID_APP_EXIT);
}

void AddHelpMenu(CMenuHost* host, QMenuBar* bar) {
    QMenu* help = host->addPopup(bar, QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    host->addItem(help, ID_HELP_INDEX);
    help->addSeparator();
    host->addItem(help, ID_APP_ABOUT);
}

void AddWindowAndHelpMenus(CMenuHost* host, QMenuBar* bar) {
    QMenu* window = host->addPopup(bar, QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE}) host->addItem(window, id);
    AddHelpMenu(host, bar);
}
