#include "shell/album/categorytreeview.h"
#include "shell/photoinfo/photoinfocommand.h"

#include "shell/common/bulksettinghook.h"
#include "shell/album/categorylistview.h"
#include "shell/album/exportoriginal.h"
#include "shell/album/labeleditdelegate.h"
#include "shell/album/panekeys.h"
#include "shell/common/recordwindows.h"
#include "shell/common/appshell.h"
#include "shell/album/samnaleiconview.h"
#include "shell/common/simplechildwnd.h"
#include "shell/common/splitteclient.h"

#include "framework/childframebase.h"
#include "framework/cp932.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/categoryitem.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "output/albumprintengine.h"
#include "shell/common/resourceids.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>


namespace {

enum {
    IDS_PROCESS = 1010,
    IDS_MENU_OPEN = 1015,
    IDS_MENU_CLOSE = 1016,
    IDS_DELETE_FAILED = 2006,
    IDS_ASK_DELETE_FOLDER = 2104,
    IDS_FORBIDDEN_CHARS = 2146,
};
constexpr quint32 kNoCategory = 0xFFFFFFFFu;
const QString kXml = QStringLiteral("XML");

QTreeWidgetItem* nextSibling(QTreeWidgetItem* item) {
    if (QTreeWidgetItem* p = item->parent()) return p->child(p->indexOfChild(item) + 1);
    QTreeWidget* tree = item->treeWidget();
    return tree ? tree->topLevelItem(tree->indexOfTopLevelItem(item) + 1) : nullptr;
}

bool isSameOrBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* top) {
    for (; item; item = item->parent())
        if (item == top) return true;
    return false;
}

} // namespace

CCategoryTreeView::CCategoryTreeView(QWidget* parent)
    : CPrintingPane(TreePane, parent), m_tree(new CategoryTreeCtrl(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    setFocusProxy(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Long folder names show whole: the column is as wide as its widest name, and the pane scrolls
    // sideways when that is wider than the pane.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setIconSize(QSize(16, 16));
    LabelEditDelegate::Hooks hooks;
    hooks.begin = [this](const QModelIndex&, const QString& label) {
        // A rejected name comes back for correction; otherwise the label is kept for Escape.
        if (m_bReEditLabel) return m_strEditedLabel;
        m_strOriginalLabel = label;
        return label;
    };
    hooks.original = [this] { return m_strOriginalLabel; };
    hooks.end = [this](const QModelIndex& index, const QString* text) {
        return OnEndLabelEdit(m_tree->itemFromIndex(index), text);
    };
    hooks.allowed = [this] { return !(GetDocument() && GetDocument()->IsReadOnlyAlbum()); };
    m_tree->setItemDelegate(new LabelEditDelegate(this, hooks));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (!m_bIgnoreSelChange) OnSelChanged(now);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CCategoryTreeView::OnRClick);

    // Folders are dragged with either button and the pane takes drops of folders, records and files.
    m_nPaneNumber = RegisterPane(this);
    m_tree->setDragEnabled(true);
    m_tree->onStartDrag = [this] { OnBeginDrag(m_tree->currentItem(), Qt::LeftButton); };
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->viewport()->installEventFilter(this);
    for (int id : {ID_DROP_COPY, ID_DROP_MOVE, ID_DROP_CANCEL})
        addCommand(id, [this, id] { OnDropCommand(id); });

    for (int id : {ID_FOLDER_EXPAND, ID_FOLDER_RENAME, ID_ITEM_DELETE, ID_FOLDER_NEW})
        addCommand(id, [this, id] { OnFolderCommand(id); });
    addCommand(ID_XML_ADD_FOLDER, [this] { OnAddXmlFolder(); });
    addUpdate(ID_XML_ADD_FOLDER, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.Enable(doc && !doc->m_bHasXmlFolder);
    });
    addCommand(ID_FOLDER_SORT, [this] { SortFolder(); });
    // On an XML folder the plain print can only be the index, which needs its page printer.
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        addUpdate(id, [this](CmdUI& ui) {
            ui.Enable(!PrintContextIsXml() || CAlbumPrintEngine::HasPagePrinter(PRINT_INDEX));
        });
    addCommand(ID_BULK_SETTING, [this] { OnBulkSetting(); });
    addUpdate(ID_BULK_SETTING, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.Enable(doc && bool(doc->m_bXmlFolder ? BulkSettingHook::xmlInfo() : BulkSettingHook::photoInfo()));
    });
    addCommand(ID_EXPORT_ORIGINAL, [this] { OnExportOriginal(); });
    addUpdate(ID_EXPORT_ORIGINAL, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.Enable(doc && !doc->m_bXmlFolder);
    });
    addUpdate(ID_PHOTO_INFO, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.SetText(CPhotoInfoCommand::Caption(doc && doc->m_bXmlFolder));
        ui.Enable(false);  // photo information is given to records, never to a folder
    });
}

