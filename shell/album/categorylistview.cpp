/*
 * Shows the records of the current folder list as rows and carries out the commands given on them:
 * sort, rename, delete, open, export and photo information. The constructor wires every route,
 * namely header clicks, in-place edits, menu, keys and command ids, to the methods below. Those
 * fetch the list afresh through GetFolderList and do nothing when it is null. Rows are only
 * positions, so work on records goes through entry ids obtained from rowId. After sorting,
 * deleting or dropping missing entries the rows are refilled by OnUpdate. Column widths live in
 * the album window's frame, so they outlast a single pane.
 */
#include "shell/album/categorylistview.h"

#include "shell/album/exportoriginal.h"
#include "shell/album/labeleditdelegate.h"
#include "shell/photoinfo/photoinfocommand.h"
#include "shell/album/panekeys.h"
#include "shell/common/recordwindows.h"
#include "shell/common/appshell.h"

#include "framework/childframebase.h"
#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/albumnames.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// The label as it stood when an edit first opened; the delegate's original hook hands it back.
QString g_strListOriginalLabel;
QString g_strListEditedLabel;
// Set while a refused name waits for its second edit. The begin hook then shows
// g_strListEditedLabel and leaves g_strListOriginalLabel alone, so the true old name survives any
// number of retries.
bool g_bListReEditLabel = false;

namespace {

enum {
    IDS_COL_NAME = 1001,
    IDS_COL_DATE = 1002,
    IDS_COL_SIZE = 1003,
    IDS_COL_TYPE = 1004,
    IDS_COL_PAGEBREAK = 1005,
    IDS_NAME_EXISTS = 2003,
    IDS_NO_EXTENSION_CHANGE = 2009,
    IDS_ASK_DELETE_FILES = 2115,
    IDS_FORBIDDEN_CHARS = 2146,
};
constexpr quint32 kNoCategory = 0xFFFFFFFFu;

// The extension of a file name with its dot ("" when it has none).
QString extensionOf(const QString& name) {
    // The last dot decides: "a.b.dpx" gives ".dpx", and "photo." gives ".", which is not empty and
    // so counts as an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

// The row model is given a function, not a pointer, so it asks for the folder list at each use and
// gets null once the album has let the list go.
CCategoryListView::CCategoryListView(QWidget* parent)
    : CPrintingPane(ListPane, parent), m_list(new CategoryListCtrl(this)),
      m_rows(new FolderListModel([this]() -> const CRuvoFileInfoDoc* { return GetFolderList(); }, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
    m_list->setRowModel(m_rows);
    m_list->setIconSize(QSize(16, 16));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    // Two filters are installed: this one on the list catches keys, the one on the viewport below
    // catches drags and size changes.
    m_list->installEventFilter(this);

    LabelEditDelegate::Hooks hooks;
    hooks.begin = [](const QModelIndex&, const QString& label) {
        if (g_bListReEditLabel) return g_strListEditedLabel;
        g_strListOriginalLabel = label;
        return label;
    };
    hooks.original = [] { return g_strListOriginalLabel; };
    // An index that no longer names a row ends the edit with false, before OnEndLabelEdit is
    // asked.
    hooks.end = [this](const QModelIndex& index, const QString* text) {
        return index.isValid() && OnEndLabelEdit(index.row(), text);
    };
    hooks.allowed = [this] { return !(GetDocument() && GetDocument()->IsReadOnlyAlbum()); };
    m_list->setItemDelegate(new LabelEditDelegate(this, hooks));

    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && canOpenRecords()) OpenItem(index.row());
    });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Sort kinds by column position: a click on the type heading, column 3, sorts by kind 6.
        // The page-break column, 4, has no kind and is turned away by the range test, which also
        // guards the array index.
        static const int kinds[] = {0, 1, 2, 6};
        if (column < 0 || column >= 4) return;
        // A sort is written at once: an album that cannot be written keeps its order.
        const CommandWindow commandWindow(this);
        if (const CRuvo11Doc* doc = GetDocument(); doc && doc->RefuseChange()) return;
        SortBy(quint16(kinds[column]));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CCategoryListView::onContextMenu);
    // A column the user widens stays so in the next pane of the window.
    connect(m_list->header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        CChildFrame::ListColumns* kept = keptColumns();
        // Widths the pane sets itself, and changes while it is hidden or outside an album window,
        // must not count as the user's choice.
        if (m_bSettingWidths || !kept || !isVisible()) return;
        // With nothing usable kept yet, all the present widths are recorded first, so that the one
        // changed column is not stored without its neighbours.
        if (kept->widths.size() != m_list->columnCount()) {
            kept->widths.clear();
            for (int c = 0; c < m_list->columnCount(); ++c) kept->widths.append(m_list->columnWidth(c));
        }
        if (column < kept->widths.size()) kept->widths[column] = size;
        // From here on shareOutColumns leaves the widths alone.
        kept->byUser = true;
    });

    // The selected rows are dragged; records and files are dropped on the pane.
    m_list->setDragEnabled(true);
    m_list->onStartDrag = [this] { OnBeginDrag(); };
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);

    addCommand(ID_REFRESH_LIST, [this] { OnRefreshList(); });
    addCommand(ID_ITEM_DELETE, [this] { OnItemDelete(); });
    addCommand(ID_ITEM_RENAME, [this] { OnItemRename(); });
    addCommand(ID_ITEM_OPEN, [this] { OnItemOpen(); });
    addUpdate(ID_ITEM_OPEN, [this](CmdUI& ui) { ui.Enable(canOpenRecords() && !SelectedRows().isEmpty()); });
    for (const auto& [id, kind] : PaneFolderList::SortCommands()) addCommand(id, [this, kind] { SortBy(kind); });
    addCommand(ID_EXPORT_ORIGINAL, [this] { OnExportOriginal(); });
    addUpdate(ID_EXPORT_ORIGINAL, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.Enable(doc && !doc->m_bXmlFolder);
    });
    addUpdate(ID_PHOTO_INFO, [this](CmdUI& ui) {
        const CRuvo11Doc* doc = GetDocument();
        ui.SetText(CPhotoInfoCommand::Caption(doc && doc->m_bXmlFolder));
        ui.Enable(CPhotoInfoCommand::CanRun(SelectedRecordPaths()));
    });
    addCommand(ID_PHOTO_INFO, [this] { OnPhotoInfo(); });
}

