#pragma once
// The menus of the photo windows: menu 133 of the album-page window (registered with the main frame),
// the right-button menu 151 of its page, the zoom tool's menu 223 and the album/card menu 159. The
// pop-up menus carry the main frame's command actions, so they are routed and enabled as every
// command is; without a main frame (tests) their items are routed to the view itself.
#include <QString>

class QMenu;
class View;

// Registers menu 133 with the main frame.
void RegisterPhotoMenus();

// Menu 151: the edit commands, the shape commands (their pop-ups greyed with nothing selected),
// parts, the photo's rotation and its information. The caller runs and deletes it.
QMenu* BuildShapeContextMenu(View* view, bool hasSelection);
// Menu 223: 拡大 and 縮小, each greyed at its limit.
QMenu* BuildZoomMenu(View* view);
// Menu 159: ｱﾙﾊﾞﾑ表示 (checked) and ｶｰﾄﾞ表示.
QMenu* BuildAlbumCardMenu(View* view);

// Caption of a photo-window command that the main menus do not carry; empty when unknown.
QString PhotoCommandCaption(int id);
