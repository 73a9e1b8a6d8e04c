#pragma once
// Command ids and resource ids of the program's windows, menus and tool bars. Every menu item and
// tool-bar button carries one of these numbers; the handlers register by number.
#include "drawing/drawingcommands.h"

enum : int {
    // Resources: menus, tool bars and the document templates named after them.
    IDR_MAINFRAME = 128,       // main menu, main tool bar, accelerators, main caption (string 128)
    IDR_ALBUMTYPE = 129,       // the album template and its menu
    IDR_TREETYPE = 130,
    IDR_XMLCHECKTYPE = 130,    // the XML check report (shows the album's menu)
    IDR_LISTTYPE = 131,
    IDR_BITMAPTYPE = 133,      // album-page view; also the palette tool bar
    IDR_CARDTYPE = 152,
    IDR_XMLTYPE = 235,
    IDR_BROWSERTYPE = 237,
    IDD_ABOUTBOX = 100,
    IDD_COLORDEPTH = 153,

    // Child ids of the main frame's bars.
    AFX_IDW_TOOLBAR = 0x1000,
    AFX_IDW_STATUS_BAR = 0x1001,
    ID_VIEW_PALETTEBAR = 0x1002,   // 4098: the drawing palette bar and its toggle command

    // Strings.
    IDS_MAIN_TITLE = 128,
    IDS_APP_CAPTION = 2000,
    IDS_CREATE_ALBUM_FAILED = 2001,
    IDS_DELETE_ALBUM_QUESTION = 2212,

    // Private commands.
    ID_REFRESH_LIST = 2000,        // posted to list and thumbnail panes after files went away

    // Framework commands.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,     // .. 57619 for the four recent albums
    ID_FILE_MRU_FILE4 = 57619,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57667,
    ID_HELP = 57670,               // F1
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    // The palette bar's other commands (its tools and shape commands are in drawingcommands.h).
    ID_VIEW_ALBUM_CARD = 32837,
    ID_CARD_MODE = 32838,

    // Photo windows.
    ID_PHOTO_INFO = 32847,
    ID_VIEW_ALBUM = 32851,
    ID_VIEW_CARD = 32852,
    ID_CARD_TEXT_MODE = 32848,     // the card's display modes
    ID_CARD_DRAW_MODE = 32849,
    ID_CARD_PREVIEW_MODE = 32850,
    IDR_POPUP_CARD_MODE = 158,     // 文字, ﾄﾞﾛｰ, ﾌﾟﾚﾋﾞｭｰ
    IDR_POPUP_CARD_SHAPE = 215,    // right-button menu of the card
    ID_PHOTO_ROTATE_LEFT = 32862,
    ID_PHOTO_ROTATE_RIGHT = 32863,
    IDR_POPUP_SHAPE = 151,         // right-button menu of the album-page view
    IDR_POPUP_ALBUM_CARD = 159,    // album page / card switch
    IDR_POPUP_ZOOM = 223,          // zoom tool: zoom in, zoom out

    // Album commands.
    ID_SEARCH = 32839,
    ID_ALBUM_OPTIONS = 32840,
    ID_SLIDESHOW_START = 32841,
    ID_SLIDESHOW_END = 32842,
    ID_SLIDESHOW_NEXT = 32843,
    ID_SLIDESHOW_PREV = 32844,
    ID_SLIDESHOW_PAUSE = 32845,
    ID_SLIDESHOW_SETTING = 32846,
    ID_VIEW_THUMBNAIL = 32853,
    ID_VIEW_LIST = 32854,
    ID_SORT_NAME = 32855,
    ID_SORT_SIZE = 32856,
    ID_SORT_DATE = 32857,
    ID_FILE_IMPORT_IMAGES = 32858,
    ID_SORT_TYPE = 32861,
    ID_EXPORT_KOUJI_CSV = 32866,
    ID_EXPORT_PHOTO_CSV = 32867,
    ID_PRINT_ALBUM_ALL = 32870,
    ID_PRINT_CARD = 32871,
    ID_PRINT_INDEX = 32872,
    ID_PRINT_ALBUM = 32873,
    ID_PRINT_SNAP = 32874,
    ID_FILE_REBUILD_ALBUM = 32879,
    ID_VIEW_BROWSER = 32886,
    ID_BROWSER_FOLDER = 32887,     // the photo browser's ﾌｫﾙﾀﾞの指定 (menus 228 and 237)
    ID_OPTIONS = 32888,
    ID_XML_ADD_FOLDER = 32889,
    ID_XML_KOUJI_INFO = 32891,
    ID_XML_CHECK = 32892,
    ID_XML_EXPORT = 32893,
    ID_FILE_BACKUP = 32894,
    ID_EXPORT_ORIGINAL = 32901,
    ID_FILE_DELETE_ALBUM = 32904,
    ID_PRINT_COMPLETION = 32905,
    ID_XML_IMPORT = 32917,
    ID_FOLDER_SORT = 32918,
    ID_BULK_SETTING = 32920,
};

// WinHelp requests.
enum : unsigned { HELP_CONTEXT = 0x0001, HELP_INDEX = 0x0003 };
