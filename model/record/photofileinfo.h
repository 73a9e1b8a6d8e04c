#pragma once
// CPhotoFileInfo: one picture of the folder the photo browser shows: its name, paths, type, place
// in the list and the browser's flags for it. The browser's entry list owns them.
#include <QString>

class CPhotoFileInfo {
public:
    QString m_strName;        // file name of the picture, with extension
    QString m_strCachePath;   // its thumbnail cache file (.PST)
    QString m_strPath;        // full path of the picture
    quint16 m_nType = 0xFFFF; // 0 ".BMP", 1 ".DIB", 2 ".JPG", 3 ".JPEG"
    int m_nIndex = 0;         // position in the browser's list
    bool m_bSelected = false; // selected in the browser
    bool m_bReady = false;    // the cache file of this folder visit has been built
};
