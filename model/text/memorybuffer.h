#pragma once
// CMemoryBuffer collects bytes for one drag operation (the album panes' drag payloads). The
// collected block (m_hGlobal, m_dwSize bytes) is handed to the drag source by value; deleting the
// buffer never invalidates a block that was handed on. Free releases the buffer's own reference.
#include <QByteArray>

class CMemoryBuffer {
public:
    CMemoryBuffer() = default;
    virtual ~CMemoryBuffer();

    // Starts an empty block. False when it cannot be had.
    bool Create();
    // Appends cb bytes. False when there is no block or it cannot grow; the block and the bytes
    // collected so far then stay as they were.
    bool Append(const void* pData, quint32 cb);
    // Releases the block and resets the buffer.
    void Free();
    // The collected bytes (the payload to hand on).
    QByteArray GetData() const { return m_hGlobal.left(qsizetype(m_dwSize)); }
    bool HasBlock() const { return m_bHasBlock; }

    QByteArray m_hGlobal;
    quint32 m_dwSize = 0;

private:
    bool m_bHasBlock = false;
};
