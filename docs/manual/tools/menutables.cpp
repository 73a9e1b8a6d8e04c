/*
 * Reads the menu bars back out of the main frame and turns them into Markdown. CollectWindowMenus
 * has the frame show one menu bar after another and hands each top-level popup to collect, which
 * descends into sub-menus and appends flat rows. MenusMarkdown then prints those rows as one table
 * per window. Captions go through PlainMenuText while the rows are gathered, and cell escapes
 * pipes just before printing.
 */
#include "menutables.h"

#include "shell/app/mainframe.h"
#include "shell/common/resourceids.h"
#include "shell/xml/xmlitemids.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

struct WindowKind {
    int id;
    const char16_t* name;
};

// Every menu bar a window of the program shows, with the window that shows it.
const WindowKind kWindows[] = {
    {IDR_MAINFRAME, u"アルバムを開いていないとき"},
    {IDR_ALBUMTYPE, u"アルバムウィンドウ（フォルダーツリーと一覧・サムネイル）"},
    {IDR_BITMAPTYPE, u"アルバム表示の写真ウィンドウ"},
    {IDR_CARDTYPE, u"カード表示の写真ウィンドウ"},
    {IDR_XMLITEMTYPE, u"XMLフォルダーの写真ウィンドウ（写真と参考図の一覧）"},
    {IDR_XMLDRAWINGTYPE, u"XMLフォルダーの写真ウィンドウ（参考図の図面を編集中）"},
    {IDR_BROWSERTYPE, u"写真ブラウザ"},
};

// Pipes end a Markdown table cell.
QString cell(QString text) { return text.replace(u'|', QStringLiteral("\\|")); }

// The items of popup and of its sub-menus ("ﾂｰﾙ ＞ 回転").
void collect(QMenu* popup, const QString& path, QList<MenuItemText>* items) {
    for (QAction* a : popup->actions()) {
        if (a->isSeparator() || a->text().isEmpty()) continue;
        if (a->menu()) {
            collect(a->menu(), path + QStringLiteral(" ＞ ") + PlainMenuText(a->text()), items);
            continue;
        }
        const int id = a->data().toInt();
        // The recent albums are listed as one entry: their texts are the albums' paths.
        if (id > ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) continue;
        MenuItemText item;
        item.popup = path;
        item.item = id == ID_FILE_MRU_FILE1 ? QStringLiteral("最近使ったアルバム（1～4）") : PlainMenuText(a->text());
        item.shortcut = a->shortcut().toString(QKeySequence::PortableText);
        items->append(item);
    }
}

} // namespace

QString PlainMenuText(const QString& caption) {
    QString t = caption;
    // The shortcut goes first, then the bracketed access key, then single ampersands, then the
    // dots: "新規作成(&N)...\tCtrl+N" ends as "新規作成". Were the ampersands removed before the brackets,
    // "(N)" would stay in the text.
    const qsizetype tab = t.indexOf(u'\t');
    if (tab >= 0) t.truncate(tab);
    static const QRegularExpression accessKey(QStringLiteral("\\s*\\(&.\\)"));
    t.remove(accessKey);
    t.remove(u'&');
    t = t.trimmed();
    while (t.endsWith(u'.') || t.endsWith(u'…')) t.chop(1);
    // Chopping the dots can uncover a space that stood before them, so the text is trimmed again.
    return t.trimmed();
}

QList<WindowMenus> CollectWindowMenus(CMainFrame* frame) {
    QList<WindowMenus> out;
    const int shown = frame->shownMenu();
    for (const WindowKind& w : kWindows) {
        frame->ShowMenu(w.id);
        if (frame->shownMenu() != w.id) continue;  // no window of this kind in this build
        WindowMenus menus;
        menus.resourceId = w.id;
        menus.window = QString::fromUtf16(w.name);
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu()) collect(top->menu(), PlainMenuText(top->text()), &menus.items);
        out.append(menus);
    }
    // The walk leaves the frame on the last menu bar it showed, so the earlier one is put back; 0
    // means that none was shown, and the main frame's own bar is used then.
    frame->ShowMenu(shown ? shown : int(IDR_MAINFRAME));
    return out;
}

QString MenusMarkdown(const QList<WindowMenus>& menus) {
    QString md;
    for (const WindowMenus& w : menus) {
        md += QStringLiteral("### %1\n\n").arg(w.window);
        md += QStringLiteral("| メニュー | 項目 | キー |\n|---|---|---|\n");
        QString lastPopup;
        for (const MenuItemText& i : w.items) {
            // The popup is named on the first row of a run and left blank while it repeats. A
            // sub-menu changes the path, so the parent's name appears again on the items after it.
            md += QStringLiteral("| %1 | %2 | %3 |\n")
                      .arg(i.popup == lastPopup ? QString() : cell(i.popup), cell(i.item), cell(i.shortcut));
            lastPopup = i.popup;
        }
        md += u'\n';
    }
    return md;
}
