#pragma once
// CXmlKoujiInfoDlg (dialog 231 "XML工事情報編集"): edits the album's XML construction information,
// opened by the album window's command 32891. The caller sets m_pDoc and runs DoModal; OK checks
// every field (the dialog leaves the lengths to the edit limits and accepts a 発注者コード shorter
// than eight) and stores them all in the album, which a change marks modified; a refusal keeps
// the dialog open. ｷｬﾝｾﾙ changes nothing.
#include <QDialog>

class CFilterEdit;
class CRuvo11Doc;
class CXmlKoujiInfoForm;

class CXmlKoujiInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 231, IDOK = 1, IDCANCEL = 2 };

    explicit CXmlKoujiInfoDlg(QWidget* parent = nullptr);
    ~CXmlKoujiInfoDlg() override;

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    bool OnInitDialog();
    void OnOK();
    CFilterEdit* GetEdit(int id) const;

    // Connects command 32891 of the album window to this dialog.
    static void Install();

    CRuvo11Doc* m_pDoc = nullptr;

protected:
    void accept() override { OnOK(); }

private:
    CXmlKoujiInfoForm* m_form;
};
