// The album document's category tree: the category list and the paths of its folders under the
// photo root. New categories and renames, copies and imports, deletion and moves, the settling of
// what a cut-off command left and the rebuild from the folders each have a file of their own
// (ruvo11doc_categoryedit, _copyimport, _deletemove, _settle, _rebuild).
#include "model/album/ruvo11doc_categoryfiles.h"

// ---------------------------------------------------------------------------------------------
// List and path

CCategoryItem* CRuvo11Doc::FindCategory(quint32 id) const {
    for (CCategoryItem* item : m_categoryList)
        if (item->m_nId == id) return item;
    return nullptr;
}

QString CRuvo11Doc::GetCategoryPath(quint32 id) const {
    // Without a folder of its own every path would lie in the folder all albums share.
    if (!HasOwnPhotoRoot()) return QString();
    const CCategoryItem* item = FindCategory(id);
    if (!item) return QString();
    QStringList names;
    while (item->m_nParentId != kNoParent) {
        // A chain longer than the list has a loop; a missing parent breaks it: no path either way.
        if (names.size() >= m_categoryList.size()) return QString();
        names.prepend(item->m_strName);
        item = FindCategory(item->m_nParentId);
        if (!item) return QString();
    }
    return m_strPhotoRoot + names.join(u'/');
}

CCategoryItem* CRuvo11Doc::appendCategory(quint32 parentId, const QString& name) {
    auto* item = new CCategoryItem(m_nRootCategory + m_nCategoryCounter, parentId, name);
    m_categoryList.append(item);
    ++m_nCategoryCounter;
    return item;
}

CCategoryItem* CRuvo11Doc::createRootItem() {
    // The root id is the time in seconds plus the milliseconds since start, both 32-bit.
    Clock& clock = Clock::instance();
    const quint32 id = quint32(clock.time()) + clock.tickCount();
    auto* root = new CCategoryItem(id, kNoParent, m_strAlbumFolder);
    m_categoryList.append(root);
    ++m_nCategoryCounter;
    m_nRootCategory = id;
    return root;
}

void CRuvo11Doc::clearCategories() {
    qDeleteAll(m_categoryList);
    m_categoryList.clear();
}

void CRuvo11Doc::removeCategory(CCategoryItem* item) {
    if (m_categoryList.removeOne(item)) delete item;
    SetModifiedFlag();
}

QList<quint32> CRuvo11Doc::subtreeIds(quint32 id) const {
    QList<quint32> ids{id};
    for (int i = 0; i < ids.size(); ++i)
        for (const CCategoryItem* item : m_categoryList)
            if (item->m_nParentId == ids[i] && !ids.contains(item->m_nId)) ids.append(item->m_nId);
    return ids;
}

bool CRuvo11Doc::isInSubtree(quint32 id, quint32 topId) const {
    const CCategoryItem* item = FindCategory(id);
    for (int steps = 0; item && steps <= m_categoryList.size(); ++steps) {
        if (item->m_nId == topId) return true;
        if (item->m_nParentId == kNoParent) return false;
        item = FindCategory(item->m_nParentId);
    }
    return false;
}

bool CRuvo11Doc::HasDamagedCategoryList() const {
    QSet<quint32> ids;
    int roots = 0;
    for (const CCategoryItem* item : m_categoryList) {
        if (ids.contains(item->m_nId)) return true;
        ids.insert(item->m_nId);
        if (item->m_nParentId == kNoParent) ++roots;
    }
    if (roots > 1 || (roots == 0 && !m_categoryList.isEmpty())) return true;
    // Every category reaches the root within as many steps as there are categories.
    for (const CCategoryItem* item : m_categoryList) {
        const CCategoryItem* at = item;
        int steps = 0;
        while (at && at->m_nParentId != kNoParent && steps <= m_categoryList.size()) {
            at = FindCategory(at->m_nParentId);
            ++steps;
        }
        if (!at || at->m_nParentId != kNoParent) return true;
    }
    return false;
}

bool CRuvo11Doc::isBelowXmlFolder(quint32 id) const {
    const CCategoryItem* item = FindCategory(id);
    for (int steps = 0; item && steps <= m_categoryList.size(); ++steps) {
        if (isXmlName(item->m_strName)) return true;
        if (item->m_nParentId == kNoParent) return false;
        item = FindCategory(item->m_nParentId);
    }
    return false;
}

void CRuvo11Doc::recordScreenFormat() {
    // The format of a 10 x 10 bitmap compatible with the screen: one plane, the screen's depth,
    // lines padded to 16 bits.
    int bits = 32;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) bits = screen->depth();
    m_wScreenBitsPixel = quint16(bits);
    m_wScreenPlanes = 1;
    m_dwScreenWidthBytes = quint32((10 * bits + 15) / 16 * 2);
}

bool CRuvo11Doc::writeEmptyFolderList(const QString& folder, quint32 id) {
    auto* list = new CRuvoFileInfoDoc;
    list->SetFolder(folder, id);
    const bool saved = list->OnSaveDocument(list->GetPathName());
    list->SetModifiedFlag(false);
    list->OnCloseDocument();
    return saved;
}
