#pragma once
// CPhotoItemDlg: dialog 1537 "写真項目変更", the nine photo-item captions (写真番号 ... 追加距離),
// at most 12 CP932 bytes each. The caller fills m_szItem and reads it back after IDOK.
#include <QDialog>
#include <QString>

class CFilterEdit;

class CPhotoItemDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1537, IDOK = 1, IDCANCEL = 2 };
    static const int kEditIds[9];

    explicit CPhotoItemDlg(QWidget* parent = nullptr);
    // Fills the nine fields (Japanese input, 12 bytes each).
    void OnInitDialog();
    int DoModal();
    // OK: reads the fields back, then closes with IDOK.
    void accept() override;
    CFilterEdit* GetEdit(int i) const { return m_edits[i]; }

    QString m_szItem[9];

private:
    CFilterEdit* m_edits[9] = {};
};
