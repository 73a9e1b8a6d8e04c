#pragma once
// Command and resource ids of the XML item window (a photo of the XML folder with its three
// reference figures): its menus, its slot commands and its pane switch.
enum : int {
    IDR_POPUP_XML_SLOT = 233,      // right-button menu of a slot
    IDR_XMLDRAWINGTYPE = 234,      // the window's menu while the drawing pane is active
    IDR_XMLITEMTYPE = 235,         // the window's menu while the slot or picture pane is active
    IDR_XMLIMAGETYPE = 130,        // the picture pane's template

    ID_TOGGLE_PANE = 32890,        // Tab: the other pane
    ID_XML_TO_DRAWING = 32895,     // ドローイングに変更
    ID_XML_IMPORT_IMAGE = 32896,   // 画像を取り込む
    ID_XML_DELETE = 32897,         // 削除
    ID_XML_ROTATE_RIGHT = 32898,   // 右へ90度回転
    ID_XML_ROTATE_LEFT = 32899,    // 左へ90度回転
    ID_XML_CLOSE = 32900,          // 閉じる(&C)
    ID_XML_PHOTO_INFO = 32847,     // XML写真情報を付ける (the photo-information command of every window)
    ID_XML_ADDED_INFO = 32916,     // XML付加情報を付ける
};
