// The list pane's drag and drop: the selected records dragged in the private format, and records
// of other panes and files from the desktop dropped into the shown folder.
#include "shell/album/categorylistview.h"

#include "shell/album/categorytreeview.h"
#include "shell/common/appshell.h"

#include "model/album/drophelpers.h"
#include "model/folderlist/importimagefiles.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "framework/prompt.h"

#include <QPointer>

void CCategoryListView::OnBeginDrag() {
    const CRuvo11Doc* doc = GetDocument();
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (!doc || !list) return;
    QStringList paths;
    for (int row : SelectedRows()) paths << list->GetItemPath(rowId(row));
    QByteArray payload;
    if (paths.isEmpty() || !BuildFileDragPayload(doc->m_bXmlFolder, paths, &payload)) return;
    QPointer<CCategoryListView> self(this);
    m_bOwnDrag = true;
    const int effect = RunPaneDrag(m_list, payload, CCategoryTreeView::TreeImage(CCategoryTreeView::ImageRecord));
    // The moved records' entries go from every pane that lists them.
    if (effect == DROPEFFECT_MOVE) AppShell().RefreshListViews();
    if (self) m_bOwnDrag = false;
}

int CCategoryListView::dropEffectAt(const PaneDrop& drop) const {
    const CRuvo11Doc* doc = GetDocument();
    return PaneDropEffect(DropPane::List, drop, m_nDropPayload, m_bDropFromXml, doc && doc->m_bXmlFolder, m_bOwnDrag);
}

int CCategoryListView::OnDragEnter(const PaneDrop& drop) {
    m_bDropAccepted = false;
    // Records cannot be dropped on the list they come from.
    if (m_bOwnDrag) return DROPEFFECT_NONE;
    const CRuvo11Doc* doc = GetDocument();
    // An album that cannot be written takes nothing in.
    if (doc && doc->IsReadOnlyAlbum()) return DROPEFFECT_NONE;
    m_bDropAccepted = AcceptRecordDrop(drop, doc && doc->m_bXmlFolder, &m_nDropPayload, &m_bDropFromXml, &m_bDropCopy);
    return m_bDropAccepted ? dropEffectAt(drop) : DROPEFFECT_NONE;
}

int CCategoryListView::OnDragOver(const PaneDrop& drop) {
    return m_bDropAccepted ? dropEffectAt(drop) : DROPEFFECT_NONE;
}

void CCategoryListView::OnDragLeave() {
    m_bDropAccepted = m_bDropCopy = false;
}

bool CCategoryListView::OnDrop(const PaneDrop& drop, int effect) {
    m_bDropAccepted = false;
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!list) return false;
    int type = PayloadNone;
    const QStringList files = DroppedRecordFiles(drop.data, &type);
    const CommandWindow commandWindow(this);
    if (!files.isEmpty())
        ImportImageFiles(files, list,
                         MovedSourcePolicy(files, effect == DROPEFFECT_MOVE && type == PayloadFiles, drop.sameProcess));
    AppShell().RefreshListViews();
    // Nothing is reported to the source: a moved source learns of the move through the refresh.
    return false;
}
