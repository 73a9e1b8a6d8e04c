/*
 * Lets a pane steer label editing through hooks. An edit runs from createEditor, which may refuse
 * it, to setEditorData, which fills in the starting text, and ends either in setModelData or, on
 * Escape, in eventFilter; both report to the end hook.
 */
#include "shell/album/labeleditdelegate.h"

#include "framework/fileutil.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

QWidget* LabelEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // Returning no editor keeps the edit from opening.
    if (m_hooks.allowed && !m_hooks.allowed()) return nullptr;
    // Remembered because eventFilter gets no index; being persistent, it follows the row if rows
    // move during the edit.
    m_index = index;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void LabelEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !m_hooks.begin) return QStyledItemDelegate::setEditorData(editor, index);
    edit->setText(m_hooks.begin(index, index.data().toString()));
}

void LabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    const QString text = edit->text();
    // Without an end hook, or when it returns false, the typed text is dropped and the model keeps
    // its label.
    if (m_hooks.end && m_hooks.end(index, &text)) model->setData(index, text);
}

bool LabelEditDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (event->type() == QEvent::ShortcutOverride) {
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Delete || k == Qt::Key_Escape ||
                (key->modifiers() & Qt::ControlModifier)) {
                // Accepting the override makes Qt deliver the key to the editor as a normal key
                // press instead of firing a shortcut.
                event->accept();
                return true;
            }
        } else if (k == Qt::Key_Escape) {
            // The text goes back before the end hook runs; the base filter below then closes the
            // editor without storing anything.
            if (m_hooks.original) edit->setText(m_hooks.original());
            if (m_hooks.end) m_hooks.end(m_index, nullptr);
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool HasForbiddenNameChar(const QString& name) {
    static const QString forbidden = QStringLiteral(":*?\"<>|\\/");
    for (QChar c : name)
        if (forbidden.contains(c)) return true;
    return false;
}

bool NameTakenIn(const QString& folder, const QString& name) {
    // The direct test is quick; the listing then catches names differing only in case, such as
    // "A.JPG" for "a.jpg", where the file system tells them apart. An empty name counts as taken
    // when the folder exists.
    if (QFileInfo::exists(folder + name)) return true;
    for (const QString& entry : FileUtil::listFolder(folder))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