CCategoryTreeView::~CCategoryTreeView() {
    UnregisterPane(m_nPaneNumber);
    closeOtherWindows();
}

void CCategoryTreeView::closeOtherWindows() {
    Document* doc = View::GetDocument();
    if (!doc) return;
    // Photo, slide-show and XML windows show records of this album; they go with the album window.
    QSet<ChildFrameBase*> frames;
    for (DocView* dv : doc->views()) {
        auto* v = dynamic_cast<View*>(dv);
        if (!v || v == this) continue;
        ChildFrameBase* f = v->GetParentFrame();
        if (f && (qobject_cast<CSimpleChildWnd*>(f) || f->inherits("CPhotoChildWnd") || f->inherits("CXMLFrame")))
            frames.insert(f);
    }
    // Closed, not deleted: the frames go once control returns to the event loop, so that a close of
    // the whole album that is deleting its frames meanwhile never meets a frame deleted twice.
    for (ChildFrameBase* f : frames) f->DestroyFrame();
}

CRuvo11Doc* CCategoryTreeView::GetDocument() const {
    return dynamic_cast<CRuvo11Doc*>(View::GetDocument());
}

QTreeWidgetItem* CCategoryTreeView::GetSelectedItem() const { return m_tree->currentItem(); }

QTreeWidgetItem* CCategoryTreeView::GetRootItem() const { return m_tree->topLevelItem(0); }

quint32 CCategoryTreeView::ItemId(const QTreeWidgetItem* item) {
    return item ? item->data(0, IdRole).toUInt() : kNoCategory;
}

QTreeWidgetItem* CCategoryTreeView::FindItem(quint32 id) const {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (ItemId(*it) == id) return *it;
    return nullptr;
}

QTreeWidgetItem* CCategoryTreeView::contextItem() const {
    QTreeWidgetItem* item = FindItem(m_nContextId);
    return item ? item : GetSelectedItem();
}

QPixmap CCategoryTreeView::TreeImage(int index) {
    // Kept as images: pixmaps may not outlive the application object.
    static QList<QImage> images;
    if (images.isEmpty()) {
        QImage strip = QImage(QStringLiteral(":/icons/treeimages.png")).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (strip.pixel(x, y) == qRgb(255, 255, 255)) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
        for (int i = 0; i < 5; ++i) images << strip.copy(i * 16, 0, 16, 16);
    }
    return index >= 0 && index < images.size() ? QPixmap::fromImage(images[index]) : QPixmap();
}

bool CCategoryTreeView::IsXmlItem(const QTreeWidgetItem* item) const {
    return item && item->data(0, ImageRole).toInt() == ImageXml;
}

QTreeWidgetItem* CCategoryTreeView::insertItem(QTreeWidgetItem* parent, quint32 id, const QString& name,
                                               int image, int selImage) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, IdRole, id);
    item->setData(0, ImageRole, image);
    item->setData(0, SelImageRole, selImage);
    QIcon icon;
    icon.addPixmap(TreeImage(image), QIcon::Normal);
    icon.addPixmap(TreeImage(selImage), QIcon::Selected);
    item->setIcon(0, icon);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The root and the XML folder keep their names.
    if (parent) flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    if (parent) parent->addChild(item);
    else m_tree->addTopLevelItem(item);
    return item;
}

void CCategoryTreeView::OnInitialUpdate() {
    m_tree->setRootIsDecorated(true);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    View::OnInitialUpdate();
}

void CCategoryTreeView::OnUpdate(DocView* sender, long, QObject*) {
    if (sender != this) RebuildTree();
}

