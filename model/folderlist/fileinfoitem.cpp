/*
 * Stores and loads an entry's seven fields; both directions must keep the same order of fields.
 */
#include "model/folderlist/fileinfoitem.h"

RUVO_IMPLEMENT_STORABLE(CFileInfoItem, 1, false)

void CFileInfoItem::Serialize(Archive& ar) {
    if (ar.IsStoring())
        ar << m_nId << m_nFlag << m_strName << m_dwSize << m_wDate << m_wTime << m_strType;
    else
        ar >> m_nId >> m_nFlag >> m_strName >> m_dwSize >> m_wDate >> m_wTime >> m_strType;
}
