/*
 * Shows a folder list as rows that are looked up only when painted. Fill stores one id per entry;
 * data later turns a row into its id, finds the entry through entryAt and formats the asked
 * column. SetColumns empties the rows, so a Fill has to follow it. Labels set by an edit lie over
 * the names until the next Fill and never change the folder list. RecordListCtrl is the view on
 * top and offers selection, geometry and editing by row number.
 */
#include "shell/album/folderlistmodel.h"

#include "shell/album/categorylistview.h"
#include "shell/album/categorytreeview.h"

#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

// The function is kept, not a list pointer, so each use sees the list that is current then. The
// icons are fetched once and shared by the rows.
FolderListModel::FolderListModel(std::function<const CRuvoFileInfoDoc*()> list, QObject* parent)
    : QAbstractTableModel(parent), m_list(std::move(list)),
      m_folderIcon(CCategoryTreeView::TreeImage(CCategoryTreeView::ImageFolder)),
      m_recordIcon(CCategoryTreeView::TreeImage(CCategoryTreeView::ImageRecord)) {}

void FolderListModel::SetColumns(const QStringList& headings) {
    beginResetModel();
    m_headings = headings;
    m_ids.clear();
    m_labels.clear();
    endResetModel();
}

void FolderListModel::Fill() {
    // The reset makes attached views drop their selection and current row, so a caller that wants
    // them kept must note the ids first and select again afterwards.
    beginResetModel();
    m_ids.clear();
    m_labels.clear();
    // Without a list the model simply ends up with no rows.
    if (const CRuvoFileInfoDoc* list = m_list()) {
        m_ids.reserve(list->m_itemList.size());
        for (const CFileInfoItem2* e : list->m_itemList) m_ids.append(e->m_nId);
    }
    endResetModel();
}

quint32 FolderListModel::RowId(int row) const {
    return row >= 0 && row < m_ids.size() ? m_ids.at(row) : 0;
}

void FolderListModel::SetLabel(int row, const QString& label) {
    if (row < 0 || row >= m_ids.size()) return;
    // Keyed by row number, not by id, which is why Fill has to clear the labels: the same row may
    // then hold another entry.
    m_labels.insert(row, label);
    const QModelIndex at = index(row, NameColumn);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

int FolderListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent, meaning a cell, has no children.
    return parent.isValid() ? 0 : int(m_ids.size());
}

int FolderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headings.size());
}

// Finds the entry a row was filled with, or nullptr when the row or the list does not exist. Say
// rows hold ids 10, 11, 12 and 13 and entry 11 is removed: row 2 still means 12, but position 2 of
// the list now holds 13, so the ids differ and the search by id finds 12.
const CFileInfoItem2* FolderListModel::entryAt(int row) const {
    const CRuvoFileInfoDoc* list = m_list();
    if (!list || row < 0 || row >= m_ids.size()) return nullptr;
    const quint32 id = m_ids.at(row);
    // The entry is where the fill found it unless the list has changed since.
    if (row < list->m_itemList.size() && list->m_itemList.at(row)->m_nId == id) return list->m_itemList.at(row);
    return list->FindItemById(id);
}

// entry must not be null; data checks that first. The name is handled before the flag test because
// flag 1 blanks the other columns only.
QString FolderListModel::text(const CFileInfoItem2* entry, int column) const {
    // An entry with flag 1 shows its name only.
    if (column == NameColumn) return entry->m_strName;
    if (entry->m_nFlag == 1) return QString();
    switch (column) {
    case DateColumn: return CCategoryListView::FormatDate(entry->m_wDate, entry->m_wTime);
    case SizeColumn: return CCategoryListView::FormatSize(entry->m_dwSize);
    // The upper-case extension in every folder: records of the XML folder store theirs as "jpg".
    case TypeColumn: return entry->m_strType.toUpper();
    case PageBreakColumn: return entry->m_bPageBreak ? QStringLiteral("●") : QString();
    default: return QString();
    }
}

Qt::Alignment FolderListModel::alignment(int column) {
    switch (column) {
    case DateColumn:
    case SizeColumn: return Qt::AlignRight | Qt::AlignVCenter;
    case PageBreakColumn: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
    // Columns exist only as far as there are headings, so cells are empty until SetColumns has
    // run.
    if (!index.isValid() || index.row() >= m_ids.size() || index.column() >= m_headings.size()) return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case IdRole:
        return m_ids.at(row);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(column));
    case Qt::DisplayRole:
    // Sharing the case with DisplayRole makes an edit start from the text on screen, including a
    // label.
    case Qt::EditRole: {
        if (column == NameColumn) {
            // A label wins before the entry is looked up, so it shows even when the entry is gone.
            auto label = m_labels.constFind(row);
            if (label != m_labels.cend()) return *label;
        }
        const CFileInfoItem2* entry = entryAt(row);
        return entry ? text(entry, column) : QString();
    }
    case Qt::DecorationRole: {
        if (column != NameColumn) return {};
        const CFileInfoItem2* entry = entryAt(row);
        if (!entry) return {};
        return entry->m_nFlag == 1 ? m_folderIcon : m_recordIcon;
    }
    default:
        return {};
    }
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size()) return {};
    if (role == Qt::DisplayRole) return m_headings.at(section);
    // Uses the same rule as the cells, so a heading lines up with its column.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment(section));
    return {};
}

