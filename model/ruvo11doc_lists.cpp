// The album's folder lists opened as its panes open them.
#include "ruvo11doc.h"

#include "ruvofileinfodoc.h"

CRuvoFileInfoDoc* CRuvo11Doc::OpenCategoryList(quint32 id) const {
    const QString folder = GetCategoryPath(id);
    if (folder.isEmpty()) return nullptr;
    auto* list = new CRuvoFileInfoDoc;
    list->m_bDpdFolder = isBelowXmlFolder(id);
    list->OpenFolder(folder, id);
    return list;
}
