/*
 * Guards a multi-line field at each way text can enter: keys, input-method commits, and paste or
 * drop. All three measure against availableBytes, but a key that does not fit is refused whole,
 * while commits and pasted text are reduced to what fits. Text set by the program through
 * setCrlfText is not limited.
 */
#include "filtertextedit.h"

#include "filteredit.h"
#include "framework/prompt.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QTextCursor>
#include <climits>

CFilterTextEdit::CFilterTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_dwFilter(FILTER_ANY)
{
    // Tab moves to the next field instead of entering a tab character.
    setTabChangesFocus(true);
}

void CFilterTextEdit::SetInputMode(quint32 filter, const QString& extra, quint32 imeMode, bool allowPaste)
{
    m_dwFilter = filter;
    m_strExtra = extra;
    m_dwImeMode = imeMode;
    m_bAllowPaste = allowPaste;
}

QString CFilterTextEdit::crlfText() const
{
    QString t = toPlainText();
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

void CFilterTextEdit::setCrlfText(const QString& text)
{
    QString t = text;
    // Pairs go first; otherwise the next step would turn each CR LF into two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    setPlainText(t);
}

int CFilterTextEdit::availableBytes() const
{
    // A limit of 0 means no limit.
    if (m_nLimitBytes <= 0)
        return INT_MAX;
    // The selection is about to be replaced, so its bytes count as free: with a limit of 256, 250
    // bytes in the field and 10 selected, 16 remain.
    QString selected = textCursor().selectedText();
    // selectedText() separates lines with U+2029 while toPlainText() uses a newline; both must be
    // measured alike.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    const int kept = FieldByteLength(toPlainText()) - FieldByteLength(selected);
    // Text set by the program can exceed the limit, which would make the difference negative.
    return qMax(0, m_nLimitBytes - kept);
}

void CFilterTextEdit::keyPressEvent(QKeyEvent* e)
{
    QString typed = e->text();
    // The key's own text is a carriage return; the check needs the line end as the field holds it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        typed = QStringLiteral("\n");
    // Keys without printable text, such as Backspace and the arrows, skip the checks, so a full
    // field can still be edited.
    if (!typed.isEmpty() && (typed.at(0).isPrint() || typed == u"\n") && !isReadOnly()) {
        if (!FilterAdmitsText(m_dwFilter, m_strExtra, typed) || FieldByteLength(typed) > availableBytes()) {
            Prompt::Beep();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CFilterTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    const QString commit = e->commitString();
    // Nothing is committed yet, so an unfinished composition is shown unchecked.
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    bool beep = false;
    const QString admitted = AdmitComposedText(
        commit, [this](const QString& ch) { return FilterAdmitsText(m_dwFilter, m_strExtra, ch); },
        availableBytes(), &beep);
    if (beep)
        Prompt::Beep();
    // The commit text is replaced in a new event that keeps the composition and the range to be
    // replaced.
    QInputMethodEvent copy(e->preeditString(), e->attributes());
    copy.setCommitString(admitted, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&copy);
    e->accept();
}

QVariant CFilterTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && !(m_dwImeMode & IMEMODE_ON))
        return false;
    if (query == Qt::ImPreferredLanguage && (m_dwImeMode & IMEMODE_ON))
        return QLocale(QLocale::Japanese, QLocale::Japan).name();
    return QPlainTextEdit::inputMethodQuery(query);
}

void CFilterTextEdit::focusInEvent(QFocusEvent* e)
{
    ApplyImeMode(this, m_dwImeMode);
    QPlainTextEdit::focusInEvent(e);
}

bool CFilterTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return m_bAllowPaste && QPlainTextEdit::canInsertFromMimeData(source);
}

void CFilterTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Paste and drop both arrive here: the gate, then only what CP932 holds and the limit allows.
    if (!m_bAllowPaste || isReadOnly() || !source->hasText())
        return;
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    bool cut = false;
    const QString fitted = FitToBytes(text, availableBytes(), &cut);
    // Replaces the selection, as availableBytes assumed.
    textCursor().insertText(fitted);
    ensureCursorVisible();
    if (cut)
        Prompt::Beep();
}
