#include "xmlimportalbum.h"

#include "shell/album/categorytreeview.h"

#include "model/album/ruvo11doc.h"

CXmlImportAlbum::CXmlImportAlbum(CRuvo11Doc* doc) : m_doc(doc), m_tree(FindTreeView(doc)) {}

CCategoryTreeView* CXmlImportAlbum::FindTreeView(CRuvo11Doc* doc) {
    if (!doc) return nullptr;
    for (DocView* v : doc->views())
        if (auto* tree = dynamic_cast<CCategoryTreeView*>(v)) return tree;
    return nullptr;
}

void CXmlImportAlbum::AddXmlFolder() {
    // Sent even while the menu shows the command disabled; the pane adds the folder only once.
    if (m_tree) m_tree->OnCmdMsg(CCategoryTreeView::ID_XML_ADD_FOLDER);
}

bool CXmlImportAlbum::SelectXmlFolder() {
    if (!m_tree || !m_doc) return false;
    QTreeWidgetItem* item = m_tree->GetSelectedItem();
    if (!item || item->text(0) != u"XML") {
        item = nullptr;
        for (int i = 0; i < m_tree->GetTreeCtrl()->topLevelItemCount() && !item; ++i) {
            QTreeWidgetItem* top = m_tree->GetTreeCtrl()->topLevelItem(i);
            if (top->text(0) == u"XML") item = top;
        }
    }
    if (!item) return false;
    // Selecting it puts a pane on the XML folder's list, which becomes the album's current list.
    if (m_tree->GetTreeCtrl()->currentItem() != item) m_tree->GetTreeCtrl()->setCurrentItem(item);
    return m_doc->m_pCurFileInfoDoc != nullptr;
}

void CXmlImportAlbum::UpdateViews() {
    if (m_doc) m_doc->UpdateAllViews(m_tree);
}
