#pragma once
// CPrintFormatDlg (dialog 220 "印刷形式の選択"): chooses the print kind when printing starts from the
// plain Print or Print Preview command of an album window. The caller sets m_nFormat (and m_nMode 1
// for the XML folder, where only the index print can be chosen), runs it and, on IDOK, stores the
// kind KindFromFormat(m_nFormat).
#include <QDialog>

class QButtonGroup;
class QRadioButton;

class CPrintFormatDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 220, IDOK = 1, IDCANCEL = 2, IDC_FORMAT_FIRST = 1115, IDC_FORMAT_LAST = 1120 };

    explicit CPrintFormatDlg(QWidget* parent = nullptr);

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    // In mode 1 only the index print (1119) stays enabled and is chosen; the choice goes into the
    // radio buttons.
    bool OnInitDialog();
    QRadioButton* GetDlgItem(int id) const;

    // The print kind of a choice: 0-4 as they are, the completion drawing (5) is kind 6.
    static int KindFromFormat(int format) { return format == 5 ? 6 : format; }

    // OK: the checked form goes into m_nFormat (none checked: a beep, the dialog stays).
    void accept() override;

    int m_nFormat = -1;  // 0 to 5, the radio group 1115-1120
    int m_nMode = 0;     // 0 all forms, 1 only the index print

private:
    QButtonGroup* m_group;
};
