#pragma once
// The menus of the program's windows as the main frame builds them, read back item by item: the
// key-and-menu chapter of the manual is written from this walk, and the manual's test checks the
// printed manual against the same walk, so the manual cannot miss a menu item.
#include <QList>
#include <QString>

class CMainFrame;

struct MenuItemText {
    QString popup;     // the top-level menu, without its access key: "ﾌｧｲﾙ"
    QString item;      // the item, without access key, dots or shortcut: "新規作成"
    QString shortcut;  // "Ctrl+N", or empty
};

struct WindowMenus {
    int resourceId = 0;
    QString window;    // which window shows this menu bar, in the manual's words
    QList<MenuItemText> items;
};

// The menu bars of every kind of window, in the order the manual lists them. frame must have been
// created (CMainFrame::Create); its shown menu is put back afterwards.
QList<WindowMenus> CollectWindowMenus(CMainFrame* frame);

// A caption without its access key "(&X)" or "&", its trailing dots and its shortcut text.
QString PlainMenuText(const QString& caption);

// The chapter text (Markdown): one table per window, popup, item and key.
QString MenusMarkdown(const QList<WindowMenus>& menus);
