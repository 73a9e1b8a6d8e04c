#pragma once
// Selecting a combo box's entry by its text.
#include <QString>

class QComboBox;

// Selects the first list entry whose text equals text exactly and answers true; otherwise puts
// text into the edit part and answers false.
bool SelectComboString(QComboBox* combo, const QString& text);
