#pragma once
// CFilterEdit: the single-line text field of the program's dialogs. It refuses typed characters
// outside its filter word with a beep, keeps its text within a limit counted in CP932 bytes (typed,
// composed and pasted text alike), can refuse pasting, and switches the input method on or off
// while it has the focus. Text the program sets is taken as it is.
//
// The filter and input-method helpers below are shared with the multi-line field and the combo
// boxes, so that every field of the program judges a character the same way.
#include <QClipboard>
#include <QLineEdit>
#include <QString>
#include <functional>

class QWidget;

// Filter flag word: a character is admitted when one set bit admits it.
enum : quint32 {
    FILTER_DIGIT = 0x0001,     // 0-9
    FILTER_ALPHA = 0x0002,     // A-Z, a-z and the space
    FILTER_SYMBOL = 0x0004,    // ASCII punctuation 0x21-0x2F, 0x3A-0x40, 0x7B-0x7D
    FILTER_EXTRA = 0x0008,     // the characters of the extra string
    FILTER_FILENAME = 0x0010,  // all but \ / < > , ? : " ; * |
    FILTER_PATH = 0x0020,      // all but < > , ? " ; *
    FILTER_KANA = 0x0040,      // half-width katakana and kana punctuation (CP932 0xA1-0xDF)
    FILTER_ANY = 0x8000,       // everything
};

// Input-method mode word, applied when the field gets the focus.
enum : quint32 {
    IMEMODE_ON = 0x0001,         // input method enabled (Japanese text); closed without it
    IMEMODE_FULL = 0x0002,       // full-width hiragana (what IMEMODE_ON alone gives)
    IMEMODE_HALFKANA = 0x0004,   // half-width katakana (no equivalent here)
    IMEMODE_NOCONVERT = 0x1000,  // no conversion: predictive text off
};

// True when the filter admits the single-byte code (0x00-0xFF). Codes below 0x20 always pass.
bool FilterAdmitsCode(quint32 filter, const QString& extra, int code);
// True when the filter admits one typed character. A character CP932 cannot hold is refused; a
// double-byte character is judged as one character, by its lead byte (so FILTER_FILENAME, FILTER_PATH
// and FILTER_ANY admit Japanese text and the others refuse it).
bool FilterAdmitsChar(quint32 filter, const QString& extra, char32_t ch);
// True when every character of text is admitted.
bool FilterAdmitsText(quint32 filter, const QString& extra, const QString& text);

// True when a key's text inserts something (a character or a line end; no editing or control key).
bool IsTypedText(const QString& typed);

// CP932 bytes of a field's text; a line end counts as CR LF (two bytes).
int FieldByteLength(const QString& text);
// The longest head of text that CP932 can hold and that fits into available bytes; characters CP932
// cannot hold are dropped. *cut (when given) tells whether anything was dropped or cut off.
QString FitToBytes(const QString& text, int available, bool* cut = nullptr);

// Sets the input-method state of a field for mode (see IMEMODE_*).
void ApplyImeMode(QWidget* field, quint32 mode);

class QInputMethodEvent;

// The settings of a filtered field and the decisions on typed text that every filtered field (the
// one-line field, the multi-line field, the edit part of the combo boxes) shares.
class CFilterInput {
public:
    // Stores the settings: the filter applies to the next typed character, the input-method mode
    // from the next focus, the paste flag to the next paste.
    void SetInputMode(quint32 filter, const QString& extra = QString(), quint32 imeMode = 0,
                      bool allowPaste = true);
    // Limit of the text in CP932 bytes; 0 for none.
    void LimitText(int bytes) { m_nLimitBytes = bytes < 0 ? 0 : bytes; }
    int GetLimitText() const { return m_nLimitBytes; }

    quint32 m_dwFilter = FILTER_ANY;
    quint32 m_dwImeMode = 0;
    QString m_strExtra;
    bool m_bAllowPaste = true;

protected:
    virtual ~CFilterInput() = default;

    // The decision on typed text; the history combo's edit adds its typing gate here.
    virtual bool admitsTyped(const QString& text) const;
    // Bytes free for an insertion that replaces the selection (INT_MAX without a limit).
    virtual int availableBytes() const = 0;

    // Judges the text of a key: true when the key is refused (the beep has sounded).
    bool RefuseKey(const QString& typed);
    // Passes composed text e on to the control (passOn) with only the admitted characters, fitted
    // to the free bytes; beeps when something was left out. Text still being composed goes on as it is.
    void PassComposed(QInputMethodEvent* e, const std::function<void(QInputMethodEvent*)>& passOn) const;
    // The answer of the input-method mode to query, or an invalid QVariant to ask the control.
    QVariant ImeQuery(Qt::InputMethodQuery query) const;

    // Off for a field whose input method is left alone (the history combo's edit part).
    bool m_bImeHandling = true;
    int m_nLimitBytes = 0;
};

class CFilterEdit : public QLineEdit, public CFilterInput {
    Q_OBJECT
public:
    explicit CFilterEdit(QWidget* parent = nullptr);

    // Pastes the clipboard (or the selection) as a paste key would: nothing when pasting is off;
    // otherwise the first line of the text, without characters CP932 cannot hold and cut to fit
    // the limit (a beep tells when something was left out).
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    int availableBytes() const override;
};
