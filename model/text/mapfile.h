#pragma once
// CMapFile maps a file into memory for reading, or for reading and writing, so that the record
// files can append a stored picture behind a record and extract it without reading it into a
// buffer first. Open returns the start of the view; Close (and the destructor) unmaps and closes.
#include <QString>

class QFile;

class CMapFile {
public:
    CMapFile() = default;
    virtual ~CMapFile();
    CMapFile(const CMapFile&) = delete;
    CMapFile& operator=(const CMapFile&) = delete;

    // dwSize 0 maps the whole file; a nonzero dwSize maps exactly that many bytes and, for a
    // read-write mapping, makes the file that long (a missing file is then created). A read-only
    // open never creates or changes a file. nullptr, with everything closed again, on failure
    // (also for an empty file mapped whole, or a read-only size beyond the file's end).
    void* Open(const QString& pszPath, bool bReadOnly, quint32 dwSize = 0);
    void Close();
    quint32 GetSize() const { return m_dwSize; }
    void* GetView() const { return m_pView; }

    QFile* m_hFile = nullptr;
    void* m_pView = nullptr;
    bool m_bReadOnly = true;
    QString m_szPath;
    quint32 m_dwSize = 0;

private:
    void Reset();
};
