/*
 * Looks up a command's caption and icon in one constant table, through a hash built on the first
 * lookup. The tool tip is not stored but cut out of the caption, so a changed caption changes
 * both, and its shape matters: text, access key as (&X), dots, then a tab and the shortcut. An id
 * without a row gives an empty caption, an empty tip and a null icon instead of an error. Nothing
 * here runs a command or decides whether it is enabled.
 */
#include "shell/common/commands.h"

#include "shell/common/resourceids.h"

#include <QFile>
#include <QHash>
#include <QIcon>

namespace {

struct Command {
    int id;
    // UTF-16 text that must end in a null, as fromUtf16 is given no length. The part after the tab
    // is display text: nothing here binds the key.
    const char16_t* caption;
    const char* icon;  // file name in :/icons/ without ".png"; nullptr for menu-only commands
};

// Row order has no effect on the lookup. Of the recent-file ids only the first has a row, so 57617
// to 57619 get an empty caption from here.
const Command kCommands[] = {
    {ID_FILE_NEW, u"新規作成(&N)\tCtrl+N", "file-new"},
    {ID_FILE_OPEN, u"開く(&O)...\tCtrl+O", "file-open"},
    {ID_FILE_CLOSE, u"閉じる(&C)", nullptr},
    {ID_FILE_SAVE, u"上書き保存(&S)\tCtrl+S", "file-save"},
    {ID_FILE_SAVE_AS, u"名前を付けて保存(&A)...", nullptr},
    {ID_FILE_PRINT_SETUP, u"ﾌﾟﾘﾝﾀの設定(&R)...", nullptr},
    {ID_FILE_PRINT, u"印刷(&P)...\tCtrl+P", nullptr},
    {ID_FILE_PRINT_PREVIEW, u"印刷ﾌﾟﾚﾋﾞｭｰ(&V)", nullptr},
    {ID_FILE_MRU_FILE1, u"最新のﾌｧｲﾙ", nullptr},
    {ID_APP_EXIT, u"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", nullptr},
    {ID_FILE_DELETE_ALBUM, u"ｱﾙﾊﾞﾑの削除(&D)", nullptr},
    {ID_FILE_REBUILD_ALBUM, u"ｱﾙﾊﾞﾑの再構築", nullptr},
    {ID_FILE_BACKUP, u"バックアップ", nullptr},
    {ID_FILE_IMPORT_IMAGES, u"画像を取り込む", nullptr},
    {ID_EXPORT_KOUJI_CSV, u"工事情報のエクスポート...", nullptr},
    {ID_EXPORT_PHOTO_CSV, u"写真情報のエクスポート...", nullptr},
    {ID_EXPORT_ORIGINAL, u"ｵﾘｼﾞﾅﾙ画像ﾌｧｲﾙのｴｸｽﾎﾟｰﾄ...", nullptr},
    {ID_PHOTO_INFO, u"写真情報を付ける", nullptr},
    {ID_BULK_SETTING, u"一括設定", nullptr},
    {ID_XML_ADD_FOLDER, u"XMLフォルダの追加", nullptr},
    {ID_FOLDER_SORT, u"選択ﾌｫﾙﾀﾞ内を名前順に並び替える", nullptr},
    {ID_XML_IMPORT, u"XMLのｲﾝﾎﾟｰﾄ(&I)", nullptr},
    {ID_XML_KOUJI_INFO, u"XML工事情報の編集(&E)", nullptr},
    // Not X and C: in the album's File menu those are the exit and close commands' keys.
    {ID_XML_EXPORT, u"XML情報のエクスポート(&T)", nullptr},
    {ID_XML_CHECK, u"XML情報の検査(&K)", nullptr},
    {ID_EDIT_UNDO, u"元に戻す\tCtrl+Z", nullptr},
    {ID_EDIT_CUT, u"切り取り(&T)\tCtrl+X", "edit-cut"},
    {ID_EDIT_COPY, u"ｺﾋﾟｰ(&C)\tCtrl+C", "edit-copy"},
    {ID_EDIT_PASTE, u"貼り付け(&P)\tCtrl+V", "edit-paste"},
    {ID_EDIT_CLEAR, u"削除(&D)\tDel", nullptr},
    {ID_VIEW_TOOLBAR, u"ﾂｰﾙ ﾊﾞｰ(&T)", nullptr},
    {ID_VIEW_STATUS_BAR, u"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", nullptr},
    {ID_VIEW_PALETTEBAR, u"ﾄﾞﾛｰｲﾝｸﾞ(&D)", nullptr},
    {ID_VIEW_THUMBNAIL, u"ｻﾑﾈｲﾙ表示", "view-thumbnails"},
    {ID_VIEW_LIST, u"一覧表示", "view-list"},
    {ID_VIEW_BROWSER, u"ﾌﾞﾗｳｻﾞを表示する", nullptr},
    {ID_BROWSER_FOLDER, u"ﾌｫﾙﾀﾞの指定", nullptr},
    {ID_SORT_NAME, u"名前順に並べ替え", "sort-name"},
    {ID_SORT_SIZE, u"サイズ順に並べ替え", "sort-size"},
    {ID_SORT_DATE, u"日付順に並べ替え", "sort-date"},
    {ID_SORT_TYPE, u"種類順に並べ替え", "sort-type"},
    {ID_PRINT_ALBUM, u"ｱﾙﾊﾞﾑ形式印刷（選択ﾌｫﾙﾀﾞ）", "print-album"},
    {ID_PRINT_ALBUM_ALL, u"ｱﾙﾊﾞﾑ形式印刷（下位ﾌｫﾙﾀﾞを含む）", "print-album-all"},
    {ID_PRINT_CARD, u"ｶｰﾄﾞ形式印刷", "print-card"},
    {ID_PRINT_SNAP, u"ｽﾅｯﾌﾟ印刷", "print-snap"},
    {ID_PRINT_INDEX, u"ｲﾝﾃﾞｯｸｽ印刷", "print-index"},
    {ID_PRINT_COMPLETION, u"完成図印刷", "print-completion"},
    {ID_SEARCH, u"検索", nullptr},
    {ID_ALBUM_OPTIONS, u"ｵﾌﾟｼｮﾝ...", nullptr},
    {ID_OPTIONS, u"ｵﾌﾟｼｮﾝ...", nullptr},
    {ID_SLIDESHOW_SETTING, u"ｽﾗｲﾄﾞｼｮｰの設定...", nullptr},
    {ID_SLIDESHOW_START, u"ｽﾗｲﾄﾞｼｮｰを開始する", "slideshow-start"},
    {ID_SLIDESHOW_END, u"ｽﾗｲﾄﾞｼｮｰを終了する", "slideshow-stop"},
    {ID_SLIDESHOW_PAUSE, u"一時停止/再開", "slideshow-pause"},
    {ID_SLIDESHOW_PREV, u"戻る", "slideshow-prev"},
    {ID_SLIDESHOW_NEXT, u"次へ", "slideshow-next"},
    {ID_WINDOW_CASCADE, u"重ねて表示(&C)", nullptr},
    {ID_WINDOW_TILE_HORZ, u"並べて表示(&T)", nullptr},
    {ID_WINDOW_ARRANGE, u"ｱｲｺﾝの整列(&A)", nullptr},
    {ID_HELP_INDEX, u"目次(&C)", nullptr},
    {ID_APP_ABOUT, u"ﾊﾞｰｼﾞｮﾝ情報(&A)...", "about"},
    {ID_TOOL_SELECT, u"選択ﾂｰﾙ", "tool-select"},
    {ID_TOOL_ZOOM, u"拡大ﾂｰﾙ", "tool-zoom"},
    {ID_TOOL_LINE, u"直線", "tool-line"},
    {ID_TOOL_TEXT, u"文字", "tool-text"},
    {ID_TOOL_RECT, u"矩形", "tool-rect"},
    {ID_TOOL_ELLIPSE, u"楕円", "tool-ellipse"},
    {ID_TOOL_FILLRECT, u"矩形塗りつぶし", "tool-fillrect"},
    {ID_TOOL_FILLELLIPSE, u"楕円塗りつぶし", "tool-fillellipse"},
    {ID_TOOL_ARC, u"円弧", "tool-arc"},
    {ID_TOOL_PIE, u"扇形", "tool-pie"},
    {ID_PART_CALL, u"登録部品の呼び出し...", "part-select"},
    {ID_PARTIAL_ZOOM, u"部分拡大", "partial-zoom"},
    {ID_SHAPE_ROTATE_LEFT, u"左へ90度回転", "rotate-left"},
    {ID_SHAPE_ROTATE_RIGHT, u"右へ90度回転", "rotate-right"},
    {ID_SHAPE_FLIP_H, u"左右反転", "flip-horizontal"},
    {ID_SHAPE_FLIP_V, u"上下反転", "flip-vertical"},
    {ID_SHAPE_ALIGN_LEFT, u"左揃え", "align-left"},
    {ID_SHAPE_ALIGN_TOP, u"上揃え", "align-top"},
    {ID_SHAPE_GROUP, u"ｸﾞﾙｰﾌﾟ化", "group"},
    {ID_SHAPE_UNGROUP, u"ｸﾞﾙｰﾌﾟ化解除", "ungroup"},
    {ID_SHAPE_FORWARD, u"前へ", "arrange-forward"},
    {ID_SHAPE_BACKWARD, u"後ろへ", "arrange-backward"},
    {ID_VIEW_ALBUM_CARD, u"ｱﾙﾊﾞﾑ表示/ｶｰﾄﾞ表示", "album-card"},
    {ID_CARD_MODE, u"表示ﾓｰﾄﾞ", "card-mode"},
};

const Command* findCommand(int id) {
    // Maps each id to the address of its row; the pointers stay valid because kCommands lives as
    // long as the program. A repeated id would keep only its last row.
    static const QHash<int, const Command*> index = [] {
        QHash<int, const Command*> h;
        for (const Command& c : kCommands) h.insert(c.id, &c);
        return h;
    }();
    // value() gives a null pointer for an unknown id, so the result must be tested before use.
    return index.value(id);
}

} // namespace

QString CommandCaption(int id) {
    const Command* c = findCommand(id);
    return c ? QString::fromUtf16(c->caption) : QString();
}

// For ID_FILE_OPEN the steps give 開く(&O)..., then 開く..., then 開く. The tab part must go first,
// since dots are dropped only at the very end of the text.
QString CommandToolTip(int id) {
    QString t = CommandCaption(id);
    const int tab = int(t.indexOf(u'\t'));
    if (tab >= 0) t.truncate(tab);
    const int amp = int(t.indexOf(u"(&"));
    // The access key takes exactly four characters, so the bracket must close at amp + 3: in
    // 開く(&O) amp is 2 and the bracket is at 5. Other bracketed text stays.
    if (amp >= 0 && t.indexOf(u')', amp) == amp + 3) t.remove(amp, 4);
    // Drops a mark outside that form too: (&BC) would become (BC).
    t.remove(QStringLiteral("&"));
    while (t.endsWith(u'.')) t.chop(1);
    return t;
}

QIcon CommandIcon(int id) {
    const Command* c = findCommand(id);
    if (!c || !c->icon) return QIcon();
    const QString path = QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(c->icon));
    // A picture absent from the resources gives the same null icon as a menu-only command, so
    // callers have one case to handle.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
