// The tree pane's drag and drop: folders dragged with either button, the drop highlight, folders
// copied or moved between folders and album windows, and records and pictures dropped on a folder.
#include "shell/album/categorytreeview.h"

#include "shell/album/panedragdrop.h"
#include "shell/common/recordwindows.h"
#include "shell/common/appshell.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/drophelpers.h"
#include "model/fileops/filehelpers.h"
#include "model/folderlist/importimagefiles.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

enum {
    IDS_DROP_ON_ITSELF = 2005,
    IDS_DROP_NAME_TAKEN = 2010,
    IDS_DELETE_FAILED = 2006,
    IDS_MOVE_LEFT = 9660,
    IDS_MOVE_LEFT_MORE = 9661,
};
constexpr quint32 kNoCategory = 0xFFFFFFFFu;
// The most files a message names one by one.
constexpr int kMaxNamedFiles = 10;

// A folder drag with the right button is running in this process.
bool g_bRightDragRunning = false;

} // namespace

std::function<int(QMenu*, const QPoint&)> CCategoryTreeView::s_trackDropMenu = [](QMenu* menu, const QPoint& at) {
    QAction* chosen = menu->exec(at);
    return chosen ? chosen->data().toInt() : 0;
};

int CCategoryTreeView::RegisterPane(CCategoryTreeView* pane) { return RegisterAlbumPane(pane); }

void CCategoryTreeView::UnregisterPane(int number) { UnregisterAlbumPane(number); }

CCategoryTreeView* CCategoryTreeView::FromPaneNumber(int number) {
    return qobject_cast<CCategoryTreeView*>(AlbumPane(number));
}

// ---------------------------------------------------------------------------------------------
// Mouse: right-button presses become a drag or, released in place, the context menu

bool CCategoryTreeView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return DispatchDragEvent(this, m_tree, event);
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::RightButton) return false;
        m_bRightPressed = true;
        m_ptRightPress = e->position().toPoint();
        m_nRightPressId = ItemId(m_tree->itemAt(m_ptRightPress));
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_bRightPressed || !e->buttons().testFlag(Qt::RightButton)) return false;
        if ((e->position().toPoint() - m_ptRightPress).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_bRightPressed = false;
        OnBeginDrag(FindItem(m_nRightPressId), Qt::RightButton);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::RightButton) return false;
        if (m_bRightPressed) {
            m_bRightPressed = false;
            OnRClick(m_ptRightPress);
        }
        return true;
    }
    case QEvent::ContextMenu:
        // The mouse's menu comes with the release of the button, so that the button can drag.
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
    default:
        return false;
    }
}

void CCategoryTreeView::OnBeginDrag(QTreeWidgetItem* item, Qt::MouseButton button) {
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !item || !item->parent()) return;  // the root and the XML folder stay
    const quint32 id = ItemId(item);
    QByteArray payload;
    if (!BuildFolderDragPayload(IsXmlItem(item), doc->GetCategoryPath(id), m_nPaneNumber, id, &payload)) return;
    QPointer<CCategoryTreeView> self(this);
    m_bOwnDrag = true;
    g_bRightDragRunning = button == Qt::RightButton;
    // The result is not used: a move is completed by the target through the source pane.
    RunPaneDrag(m_tree, payload, TreeImage(IsXmlItem(item) ? ImageXml : ImageFolder));
    g_bRightDragRunning = false;
    if (self) m_bOwnDrag = false;
}

// ---------------------------------------------------------------------------------------------
// Drop target

int CCategoryTreeView::OnDragEnter(const PaneDrop& drop) {
    m_bDropAccepted = m_bDropShellFiles = m_bRightDrag = false;
    // An album that cannot be written takes nothing in.
    if (const CRuvo11Doc* doc = GetDocument(); doc && doc->IsReadOnlyAlbum()) return DROPEFFECT_NONE;
    const DragPayloadHead head = PeekDragPayload(drop.data);
    m_nDropPayload = head.type;
    switch (head.type) {
    case PayloadFolder:
        m_bRightDrag = drop.rightButton || (drop.sameProcess && g_bRightDragRunning);
        [[fallthrough]];
    case PayloadFiles:
        m_bDropAccepted = true;
        m_bDropFromXml = head.xmlKind;
        return GetDropEffectAt(drop);
    case PayloadShellFiles:
        m_bDropAccepted = m_bDropShellFiles = true;
        return GetDropEffectAt(drop);
    default:
        return DROPEFFECT_NONE;
    }
}

int CCategoryTreeView::GetDropEffectAt(const PaneDrop& drop) {
    QTreeWidgetItem* item = m_tree->itemAt(drop.pos);
    if (!item) {
        ClearDropHighlight();
        return DROPEFFECT_NONE;
    }
    SetDropHighlight(item);
    m_bDropCopy = m_bDropFromXml != IsXmlItem(item);
    return PaneDropEffect(DropPane::Tree, drop, m_nDropPayload, m_bDropFromXml, IsXmlItem(item), m_bOwnDrag,
                          m_bRightDrag);
}

