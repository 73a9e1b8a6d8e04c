#include "model/album/categoryitem.h"

RUVO_IMPLEMENT_STORABLE(CCategoryItem, 30, true)

void CCategoryItem::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_nId << m_nParentId << m_strName;
    } else {
        // -1 (no schema reported) becomes 0xFFFFFFFF, which the album's load treats as "no XML block".
        m_nSchema = quint32(ar.GetObjectSchema());
        ar >> m_nId >> m_nParentId >> m_strName;
    }
}
