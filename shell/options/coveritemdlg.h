#pragma once
// CCoverItemDlg (dialog 230 "表紙項目変更"): edits the sixteen captions of the cover page and
// whether each row is printed. The caller fills m_szItem and m_bPrint, runs it and reads both back
// after IDOK; Cancel leaves them as they were filled.
#include <QDialog>
#include <QString>

class CFilterEdit;
class QCheckBox;

class CCoverItemDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 230, IDOK = 1, IDCANCEL = 2 };
    static constexpr int kItems = 16;
    static constexpr int kCaptionBytes = 12;  // CP932 bytes of a caption
    // Edit field and check box of each row.
    static const int kEditIds[kItems];
    static const int kCheckIds[kItems];

    explicit CCoverItemDlg(QWidget* parent = nullptr);

    // OnInitDialog, then the modal run: IDOK or IDCANCEL.
    int DoModal();
    // Fills the rows from the members (captions limited to 12 bytes, Japanese input).
    bool OnInitDialog();
    CFilterEdit* GetEdit(int row) const { return m_edits[row]; }
    QCheckBox* GetCheck(int row) const { return m_checks[row]; }

    // OK: reads every row back into the members, then closes with IDOK.
    void accept() override;

    QString m_szItem[kItems];
    int m_bPrint[kItems] = {};

private:
    CFilterEdit* m_edits[kItems] = {};
    QCheckBox* m_checks[kItems] = {};
};
