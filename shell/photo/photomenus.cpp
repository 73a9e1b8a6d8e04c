/*
 * Builds the menu bars of the photo windows and the pop-up menus of the drawing views. The bars
 * are made by builders registered for the two window types, both through buildPhotoMenu with a
 * flag for the card. Pop-up menus take their items from the main frame when there is one, or else
 * make items that route their command to the view. Either way the states are set before the menu
 * is returned, and running and deleting it is left to the caller.
 */
#include "photomenus.h"

#include "shell/common/appshell.h"
#include "shell/common/commands.h"
#include "shell/common/menuhost.h"
#include "shell/common/resourceids.h"

#include "framework/childframebase.h"
#include "framework/mainframebase.h"
#include "framework/view.h"

#include <QMenu>
#include <QMenuBar>

namespace {

struct Caption {
    int id;
    const char16_t* text;
};

// Commands of the photo windows, with the captions of menu 133 (a tab before the shortcut text).
const Caption kCaptions[] = {
    {ID_FILE_SAVE_AS, u"ｵﾘｼﾞﾅﾙ画像ﾌｧｲﾙのｴｸｽﾎﾟｰﾄ..."},
    {ID_VIEW_ALBUM, u"ｱﾙﾊﾞﾑ表示"},
    {ID_VIEW_CARD, u"ｶｰﾄﾞ表示"},
    {ID_SHAPE_ATTRIBUTES, u"図形の属性..."},
    {ID_PART_REGISTER, u"部品として登録"},
    {ID_PHOTO_ROTATE_LEFT, u"左へ90度回転"},
    {ID_PHOTO_ROTATE_RIGHT, u"右へ90度回転"},
    {ID_PHOTO_INFO, u"写真情報を付ける"},
    {ID_ZOOM_IN, u"拡大"},
    {ID_ZOOM_OUT, u"縮小"},
    {ID_CARD_TEXT_MODE, u"文字ﾓｰﾄﾞ"},
    {ID_CARD_DRAW_MODE, u"ﾄﾞﾛｰﾓｰﾄﾞ"},
    {ID_CARD_PREVIEW_MODE, u"ﾌﾟﾚﾋﾞｭｰﾓｰﾄﾞ"},
};

QString captionOf(int id)
{
    // The photo table goes first, so an id found in both places shows the photo windows' caption.
    const QString own = PhotoCommandCaption(id);
    return own.isEmpty() ? CommandCaption(id) : own;
}

QString menuText(const QString& caption)
{
    // The text ends at the tab: "Undo\tCtrl+Z" becomes "Undo". A caption without a tab is used
    // whole.
    const int tab = int(caption.indexOf(u'\t'));
    return tab >= 0 ? caption.left(tab) : caption;
}

// An item of the menu's own, routed to the view.
QAction* addOwnCommand(QMenu* menu, int id, const QString& text, View* view)
{
    QAction* a = menu->addAction(text);
    // updateOwnState and updateStates read the command id back from here; an item without it would
    // get no state.
    a->setData(id);
    // The view is the context object, so the connection ends with the view and the captured
    // pointer is not used after that.
    QObject::connect(a, &QAction::triggered, view, [view, id] {
        if (ChildFrameBase* f = view->GetParentFrame()) f->RouteCommand(id);
        else view->OnCmdMsg(id);
    });
    return a;
}

// The command item: the main frame's action, or (without a main frame) one routed to the view.
QAction* addCommand(QMenu* menu, int id, View* view)
{
    if (CMenuHost* main = AppShell().MainMenus()) return main->addItem(menu, id, captionOf(id));
    return addOwnCommand(menu, id, menuText(captionOf(id)), view);
}

// The state of an item of the menu's own, as the view's update handler decides it.
void updateOwnState(QAction* a, View* view)
{
    CmdUI ui(a->data().toInt());
    const bool decided = view->OnUpdateCmdUI(ui);
    // If no update handler decides, the item is enabled exactly when the view has the command.
    a->setEnabled(decided ? ui.enabled : view->HasCommand(ui.id));
    // A negative value means the handler set no check state, and the item stays without a mark; 0
    // shows it unchecked and 1 checked.
    if (ui.check >= 0) {
        a->setCheckable(true);
        a->setChecked(ui.check == 1);
    }
}

QMenu* addSubmenu(QMenu* menu, const QString& caption, std::initializer_list<int> ids, View* view)
{
    QMenu* sub = menu->addMenu(caption);
    for (int id : ids) addCommand(sub, id, view);
    return sub;
}

// Sets the items' states as the update handlers decide them.
void updateStates(QMenu* menu, View* view)
{
    for (QAction* a : menu->actions()) {
        // A pop-up has no command of its own, so its items are visited instead.
        if (a->menu()) {
            updateStates(a->menu(), view);
            continue;
        }
        bool ok = false;
        const int id = a->data().toInt(&ok);
        // Separators carry no id, and toInt reports that through ok.
        if (!ok || id == 0) continue;
        // With a main window the state comes from its own update; only without one is the view
        // asked directly.
        if (MainFrameBase* main = AppShell().MainWindow()) {
            main->UpdateActions({a});
            continue;
        }
        updateOwnState(a, view);
    }
}

// Menu 133 (album page) and menu 152 (card): the card has no export of the stored picture, a
// display-mode pop-up, and no photo rotation.
void buildPhotoMenu(CMenuHost* f, QMenuBar* bar, bool card)
{
    // Pop-ups appear on the bar in the order of these calls.
    QMenu* file = f->addPopup(bar, QStringLiteral("ﾌｧｲﾙ(&F)"));
    for (int id : {ID_FILE_CLOSE, ID_FILE_SAVE}) f->addItem(file, id, captionOf(id));
    if (!card) f->addItem(file, ID_FILE_SAVE_AS, captionOf(ID_FILE_SAVE_AS));
    file->addSeparator();
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}) f->addItem(file, id, captionOf(id));
    file->addSeparator();
    AddRecentFilesAndExit(f, file);

    AddShapeEditMenu(f, bar);

    QMenu* view = f->addPopup(bar, QStringLiteral("表示(&V)"));
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) f->addItem(view, id);
    view->addSeparator();
    for (int id : {ID_VIEW_ALBUM, ID_VIEW_CARD}) f->addItem(view, id, captionOf(id));
    if (card) {
        QMenu* modes = view->addMenu(QStringLiteral("表示ﾓｰﾄﾞ"));
        // Pop-ups made with addMenu do not pass through the host's addPopup, so they are handed to
        // it separately.
        f->watchMenu(modes);
        for (int id : {ID_CARD_TEXT_MODE, ID_CARD_DRAW_MODE, ID_CARD_PREVIEW_MODE}) f->addItem(modes, id, captionOf(id));
    }

    // The shape commands come first, and the returned menu takes the photo commands after them.
    QMenu* tools = AddShapeToolsMenu(f, bar);
    tools->addSeparator();
    if (!card) {
        QMenu* m = tools->addMenu(QStringLiteral("写真の回転"));
        f->watchMenu(m);
        for (int id : {ID_PHOTO_ROTATE_LEFT, ID_PHOTO_ROTATE_RIGHT}) f->addItem(m, id, captionOf(id));
    }
    f->addItem(tools, ID_PHOTO_INFO, captionOf(ID_PHOTO_INFO));
    tools->addSeparator();
    f->addItem(tools, ID_ALBUM_OPTIONS);

    AddWindowAndHelpMenus(f, bar);
}

} // namespace

