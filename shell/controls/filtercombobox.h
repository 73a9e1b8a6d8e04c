#pragma once
// CFilterComboBox: a combo box whose typed characters pass the filter of CFilterEdit. An editable
// combo box gets a CFilterEdit as its edit part, which filters, keeps the CP932 byte limit and
// handles the input method; a drop-down list filters the characters of its keyboard selection.
#include <QComboBox>
#include <QString>

class CFilterEdit;

class CFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CFilterComboBox(QWidget* parent = nullptr);

    // Stores the settings and hands them to the edit part.
    void SetInputMode(quint32 filter, const QString& extra = QString(), quint32 imeMode = 0);
    // Limit of the edit part's text in CP932 bytes; 0 for none.
    void LimitText(int bytes);
    int GetLimitText() const { return m_nLimitBytes; }

    // The edit part (made editable first when needed): a CFilterEdit.
    CFilterEdit* filterEdit();

    quint32 m_dwFilter;
    quint32 m_dwImeMode = 0;
    QString m_strExtra;

protected:
    // Puts edit in as the edit part (owned by the combo box) with the current settings.
    void installEdit(CFilterEdit* edit);
    // Hands the settings to the edit part when there is one.
    virtual void configureEdit();

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

    int m_nLimitBytes = 0;
};
