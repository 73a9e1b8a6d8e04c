#pragma once
// The album window's side of an XML import: the import reaches the new album's category tree
// through it (adding and selecting the "XML" folder, whose list pane then holds the folder list the
// pictures are added to) and lets the album's other panes show what was added.
#include "xmlstd/xmlimportengine.h"

class CCategoryTreeView;
class CRuvo11Doc;

class CXmlImportAlbum : public XmlImportAlbumSide {
public:
    explicit CXmlImportAlbum(CRuvo11Doc* doc);

    // The first view of doc that is a category tree, or nullptr.
    static CCategoryTreeView* FindTreeView(CRuvo11Doc* doc);

    bool HasTree() const override { return m_tree != nullptr; }
    void AddXmlFolder() override;
    bool SelectXmlFolder() override;
    void UpdateViews() override;

private:
    CRuvo11Doc* m_doc;
    CCategoryTreeView* m_tree;
};
