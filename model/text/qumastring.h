#pragma once
// CQumaString: a growable byte-text buffer for texts far larger than ordinary strings, such as a
// whole PHOTO.XML being read or written. It grows by at least 102400 bytes at a time so that
// building a large text costs few reallocations; Copy allocates exactly what it needs. Failures
// throw CQumaString_Error by value; the text and its length then stay as they were.
#include <QByteArray>
#include <QString>

class CQumaString_Error {
public:
    // index 0..3 selects the message; the code is index + 1.
    explicit CQumaString_Error(int index);
    QString m_pszMessage;
    int m_nCode;
};

class CQumaString {
public:
    static constexpr quint32 kGrowBy = 102400;

    CQumaString() = default;

    quint32 GetLength() const { return m_nLength; }
    quint32 GetAllocLength() const { return m_nAllocLength; }

    // The text, always zero-terminated; an empty text when nothing was ever allocated.
    operator const char*() const;
    // The block; nullptr before the first allocation.
    char* GetBuffer() { return m_nAllocLength ? m_pData.data() : nullptr; }
    // The text as a byte array (a copy).
    QByteArray toByteArray() const { return QByteArray(m_pData.constData(), m_nLength); }

    // Appends a zero-terminated text (or all bytes of a byte array).
    bool Append(const char* psz);
    bool Append(const QByteArray& bytes);
    CQumaString& operator+=(const char* psz) { Append(psz); return *this; }
    CQumaString& operator+=(const QByteArray& bytes) { Append(bytes); return *this; }

    // Replaces the contents.
    bool Copy(const char* psz);
    bool Copy(const QByteArray& bytes);
    CQumaString& operator=(const char* psz) { Copy(psz); return *this; }

    // Length 0 and an empty text; the block stays allocated.
    void Empty();

    // Gets or resizes the block to cb bytes; throws CQumaString_Error (code 2) on failure.
    int Alloc(quint32 cb);

private:
    bool append(const char* data, quint32 n);
    bool copy(const char* data, quint32 n);

    quint32 m_nAllocLength = 0;
    quint32 m_nLength = 0;
    QByteArray m_pData;   // m_nAllocLength bytes once allocated
};
