#pragma once
// The keys an album pane acts on itself (Delete, Enter, the arrows) reach it even while a menu
// command carries the same key as its shortcut: a menu's 削除 (Del) would otherwise take the key
// whenever its command was last seen enabled, and the pane's own Delete would do nothing.
#include <QEvent>
#include <QKeyEvent>

#include <initializer_list>

// For a ShortcutOverride event of one of keys (no modifier but the keypad's): accepts it, so that
// the key comes to the pane as a key press, and returns true.
inline bool ClaimPaneKeys(QEvent* event, std::initializer_list<int> keys) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    for (int k : keys)
        if (key->key() == k) {
            event->accept();
            return true;
        }
    return false;
}
