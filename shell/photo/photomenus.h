#pragma once
// The menus of the drawing windows: menu 133 of the album-page window and menu 152 of the card window
// (registered with the main frame), the pop-ups they share with the reference figure's menu 234, the
// right-button menus 151 (album page), 215 (card) and 236 (reference figure), the zoom tool's menu
// 223, the album/card menu 159 and the card's display-mode menu 158. The
// pop-up menus carry the main frame's command actions, so they are routed and enabled as every
// command is; without a main frame (tests) their items are routed to the view itself.
#include <QString>

class CMenuHost;
class QMenu;
class QMenuBar;
class View;

// Registers menus 133 and 152 with the main frame.
void RegisterPhotoMenus();

// The right-button menu of the selection tool: the edit commands, the shape commands (their pop-ups
// greyed with nothing selected) and parts; then, on a photo, its information, on the album page also
// the photo's rotation. The caller runs and deletes it.
enum class ShapeMenu {
    AlbumPage,          // menu 151
    Card,               // menu 215: no photo's rotation
    ReferenceFigure,    // menu 236: no photo items
};
QMenu* BuildShapeContextMenu(View* view, bool hasSelection, ShapeMenu kind);
// Menu 223: 拡大 and 縮小, each greyed at its limit.
QMenu* BuildZoomMenu(View* view);
// Menu 159: ｱﾙﾊﾞﾑ表示 and ｶｰﾄﾞ表示, the view's own checked.
QMenu* BuildAlbumCardMenu(View* view);
// Menu 158: 文字, ﾄﾞﾛｰ, ﾌﾟﾚﾋﾞｭｰ, the card's mode checked.
QMenu* BuildCardModeMenu(View* view);

// The pop-ups every drawing window's menu shares (menus 133, 152 and the reference figure's 234):
// 編集 with undo and the four edit commands, and ﾂｰﾙ with the shape commands and the parts (the
// caller may add its own items below them).
void AddShapeEditMenu(CMenuHost* f, QMenuBar* bar);
QMenu* AddShapeToolsMenu(CMenuHost* f, QMenuBar* bar);

// Caption of a photo-window command that the main menus do not carry; empty when unknown.
QString PhotoCommandCaption(int id);
