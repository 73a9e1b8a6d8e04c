#pragma once
// The entry of the older folder-list format (.fif), read only to convert old albums: the fields of
// CFileInfoItem2 without the page-break mark and without an entry version.
// Stored as class "CFileInfoItem", schema 1.
#include "framework/archive.h"

#include <QString>

class CFileInfoItem : public Storable {
    RUVO_DECLARE_STORABLE(CFileInfoItem)
public:
    CFileInfoItem() = default;
    void Serialize(Archive& ar) override;

    quint32 m_nId = 0xFFFFFFFFu;
    qint32 m_nFlag = 0;
    QString m_strName;
    quint32 m_dwSize = 0;
    quint16 m_wDate = 0;
    quint16 m_wTime = 0;
    QString m_strType;
};
