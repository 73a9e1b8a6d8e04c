/*
 * Keeps one set of input settings for a combo box and applies it in whichever form the box takes.
 * SetInputMode and LimitText store their values and then call configureEdit, which hands them to
 * the CFilterEdit serving as edit part, installing one first if the line edit is of another kind.
 * A drop-down list has no edit part, so keyPressEvent and focusInEvent apply the filter and
 * input-method mode themselves.
 */
#include "shell/controls/filtercombobox.h"

#include "shell/controls/filteredit.h"
#include "framework/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>

CFilterComboBox::CFilterComboBox(QWidget* parent) : QComboBox(parent), m_dwFilter(FILTER_ANY)
{
}

void CFilterComboBox::SetInputMode(quint32 filter, const QString& extra, quint32 imeMode)
{
    m_dwFilter = filter;
    m_strExtra = extra;
    m_dwImeMode = imeMode;
    configureEdit();
}

void CFilterComboBox::LimitText(int bytes)
{
    m_nLimitBytes = bytes < 0 ? 0 : bytes;
    configureEdit();
}

CFilterEdit* CFilterComboBox::filterEdit()
{
    if (!isEditable())
        setEditable(true);
    if (auto* edit = qobject_cast<CFilterEdit*>(lineEdit()))
        return edit;
    installEdit(new CFilterEdit(this));
    return qobject_cast<CFilterEdit*>(lineEdit());
}

void CFilterComboBox::installEdit(CFilterEdit* edit)
{
    if (!isEditable())
        setEditable(true);
    // QComboBox deletes its former line edit here, so a pointer to it kept from before must not be
    // used afterwards.
    setLineEdit(edit);
    // The list never completes typed text on its own: what is typed is what the field holds.
    edit->setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    configureEdit();
}

void CFilterComboBox::configureEdit()
{
    if (!isEditable())
        return;
    CFilterEdit* edit = qobject_cast<CFilterEdit*>(lineEdit());
    if (!edit) {
        // installEdit calls configureEdit again; that call finds a CFilterEdit and hands over the
        // settings, which ends the recursion.
        installEdit(new CFilterEdit(this));
        return;
    }
    // The edit's own paste flag is passed back, because the default argument would turn pasting on
    // again.
    edit->SetInputMode(m_dwFilter, m_strExtra, m_dwImeMode, edit->m_bAllowPaste);
    edit->LimitText(m_nLimitBytes);
}

void CFilterComboBox::keyPressEvent(QKeyEvent* e)
{
    // Characters that reach the combo box itself select list entries by their first letter.
    const QString typed = e->text();
    if (!isEditable() && IsTypedText(typed) && !FilterAdmitsText(m_dwFilter, m_strExtra, typed)) {
        Prompt::Beep();
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void CFilterComboBox::focusInEvent(QFocusEvent* e)
{
    if (!isEditable())
        ApplyImeMode(this, m_dwImeMode);
    QComboBox::focusInEvent(e);
}
