#pragma once
// CHistoryComboBox: an editable combo box whose list remembers the values entered before, most
// recent first, in a history file (.LST: CP932, one entry per CR LF line) in the program folder.
// The owning dialog loads the list when it opens and saves it when OK passes its checks; the
// history is never saved on Cancel. Ctrl+Delete removes the shown entry from the list (and from
// the file at the next save). After every load the list ends with one empty entry.
//
// Its edit part, CHistoryComboEdit, applies the character filter of CFilterEdit and an optional
// typing gate; it leaves the input method alone.
#include "shell/controls/filtercombobox.h"
#include "shell/controls/filteredit.h"

#include <QString>

class CHistoryComboBox;

class CHistoryComboEdit : public CFilterEdit {
    Q_OBJECT
public:
    explicit CHistoryComboEdit(CHistoryComboBox* combo);

    int* m_pnTypingGate = nullptr;  // when set and *gate is 0, typing is dropped silently
    QString m_strDeleteText;         // the text when Ctrl+Delete was last pressed

protected:
    bool admitsTyped(const QString& text) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool typingClosed() const { return m_pnTypingGate && *m_pnTypingGate == 0; }
    CHistoryComboBox* m_combo;
};

class CHistoryComboBox : public CFilterComboBox {
    Q_OBJECT
public:
    explicit CHistoryComboBox(QWidget* parent = nullptr);

    // Full path of the history file and the most entries kept (-1: no limit). Comes first.
    void SetHistoryFile(const QString& path, qint16 maxCount = -1);
    // Filter and extra characters of the edit part, the typing gate (or none) and automatic
    // saving (on selection, on drop-down and when the focus leaves after a change).
    void Initialize(quint32 filter, const QString& extra = QString(), int* typingGate = nullptr,
                    bool autoSave = false);
    // Fills the list from the file, then appends the empty entry. A missing file is no error.
    void LoadHistory();
    // Puts the current text at the top of the list (an equal entry moves up) and rewrites the file
    // with the non-empty entries. A file that cannot be written keeps its old contents.
    void SaveHistory();
    // Removes the first entry equal to the edit's m_strDeleteText (Ctrl+Delete).
    void OnDeleteEntry();

    // The history file's entries read from bytes (CP932, any line ends; a line longer than 1023
    // bytes gives several entries; an empty line gives an empty entry).
    static QStringList ParseHistory(const QByteArray& bytes);

    QString m_strHistoryFile;
    int* m_pnTypingGate = nullptr;
    qint16 m_nMaxCount = -1;
    bool m_bAutoSave = false;
    bool m_bChanged = false;
    CHistoryComboEdit* m_edit;

protected:
    void configureEdit() override;
    void showPopup() override;

private:
    friend class CHistoryComboEdit;
    void onEditFocusLost();
    void removeItemKeepingText(int index);
};