void CCategoryTreeView::BuildTree(QTreeWidgetItem* parent, quint32 parentId) {
    // What the tree shows already is never added a second time, wherever it is.
    QSet<quint32> shown;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) shown.insert(ItemId(*it));
    buildTree(parent, parentId, shown);
}

void CCategoryTreeView::buildTree(QTreeWidgetItem* parent, quint32 parentId, QSet<quint32>& shown) {
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !parent) return;
    const QList<CCategoryItem*> categories = doc->m_categoryList;
    for (const CCategoryItem* c : categories) {
        if (c->m_nParentId != parentId) continue;
        const bool xml = c->m_strName.compare(kXml, Qt::CaseInsensitive) == 0;
        // What is already shown is skipped with its subtree: BuildTree only adds what is missing.
        bool present = false;
        if (xml) {
            for (int i = 0; i < m_tree->topLevelItemCount() && !present; ++i)
                present = ItemId(m_tree->topLevelItem(i)) == c->m_nId;
        } else {
            for (int i = 0; i < parent->childCount() && !present; ++i)
                present = ItemId(parent->child(i)) == c->m_nId;
        }
        if (present) continue;
        // Shown elsewhere already: a damaged list repeats the id or loops back to it.
        if (shown.contains(c->m_nId)) continue;
        shown.insert(c->m_nId);
        QTreeWidgetItem* item;
        if (xml) {
            item = insertItem(nullptr, c->m_nId, c->m_strName, ImageXml, ImageXmlOpen);
            doc->m_bHasXmlFolder = true;
        } else {
            item = insertItem(parent, c->m_nId, c->m_strName, parent->data(0, ImageRole).toInt(),
                              parent->data(0, SelImageRole).toInt());
        }
        buildTree(item, c->m_nId, shown);
    }
}

void CCategoryTreeView::RebuildTree() {
    CRuvo11Doc* doc = GetDocument();
    m_bIgnoreSelChange = true;
    m_tree->clear();
    m_bIgnoreSelChange = false;
    if (!doc) return;
    const CCategoryItem* rootCategory = nullptr;
    for (const CCategoryItem* c : doc->m_categoryList)
        if (c->m_nParentId == kNoCategory) {
            rootCategory = c;
            break;
        }
    if (!rootCategory) return;
    QTreeWidgetItem* root = insertItem(nullptr, rootCategory->m_nId, rootCategory->m_strName, ImageFolder,
                                       ImageFolderOpen);
    BuildTree(root, rootCategory->m_nId);
    root->setExpanded(true);
    m_tree->setCurrentItem(root);  // the selection change builds the right-hand pane
    m_nContextId = ItemId(root);
}

bool CCategoryTreeView::OnSelChanged(QTreeWidgetItem* item) {
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !item) return false;
    const quint32 id = ItemId(item);
    if (!doc->FindCategory(id) || id == doc->m_nCurCategory) return false;
    m_nContextId = id;
    doc->m_nCurCategory = id;
    doc->m_bXmlFolder = IsXmlItem(item);
    ReplaceRightPane(item);
    return true;
}

void CCategoryTreeView::ReplaceRightPane(QTreeWidgetItem*) {
    auto* splitter = qobject_cast<CSplitteClient*>(parentWidget());
    CRuvo11Doc* doc = GetDocument();
    if (!splitter || !doc) return;
    CSplitteClient::ViewFactory make = [] { return static_cast<View*>(new CCategoryListView); };
    if (doc->m_wViewMode == 1) make = [] { return static_cast<View*>(new CSamnaleIconView); };
    splitter->ReplaceView(0, 1, make, 10);
}

bool CCategoryTreeView::SelectCategoryById(QTreeWidgetItem* first, quint32 id) {
    for (QTreeWidgetItem* item = first; item; item = nextSibling(item)) {
        if (ItemId(item) == id) {
            if (item == m_tree->currentItem()) ReplaceRightPane(item);
            else m_tree->setCurrentItem(item);
            return true;
        }
        if (item->childCount() && SelectCategoryById(item->child(0), id)) return true;
    }
    return false;
}

void CCategoryTreeView::OnSelectCategory(quint32 id) { SelectCategoryById(GetRootItem(), id); }

void CCategoryTreeView::PostSelectCategory(quint32 id) {
    QMetaObject::invokeMethod(this, "OnSelectCategory", Qt::QueuedConnection, Q_ARG(quint32, id));
}

