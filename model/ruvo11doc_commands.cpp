// The album document's commands that need no window; their dialogs and progress windows live in
// the shell.
#include "ruvo11doc.h"

#include "ruvofileinfodoc.h"

// ---------------------------------------------------------------------------------------------
// Save and Save As

bool CRuvo11Doc::SaveAlbum() {
    if (CRuvoFileInfoDoc* list = m_pCurFileInfoDoc; list && list->IsModified() && !list->GetPathName().isEmpty())
        list->OnSaveDocument(list->GetPathName());
    const QString path = GetPathName();
    return !path.isEmpty() && OnSaveDocument(path);
}

