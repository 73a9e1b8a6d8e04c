#include "shell/controls/historycombobox.h"

#include "framework/cp932.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"

#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Longest entry, in bytes, as a line of the history file is read and as a text is saved.
constexpr int kMaxEntryBytes = 1023;

} // namespace

CHistoryComboEdit::CHistoryComboEdit(CHistoryComboBox* combo) : CFilterEdit(combo), m_combo(combo)
{
    // The input method stays as the user set it: these fields take names and Japanese text alike.
    m_bImeHandling = false;
}

bool CHistoryComboEdit::admitsTyped(const QString& text) const
{
    if (typingClosed())
        return true;  // dropped before the filter, silently
    return CFilterEdit::admitsTyped(text);
}

void CHistoryComboEdit::keyPressEvent(QKeyEvent* e)
{
    if (typingClosed() && IsTypedText(e->text())) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        m_strDeleteText = text();
        m_combo->OnDeleteEntry();
    }
    CFilterEdit::keyPressEvent(e);
}

void CHistoryComboEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed text is typed text: a closed gate drops it as silently as a key.
    if (typingClosed() && !e->commitString().isEmpty()) {
        QInputMethodEvent dropped(e->preeditString(), e->attributes());
        CFilterEdit::inputMethodEvent(&dropped);
        e->accept();
        return;
    }
    CFilterEdit::inputMethodEvent(e);
}

void CHistoryComboEdit::focusOutEvent(QFocusEvent* e)
{
    CFilterEdit::focusOutEvent(e);
    m_combo->onEditFocusLost();
}

CHistoryComboBox::CHistoryComboBox(QWidget* parent) : CFilterComboBox(parent)
{
    setEditable(true);
    m_edit = new CHistoryComboEdit(this);
    installEdit(m_edit);
    setDuplicatesEnabled(true);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_bChanged = true; });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_bAutoSave && index >= 0) {
            setEditText(itemText(index));
            SaveHistory();
        }
    });
}

void CHistoryComboBox::configureEdit()
{
    CFilterComboBox::configureEdit();
    if (auto* edit = qobject_cast<CHistoryComboEdit*>(lineEdit()))
        edit->m_pnTypingGate = m_pnTypingGate;
}

void CHistoryComboBox::SetHistoryFile(const QString& path, qint16 maxCount)
{
    m_strHistoryFile = path;
    m_nMaxCount = maxCount;
}

void CHistoryComboBox::Initialize(quint32 filter, const QString& extra, int* typingGate, bool autoSave)
{
    m_pnTypingGate = typingGate;
    m_bAutoSave = autoSave;
    SetInputMode(filter, extra, m_dwImeMode);
}

QStringList CHistoryComboBox::ParseHistory(const QByteArray& bytes)
{
    QStringList entries;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        // A long line is read in pieces; a piece never ends between the two bytes of a character.
        qsizetype pos = 0;
        do {
            qsizetype len = qMin<qsizetype>(kMaxEntryBytes, line.size() - pos);
            if (pos + len < line.size()) {
                qsizetype i = pos;
                while (i < pos + len)
                    i += Cp932::isLeadByte(uchar(line[i])) ? 2 : 1;
                if (i > pos + len)
                    --len;
            }
            QByteArray piece = line.mid(pos, len);
            const qsizetype cr = piece.indexOf('\r');
            if (cr >= 0)
                piece.truncate(cr);
            entries << Cp932::toUnicode(piece);
            pos += len;
        } while (pos < line.size());
        start = next;
    }
    return entries;
}

void CHistoryComboBox::LoadHistory()
{
    const QString keep = currentText();
    clear();
    if (!m_strHistoryFile.isEmpty()) {
        QFile f(m_strHistoryFile);
        if (f.open(QIODevice::ReadOnly)) {
            const QStringList entries = ParseHistory(f.readAll());
            for (const QString& e : entries) {
                if (m_nMaxCount != -1 && count() >= m_nMaxCount)
                    break;
                addItem(e);
            }
        }
    }
    addItem(QString());
    // Filling the list must not change what the field shows.
    setEditText(keep);
}

void CHistoryComboBox::removeItemKeepingText(int index)
{
    // The list changes under the field: its text, cursor and selection stay as the user left them.
    const QString keep = currentText();
    const int cursor = m_edit->cursorPosition();
    const int selStart = m_edit->selectionStart();
    const int selLength = int(m_edit->selectedText().size());
    removeItem(index);
    setEditText(keep);
    if (selStart >= 0)
        m_edit->setSelection(selStart == cursor ? selStart + selLength : selStart,
                             selStart == cursor ? -selLength : selLength);
    else
        m_edit->setCursorPosition(cursor);
}

void CHistoryComboBox::SaveHistory()
{
    const QString text = FitToBytes(currentText(), kMaxEntryBytes);
    if (!text.isEmpty()) {
        const int found = count() > 0 ? findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
        if (found >= 0) {
            removeItemKeepingText(found);
            insertItem(0, text);
            setCurrentIndex(0);
        } else {
            insertItem(0, text);
            setEditText(text);
            if (m_nMaxCount != -1) {
                while (count() > m_nMaxCount)
                    removeItemKeepingText(count() - 1);
                addItem(QString());
                setEditText(text);
            }
        }
    }
    if (count() > 0 && !m_strHistoryFile.isEmpty()) {
        QByteArray bytes;
        const int last = m_nMaxCount != -1 ? qMin(count(), int(m_nMaxCount)) : count();
        for (int i = 0; i < last; ++i) {
            const QString entry = itemText(i);
            if (entry.isEmpty())
                continue;
            bytes += Cp932::fromUnicode(entry);
            bytes += "\r\n";
        }
        // The old list stays whole when the new one cannot be written; nothing is reported.
        FileUtil::writeFileSafely(m_strHistoryFile, bytes);
    }
    m_bChanged = false;
}

void CHistoryComboBox::OnDeleteEntry()
{
    const int found = findText(m_edit->m_strDeleteText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        removeItemKeepingText(found);
}

void CHistoryComboBox::showPopup()
{
    // With automatic saving the list shows what other fields saved meanwhile.
    if (m_bAutoSave)
        LoadHistory();
    CFilterComboBox::showPopup();
}

void CHistoryComboBox::onEditFocusLost()
{
    if (m_bAutoSave && m_bChanged)
        SaveHistory();
}
