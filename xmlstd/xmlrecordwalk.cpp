/*
 * Turns a category id into record paths in two steps: the album's flat category list is searched
 * for children by parent id, and each category found has its folder list opened for its record
 * entries. A folder that yields no list adds no paths and does not stop the walk over the others.
 */
#include "xmlrecordwalk.h"

#include "framework/fileutil.h"
#include "model/categoryitem.h"
#include "model/fileinfoitem2.h"
#include "model/ruvo11doc.h"
#include "model/ruvofileinfodoc.h"

#include <QSet>

namespace {

void collect(const CRuvo11Doc& doc, quint32 id, QSet<quint32>& seen, QList<quint32>& out) {
    out.append(id);
    for (const CCategoryItem* child : doc.m_categoryList) {
        // An id is marked before the descent into it, which ends loops: with 2 below 1 and 1 below
        // 2, a walk from 1 gives 1 and 2, then finds 1 already in seen, where XmlSubtreeCategories
        // put it at the start.
        if (!child || child->m_nParentId != id || seen.contains(child->m_nId)) continue;
        seen.insert(child->m_nId);
        collect(doc, child->m_nId, seen, out);
    }
}

} // namespace

QList<quint32> XmlSubtreeCategories(const CRuvo11Doc& doc, quint32 start) {
    QList<quint32> out;
    if (!doc.FindCategory(start)) return out;
    QSet<quint32> seen{start};
    collect(doc, start, seen, out);
    return out;
}

QStringList XmlFolderRecordPaths(const CRuvo11Doc& doc, quint32 category) {
    QStringList paths;
    QString folder = doc.GetCategoryPath(category);
    if (folder.isEmpty()) return paths;
    if (!folder.endsWith(u'/')) folder += u'/';
    const QStringList lists = FileUtil::listFolder(folder, QStringLiteral("*.fid"), FileUtil::Files);
    if (lists.isEmpty()) return paths;
    CRuvoFileInfoDoc list;
    list.m_bDpdFolder = true;
    if (!list.OnOpenDocument(folder + lists.first())) return paths;
    list.SetPathName(folder + lists.first());
    for (const CFileInfoItem2* entry : std::as_const(list.m_itemList)) {
        if (!entry) continue;
        const QString path = list.GetItemPath(entry->m_nId);
        if (path.endsWith(QStringLiteral(".dpd"), Qt::CaseInsensitive)) paths.append(path);
    }
    return paths;
}

QStringList XmlSubtreeRecordPaths(const CRuvo11Doc& doc, quint32 start) {
    QStringList paths;
    for (quint32 id : XmlSubtreeCategories(doc, start)) paths += XmlFolderRecordPaths(doc, id);
    return paths;
}