int CCategoryTreeView::OnDragOver(const PaneDrop& drop) {
    return m_bDropAccepted ? GetDropEffectAt(drop) : DROPEFFECT_NONE;
}

void CCategoryTreeView::OnDragLeave() {
    m_bDropAccepted = false;
    ClearDropHighlight();
}

bool CCategoryTreeView::OnDrop(const PaneDrop& drop, int effect) {
    ClearDropHighlight();
    m_bDropAccepted = false;
    QStringList list;
    switch (GetDroppedFileList(&list, drop.data)) {
    case PayloadFiles:
        ImportFilesAtCursor(list.size() > 2 ? list.mid(2) : QStringList(), effect == DROPEFFECT_MOVE, drop.pos,
                            drop.sameProcess);
        return true;
    case PayloadShellFiles:
        // Files from the desktop are always copied in.
        ImportFilesAtCursor(list, false, drop.pos, false);
        return true;
    case PayloadFolder:
        m_bDropForeign = !drop.sameProcess;
        return DropFolder(list, drop.pos, effect != DROPEFFECT_MOVE);
    default:
        return true;
    }
}

bool CCategoryTreeView::DropFolder(const QStringList& list, const QPoint& point, bool copy) {
    QTreeWidgetItem* item = m_tree->itemAt(point);
    if (!item || list.size() != 5) return false;
    m_nDropItemId = ItemId(item);
    m_szSourceFolder = withoutSlash(list.at(2));
    // Numbers, never handles: they are only used again inside this process (CopyOrMoveFolder).
    m_nSourceTree = list.at(3).toInt();
    m_nSourceItem = quint32(list.at(4).toInt());
    if (m_bRightDrag) {
        // The menu comes once the drop has returned: the drag is over by then.
        const QPoint at = m_tree->viewport()->mapToGlobal(point);
        QPointer<CCategoryTreeView> self(this);
        QTimer::singleShot(0, this, [self, at] {
            if (!self) return;
            QMenu* menu = self->CreateDropMenu();
            const int id = s_trackDropMenu(menu, at);
            delete menu;
            if (self && id) self->OnDropCommand(id);
        });
        return false;
    }
    return CopyOrMoveFolder(copy);
}

QMenu* CCategoryTreeView::CreateDropMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("ｺﾋﾟｰ"))->setData(int(ID_DROP_COPY));
    QAction* move = menu->addAction(QStringLiteral("移動"));
    move->setData(int(ID_DROP_MOVE));
    // Between kinds, and from another program, a folder can only be copied.
    move->setEnabled(!m_bDropCopy && !m_bDropForeign);
    menu->addSeparator();
    menu->addAction(QStringLiteral("ｷｬﾝｾﾙ"))->setData(int(ID_DROP_CANCEL));
    return menu;
}

void CCategoryTreeView::OnDropCommand(int id) {
    if (id == ID_DROP_COPY) CopyOrMoveFolder(true);
    else if (id == ID_DROP_MOVE) CopyOrMoveFolder(m_bDropForeign || m_bDropCopy);
}

bool CCategoryTreeView::CopyOrMoveFolder(bool copy) {
    CRuvo11Doc* doc = GetDocument();
    QTreeWidgetItem* dropItem = FindItem(m_nDropItemId);
    if (!doc || !dropItem || m_szSourceFolder.isEmpty()) return false;
    const QString target = doc->GetCategoryPath(m_nDropItemId);
    const QString source = m_szSourceFolder;
    if (target.isEmpty()) return false;
    if (isSameOrInside(target, source) || samePath(target, GetParentFolder(source))) {
        Prompt::warn(Strings::get(IDS_DROP_ON_ITSELF), this);
        return false;
    }
    WaitCursor wait;
    // A move leaves nothing open on the folder it deletes: its photo windows save and go first,
    // so the copy also takes what they drew.
    if (!copy && !CloseRecordWindowsInside(source)) return false;
    // The copy takes the present order and marks of a list shown inside the folder.
    SaveShownListsInside(source, false);
    if (!CopyFolderInto()) return false;
    m_tree->viewport()->update();
    if (copy || m_bDropForeign) return true;
    // The source pane completes the move after the drag, when it still shows the folder there; it
    // deletes only what the copy took.
    if (CCategoryTreeView* sourcePane = FromPaneNumber(m_nSourceTree))
        QMetaObject::invokeMethod(sourcePane, "CompleteFolderMove", Qt::QueuedConnection,
                                  Q_ARG(quint32, m_nSourceItem), Q_ARG(QString, source),
                                  Q_ARG(QStringList, m_takenByCopy));
    return true;
}