CCategoryListView::~CCategoryListView() {
    releaseFolderList();
}

void CCategoryListView::closeEvent(QCloseEvent* event) {
    releaseFolderList();
    View::closeEvent(event);
}

// Reached from the destructor, closeEvent and OnDocumentClosing, so one pane may come here more
// than once and Release has to bear being called again.
void CCategoryListView::releaseFolderList() {
    m_folderList.Release(GetDocument());
}

// Null when the view has no document or one of another type; callers test for it.
CRuvo11Doc* CCategoryListView::GetDocument() const {
    return dynamic_cast<CRuvo11Doc*>(View::GetDocument());
}

CRuvoFileInfoDoc* CCategoryListView::GetFolderList() const {
    return m_folderList.Get(GetDocument());
}

// The total is the sum of the weights. Integer division rounds down and 1 is added to each column,
// so the sum can pass the width: 440 gives 201, 81, 81, 41 and 41, which is 445.
QList<int> CCategoryListView::ColumnWidths(int width, bool xmlFolder) {
    const QList<int> weights = xmlFolder ? QList<int>{10, 4, 4, 2} : QList<int>{10, 4, 4, 2, 2};
    const int total = xmlFolder ? 20 : 22;
    QList<int> out;
    for (int w : weights) out << w * width / total + 1;
    return out;
}

