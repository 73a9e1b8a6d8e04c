/*
 * Holds at most one open file and its view. Open begins with Close, its failure paths go back
 * through Close, and Close ends in Reset, so a failed Open leaves the members at their defaults. A
 * pointer returned by Open is valid only until the next Open or Close.
 */
#include "model/text/mapfile.h"

#include <QFile>

CMapFile::~CMapFile()
{
    Close();
}

void* CMapFile::Open(const QString& pszPath, bool bReadOnly, quint32 dwSize)
{
    Close();
    m_szPath = pszPath;
    m_bReadOnly = bReadOnly;
    m_hFile = new QFile(pszPath);
    // Reading never creates the file: a missing record picture must stay missing.
    if (!m_hFile->open(bReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite)) {
        Close();
        return nullptr;
    }
    const qint64 fileSize = m_hFile->size();
    if (dwSize == 0) {
        if (fileSize <= 0 || fileSize > qint64(0xFFFFFFFFu)) {
            Close();
            return nullptr;
        }
        m_dwSize = quint32(fileSize);
    } else {
        m_dwSize = dwSize;
        // A read-only file may be longer than dwSize, but a read-write file is cut or extended to
        // exactly that length.
        if (bReadOnly ? fileSize < qint64(dwSize) : (fileSize != qint64(dwSize) && !m_hFile->resize(dwSize))) {
            // Bytes past the end of a file cannot be read through a mapping.
            Close();
            return nullptr;
        }
    }
    m_pView = m_hFile->map(0, m_dwSize);
    if (!m_pView) {
        Close();
        return nullptr;
    }
    return m_pView;
}

void CMapFile::Close()
{
    if (m_hFile) {
        if (m_pView)
            m_hFile->unmap(static_cast<uchar*>(m_pView));
        m_hFile->close();
        delete m_hFile;
    }
    Reset();
}

void CMapFile::Reset()
{
    m_hFile = nullptr;
    m_pView = nullptr;
    m_bReadOnly = true;
    m_szPath.clear();
    m_dwSize = 0;
}
