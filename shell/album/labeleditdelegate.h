#pragma once
// In-place label editing of the album panes: the pane decides the text an edit starts with and
// whether the finished text is kept. Escape first puts the label from the start of the edit back
// (a cancelled edit is reported with no text); Enter, Delete, Escape and Ctrl keys go to the edit
// rather than to the main window's shortcuts.
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>

class LabelEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Hooks {
        // The text the edit starts with (label: the item's present text).
        std::function<QString(const QModelIndex& index, const QString& label)> begin;
        // The label from the start of the edit, put back by Escape.
        std::function<QString()> original;
        // The end of the edit; text is nullptr when cancelled. True stores the text as the label.
        std::function<bool(const QModelIndex& index, const QString* text)> end;
        // Whether a label may be edited now (an album that cannot be written renames nothing).
        std::function<bool()> allowed;
    };

    LabelEditDelegate(QObject* parent, Hooks hooks) : QStyledItemDelegate(parent), m_hooks(std::move(hooks)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Hooks m_hooks;
    mutable QPersistentModelIndex m_index;
};

// The item control of the tree and list panes (item/index mapping made public for label editing).
class PaneItemCtrl : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::indexFromItem;
    using QTreeWidget::itemFromIndex;
    using QTreeWidget::edit;
    bool isEditing() const { return state() == EditingState; }
    // The pane's own drag: run instead of the control's when the mouse drags a pressed item.
    std::function<void()> onStartDrag;

protected:
    // Only the label (the first column) is edited: a click on another cell of a selected row
    // edits nothing, the rename key or command edits the row's label.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (index.column() == 0) return QTreeWidget::edit(index, trigger, event);
        if (trigger == EditKeyPressed || trigger == AllEditTriggers)
            return QTreeWidget::edit(index.siblingAtColumn(0), trigger, event);
        return false;
    }
    void startDrag(Qt::DropActions supportedActions) override {
        if (onStartDrag) onStartDrag();
        else QTreeWidget::startDrag(supportedActions);
    }
};

// True when name holds one of the nine characters no folder or file name may hold: : * ? " < > | \ /
bool HasForbiddenNameChar(const QString& name);
// True when folder (ending in '/') holds a file or folder called name in any letter case, as the
// album's names are judged on the file systems albums come from.
bool NameTakenIn(const QString& folder, const QString& name);