QList<int> CCategoryListView::DefaultColumnWidths(int width, bool xmlFolder, const QFontMetrics& font) {
    QList<int> widths = ColumnWidths(width, xmlFolder);
    // A date and time is read whole or not at all, and so is every heading.
    const int pad = 2 * font.averageCharWidth() + 8;
    // The sample has the same 16-character shape as FormatDate's result; only its measured width
    // matters.
    widths[1] = qMax(widths[1], font.horizontalAdvance(QStringLiteral("2026/12/17 04:12")) + pad);
    static const int headings[] = {IDS_COL_NAME, IDS_COL_DATE, IDS_COL_SIZE, IDS_COL_TYPE, IDS_COL_PAGEBREAK};
    int others = 0;
    for (int c = 1; c < widths.size(); ++c) {
        widths[c] = qMax(widths[c], font.horizontalAdvance(Strings::get(headings[c])) + pad);
        others += widths[c];
    }
    // The name column gives up what the others take beyond the pane (their shares round up too), so
    // the pane scrolls sideways only when it is narrower than the other columns need.
    const int nameMin = font.horizontalAdvance(Strings::get(IDS_COL_NAME)) + pad;
    // At width 440, if the other columns keep 81, 81, 41 and 41, they take 244 and the name column
    // drops from 201 to 196, filling the pane exactly. It never goes below the width of its own
    // heading.
    widths[0] = qMax(nameMin, qMin(widths[0], width - others));
    return widths;
}

// Points into the frame's own storage, so a write through it is what the next pane of that window
// reads. XML and photo folders have separate slots because they differ in column count, 4 against
// 5.
CChildFrame::ListColumns* CCategoryListView::keptColumns() const {
    auto* frame = qobject_cast<CChildFrame*>(GetParentFrame());
    if (!frame) return nullptr;
    const CRuvo11Doc* doc = GetDocument();
    return &frame->m_listColumns[doc && doc->m_bXmlFolder ? 1 : 0];
}

void CCategoryListView::applyColumnWidths(const QList<int>& widths) {
    // The former value is put back instead of false, because setupColumns calls this with the flag
    // already set and needs it to stay set until it has finished.
    const bool setting = m_bSettingWidths;
    m_bSettingWidths = true;
    for (int c = 0; c < widths.size() && c < m_list->columnCount(); ++c) m_list->setColumnWidth(c, widths[c]);
    m_bSettingWidths = setting;
}

void CCategoryListView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    // Made before its window is laid out, the pane knows its real width only now.
    shareOutColumns();
}

void CCategoryListView::shareOutColumns() {
    // Whatever width the rows are given: the pane's, less a vertical scroll bar once one shows.
    CChildFrame::ListColumns* kept = keptColumns();
    // A hidden pane, or one without columns yet, has no meaningful width to share out.
    if (!kept || kept->byUser || !isVisible() || m_list->columnCount() == 0) return;
    const CRuvo11Doc* doc = GetDocument();
    kept->widths = DefaultColumnWidths(m_list->viewport()->width(), doc && doc->m_bXmlFolder, m_list->fontMetrics());
    applyColumnWidths(kept->widths);
}

// Unpacks DOS date and time words: years since 1980 in the top 7 bits, then 4 bits of month and 5
// of day; 5 bits of hour, then 6 of minutes. The seconds are dropped. Date 0x5D91 with time 0x2180
// gives "2026/12/17 04:12".
QString CCategoryListView::FormatDate(quint16 date, quint16 time) {
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", (date >> 9) + 1980, (date >> 5) & 0x0F, date & 0x1F,
                             time >> 11, (time >> 5) & 0x3F);
}

QString CCategoryListView::FormatSize(quint32 size) {
    QString digits = QString::number(size);
    // Works from the right, so an inserted comma never shifts a position still to come: 1234567
    // becomes 1234,567 and then 1,234,567. Stopping at 0 keeps 123456 from getting a leading
    // comma.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return digits;
}

