#pragma once
// CFilterTextEdit: the multi-line text field of the program's dialogs (施工内容 and the like), with
// the same character filter, CP932 byte limit, paste gate and input-method handling as CFilterEdit.
// A line end counts as CR LF (two bytes), as the stored text keeps it; the field itself holds
// ordinary line ends, and its owner converts at the boundary.
#include "shell/controls/filteredit.h"

#include <QPlainTextEdit>
#include <QString>

class CFilterTextEdit : public QPlainTextEdit, public CFilterInput {
    Q_OBJECT
public:
    explicit CFilterTextEdit(QWidget* parent = nullptr);

    // The text with CR LF line ends, and setting it from such a text.
    QString crlfText() const;
    void setCrlfText(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

    int availableBytes() const override;
};