QMenu* CCategoryTreeView::CreateContextMenu(QTreeWidgetItem* item) {
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(Strings::get(item && item->isExpanded() ? IDS_MENU_CLOSE : IDS_MENU_OPEN));
    open->setData(int(ID_FOLDER_EXPAND));
    menu->addAction(QStringLiteral("新規追加"))->setData(int(ID_FOLDER_NEW));
    QAction* rename = menu->addAction(QStringLiteral("名前の変更"));
    rename->setData(int(ID_FOLDER_RENAME));
    QAction* del = menu->addAction(QStringLiteral("削除"));
    del->setData(int(ID_ITEM_DELETE));
    const bool topLevel = item && !item->parent();
    rename->setEnabled(!topLevel);
    // Of the top-level items only the XML folder may be deleted, never the root.
    const CRuvo11Doc* doc = GetDocument();
    del->setEnabled(!topLevel || (doc && doc->m_bXmlFolder));
    return menu;
}

void CCategoryTreeView::OnRClick(const QPoint& pos) {
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    if (!item) return;
    m_tree->setCurrentItem(item);  // the selection change runs now: m_bXmlFolder describes the item
    QMenu* menu = CreateContextMenu(item);
    QAction* chosen = menu->exec(m_tree->viewport()->mapToGlobal(pos));
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    m_nContextId = ItemId(item);
    if (id) OnFolderCommand(id);
}

void CCategoryTreeView::OnFolderCommand(int id) {
    CRuvo11Doc* doc = GetDocument();
    QTreeWidgetItem* item = contextItem();
    if (!doc || !item) return;
    switch (id) {
    case ID_FOLDER_EXPAND:
        item->setExpanded(!item->isExpanded());
        break;
    case ID_FOLDER_NEW: {
        const CCategoryItem* added = doc->AddCategory(ItemId(item), Strings::get(IDS_PROCESS));
        if (!added) return;
        insertItem(item, added->m_nId, added->m_strName, item->data(0, ImageRole).toInt(),
                   item->data(0, SelImageRole).toInt());
        item->setExpanded(true);
        SaveAlbumNow();
        break;
    }
    case ID_FOLDER_RENAME:
        EditLabel(item);
        break;
    case ID_ITEM_DELETE:
        if (!item->parent() && !IsXmlItem(item)) return;  // the root stays
        if (Prompt::instance().message(this, Strings::get(IDS_ASK_DELETE_FOLDER), AppCaption(), Prompt::Question,
                                       Prompt::YesNo) != Prompt::IdYes)
            return;
        DeleteCategoryItem(item);
        break;
    default:
        break;
    }
}

void CCategoryTreeView::DeleteCategoryItem(QTreeWidgetItem* item) {
    deleteCategoryItemWith(item, [](CRuvo11Doc* doc, quint32 id) {
        return doc->DeleteCategory(id) ? QString() : Strings::get(IDS_DELETE_FAILED);
    });
}

void CCategoryTreeView::deleteCategoryItemWith(QTreeWidgetItem* item,
                                               const std::function<QString(CRuvo11Doc* doc, quint32 id)>& remove) {
    CRuvo11Doc* doc = GetDocument();
    if (!doc || !item) return;
    const bool wasXml = !item->parent() && IsXmlItem(item);
    const quint32 id = ItemId(item);
    const QString path = doc->GetCategoryPath(id);

    // The photo windows of records inside save and close first; while one stays open (its save
    // failed and it said so), nothing is deleted.
    if (!path.isEmpty() && !CloseRecordWindowsInside(path)) return;
    // The list shown on the right is closed when its folder goes with the deleted one, so that no
    // list is written into a deleted folder; the pane beside is rebuilt below in every case.
    SaveShownListsInside(path, true);

    const QString said = remove(doc, id);
    if (wasXml && !doc->FindCategory(id)) doc->m_bHasXmlFolder = false;
    // The tree shows what the album now holds: the items of the categories that went (a folder
    // that could not be removed keeps its category, and its parents theirs).
    const bool heldSelection = isSameOrBelow(m_tree->currentItem(), item);
    m_bIgnoreSelChange = true;
    removeGoneItems(item);
    QTreeWidgetItem* now = m_tree->currentItem();
    if (!now || (heldSelection && !doc->FindCategory(ItemId(now)))) {
        if (!now) now = GetRootItem();
        m_tree->setCurrentItem(now);
    }
    m_bIgnoreSelChange = false;
    // The album file says so already: the delete wrote it before it removed the files.
    // A new selection builds its own pane; otherwise the pane is rebuilt for the same folder.
    if (!OnSelChanged(now)) ReplaceRightPane(now);
    // Told once the tree shows what is left.
    if (!said.isEmpty()) Prompt::warn(said, this);
}