void CCategoryListView::setupColumns() {
    m_bSettingWidths = true;  // columns made anew are no resize of the user's
    const CRuvo11Doc* doc = GetDocument();
    const bool xml = doc && doc->m_bXmlFolder;
    QStringList headings{Strings::get(IDS_COL_NAME), Strings::get(IDS_COL_DATE), Strings::get(IDS_COL_SIZE),
                         Strings::get(IDS_COL_TYPE)};
    if (!xml) headings << Strings::get(IDS_COL_PAGEBREAK);  // XML records carry no page-break mark
    // The columns must exist before any width is applied, since the count test below and
    // applyColumnWidths both go by m_list->columnCount().
    m_rows->SetColumns(headings);
    // The widths the window keeps, else shares of the width the pane has now.
    const CChildFrame::ListColumns* kept = keptColumns();
    if (kept && kept->widths.size() == m_list->columnCount()) applyColumnWidths(kept->widths);
    else applyColumnWidths(DefaultColumnWidths(m_list->viewport()->width(), xml, m_list->fontMetrics()));
    m_bSettingWidths = false;
}

void CCategoryListView::OnInitialUpdate() {
    CRuvo11Doc* doc = GetDocument();
    if (!doc) return;
    setupColumns();
    // The list is opened before the base class runs its initial update, so that anything filled
    // from there finds a list to read.
    m_folderList.Open(doc);
    View::OnInitialUpdate();
}

// Sender and hint are ignored: every call refills all the rows. SortBy, OnItemDelete and
// OnRefreshList call it directly after changing the list.
void CCategoryListView::OnUpdate(DocView*, long, QObject*) {
    WaitCursor wait;
    m_rows->Fill();
}

quint32 CCategoryListView::rowId(int row) const {
    return m_rows->RowId(row);
}

QList<int> CCategoryListView::SelectedRows() const {
    return m_list->selectedRows();
}

int CCategoryListView::printRowCount() const {
    return m_list->rowCount();
}

bool CCategoryListView::printRowSelected(int row) const {
    return m_list->isRowSelected(row);
}

void CCategoryListView::SortBy(quint16 kind) {
    CRuvoFileInfoDoc* list = GetFolderList();
    if (!list) return;
    // This reorders the folder list itself, not just the view, which is why the change is saved
    // before the rows are refilled.
    list->SortItems(kind);
    PaneFolderList::SaveChange(list);
    OnUpdate(this, 0, nullptr);
}

void CCategoryListView::OnItemDelete() {
    CRuvoFileInfoDoc* list = GetFolderList();
    const QList<int> rows = SelectedRows();
    if (!list || rows.isEmpty()) return;
    if (Prompt::instance().message(this, Strings::get(IDS_ASK_DELETE_FILES), AppCaption(), Prompt::Question,
                                   Prompt::YesNo) != Prompt::IdYes)
        return;
    // Ids are gathered before anything is deleted, because row numbers stop matching the entries
    // once the list shrinks.
    QList<quint32> ids;
    for (int row : rows) ids << rowId(row);
    PaneFolderList::DeleteRecords(list, ids, this);
    OnUpdate(this, 0, nullptr);
}

void CCategoryListView::OnRefreshList() {
    // When nothing was dropped the rows are left as they are.
    if (PaneFolderList::RemoveMissingEntries(GetFolderList())) OnUpdate(this, 0, nullptr);
}

void CCategoryListView::OnItemRename() {
    const QList<int> rows = SelectedRows();
    // An in-place edit handles one row, so with several selected the topmost is taken.
    if (!rows.isEmpty()) EditLabel(rows.first());
}

void CCategoryListView::EditLabel(int row) {
    m_list->editRow(row);
}

