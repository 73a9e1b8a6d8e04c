// The menus of the XML item window: 235 while its slot column or picture pane is active, 234 while
// its drawing pane is.
#include "xmlmenus.h"

#include "xmlitemids.h"

#include "shell/common/commands.h"
#include "shell/common/menuhost.h"
#include "shell/common/resourceids.h"
#include "shell/photo/photomenus.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Looks in three places, the most specific first: this window's captions, the photo captions, then
// the general ones. An empty string means "not known here" and passes the id on, so a caption of
// this window wins over the others for the same id.
QString captionOf(int id)
{
    const QString xml = XmlItemCommandCaption(id);
    if (!xml.isEmpty()) return xml;
    const QString own = PhotoCommandCaption(id);
    return own.isEmpty() ? CommandCaption(id) : own;
}

// Appends in list order; an id of 0 stands for a separator, so 0 cannot be used as a command id in
// these lists.
void addItems(CMenuHost* f, QMenu* menu, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (id == 0) menu->addSeparator();
        else f->addItem(menu, id, captionOf(id));
    }
}

void addFileMenu(CMenuHost* f, QMenuBar* bar)
{
    QMenu* file = f->addPopup(bar, QStringLiteral("ﾌｧｲﾙ(&F)"));
    // The closing 0 puts a separator between the save command and the recent files that follow.
    addItems(f, file, {ID_XML_CLOSE, ID_FILE_SAVE, 0});
    AddRecentFilesAndExit(f, file);
}

// 235: the slots.
void buildItemMenu(CMenuHost* f, QMenuBar* bar)
{
    addFileMenu(f, bar);
    QMenu* view = f->addPopup(bar, QStringLiteral("表示(&V)"));
    addItems(f, view, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
    QMenu* tools = f->addPopup(bar, QStringLiteral("ﾂｰﾙ(&T)"));
    addItems(f, tools, {ID_XML_TO_DRAWING, ID_XML_IMPORT_IMAGE, ID_XML_DELETE, 0, ID_XML_ROTATE_RIGHT,
                        ID_XML_ROTATE_LEFT, 0, ID_XML_PHOTO_INFO, ID_XML_ADDED_INFO});
    AddWindowAndHelpMenus(f, bar);
}

// 234: the drawing of a reference figure.
void buildDrawingMenu(CMenuHost* f, QMenuBar* bar)
{
    addFileMenu(f, bar);
    QMenu* edit = f->addPopup(bar, QStringLiteral("編集(&E)"));
    addItems(f, edit, {ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR});
    QMenu* view = f->addPopup(bar, QStringLiteral("表示(&V)"));
    addItems(f, view, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_PALETTEBAR});
    QMenu* tools = f->addPopup(bar, QStringLiteral("ﾂｰﾙ(&T)"));
    addItems(f, tools, {ID_SHAPE_ATTRIBUTES, 0});
    auto sub = [&](const QString& caption, std::initializer_list<int> ids) {
        QMenu* m = tools->addMenu(caption);
        // These submenus are added straight to the tools menu and not through addPopup, so they
        // are handed to the host separately.
        f->watchMenu(m);
        addItems(f, m, ids);
    };
    sub(QStringLiteral("回転"), {ID_SHAPE_ROTATE_LEFT, ID_SHAPE_ROTATE_RIGHT});
    sub(QStringLiteral("反転"), {ID_SHAPE_FLIP_H, ID_SHAPE_FLIP_V});
    sub(QStringLiteral("ｸﾞﾙｰﾌﾟ化"), {ID_SHAPE_GROUP, ID_SHAPE_UNGROUP});
    // Menu order is the order of the calls: these items must be added after the three submenus to
    // stand below them.
    addItems(f, tools, {ID_SHAPE_FORWARD, ID_SHAPE_BACKWARD, ID_SHAPE_ALIGN_LEFT, ID_SHAPE_ALIGN_TOP, 0,
                        ID_PART_CALL, ID_PART_REGISTER});
    AddWindowAndHelpMenus(f, bar);
}

} // namespace

QString XmlItemCommandCaption(int id)
{
    // The case list must cover the window's own ids: an id left out yields an empty string, and
    // captionOf then takes its caption from the photo or general commands instead.
    switch (id) {
    case ID_XML_CLOSE: return QStringLiteral("閉じる(&C)");
    case ID_XML_TO_DRAWING: return QStringLiteral("ドローイングに変更");
    case ID_XML_IMPORT_IMAGE: return QStringLiteral("画像を取り込む");
    case ID_XML_DELETE: return QStringLiteral("削除");
    case ID_XML_ROTATE_RIGHT: return QStringLiteral("右へ90度回転");
    case ID_XML_ROTATE_LEFT: return QStringLiteral("左へ90度回転");
    case ID_XML_PHOTO_INFO: return QStringLiteral("XML写真情報を付ける");
    case ID_XML_ADDED_INFO: return QStringLiteral("XML付加情報を付ける");
    default: return QString();
    }
}

// Ties each menu resource id to its builder. The builders get the host and the menu bar as
// arguments and keep no state, so they can be run for any number of windows.
void RegisterXmlMenus()
{
    RegisterMenuBuilder(IDR_XMLITEMTYPE, buildItemMenu);
    RegisterMenuBuilder(IDR_XMLDRAWINGTYPE, buildDrawingMenu);
}
