#include "model/text/memorybuffer.h"

#include <cstring>
#include <limits>
#include <new>

CMemoryBuffer::~CMemoryBuffer() = default;   // the block's bytes live on in whoever copied them

bool CMemoryBuffer::Create()
{
    try {
        m_hGlobal = QByteArray(1, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_dwSize = 0;
    m_bHasBlock = true;
    return true;
}

bool CMemoryBuffer::Append(const void* pData, quint32 cb)
{
    if (!m_bHasBlock || (!pData && cb))
        return false;
    const quint64 size = quint64(m_dwSize) + cb;
    if (size > 0xFFFFFFFFull || size > quint64(std::numeric_limits<qsizetype>::max() / 2))
        return false;
    // Grow a copy and swap it in only when it is complete, so a failure loses nothing.
    try {
        QByteArray grown(m_hGlobal.constData(), qsizetype(m_dwSize));
        grown.resize(qsizetype(size));
        if (cb)
            std::memcpy(grown.data() + m_dwSize, pData, cb);
        m_hGlobal.swap(grown);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_dwSize = quint32(size);
    return true;
}

void CMemoryBuffer::Free()
{
    m_hGlobal = QByteArray();
    m_dwSize = 0;
    m_bHasBlock = false;
}