// Runs when the delegate ends an edit. The typed name passes the checks in order: characters,
// change, extension, length, CP932 form, clash in the folder. Only then is the record renamed. The
// result tells the delegate whether to keep the typed text; a successful rename returns false
// because the label has been set here already.
bool CCategoryListView::OnEndLabelEdit(int row, const QString* text) {
    CRuvoFileInfoDoc* list = GetFolderList();
    const CRuvo11Doc* doc = GetDocument();
    if (!list || !doc || row < 0 || row >= m_list->rowCount()) return false;
    if (!text) {  // cancelled: the old name stays
        g_bListReEditLabel = false;
        return false;
    }
    const quint32 id = rowId(row);
    list->m_dwOpenItemId = id;
    const QString oldPath = list->GetItemPath(id);
    const QString folder = list->GetFolder();
    const QString oldName = QFileInfo(oldPath).fileName();
    QString newName = *text;
    // Kept before the checks, so a reopened edit starts from what was typed and not from the old
    // name.
    g_strListEditedLabel = newName;
    // The present edit has to close before another can begin, so the retry is queued for the event
    // loop. The pointer check covers a pane that has gone by then.
    auto reEdit = [this, row] {
        g_bListReEditLabel = true;
        QPointer<CCategoryListView> self(this);
        QTimer::singleShot(0, this, [self, row] {
            if (self) self->EditLabel(row);
        });
    };

    if (HasForbiddenNameChar(newName)) {
        Prompt::warn(FormatText(Strings::get(IDS_FORBIDDEN_CHARS), {QStringLiteral("ファイル名")}), this);
        return false;
    }
    // Confirming the old name, in any letter case, ends here without renaming the record.
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0) {
        g_bListReEditLabel = false;
        return true;
    }
    const QString expected = doc->m_bXmlFolder ? QStringLiteral(".DPD") : QStringLiteral(".DPX");
    const QString extension = extensionOf(newName);
    // A name typed without an extension is completed: "photo1" becomes "photo1.dpx", or
    // "photo1.dpd" in the XML folder. The edited label is updated too, so a later retry shows the
    // completed name.
    if (extension.isEmpty()) {
        newName += expected.toLower();
        g_strListEditedLabel = newName;
        m_rows->SetLabel(row, newName);
    } else if (extension.compare(expected, Qt::CaseInsensitive) != 0) {
        // "photo.jpg" and "photo." both end here, while "photo.DPX" passes in a photo folder
        // because letter case is ignored.
        Prompt::warn(Strings::get(IDS_NO_EXTENSION_CHANGE), this);
        reEdit();
        return false;
    }
    // Tested after the extension was added, so the added characters count towards the length.
    if (!FileNameFits(newName)) {
        Prompt::warn(LongFileNameMessage(), this);
        reEdit();
        return false;
    }
    // The list keeps the name in CP932: a character it cannot give back is refused, naming it,
    // and the record takes the form it gives back (〜 becomes ～).
    const CommandWindow commandWindow(this);
    if (QString albumName; AlbumNames::CheckTyped(newName, &albumName)) {
        newName = albumName;
    } else {
        reEdit();
        return false;
    }
    // Tested on the name as CheckTyped gave it back, since that is the name the record would
    // receive.
    if (NameTakenIn(folder, newName)) {
        Prompt::warn(Strings::get(IDS_NAME_EXISTS), this);
        reEdit();
        return false;
    }
    if (!PaneFolderList::RenameRecord(list, id, newName, this)) {
        g_bListReEditLabel = false;
        // The label may already show the completed name from the extension step, so the old one is
        // put back.
        m_rows->SetLabel(row, oldName);
        return false;
    }
    g_bListReEditLabel = false;
    m_rows->SetLabel(row, newName);
    return false;  // the label is set above (the typed text may lack its extension)
}

// Opening needs the document template for the folder's kind; without it double-click, menu entry
// and command are all held back.
bool CCategoryListView::canOpenRecords() const {
    const CRuvo11Doc* doc = GetDocument();
    if (!doc) return false;
    return doc->m_bXmlFolder ? AppShell().m_pXmlTemplate != nullptr : AppShell().m_pBitmapTemplate != nullptr;
}

void CCategoryListView::OpenItem(int row) {
    CRuvoFileInfoDoc* list = GetFolderList();
    CRuvo11Doc* doc = GetDocument();
    if (!list || !doc || row < 0) return;
    const quint32 id = rowId(row);
    list->m_dwOpenItemId = id;
    doc->m_szItemPath = list->GetItemPath(id);
    // An entry that has left the list since the row was drawn opens nothing.
    if (list->FindItemById(id)) OpenRecordWindow(doc->m_szItemPath);
}

