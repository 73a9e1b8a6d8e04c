// The menus 128 (no album window active), 129 (album window) and 237 (photo browser). Commands whose
// windows do not exist yet stay in the menus and are disabled because no target answers them.
#include "shell/app/mainframe.h"
#include "shell/common/menuhost.h"
#include "shell/common/resourceids.h"
#include "shell/photo/photomenus.h"
#include "shell/xml/xmlmenus.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Builds each menu bar from command ids and registers the builders under the resource ids of the
// window templates. A builder receives the menu host and an empty-handed bar: the host makes the
// pop-ups and binds each id to its command action, so no handler is connected here. Items and
// separators appear in the order of the calls, which makes that order the layout the user sees.
// The endings shared by several menus come from common helpers.
void buildMainMenu(CMenuHost* f, QMenuBar* bar) {
    QMenu* file = f->addPopup(bar, QStringLiteral("ﾌｧｲﾙ(&F)"));
    f->addItem(file, ID_FILE_NEW);
    f->addItem(file, ID_FILE_OPEN);
    f->addItem(file, ID_FILE_DELETE_ALBUM);
    file->addSeparator();
    f->addItem(file, ID_XML_IMPORT);
    file->addSeparator();
    f->addItem(file, ID_FILE_PRINT_SETUP);
    file->addSeparator();
    AddRecentFilesAndExit(f, file);

    QMenu* view = f->addPopup(bar, QStringLiteral("表示(&V)"));
    f->addItem(view, ID_VIEW_TOOLBAR);
    f->addItem(view, ID_VIEW_STATUS_BAR);
    f->addItem(view, ID_VIEW_PALETTEBAR);

    QMenu* tools = f->addPopup(bar, QStringLiteral("ﾂｰﾙ(&T)"));
    f->addItem(tools, ID_OPTIONS);

    // With no window open there is nothing to arrange or switch to, so this bar gets the help menu
    // alone, without the window menu the other two bars have.
    AddHelpMenu(f, bar);
}

// Serves three resource ids, so a change here also shows in the XML check and list-type windows.
void buildAlbumMenu(CMenuHost* f, QMenuBar* bar) {
    QMenu* file = f->addPopup(bar, QStringLiteral("ﾌｧｲﾙ(&F)"));
    // The loops add the ids in the order written: ID_FILE_NEW comes first and ID_FILE_SAVE_AS
    // fifth, then the separator.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS}) f->addItem(file, id);
    file->addSeparator();
    for (int id : {ID_FILE_BACKUP, ID_FILE_REBUILD_ALBUM, ID_FILE_DELETE_ALBUM}) f->addItem(file, id);
    file->addSeparator();
    for (int id : {ID_FILE_IMPORT_IMAGES, ID_EXPORT_KOUJI_CSV, ID_EXPORT_PHOTO_CSV, ID_EXPORT_ORIGINAL})
        f->addItem(file, id);
    file->addSeparator();
    for (int id : {ID_XML_IMPORT, ID_XML_KOUJI_INFO, ID_XML_EXPORT, ID_XML_CHECK}) f->addItem(file, id);
    file->addSeparator();
    for (int id : {ID_PRINT_ALBUM, ID_PRINT_ALBUM_ALL, ID_PRINT_CARD, ID_PRINT_SNAP, ID_PRINT_INDEX, ID_PRINT_COMPLETION})
        f->addItem(file, id);
    file->addSeparator();
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}) f->addItem(file, id);
    file->addSeparator();
    // Stays last in the file menu, as in the other two builders, so that the recent albums close
    // every one of them.
    AddRecentFilesAndExit(f, file);

    QMenu* edit = f->addPopup(bar, QStringLiteral("編集(&E)"));
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR}) f->addItem(edit, id);

    QMenu* view = f->addPopup(bar, QStringLiteral("表示(&V)"));
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_PALETTEBAR}) f->addItem(view, id);
    view->addSeparator();
    for (int id : {ID_VIEW_THUMBNAIL, ID_VIEW_LIST}) f->addItem(view, id);
    view->addSeparator();
    for (int id : {ID_SORT_NAME, ID_SORT_SIZE, ID_SORT_DATE, ID_SORT_TYPE, ID_FOLDER_SORT}) f->addItem(view, id);
    view->addSeparator();
    f->addItem(view, ID_VIEW_BROWSER);

    QMenu* tools = f->addPopup(bar, QStringLiteral("ﾂｰﾙ(&T)"));
    f->addItem(tools, ID_SEARCH);
    tools->addSeparator();
    for (int id : {ID_PHOTO_INFO, ID_BULK_SETTING, ID_XML_ADD_FOLDER}) f->addItem(tools, id);
    tools->addSeparator();
    for (int id : {ID_SLIDESHOW_SETTING, ID_SLIDESHOW_START}) f->addItem(tools, id);
    tools->addSeparator();
    // Another id than the ID_OPTIONS of the main menu, so the two entries reach separate commands.
    f->addItem(tools, ID_ALBUM_OPTIONS);

    AddWindowAndHelpMenus(f, bar);
}

// The photo browser's window (237).
void buildBrowserMenu(CMenuHost* f, QMenuBar* bar) {
    QMenu* file = f->addPopup(bar, QStringLiteral("ﾌｧｲﾙ(&F)"));
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN}) f->addItem(file, id);
    file->addSeparator();
    f->addItem(file, ID_BROWSER_FOLDER);
    file->addSeparator();
    AddRecentFilesAndExit(f, file);

    QMenu* view = f->addPopup(bar, QStringLiteral("表示(&V)"));
    // The palette toggle of the other two view menus is left out here.
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) f->addItem(view, id);

    AddWindowAndHelpMenus(f, bar);
}

} // namespace

// RegisterMenu is static, so this needs no main frame object.
void RegisterShellMenus() {
    CMainFrame::RegisterMenu(IDR_MAINFRAME, buildMainMenu);
    CMainFrame::RegisterMenu(IDR_ALBUMTYPE, buildAlbumMenu);
    // These windows are opened on an album that is already open, so its commands stay within
    // reach.
    CMainFrame::RegisterMenu(IDR_XMLCHECKTYPE, buildAlbumMenu);
    // The windowed slide show (template 131) shows the album's menu.
    CMainFrame::RegisterMenu(IDR_LISTTYPE, buildAlbumMenu);
    CMainFrame::RegisterMenu(IDR_BROWSERTYPE, buildBrowserMenu);
    // The photo and XML windows register their menus through their own functions.
    RegisterPhotoMenus();
    RegisterXmlMenus();
}
