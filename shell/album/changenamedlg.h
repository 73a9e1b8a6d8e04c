#pragma once
// CChangeNameDlg: dialog 222 "名前の変更", the rename of one record used by the thumbnail pane with
// the list's naming rules: the extension stays (".dpx", or ".dpd" in the XML folder; appended in
// lower case when none is typed) and the name must be free in the record's folder.
#include <QDialog>

class CFilterEdit;

class CChangeNameDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 222, IDC_NAME = 1029 };

    explicit CChangeNameDlg(QWidget* parent = nullptr);

    // The OK button: true (and the dialog accepted) when the name may be taken; otherwise the
    // message has been shown, m_strName is the old name again and the dialog stays open.
    bool OnOK();

    bool m_bXmlFolder = false;
    CFilterEdit* m_editName;
    QString m_strName;    // in and out: file name with extension
    QString m_strFolder;  // in: the record's folder, ending in '/'

protected:
    void showEvent(QShowEvent* event) override;
};