void CCategoryListView::OnItemOpen() {
    CRuvoFileInfoDoc* list = GetFolderList();
    CRuvo11Doc* doc = GetDocument();
    if (!list || !doc || !canOpenRecords()) return;
    // Each selected record is opened in turn, in row order, so the open id and path are left at
    // the last one.
    for (int row : SelectedRows()) {
        const quint32 id = rowId(row);
        list->m_dwOpenItemId = id;
        doc->m_szItemPath = list->GetItemPath(id);
        OpenRecordWindow(doc->m_szItemPath);
    }
}

// Without a folder list this is empty, and the photo information command is then asked about no
// records at all.
QStringList CCategoryListView::SelectedRecordPaths() const {
    QStringList paths;
    if (CRuvoFileInfoDoc* list = GetFolderList())
        for (int row : SelectedRows()) paths << list->GetItemPath(rowId(row));
    return paths;
}

void CCategoryListView::OnPhotoInfo() {
    CPhotoInfoCommand::Run(this, SelectedRecordPaths());
}

bool CCategoryListView::OpenRecordWindow(const QString& path) {
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::OpenRecordWindow(GetDocument(), path);
}

void CCategoryListView::OnExportOriginal() {
    const CRuvo11Doc* doc = GetDocument();
    const CRuvoFileInfoDoc* list = GetFolderList();
    if (!doc || doc->m_bXmlFolder || !list) return;
    const QString folder = ChooseOriginalExportFolder();
    // An empty choice or a folder that cannot be read ends the command before any entry is
    // collected.
    if (folder.isEmpty() || !QFileInfo(folder).isReadable()) return;
    // The ids limit the export to the selected rows; the tree pane makes the same call without
    // them.
    QList<quint32> ids;
    for (int row : SelectedRows()) ids << rowId(row);
    ExportOriginals(this, folder, OriginalExportEntries(*list, &ids), QStringLiteral("ルボ"));
}

// The actions are not connected to anything. Each carries its command id as data, which
// onContextMenu reads back and dispatches.
QMenu* CCategoryListView::CreateContextMenu() {
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(QStringLiteral("開く"));
    open->setData(int(ID_ITEM_OPEN));
    open->setEnabled(canOpenRecords());
    menu->addAction(QStringLiteral("削除"))->setData(int(ID_ITEM_DELETE));
    QAction* rename = menu->addAction(QStringLiteral("名前の変更"));
    rename->setData(int(ID_ITEM_RENAME));
    rename->setEnabled(SelectedRows().size() <= 1);
    menu->addSeparator();
    const CRuvo11Doc* doc = GetDocument();
    QAction* info = menu->addAction(CPhotoInfoCommand::Caption(doc && doc->m_bXmlFolder));
    info->setData(int(ID_PHOTO_INFO));
    info->setEnabled(CPhotoInfoCommand::CanRun(SelectedRecordPaths()));
    return menu;
}

void CCategoryListView::onContextMenu(const QPoint& pos) {
    if (SelectedRows().isEmpty()) return;
    QMenu* menu = CreateContextMenu();
    QAction* chosen = menu->exec(m_list->viewport()->mapToGlobal(pos));
    // Zero stands for a menu closed without a choice. The id is read before the menu is deleted,
    // because the chosen action belongs to the menu.
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (id) OnCmdMsg(id);
}

bool CCategoryListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && DispatchDragEvent(this, m_list, event)) return true;
    // A vertical scroll bar appearing narrows the viewport without resizing the pane, so
    // resizeEvent alone would miss it. The event is not consumed, and the viewport still handles
    // it.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) shareOutColumns();
    // While a label is being edited these keys belong to the editor: Delete must remove a
    // character, not the record.
    if (watched == m_list && !m_list->isEditing() &&
        ClaimPaneKeys(event, {Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter}))
        return true;
    if (watched == m_list && event->type() == QEvent::KeyPress && !m_list->isEditing()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            // Keys go through OnCmdMsg with the same ids as the context menu, so both routes run
            // the same handlers.
            OnCmdMsg(ID_ITEM_DELETE);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnCmdMsg(ID_ITEM_OPEN);
            return true;
        }
    }
    return View::eventFilter(watched, event);
}
