/*
 * Judges, measures and trims text for the filtered fields, and routes the input of the single-line
 * field through those decisions. Keys go through RefuseKey, which either lets the whole key pass
 * or refuses it; composed text goes through PassComposed, which keeps the part that is admitted
 * and fits. Pasting by key, context menu or middle button ends in Paste, which applies the byte
 * limit but not the filter word. All of them ask availableBytes for the room left, and that figure
 * counts the selection as free because an insertion replaces it.
 */
#include "shell/controls/filteredit.h"

#include "framework/cp932.h"
#include "framework/prompt.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <climits>
#include <cstring>

bool FilterAdmitsCode(quint32 filter, const QString& extra, int c)
{
    if (c < 0x20)
        return true;
    if (filter & FILTER_ANY)
        return true;
    if ((filter & FILTER_DIGIT) && c >= 0x30 && c <= 0x39)
        return true;
    if ((filter & FILTER_ALPHA) && ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || c == 0x20))
        return true;
    // 0x5B-0x60 stays out: no field of the program sets this flag, and its range never held them.
    if ((filter & FILTER_SYMBOL)
        && ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x7B && c <= 0x7D)))
        return true;
    // CP932 lead bytes lie outside this range, so a double-byte character judged by its lead byte
    // is not mistaken for half-width kana.
    if ((filter & FILTER_KANA) && c >= 0xA1 && c <= 0xDF)
        return true;
    if (filter & FILTER_EXTRA) {
        for (const QChar ch : extra) {
            if (Cp932::codeOf(ch.unicode()) == c)
                return true;
        }
    }
    // strchr would also find the terminating zero for code 0, but codes below 0x20 have already
    // returned.
    if ((filter & FILTER_FILENAME) && !std::strchr("\\/<>,?:\";*|", c))
        return true;
    if ((filter & FILTER_PATH) && !std::strchr("<>,?\";*", c))
        return true;
    return false;
}

bool FilterAdmitsChar(quint32 filter, const QString& extra, char32_t ch)
{
    if (ch < 0x20)
        return true;
    // A single-byte character gives a code up to 0xFF, a double-byte one both bytes together: あ is
    // 0x82A0 and is judged below by 0x82, which FILTER_FILENAME admits and FILTER_ALPHA does not.
    const int code = Cp932::codeOf(ch);
    if (code < 0)
        return false;  // could never be stored
    // Compared as a character, because FilterAdmitsCode gets only the lead byte of a double-byte
    // character, and 0x82 would never equal the full code 0x82A0 of an あ in extra.
    if ((filter & FILTER_EXTRA) && ch <= 0xFFFF && extra.contains(QChar(char16_t(ch))))
        return true;
    // A double-byte character counts as one character; its lead byte decides, as the first byte
    // of its two would on its own. Its second byte is no character and is not judged.
    return FilterAdmitsCode(filter, extra, code > 0xFF ? (code >> 8) : code);
}

bool FilterAdmitsText(quint32 filter, const QString& extra, const QString& text)
{
    for (const char32_t ch : text.toUcs4()) {
        if (!FilterAdmitsChar(filter, extra, ch))
            return false;
    }
    return true;
}

bool IsTypedText(const QString& typed)
{
    if (typed.isEmpty())
        return false;
    // Judged by the whole character: a character beyond 16 bits arrives as a surrogate pair. A
    // line end (of a multi-line field) inserts text as well.
    const char32_t first = typed.toUcs4().value(0);
    // Return arrives from the keyboard as a carriage return and so does not count as typed here;
    // only the line feed a multi-line field passes in does. 0x7F is the text of the Delete key.
    return first == U'\n' || (first >= 0x20 && first != 0x7F);
}

int FieldByteLength(const QString& text)
{
    // Each line feed adds one byte for the carriage return the field does not hold: "a\nb"
    // measures 4.
    return Cp932::byteLength(text) + int(text.count(u'\n'));
}

QString FitToBytes(const QString& text, int available, bool* cut)
{
    QString out;
    bool dropped = false;
    int used = 0;
    for (const char32_t ch : text.toUcs4()) {
        const int code = Cp932::codeOf(ch);
        if (code < 0) {
            dropped = true;
            continue;
        }
        // These sizes must agree with FieldByteLength, or text fitted here could overrun the limit
        // the fields measure with it.
        const int bytes = ch == U'\n' ? 2 : (code > 0xFF ? 2 : 1);
        // The first character that does not fit ends the loop, even if a narrower one follows, so
        // the result stays a head of the text. With 3 bytes available, "aあい" uses 1, then 3, and い
        // would need 5, which leaves "aあ".
        if (used + bytes > available) {
            dropped = true;
            break;
        }
        used += bytes;
        out += QString::fromUcs4(&ch, 1);
    }
    if (cut)
        *cut = dropped;
    return out;
}

void ApplyImeMode(QWidget* field, quint32 mode)
{
    const bool on = mode & IMEMODE_ON;
    field->setAttribute(Qt::WA_InputMethodEnabled, on);
    // Only the hints this function manages are cleared, so a change of mode leaves no old ones
    // behind and other hints on the field survive.
    Qt::InputMethodHints hints = field->inputMethodHints()
        & ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    if (!on)
        hints |= Qt::ImhLatinOnly | Qt::ImhPreferLatin;
    else if (mode & IMEMODE_NOCONVERT)
        hints |= Qt::ImhNoPredictiveText;
    field->setInputMethodHints(hints);
    // The input method is told only after the attribute and hints are set, since it reads them
    // back from the focused field.
    if (field->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints | Qt::ImPreferredLanguage);
}

