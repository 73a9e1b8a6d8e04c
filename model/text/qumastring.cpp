#include "model/text/qumastring.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {
const char* const kMessages[4] = {
    "呼び出しプロセスでのヒープハンドルの取得に失敗しました。",
    "メモリの割り当て、または、再割り当てに失敗しました。",
    "ヒープサイズの取得に失敗しました。",
    "ヒープの解放に失敗しました。",
};
constexpr quint64 kMaxBlock = quint64(std::numeric_limits<qsizetype>::max() / 2) < 0xFFFFFFFFull
                                  ? quint64(std::numeric_limits<qsizetype>::max() / 2)
                                  : 0xFFFFFFFFull;
} // namespace

CQumaString_Error::CQumaString_Error(int index)
    : m_pszMessage(QString::fromUtf8(kMessages[index < 0 || index > 3 ? 1 : index]))
    , m_nCode((index < 0 || index > 3 ? 1 : index) + 1)
{
}

CQumaString::operator const char*() const
{
    return m_nAllocLength ? m_pData.constData() : "";
}

int CQumaString::Alloc(quint32 cb)
{
    // The process heap of the original design needs no handle here; only the allocation can fail.
    try {
        QByteArray block(m_pData);
        block.resize(qsizetype(cb));
        if (cb > m_nAllocLength)
            std::memset(block.data() + m_nAllocLength, 0, cb - m_nAllocLength);
        m_pData.swap(block);
    } catch (const std::bad_alloc&) {
        throw CQumaString_Error(1);
    }
    m_nAllocLength = cb;
    // A block made smaller than the text cuts the text, so that it stays terminated and later
    // appends never count on room the block no longer has.
    if (m_nLength >= cb) {
        m_nLength = cb ? cb - 1 : 0;
        if (cb)
            m_pData[qsizetype(m_nLength)] = '\0';
    }
    return 1;
}

bool CQumaString::append(const char* data, quint32 n)
{
    // Appending a piece of this very text must survive the block moving.
    QByteArray own;
    if (m_nAllocLength && data >= m_pData.constData() && data < m_pData.constData() + m_pData.size()) {
        own = QByteArray(data, n);
        data = own.constData();
    }
    if (quint64(m_nAllocLength) - m_nLength < quint64(n) + 1) {
        const quint64 want = quint64(m_nAllocLength) + std::max<quint64>(quint64(n) + 1, kGrowBy);
        // A size the block cannot have is a failed allocation, never a wrapped-around small one.
        if (want > kMaxBlock)
            throw CQumaString_Error(1);
        Alloc(quint32(want));
    }
    std::memcpy(m_pData.data() + m_nLength, data, n);
    m_nLength += n;
    m_pData[qsizetype(m_nLength)] = '\0';
    return true;
}

bool CQumaString::copy(const char* data, quint32 n)
{
    if (quint64(m_nAllocLength) < quint64(n) + 1) {
        if (quint64(n) + 1 > kMaxBlock)
            throw CQumaString_Error(1);
        Alloc(n + 1);
    }
    std::memmove(m_pData.data(), data, n);
    m_pData[qsizetype(n)] = '\0';
    m_nLength = n;
    return true;
}

static quint32 checkedLength(size_t n)
{
    if (n >= kMaxBlock)
        throw CQumaString_Error(1);
    return quint32(n);
}

bool CQumaString::Append(const char* psz) { return append(psz ? psz : "", checkedLength(psz ? std::strlen(psz) : 0)); }
bool CQumaString::Append(const QByteArray& bytes) { return append(bytes.constData(), checkedLength(size_t(bytes.size()))); }
bool CQumaString::Copy(const char* psz) { return copy(psz ? psz : "", checkedLength(psz ? std::strlen(psz) : 0)); }
bool CQumaString::Copy(const QByteArray& bytes) { return copy(bytes.constData(), checkedLength(size_t(bytes.size()))); }

void CQumaString::Empty()
{
    m_nLength = 0;
    if (m_nAllocLength)
        m_pData[0] = '\0';
}
