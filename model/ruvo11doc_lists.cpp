// The album's folder lists opened as its panes open them.
#include "ruvo11doc.h"

#include "filehelpers.h"
#include "ruvofileinfodoc.h"

CRuvoFileInfoDoc* CRuvo11Doc::OpenCategoryList(quint32 id) const {
    if (GetCategoryPath(id).isEmpty()) return nullptr;
    auto* list = new CRuvoFileInfoDoc;
    list->m_bDpdFolder = isBelowXmlFolder(id);
    OpenCategoryList(id, list);
    return list;
}

bool CRuvo11Doc::OpenCategoryList(quint32 id, CRuvoFileInfoDoc* list) const {
    const QString path = GetCategoryPath(id);
    if (!list || path.isEmpty()) return false;
    const QString folder = withSlash(path);
    // What an ended run left there goes first: its records' temporaries are no records.
    RemoveEndedTemporaryFiles(folder);
    return list->OpenFolder(folder, id);
}
