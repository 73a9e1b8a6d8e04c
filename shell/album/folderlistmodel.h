#pragma once
// The rows of the list pane: a table model over the shown folder list and the item view that shows
// it. A fill takes only the entries' ids; a row's texts are made when the view paints the row, so a
// folder of 50,000 records shows as quickly as one of 500.
//
// Each row keeps the id of the entry it was filled with (the row's item data): a command that acts
// on rows acts on those entries, even when the list has changed since the fill (the next fill
// follows every change). A row whose entry has gone shows nothing.
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeView>
#include <functional>

class CFileInfoItem2;
class CRuvoFileInfoDoc;

class FolderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { IdRole = Qt::UserRole };
    enum { NameColumn, DateColumn, SizeColumn, TypeColumn, PageBreakColumn };

    // list gives the folder list the rows show, asked at each use (nullptr: none any more).
    explicit FolderListModel(std::function<const CRuvoFileInfoDoc*()> list, QObject* parent = nullptr);

    // The column headings (left, right, right, left, centred); the rows are emptied.
    void SetColumns(const QStringList& headings);
    // One row per entry of the list, in the list's order; labels set before are dropped.
    void Fill();
    // The id of the entry row was filled with; 0 for no row.
    quint32 RowId(int row) const;
    // row's name column shows label until the next fill (a rename's text while it is judged).
    void SetLabel(int row, const QString& label);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit of the name column stores the text as the row's label.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const CFileInfoItem2* entryAt(int row) const;
    QString text(const CFileInfoItem2* entry, int column) const;
    static Qt::Alignment alignment(int column);

    std::function<const CRuvoFileInfoDoc*()> m_list;
    QStringList m_headings;
    QList<quint32> m_ids;
    QHash<int, QString> m_labels;
    QIcon m_folderIcon, m_recordIcon;
};

// The list pane's item control: rows, columns, selection, label editing of the name column and
// the pane's own drag, with the row-wise helpers the pane and its users need.
class RecordListCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit RecordListCtrl(QWidget* parent = nullptr);
    using QTreeView::edit;

    void setRowModel(FolderListModel* rows);
    FolderListModel* rowModel() const { return m_rows; }
    int rowCount() const;
    int columnCount() const;
    QString rowText(int row, int column = FolderListModel::NameColumn) const;
    QString headingText(int column) const;
    // The selected rows in row order.
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    // Adds row to the selection (or takes it out), leaving the other rows as they are.
    void setRowSelected(int row, bool selected = true);
    // Makes row the current row (selected alone).
    void setCurrentRow(int row);
    QRect rowRect(int row) const;
    // Opens the in-place edit of row's name.
    void editRow(int row);
    bool isEditing() const { return state() == EditingState; }
    // The pane's own drag: run instead of the control's when the mouse drags a pressed row.
    std::function<void()> onStartDrag;

protected:
    // Only the name edits: a click on another cell of a selected row edits nothing, the rename
    // key or command edits the row's name.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    FolderListModel* m_rows = nullptr;
};
