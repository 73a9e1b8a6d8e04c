#pragma once
// What the pages of the import wizard and the import engine share for one import of a delivery:
// the medium being read and its PHOTO.XML, the album created for it, the counts of media and
// photos, and the values every medium must repeat as the first medium gave them. The wizard sheet
// holds one for its whole run; a new import starts with a new one.
#include "model/text/qumastring.h"

#include <QHash>
#include <QString>

class CRuvo11Doc;

// The new album as the album page describes it: the cover title and the album's twenty
// construction strings (m_strKoujiInfo; entry 16 is never set by the import).
struct XmlImpAlbumInfo {
    QString m_strTitle;
    QString m_strKoujiInfo[20];
};

struct XmlImportSession {
    int m_nMedium = 1;              // the medium whose PHOTO.XML is asked for and read, from 1
    QString m_strPath;              // that PHOTO.XML
    CQumaString m_strXml;           // its whole text, as read
    int m_nDtdVersion = 0;          // DTD_version of the first medium (the structure check sets it)
    CRuvo11Doc* m_pNewDoc = nullptr;  // the album the import created
    int m_nMediaCount = 0;          // the highest メディア番号 of the first medium; 0 until it was read
    quint32 m_nPhotoCount = 0;      // photos walked on the current medium
    quint32 m_nPhotoTotal = 0;      // photos counted on the first medium
    quint32 m_nPicturesMissing = 0;  // photos of the current medium whose picture its PIC folder lacks
    quint32 m_nNotRead = 0;          // photos, figures and values of the current medium not taken in
    quint32 m_nRecordsWritten = 0;   // records the import has written into the album, over all media

    // Values of the delivery as a whole as the first medium gave them, by element (the handlers'
    // keys); later media must repeat them.
    QHash<int, QString> m_firstMedium;
};