void AddShapeEditMenu(CMenuHost* f, QMenuBar* bar)
{
    QMenu* edit = f->addPopup(bar, QStringLiteral("編集(&E)"));
    f->addItem(edit, ID_EDIT_UNDO);
    edit->addSeparator();
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR}) f->addItem(edit, id);
}

QMenu* AddShapeToolsMenu(CMenuHost* f, QMenuBar* bar)
{
    QMenu* tools = f->addPopup(bar, QStringLiteral("ﾂｰﾙ(&T)"));
    f->addItem(tools, ID_SHAPE_ATTRIBUTES, captionOf(ID_SHAPE_ATTRIBUTES));
    tools->addSeparator();
    // Makes one nested pop-up, registers it with the host and fills it in the order of the ids.
    auto sub = [&](const QString& caption, std::initializer_list<int> ids) {
        QMenu* m = tools->addMenu(caption);
        f->watchMenu(m);
        for (int id : ids) f->addItem(m, id, captionOf(id));
    };
    sub(QStringLiteral("回転"), {ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT});
    sub(QStringLiteral("反転"), {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V});
    sub(QStringLiteral("ｸﾞﾙｰﾌﾟ化"), {ID_SHAPE_GROUP, ID_SHAPE_UNGROUP});
    for (int id : {ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD, ID_SHAPE_ALIGN_LEFT, ID_SHAPE_ALIGN_TOP})
        f->addItem(tools, id);
    tools->addSeparator();
    f->addItem(tools, ID_PART_CALL);
    f->addItem(tools, ID_PART_REGISTER, captionOf(ID_PART_REGISTER));
    return tools;
}