void CFilterInput::SetInputMode(quint32 filter, const QString& extra, quint32 imeMode, bool allowPaste)
{
    m_dwFilter = filter;
    m_strExtra = extra;
    m_dwImeMode = imeMode;
    m_bAllowPaste = allowPaste;
}

bool CFilterInput::admitsTyped(const QString& text) const
{
    return FilterAdmitsText(m_dwFilter, m_strExtra, text);
}

bool CFilterInput::RefuseKey(const QString& typed)
{
    // Keys without typed text, such as arrows and Backspace, are never refused, so a full field
    // can still be edited.
    if (!IsTypedText(typed))
        return false;
    if (admitsTyped(typed) && FieldByteLength(typed) <= availableBytes())
        return false;
    Prompt::Beep();
    return true;
}

void CFilterInput::PassComposed(QInputMethodEvent* e,
                                const std::function<void(QInputMethodEvent*)>& passOn) const
{
    // Without a commit string nothing enters the text yet, so there is nothing to judge.
    if (e->commitString().isEmpty()) {
        passOn(e);
        return;
    }
    // Composed text is typed text: filter it character by character, then fit it to the limit.
    QString admitted;
    bool refused = false;
    for (const char32_t ch : e->commitString().toUcs4()) {
        const QString one = QString::fromUcs4(&ch, 1);
        if (admitsTyped(one))
            admitted += one;
        else
            refused = true;
    }
    bool cut = false;
    // Fitting comes after filtering, so refused characters take up no room.
    admitted = FitToBytes(admitted, availableBytes(), &cut);
    if (refused || cut)
        Prompt::Beep();
    // The control gets a rebuilt event with the same preedit text, attributes and replacement
    // range; only the commit string differs. The original is accepted afterwards because the
    // control never sees it.
    QInputMethodEvent copy(e->preeditString(), e->attributes());
    copy.setCommitString(admitted, e->replacementStart(), e->replacementLength());
    passOn(&copy);
    e->accept();
}

QVariant CFilterInput::ImeQuery(Qt::InputMethodQuery query) const
{
    if (m_bImeHandling) {
        // Only the closed mode is answered here; with the mode on, the control decides for itself
        // whether input is enabled.
        if (query == Qt::ImEnabled && !(m_dwImeMode & IMEMODE_ON))
            return false;
        if (query == Qt::ImPreferredLanguage && (m_dwImeMode & IMEMODE_ON))
            return QLocale(QLocale::Japanese, QLocale::Japan).name();
    }
    return QVariant();
}

CFilterEdit::CFilterEdit(QWidget* parent) : QLineEdit(parent)
{
    // Dropped text would slip past the paste gate; the program's fields never took drops.
    setAcceptDrops(false);
}

int CFilterEdit::availableBytes() const
{
    if (m_nLimitBytes <= 0)
        return INT_MAX;
    // With a limit of 10, a text of 8 bytes and 3 of them selected, 5 are kept and 5 are free.
    const int kept = FieldByteLength(text()) - FieldByteLength(selectedText());
    // Text set by the program may already exceed the limit; the room is then 0, not negative.
    return qMax(0, m_nLimitBytes - kept);
}

void CFilterEdit::keyPressEvent(QKeyEvent* e)
{
    // Caught before the base class, whose own paste would bypass the paste flag and the byte
    // limit.
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        e->accept();
        return;
    }
    // Only keys that insert text are judged; editing and moving keys go on unchanged.
    if (!isReadOnly() && RefuseKey(e->text())) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CFilterEdit::inputMethodEvent(QInputMethodEvent* e)
{
    PassComposed(e, [this](QInputMethodEvent* admitted) { QLineEdit::inputMethodEvent(admitted); });
}

QVariant CFilterEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QVariant mode = ImeQuery(query);
    return mode.isValid() ? mode : QLineEdit::inputMethodQuery(query);
}

void CFilterEdit::focusInEvent(QFocusEvent* e)
{
    if (m_bImeHandling)
        ApplyImeMode(this, m_dwImeMode);
    QLineEdit::focusInEvent(e);
}

void CFilterEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Without this the built-in paste would run as well as Paste. The flag below only ever
        // disables the action, so a disabled state set by Qt stays.
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { Paste(); });
        if (!m_bAllowPaste)
            paste->setEnabled(false);
    }
    menu->exec(e->globalPos());
    delete menu;
}

void CFilterEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection on X11; it goes through the same gate.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The selection is dropped first, so the text goes in at the clicked position instead of
        // replacing it. The event is consumed even when pasting is refused, which keeps the base
        // class from pasting.
        if (m_bAllowPaste && !isReadOnly()) {
            deselect();
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            Paste(QClipboard::Selection);
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CFilterEdit::Paste(QClipboard::Mode mode)
{
    if (!m_bAllowPaste || isReadOnly())
        return;
    QString clip = QGuiApplication::clipboard()->text(mode);
    const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        clip.truncate(lineEnd);
    // An empty first line still goes on when something is selected: inserting nothing then deletes
    // the selection.
    if (clip.isEmpty() && !hasSelectedText())
        return;
    bool cut = false;
    const QString fitted = FitToBytes(clip, availableBytes(), &cut);
    insert(fitted);
    if (cut)
        Prompt::Beep();
}
