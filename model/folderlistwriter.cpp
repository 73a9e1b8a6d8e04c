#include "folderlistwriter.h"

#include "ruvofileinfodoc.h"

#include "framework/fileutil.h"

#include <QByteArray>

FolderListWriter::~FolderListWriter() {
    if (m_write.valid()) m_write.wait();
}

void FolderListWriter::Start(CRuvoFileInfoDoc* list) {
    Finish(list);
    if (!list) return;
    const QString path = list->GetPathName();
    QByteArray bytes;
    if (path.isEmpty() || !list->SavedBytes(path, &bytes)) return;
    m_path = path;
    m_changes = list->ChangeCount();
    m_write = std::async(std::launch::async, [path, bytes] { return FileUtil::writeFileSafely(path, bytes); });
}

bool FolderListWriter::Finish(CRuvoFileInfoDoc* list) {
    if (!m_write.valid()) return false;
    const bool written = m_write.get();
    // The list stays changed until a write of exactly what it holds has succeeded: whatever saves it
    // meanwhile writes the same entries.
    if (written && list && list->GetPathName() == m_path && list->ChangeCount() == m_changes)
        list->SetModifiedFlag(false);
    return written;
}
