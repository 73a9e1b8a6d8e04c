#pragma once
// CXmlAddedInfoDlg (dialog 1538 "XML付加情報編集"): edits the 付加情報 entry of one reference figure
// of a .dpd record (m_strPath, entry m_nIndex 0-2) and writes it straight into the record on OK.
// An entry outside 0-2 leaves only ｷｬﾝｾﾙ usable. The MIME type shown is the stored one, else the
// one of the figure's extension, and OK stores what is shown.
#include <QDialog>
#include <QHash>
#include <QString>

class CFilterComboBox;
class CFilterEdit;
class QPushButton;

class CXmlAddedInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1538, IDOK = 1, IDCANCEL = 2 };

    explicit CXmlAddedInfoDlg(QWidget* parent = nullptr);
    ~CXmlAddedInfoDlg() override;

    int DoModal();
    // False when the record could not be read (the dialog has ended with IDCANCEL).
    bool OnInitDialog();
    void OnOK();
    bool CheckInput();
    void OnSelChangeReserve();

    CFilterEdit* GetEdit(int id) const { return m_edits.value(id); }
    CFilterComboBox* Selector() const { return m_selector; }
    QPushButton* OkButton() const { return m_ok; }

    // The XML item window's 32916 on a reference-figure slot (index 0-2).
    static int EditFigure(QWidget* parent, const QString& dpdPath, int index);

    QString m_strPath;
    int m_nIndex = 0;

protected:
    void accept() override { OnOK(); }

private:
    void warn(const QString& message);
    QHash<int, QString> texts() const;

    QHash<int, CFilterEdit*> m_edits;
    CFilterComboBox* m_selector;
    QPushButton* m_ok;
};