bool CCategoryTreeView::CopyFolderInto() {
    CRuvo11Doc* doc = GetDocument();
    QTreeWidgetItem* dropItem = FindItem(m_nDropItemId);
    if (!doc || !dropItem) return false;
    const QString name = m_szSourceFolder.mid(m_szSourceFolder.lastIndexOf(u'/') + 1);
    bool taken = NameTakenIn(withSlash(withoutSlash(doc->GetCategoryPath(m_nDropItemId))), name);
    for (int i = 0; i < dropItem->childCount() && !taken; ++i)
        taken = dropItem->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0;
    if (taken) {
        Prompt::warn(Strings::get(IDS_DROP_NAME_TAKEN), this);
        return false;
    }
    if (name.isEmpty() || !QFileInfo(m_szSourceFolder).isDir()) return false;
    // The records of the source's kind, listed or not; a folder of another program's album may
    // hold either kind.
    CRuvo11Doc::RecordKinds kinds = CRuvo11Doc::BothKinds;
    const CCategoryTreeView* sourcePane = m_bDropForeign ? nullptr : FromPaneNumber(m_nSourceTree);
    if (const CRuvo11Doc* sourceDoc = sourcePane ? sourcePane->GetDocument() : nullptr;
        sourceDoc && sourceDoc->FindCategory(m_nSourceItem))
        kinds = sourceDoc->RecordKindOf(m_nSourceItem);
    // The copy is in the album file once it is in place.
    m_takenByCopy.clear();
    const CommandWindow commandWindow(this);
    if (!doc->AddCategoryFromFolder(m_szSourceFolder, name, m_nDropItemId, IsXmlItem(dropItem), kinds,
                                    &m_takenByCopy))
        return false;
    BuildTree(dropItem, m_nDropItemId);
    dropItem->setExpanded(true);
    return true;
}

void CCategoryTreeView::CompleteFolderMove(quint32 categoryId, const QString& path, const QStringList& taken) {
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !doc->FindCategory(categoryId)) return;
    // Only the folder that was dragged: the category may have been renamed or deleted since.
    if (!samePath(doc->GetCategoryPath(categoryId), path)) return;
    QTreeWidgetItem* item = FindItem(categoryId);
    if (!item || !item->parent()) return;
    // The copy stands; an album that cannot be written keeps its folder, and says why.
    const CommandWindow commandWindow(this);
    if (doc->RefuseChange()) return;
    deleteCategoryItemWith(item, [&](CRuvo11Doc* album, quint32 id) {
        // A folder that cannot be read stays whole and is named with what stays.
        const CRuvo11Doc::FolderWalk walk(album);
        QStringList left;
        switch (album->DeleteMovedCategory(id, path, taken, &left)) {
        case CRuvo11Doc::MovedAwayWhole: return QString();
        case CRuvo11Doc::MovedAwayFailed: return Strings::get(IDS_DELETE_FAILED);
        case CRuvo11Doc::MovedAwayPartly: break;
        }
        QStringList named = left.mid(0, kMaxNamedFiles);
        if (left.size() > kMaxNamedFiles)
            named << FormatText(Strings::get(IDS_MOVE_LEFT_MORE), {QString::number(left.size() - kMaxNamedFiles)});
        return FormatText(Strings::get(IDS_MOVE_LEFT), {named.join(u'\n')});
    });
}

void CCategoryTreeView::ImportFilesAtCursor(const QStringList& files, bool deleteSources, const QPoint& point,
                                            bool sameProcess) {
    CRuvo11Doc* doc = GetDocument();
    QTreeWidgetItem* item = m_tree->itemAt(point);
    if (files.isEmpty() || !doc || !item) return;
    const quint32 id = ItemId(item);
    if (doc->GetCategoryPath(id).isEmpty()) return;

    CRuvoFileInfoDoc* list = nullptr;
    bool ownList = false;
    if (id == doc->m_nCurCategory && doc->m_pCurFileInfoDoc) {
        list = doc->m_pCurFileInfoDoc;
    } else {
        // The folder's list as a pane would open it; a folder without one gets its own, so what is
        // imported stays listed.
        list = new CRuvoFileInfoDoc;
        ownList = true;
        list->m_bDpdFolder = IsXmlItem(item);
        if (!doc->OpenCategoryList(id, list)) {
            // A damaged list is left for a rebuild (its message has been shown); nothing comes in.
            list->OnCloseDocument();
            return;
        }
    }
    const CommandWindow commandWindow(this);
    ImportImageFiles(files, list, MovedSourcePolicy(files, deleteSources, sameProcess));
    if (ownList) list->OnCloseDocument();
    AppShell().RefreshListViews();
}

// ---------------------------------------------------------------------------------------------
// Drop highlight

QTreeWidgetItem* CCategoryTreeView::DropHighlightItem() const {
    return m_nHighlightId == kNoCategory ? nullptr : FindItem(m_nHighlightId);
}

void CCategoryTreeView::SetDropHighlight(QTreeWidgetItem* item) {
    if (item && ItemId(item) == m_nHighlightId) return;
    ClearDropHighlight();
    if (!item) return;
    m_nHighlightId = ItemId(item);
    item->setBackground(0, m_tree->palette().brush(QPalette::Highlight));
    item->setForeground(0, m_tree->palette().brush(QPalette::HighlightedText));
}

void CCategoryTreeView::ClearDropHighlight() {
    if (QTreeWidgetItem* item = DropHighlightItem()) {
        item->setData(0, Qt::BackgroundRole, QVariant());
        item->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_nHighlightId = kNoCategory;
}