void CCategoryTreeView::removeGoneItems(QTreeWidgetItem* item) {
    const CRuvo11Doc* doc = GetDocument();
    if (!doc || !item) return;
    if (!doc->FindCategory(ItemId(item))) {
        delete item;  // with its children: a category stays only with the categories above it
        return;
    }
    for (int i = item->childCount() - 1; i >= 0; --i) removeGoneItems(item->child(i));
}

bool CCategoryTreeView::SortChildCategories(quint32 id) {
    CRuvo11Doc* doc = GetDocument();
    if (!doc) return false;
    QList<CCategoryItem*> sorted;
    QList<QByteArray> keys;
    for (CCategoryItem* c : doc->m_categoryList) {
        if (c->m_nParentId != id) continue;
        const QByteArray key = Cp932::fromUnicode(c->m_strName);
        // Before the first collected name that is greater: equal names keep their list order.
        qsizetype at = 0;
        while (at < keys.size() && !(key < keys[at])) ++at;
        sorted.insert(at, c);
        keys.insert(at, key);
    }
    for (CCategoryItem* c : sorted) doc->m_categoryList.removeOne(c);
    doc->m_categoryList.append(sorted);
    doc->SetModifiedFlag();
    return true;
}

void CCategoryTreeView::SortFolder() {
    QTreeWidgetItem* item = GetSelectedItem();
    if (!item) {
        Prompt::instance().message(nullptr, QStringLiteral("ツリービューのアイテムの取得に失敗しました。"),
                                   AppCaption(), Prompt::Warning, Prompt::Ok);
        return;
    }
    if (!SortChildCategories(ItemId(item))) return;
    // The new order is in the album file at once.
    SaveAlbumNow();
    RebuildTree();
}

void CCategoryTreeView::OnAddXmlFolder() {
    CRuvo11Doc* doc = GetDocument();
    QTreeWidgetItem* root = GetRootItem();
    if (!doc || !root || doc->m_bHasXmlFolder) return;
    const CCategoryItem* added = doc->AddCategory(ItemId(root), kXml);
    if (!added) return;
    insertItem(nullptr, added->m_nId, kXml, ImageXml, ImageXmlOpen);
    doc->m_bHasXmlFolder = true;
    doc->InitXmlKoujiInfo();
    SaveAlbumNow();
}

void CCategoryTreeView::SaveAlbumNow() {
    // A tree change made on disk is written into the album file at once, so that a crash before the
    // album closes does not leave a folder (and the photos in it) out of the tree, or a deleted one
    // in it.
    if (CRuvo11Doc* doc = GetDocument()) doc->SaveAlbumFile();
}

bool CCategoryTreeView::OnBeginLabelEdit(QTreeWidgetItem* item) const {
    return item && item->parent();
}

void CCategoryTreeView::EditLabel(QTreeWidgetItem* item) {
    if (!OnBeginLabelEdit(item)) return;
    // Editing leaves the selection alone: selecting would rebuild the right-hand pane.
    m_tree->editItem(item, 0);
}