Qt::ItemFlags FolderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every cell is marked editable; the limit to the name column is kept by RecordListCtrl::edit
    // and by setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

bool FolderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != NameColumn || role != Qt::EditRole) return false;
    SetLabel(index.row(), value.toString());
    return true;
}

// ---------------------------------------------------------------------------------------------

RecordListCtrl::RecordListCtrl(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view take one row's height for all rows instead of measuring each, which matters
    // for long lists.
    setUniformRowHeights(true);
}

void RecordListCtrl::setRowModel(FolderListModel* rows) {
    m_rows = rows;
    // The view does not take ownership of the model. setModel also installs a new selection model,
    // so connections to selectionModel() belong after this call.
    setModel(rows);
}

int RecordListCtrl::rowCount() const {
    return m_rows ? m_rows->rowCount() : 0;
}

int RecordListCtrl::columnCount() const {
    return m_rows ? m_rows->columnCount() : 0;
}

QString RecordListCtrl::rowText(int row, int column) const {
    // A row or column outside the model gives an invalid index, whose data is empty, so the result
    // is an empty string.
    return m_rows ? m_rows->index(row, column).data().toString() : QString();
}

QString RecordListCtrl::headingText(int column) const {
    return m_rows ? m_rows->headerData(column, Qt::Horizontal).toString() : QString();
}

QList<int> RecordListCtrl::selectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    // A row counts as selected when its name is (as the rows are selected whole, that is the row).
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.left() == 0)
            for (int row = range.top(); row <= range.bottom(); ++row) rows.append(row);
    // Ranges come in no promised order: 5-6 followed by 2-3 becomes 2, 3, 5, 6. Removing
    // duplicates lets callers act once per row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool RecordListCtrl::isRowSelected(int row) const {
    return m_rows && selectionModel() && selectionModel()->isSelected(m_rows->index(row, 0));
}

void RecordListCtrl::setRowSelected(int row, bool selected) {
    if (!m_rows || !selectionModel() || row < 0 || row >= rowCount()) return;
    // Rows widens the change to the whole row, and without a Clear flag the rest of the selection
    // stays.
    selectionModel()->select(m_rows->index(row, 0), (selected ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect) |
                                                        QItemSelectionModel::Rows);
}

void RecordListCtrl::setCurrentRow(int row) {
    if (m_rows && row >= 0 && row < rowCount()) setCurrentIndex(m_rows->index(row, 0));
}

QRect RecordListCtrl::rowRect(int row) const {
    if (!m_rows || row < 0 || row >= rowCount()) return QRect();
    // logicalIndexAt adds the scroll offset itself, so it is taken off here to reach the true ends
    // of the header. With length 500 and offset 120 the calls pass -120 and 379, which mean
    // positions 0 and 499. This finds the outer columns even after they are moved; qMax covers the
    // -1 returned when no column is there.
    const int first = header()->logicalIndexAt(-header()->offset());
    const int last = header()->logicalIndexAt(header()->length() - header()->offset() - 1);
    return visualRect(m_rows->index(row, qMax(0, first))) | visualRect(m_rows->index(row, qMax(0, last)));
}

void RecordListCtrl::editRow(int row) {
    if (!m_rows || row < 0 || row >= rowCount()) return;
    const QModelIndex name = m_rows->index(row, FolderListModel::NameColumn);
    // Made current first, so the edit opens on the row that the view treats as current.
    setCurrentIndex(name);
    edit(name);
}

bool RecordListCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.column() == FolderListModel::NameColumn) return QTreeView::edit(index, trigger, event);
    // AllEditTriggers is what Qt passes for a direct edit(index) call, and EditKeyPressed is the
    // rename key. Both move to the name cell of the same row, while mouse triggers on other cells
    // fall through to false.
    if (trigger == EditKeyPressed || trigger == AllEditTriggers)
        return QTreeView::edit(index.siblingAtColumn(FolderListModel::NameColumn), trigger, event);
    return false;
}

void RecordListCtrl::startDrag(Qt::DropActions supportedActions) {
    if (onStartDrag) onStartDrag();
    else QTreeView::startDrag(supportedActions);
}