QString PhotoCommandCaption(int id)
{
    for (const Caption& c : kCaptions)
        if (c.id == id) return QString::fromUtf16(c.text);
    // An empty string means the id is not in the table; captionOf relies on this to fall back on
    // the general caption.
    return QString();
}

void RegisterPhotoMenus()
{
    // Both window types share one builder and differ only in the card flag, so a change in
    // buildPhotoMenu affects both unless it tests the flag.
    RegisterMenuBuilder(IDR_BITMAPTYPE, [](CMenuHost* f, QMenuBar* bar) { buildPhotoMenu(f, bar, false); });
    RegisterMenuBuilder(IDR_CARDTYPE, [](CMenuHost* f, QMenuBar* bar) { buildPhotoMenu(f, bar, true); });
}

QMenu* BuildShapeContextMenu(View* view, bool hasSelection, ShapeMenu kind)
{
    // As a child of the view the menu goes with it at the latest, even if the caller has not
    // deleted it by then.
    auto* menu = new QMenu(view);
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR}) addCommand(menu, id, view);
    menu->addSeparator();
    addCommand(menu, ID_SHAPE_ATTRIBUTES, view);
    // Greyed with nothing selected: the rotate, mirror and group pop-ups, front, back, the
    // alignments and the part registration.
    QList<QAction*> needSelection;
    if (kind == ShapeMenu::ReferenceFigure) {
        // This menu's own short captions of the two turns.
        QMenu* rotate = menu->addMenu(QStringLiteral("回転"));
        addOwnCommand(rotate, ID_SHAPE_ROTATE_LEFT, QStringLiteral("左回転"), view);
        addOwnCommand(rotate, ID_SHAPE_ROTATE_RIGHT, QStringLiteral("右回転"), view);
        // Greying the menu action closes off the whole pop-up, so its items need no entry of their
        // own.
        needSelection << rotate->menuAction();
    } else {
        needSelection << addSubmenu(menu, QStringLiteral("回転"), {ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT}, view)->menuAction();
    }
    needSelection << addSubmenu(menu, QStringLiteral("反転"), {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V}, view)->menuAction();
    needSelection << addSubmenu(menu, QStringLiteral("ｸﾞﾙｰﾌﾟ化"), {ID_SHAPE_GROUP, ID_SHAPE_UNGROUP}, view)->menuAction();
    for (int id : {ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD, ID_SHAPE_ALIGN_LEFT, ID_SHAPE_ALIGN_TOP})
        needSelection << addCommand(menu, id, view);
    menu->addSeparator();
    // Not in the list, because calling a part needs no selection. Cut, copy and delete are not in
    // it either: their states come from the update handlers.
    addCommand(menu, ID_PART_CALL, view);
    needSelection << addCommand(menu, ID_PART_REGISTER, view);
    if (kind != ShapeMenu::ReferenceFigure) {
        menu->addSeparator();
        // Only the album page can turn the photo, while the photo information is offered on the
        // card as well.
        if (kind == ShapeMenu::AlbumPage)
            addSubmenu(menu, QStringLiteral("写真の回転"), {ID_PHOTO_ROTATE_LEFT, ID_PHOTO_ROTATE_RIGHT}, view);
        addCommand(menu, ID_PHOTO_INFO, view);
    }
    // Must come before the greying below, or the update handlers could enable those items again.
    updateStates(menu, view);
    if (!hasSelection)
        for (QAction* a : needSelection) a->setEnabled(false);
    return menu;
}

QMenu* BuildZoomMenu(View* view)
{
    auto* menu = new QMenu(view);
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT}) addCommand(menu, id, view);
    // Sets the states once; a menu kept and shown again later would need this call anew.
    updateStates(menu, view);
    return menu;
}

QMenu* BuildAlbumCardMenu(View* view)
{
    auto* menu = new QMenu(view);
    for (int id : {ID_VIEW_ALBUM, ID_VIEW_CARD}) addCommand(menu, id, view);
    updateStates(menu, view);
    return menu;
}

QMenu* BuildCardModeMenu(View* view)
{
    auto* menu = new QMenu(view);
    const struct { int id; const char16_t* text; } kModes[] = {
        {ID_CARD_TEXT_MODE, u"文字"}, {ID_CARD_DRAW_MODE, u"ﾄﾞﾛｰ"}, {ID_CARD_PREVIEW_MODE, u"ﾌﾟﾚﾋﾞｭｰ"}};
    // Items of its own: the main menu's 表示ﾓｰﾄﾞ items carry other captions.
    for (const auto& m : kModes) updateOwnState(addOwnCommand(menu, m.id, QString::fromUtf16(m.text), view), view);
    return menu;
}
