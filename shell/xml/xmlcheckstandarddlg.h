#pragma once
// CXmlCheckStandardDlg (dialog 285 "要領基準の選択"): which issue of the standard the XML information
// check applies. Six radio buttons (the 2002 issue for photo-only deliveries is not offered); the
// 2010 issue is checked at the start. After OK, m_nStandard holds the chosen standard index.
#include <QDialog>
#include <QHash>

class QRadioButton;

class CXmlCheckStandardDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 285, IDOK = 1, IDCANCEL = 2 };

    explicit CXmlCheckStandardDlg(QWidget* parent = nullptr);

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    bool OnInitDialog();
    void OnOK();
    QRadioButton* GetRadio(int id) const { return m_radios.value(id); }

    int m_nStandard = -1;

protected:
    void accept() override { OnOK(); }

private:
    QHash<int, QRadioButton*> m_radios;
};
