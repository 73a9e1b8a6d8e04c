#pragma once
// One entry of a folder list (.fid): a photo record's stored name with the date, size and type of
// its picture and the page-break mark. Stored as class "CFileInfoItem2", schema 1.
#include "framework/archive.h"

#include <QString>

class CFileInfoItem2 : public Storable {
    RUVO_DECLARE_STORABLE(CFileInfoItem2)
public:
    CFileInfoItem2() = default;
    void Serialize(Archive& ar) override;
    // Copies every stored field of other (the id included).
    void CopyFrom(const CFileInfoItem2& other);

    quint32 m_nId = 0xFFFFFFFFu;  // unique within its list: creation time + the list's item counter
    qint32 m_nFlag = 0;           // 0 for a photo record
    QString m_strName;            // record file name with extension, no folder
    quint32 m_dwSize = 0;         // byte size of the record's picture
    quint16 m_wDate = 0;          // DOS date of the picture's time
    quint16 m_wTime = 0;          // DOS time of the same
    QString m_strType;            // upper-case extension of the picture ("JPG")
    qint32 m_bPageBreak = 0;      // nonzero: a new printed album page starts here
};