bool CCategoryTreeView::OnEndLabelEdit(QTreeWidgetItem* item, const QString* text) {
    CRuvo11Doc* doc = GetDocument();
    if (!item || !doc) return false;
    if (text) m_strEditedLabel = *text;
    const quint32 id = ItemId(item);
    // A refused name comes back into a new edit once the present one has closed.
    auto reEdit = [this, id] {
        m_bReEditLabel = true;
        QPointer<CCategoryTreeView> self(this);
        QTimer::singleShot(0, this, [self, id] {
            if (self) self->EditLabel(self->FindItem(id));
        });
    };
    if (text && text->compare(kXml, Qt::CaseInsensitive) == 0) {
        Prompt::instance().message(this, QStringLiteral("'XML'という名前は予約されています。"),
                                   QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」"), Prompt::Warning, Prompt::Ok);
        reEdit();
        return false;
    }
    if (text && HasForbiddenNameChar(*text)) {
        Prompt::warn(FormatText(Strings::get(IDS_FORBIDDEN_CHARS), {QStringLiteral("フォルダ名")}), this);
        return false;
    }
    if (text && !FileNameFits(*text)) {
        Prompt::warn(LongFileNameMessage(), this);
        reEdit();
        return false;
    }
    if (!text) {
        m_bReEditLabel = false;
        return false;
    }
    if (!item->parent()) {
        Prompt::Beep();
        m_bReEditLabel = false;
        return false;
    }
    // An edit confirmed without a change renames nothing (the folder would count as taken).
    if (*text == item->text(0)) {
        m_bReEditLabel = false;
        return false;
    }
    if (!doc->CheckCategoryName(id, *text)) {
        reEdit();
        return false;
    }
    // Nothing keeps a path the rename takes away: the photo windows of records inside save and
    // close first (one whose save fails stays, and the folder keeps its name), and a list shown
    // inside is written and closed; the pane reopens below.
    const QString oldPath = doc->GetCategoryPath(id);
    if (!CloseRecordWindowsInside(oldPath)) {
        m_bReEditLabel = false;
        return false;
    }
    SaveShownListsInside(oldPath, true);
    if (!doc->RenameCategory(id, *text)) {
        ReplaceRightPane(item);
        reEdit();
        return false;
    }
    // The name as the album keeps it (〜 becomes ～), as the folder was renamed.
    item->setText(0, doc->FindCategory(id)->m_strName);
    // The new name is in the album file before anything else happens.
    SaveAlbumNow();
    ReplaceRightPane(item);
    doc->UpdateAllViews(this);
    m_bReEditLabel = false;
    return true;
}

bool CCategoryTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree->viewport() && viewportEvent(event)) return true;
    if (watched == m_tree && !m_tree->isEditing() && ClaimPaneKeys(event, {Qt::Key_Delete})) return true;
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        !m_tree->isEditing()) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            OnCmdMsg(ID_ITEM_DELETE);
            return true;
        }
    }
    return View::eventFilter(watched, event);
}

bool CCategoryTreeView::CollectRecordPaths(quint32 id, QStringList* paths, const QString& extension) const {
    const CRuvo11Doc* doc = GetDocument();
    if (!doc || !paths) return false;
    // Bulk setting in the XML folder always takes the folders below; elsewhere only when asked to.
    const bool below = extension.compare(QStringLiteral(".dpd"), Qt::CaseInsensitive) == 0 || AppShell().m_bSelectSubFolder;
    const QList<quint32> ids = below ? doc->CategoriesDepthFirst(id) : QList<quint32>{id};
    for (quint32 category : ids)
        for (const QString& path : doc->RecordPathsOf(category))
            if (path.endsWith(extension, Qt::CaseInsensitive)) paths->append(path);
    return true;
}

void CCategoryTreeView::OnBulkSetting() {
    const CRuvo11Doc* doc = GetDocument();
    if (!doc) return;
    const bool xml = doc->m_bXmlFolder;
    const auto& dialog = xml ? BulkSettingHook::xmlInfo() : BulkSettingHook::photoInfo();
    if (!dialog) return;
    QStringList paths;
    CollectRecordPaths(doc->m_nCurCategory, &paths, xml ? QStringLiteral(".dpd") : QStringLiteral(".dpx"));
    dialog(AppShell().MainWindow(), paths);
}

void CCategoryTreeView::OnExportOriginal() {
    CRuvo11Doc* doc = GetDocument();
    if (!doc || doc->m_bXmlFolder) return;
    const QString folder = ChooseOriginalExportFolder();
    if (folder.isEmpty()) return;
    if (!GetSelectedItem()) {
        Prompt::instance().message(nullptr, QStringLiteral("ツリービューのアイテムの取得に失敗しました。"),
                                   AppCaption(), Prompt::Warning, Prompt::Ok);
        return;
    }
    const CRuvoFileInfoDoc* list = doc->m_pCurFileInfoDoc;
    ExportOriginals(this, folder, list ? OriginalExportEntries(*list) : QList<OriginalExportEntry>(), AppCaption());
}
