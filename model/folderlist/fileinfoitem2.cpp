/*
 * Stores and loads an entry's fields in one fixed order, and copies them between entries in
 * memory.
 */
#include "model/folderlist/fileinfoitem2.h"

RUVO_IMPLEMENT_STORABLE(CFileInfoItem2, 1, false)

void CFileInfoItem2::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_nId << m_nFlag << m_strName << m_dwSize << m_wDate << m_wTime << m_strType
           << m_bPageBreak << quint16(1);  // entry version
    } else {
        quint16 version = 0;  // read and ignored
        ar >> m_nId >> m_nFlag >> m_strName >> m_dwSize >> m_wDate >> m_wTime >> m_strType
           >> m_bPageBreak >> version;
    }
}

// An entry already in a FileInfoItemList must not get another id or name this way: built indexes
// would keep the old keys.
void CFileInfoItem2::CopyFrom(const CFileInfoItem2& other) {
    m_nId = other.m_nId;
    m_nFlag = other.m_nFlag;
    m_strName = other.m_strName;
    m_dwSize = other.m_dwSize;
    m_wDate = other.m_wDate;
    m_wTime = other.m_wTime;
    m_strType = other.m_strType;
    m_bPageBreak = other.m_bPageBreak;
}
