#pragma once
// CXmlPhotoInfoDlg (dialog 232 "XML写真情報編集"): edits the XML photo information of one .dpd
// record. The caller sets m_strDpdPath and runs DoModal. The record is read at the start (a record
// that cannot be read: a message and IDCANCEL) and loaded again on OK, which checks every field,
// assigns them and rewrites the record with its stored pictures unchanged; a refusal or a failed
// load or save keeps the dialog open and the file as it was. ｷｬﾝｾﾙ writes nothing.
#include <QDialog>
#include <QString>

class CXmlPhotoInfoForm;
class QPushButton;

class CXmlPhotoInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 232, IDOK = 1, IDCANCEL = 2 };

    explicit CXmlPhotoInfoDlg(QWidget* parent = nullptr);
    ~CXmlPhotoInfoDlg() override;

    // OnInitDialog, then (when it did not end the dialog) the modal run: IDOK or IDCANCEL.
    int DoModal();
    // False when the record could not be read (the dialog has ended with IDCANCEL).
    bool OnInitDialog();
    void OnOK();
    bool CheckInput();

    CXmlPhotoInfoForm* Form() const { return m_form; }

    // The one way the program opens the dialog on a record (the album panes' 32847 on a ".DPD"
    // entry, the XML item window).
    static int EditRecord(QWidget* parent, const QString& dpdPath);

    QString m_strDpdPath;

protected:
    void accept() override { OnOK(); }

private:
    void warn(const QString& message);

    CXmlPhotoInfoForm* m_form;
    bool m_bInitFailed = false;
};
