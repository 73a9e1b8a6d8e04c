#include "model/record/addedinfo.h"

#include "framework/archive.h"

void CAddedInfo::Serialize(Archive& ar, int nVersion) {
    if (ar.IsStoring()) {
        // Every figure this program stores is a JPEG file, whatever the MIME text said before.
        m_strMime = QStringLiteral("image/jpeg");
        ar << m_strExt << m_strFileName << m_strJapaneseName << m_strTitle << m_strReserve1 << m_strMime
           << m_strReserve2 << m_strReserve3;
        return;
    }
    ar >> m_strExt;
    if (m_strExt.isEmpty()) m_strExt = QStringLiteral(".JPG");
    ar >> m_strFileName >> m_strJapaneseName >> m_strTitle >> m_strReserve1 >> m_strMime;
    if (nVersion >= 4) ar >> m_strReserve2 >> m_strReserve3;
}

void CAddedInfo::Clear() {
    *this = CAddedInfo();
}
