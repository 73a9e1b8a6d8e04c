#pragma once
// The fields a .dpx record and a browser cache record (.PST) begin with, in stored order: picture
// name, file time (low, high), size, type, thumbnail mark, reserve, two refresh marks. R is any
// record with those members.
#include "framework/archive.h"

template <class R>
void SerializeRecordHeader(Archive& ar, R& r) {
    if (ar.IsStoring())
        ar << r.m_strPictureName << r.m_dwFileTimeLow << r.m_dwFileTimeHigh << r.m_dwFileSize << r.m_strFileType
           << r.m_dwThumbMark << r.m_dwThumbReserved << r.m_wRefresh[0] << r.m_wRefresh[1];
    else
        ar >> r.m_strPictureName >> r.m_dwFileTimeLow >> r.m_dwFileTimeHigh >> r.m_dwFileSize >> r.m_strFileType
           >> r.m_dwThumbMark >> r.m_dwThumbReserved >> r.m_wRefresh[0] >> r.m_wRefresh[1];
}
