#pragma once
// CFilterTextEdit: the multi-line text field of the program's dialogs (施工内容 and the like), with
// the same character filter, CP932 byte limit, paste gate and input-method handling as CFilterEdit.
// A line end counts as CR LF (two bytes), as the stored text keeps it; the field itself holds
// ordinary line ends, and its owner converts at the boundary.
#include <QPlainTextEdit>
#include <QString>

class CFilterTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CFilterTextEdit(QWidget* parent = nullptr);

    void SetInputMode(quint32 filter, const QString& extra = QString(), quint32 imeMode = 0,
                      bool allowPaste = true);
    void LimitText(int bytes) { m_nLimitBytes = bytes < 0 ? 0 : bytes; }
    int GetLimitText() const { return m_nLimitBytes; }

    // The text with CR LF line ends, and setting it from such a text.
    QString crlfText() const;
    void setCrlfText(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    quint32 m_dwFilter;
    quint32 m_dwImeMode = 0;
    QString m_strExtra;
    bool m_bAllowPaste = true;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int availableBytes() const;
    int m_nLimitBytes = 0;
};
