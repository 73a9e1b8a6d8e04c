/*
 * Applies the shared decisions of CFilterInput to a multi-line field. Keys and composed text take
 * the same path as in the single-line field, while pastes and drops meet in insertFromMimeData,
 * which checks the byte limit but not the filter word. Inside the field a line end is a single
 * line feed; crlfText and setCrlfText convert, and the byte count adds the second byte.
 */
#include "shell/controls/filtertextedit.h"

#include "shell/controls/filteredit.h"
#include "framework/prompt.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <climits>

CFilterTextEdit::CFilterTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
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
    // Pairs must go first: replacing lone carriage returns before them would turn one CR LF into
    // two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    setPlainText(t);
}

int CFilterTextEdit::availableBytes() const
{
    if (m_nLimitBytes <= 0)
        return INT_MAX;
    QString selected = textCursor().selectedText();
    // A cursor's selectedText marks line ends with U+2029. Turned back into line feeds, they count
    // two bytes each, as in the full text they are subtracted from.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    const int kept = FieldByteLength(toPlainText()) - FieldByteLength(selected);
    return qMax(0, m_nLimitBytes - kept);
}

void CFilterTextEdit::keyPressEvent(QKeyEvent* e)
{
    // A line end is typed text too: it passes every filter but takes two bytes.
    const bool lineEnd = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The key's own text is a carriage return, which IsTypedText does not count, so a line feed
    // stands in for it and a line end is refused when fewer than two bytes are free.
    if (!isReadOnly() && RefuseKey(lineEnd ? QStringLiteral("\n") : e->text())) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CFilterTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    PassComposed(e, [this](QInputMethodEvent* admitted) { QPlainTextEdit::inputMethodEvent(admitted); });
}

QVariant CFilterTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QVariant mode = ImeQuery(query);
    return mode.isValid() ? mode : QPlainTextEdit::inputMethodQuery(query);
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
    // insertText replaces the selection, which is why availableBytes counted it as free.
    textCursor().insertText(fitted);
    ensureCursorVisible();
    if (cut)
        Prompt::Beep();
}
