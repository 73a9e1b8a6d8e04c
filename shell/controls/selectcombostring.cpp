/*
 * Looks the text up in the list first; a combo box that is not editable keeps its current entry
 * when nothing matches.
 */
#include "shell/controls/selectcombostring.h"

#include <QComboBox>

bool SelectComboString(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        return true;
    }
    if (combo->isEditable())
        combo->setEditText(text);
    return false;
}
